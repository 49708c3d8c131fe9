// Fuzz target: the browser store's saved text. Whatever it holds, it is read whole
// or refused with a reason; what is read writes out and reads back the same.
#include "platform/store/StoreText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    td::StoreValues values;
    std::string error;
    bool read = td::StoreValuesFromText(std::string_view(reinterpret_cast<const char*>(data), size), values, error);
    if (!read) {
        if (error.empty() || !values.empty()) __builtin_trap();
        return 0;
    }
    td::StoreValues again;
    std::string none;
    if (!td::StoreValuesFromText(td::StoreValuesToText(values), again, none)) __builtin_trap();
    // Texts with broken UTF-8 come back with replacement characters: compare the text form.
    if (td::StoreValuesToText(again) != td::StoreValuesToText(values)) __builtin_trap();
    return 0;
}
