#include "platform/sdl/SdlUrlOpener.h"

#include <SDL.h>

namespace td {

bool SdlUrlOpener::Open(const std::string& url) {
    // Checked again here: whatever reaches the window system is a web address.
    return IsWebAddress(url) && SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace td
