// Opening the desktop module with the dynamic loader (see DesktopLoader.h).
#include "app/DesktopLoader.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace td {

namespace {
std::string ProgramDir() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}
}  // namespace

std::vector<std::string> DesktopModuleCandidates(const std::string& programDir, const char* variable) {
    if (variable && *variable) return {variable};
    return {programDir + "/" + kDesktopModuleFile, programDir + "/../lib/thumbduel/" + kDesktopModuleFile};
}

RunDesktopModuleEntry LoadDesktopModule(std::string& error) {
    std::string missing;
    for (const std::string& path : DesktopModuleCandidates(ProgramDir(), std::getenv(kDesktopModuleVariable))) {
        // Every symbol bound now: a module that does not fit this program fails here
        // with the name of what is missing, not in the middle of a frame.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = dlerror();
            std::string said = "'" + path + "': " + (why ? why : "unknown error");
            std::error_code ec;
            // A file that is there and fails to open is the answer (a broken or
            // mismatched module); one that is not there is the next place's turn.
            if (std::filesystem::exists(path, ec)) {
                error = "cannot load the window backend " + said;
                return nullptr;
            }
            missing += (missing.empty() ? "" : "; ") + said;
            continue;
        }
        // Never closed: the backend's code runs until the program exits.
        auto entry = reinterpret_cast<RunDesktopModuleEntry>(dlsym(module, kRunDesktopModuleSymbol));
        if (!entry) {
            const char* why = dlerror();
            error = "the window backend '" + path + "' has no entry " + kRunDesktopModuleSymbol + ": " +
                    (why ? why : "unknown error");
            return nullptr;
        }
        return entry;
    }
    error = "cannot load the window backend: " + missing;
    return nullptr;
}

}  // namespace td
