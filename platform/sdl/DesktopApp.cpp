// RunDesktop: one desktop session, frame after frame, until it says stop.
#include "platform/sdl/DesktopApp.h"

#include "platform/sdl/DesktopSession.h"

namespace td {

int RunDesktop(World& world, const DesktopOptions& options) {
    DesktopSession session(world);
    if (!session.Open(options)) return 1;
    while (session.Frame()) {}
    session.Close();
    return session.exitCode();
}

}  // namespace td
