#include "platform/core/Modules.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace td {

std::string ProgramDir() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

std::vector<std::string> ModuleCandidates(const std::string& programDir, const char* variable, const char* file) {
    if (variable && *variable) return {variable};
    return {programDir + "/" + file, programDir + "/../lib/thumbduel/" + file};
}

void* OpenModuleSymbol(const std::vector<std::string>& candidates, const char* symbol, const char* what, std::string& error) {
    std::string missing;
    for (const std::string& path : candidates) {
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
                error = std::string("cannot load the ") + what + " " + said;
                return nullptr;
            }
            missing += (missing.empty() ? "" : "; ") + said;
            continue;
        }
        void* entry = dlsym(module, symbol);
        if (!entry) {
            const char* why = dlerror();
            error = std::string("the ") + what + " '" + path + "' has no entry " + symbol + ": " + (why ? why : "unknown error");
            return nullptr;
        }
        return entry;
    }
    error = std::string("cannot load the ") + what + ": " + missing;
    return nullptr;
}

}  // namespace td
