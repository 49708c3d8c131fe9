// RunDesktop: one desktop session, frame after frame, until it says stop; and the
// desktop module's entry the program looks up by name.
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

extern "C" int ThumbDuelRunDesktop(td::World& world, const td::DesktopOptions& options, const char* seating) {
    td::DesktopOptions chosen = options;
    if (td::SeatingChoice given; seating && td::ParseSeating(seating, given)) chosen.seating = given;
    return td::RunDesktop(world, chosen);
}
