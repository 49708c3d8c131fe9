// Opening the desktop module with the dynamic loader (see DesktopLoader.h).
#include "app/DesktopLoader.h"

#include "platform/core/Modules.h"

#include <cstdlib>

namespace td {

std::vector<std::string> DesktopModuleCandidates(const std::string& programDir, const char* variable) {
    return ModuleCandidates(programDir, variable, kDesktopModuleFile);
}

RunDesktopModuleEntry LoadDesktopModule(std::string& error) {
    // The entry is looked up by name, so the compiler cannot check this cast: the module's
    // function must have exactly the signature of RunDesktopModuleEntry. An unset variable is
    // passed on as a null pointer.
    return reinterpret_cast<RunDesktopModuleEntry>(OpenModuleSymbol(DesktopModuleCandidates(ProgramDir(), std::getenv(kDesktopModuleVariable)),
                                                                    kRunDesktopModuleSymbol, "window backend", error));
}

}  // namespace td
