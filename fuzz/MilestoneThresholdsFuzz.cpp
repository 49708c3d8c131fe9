// Fuzz target: the milestone thresholds text. Whatever it holds, it either reads
// (every list 1 to 8 numbers from 1 to 1000000) or is refused with a message and
// the thresholds left as they were.
#include "progression/MilestoneThresholds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    td::MilestoneThresholds read;
    const td::MilestoneThresholds before = read;
    std::string error;
    auto inRange = [](int v) { return v >= 1 && v <= 1000000; };
    if (td::ParseMilestoneThresholds(text, read, error)) {
        for (const auto* list : {&read.battles, &read.rallies}) {
            if (list->empty() || list->size() > 8) std::abort();
            for (int v : *list)
                if (!inRange(v)) std::abort();
        }
        if (!inRange(read.targets)) std::abort();
    } else {
        if (error.empty()) std::abort();
        if (read.battles != before.battles || read.rallies != before.rallies || read.targets != before.targets) std::abort();
    }
    return 0;
}
