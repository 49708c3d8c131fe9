// Finding and opening the program's own modules (the window backend, the network
// backends): shared objects beside the program (a build folder) or in the installed
// layout's <prefix>/lib/thumbduel/ for <prefix>/bin/. A module uses this program's
// one copy of the engine (the program exports its symbols), never a copy of its own.
#pragma once

#include <string>
#include <vector>

namespace td {

// The folder of the running program ("." when it cannot be found).
std::string ProgramDir();

// Where `file` is looked for, in order; the environment variable's value, when set
// and not empty, is the only place.
std::vector<std::string> ModuleCandidates(const std::string& programDir, const char* variable, const char* file);

// Opens the first candidate that is there and returns `symbol` from it; on failure
// `error` names the paths (or the one that failed to open) and what the loader said,
// `what` saying what the module is for. Never closed: its code runs until exit.
void* OpenModuleSymbol(const std::vector<std::string>& candidates, const char* symbol, const char* what, std::string& error);

}  // namespace td
