// Finding and opening the desktop backend (window, GL, sound device, fonts), which
// is a module of its own, opened only when a window is: a headless run never loads
// those libraries. The module uses this program's one copy of the engine (the
// program exports its symbols), never a copy of its own.
#pragma once

#include "platform/sdl/DesktopApp.h"

#include <string>
#include <vector>

namespace td {

// The module's file name, and the environment variable that names another file
// (a test points it at a file that is not there).
inline constexpr const char* kDesktopModuleFile = "libthumbduel-desktop.so";
inline constexpr const char* kDesktopModuleVariable = "THUMBDUEL_DESKTOP_MODULE";

// Where the module is looked for, in order, for a program in `programDir`: beside
// it (a build folder), then the installed layout's <prefix>/lib/thumbduel/ for
// <prefix>/bin/. The environment variable, when set and not empty, is the only place.
std::vector<std::string> DesktopModuleCandidates(const std::string& programDir, const char* variable);

// Opens the module and finds its entry; on failure `error` names the path and what
// the loader said.
RunDesktopModuleEntry LoadDesktopModule(std::string& error);

}  // namespace td
