// Fuzz target: the sound bank's text format. Whatever the text, the parser keeps
// every admitted value within its bounds and the bank within its budget.
#include "platform/sound/SoundBankParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    td::ParsedSoundBank bank = td::ParseSoundBank(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (bank.recipes.size() > static_cast<size_t>(td::SoundLimits::kMaxEvents)) __builtin_trap();
    if (bank.totalSeconds > td::SoundLimits::kBankSeconds + 1e-6) __builtin_trap();
    for (const td::SoundRecipe& r : bank.recipes) {
        bool inBounds = r.volume >= td::SoundLimits::kMinVolume && r.volume <= td::SoundLimits::kMaxVolume &&
                        r.frequency >= td::SoundLimits::kMinFrequency && r.frequency <= td::SoundLimits::kMaxFrequency &&
                        r.repeat >= td::SoundLimits::kMinRepeat && r.repeat <= td::SoundLimits::kMaxRepeat &&
                        r.seed >= td::SoundLimits::kMinSeed && r.seed <= td::SoundLimits::kMaxSeed;
        if (!inBounds) __builtin_trap();
    }
    return 0;
}
