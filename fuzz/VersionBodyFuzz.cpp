// Fuzz target: the version endpoint's reply. Whatever the body, it is read as a
// version model or refused with a reason; a version text that is read compares
// consistently with itself and with the app's version.
#include "services/VersionModel.h"
#include "services/VersionNumber.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    td::VersionModel model;
    std::string why;
    bool read = td::ParseVersionModel(body, model, why);
    if (read != why.empty()) __builtin_trap();
    td::ReadVersionMessage(body);
    auto version = td::VersionNumber::Parse(read ? std::string_view(model.version) : body);
    if (version) {
        auto app = *td::VersionNumber::Parse(td::AppVersionText());
        if (*version < *version) __builtin_trap();
        if ((*version < app) && (app < *version)) __builtin_trap();
        if (td::VersionNumber::Parse(version->Text())->parts() != version->parts()) __builtin_trap();
    }
    return 0;
}
