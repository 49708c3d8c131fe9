// Fuzz target: a cloud record read back from the database. Whatever it holds, the
// record is read or refused; every array that is kept holds only 0s and 1s within
// the size limit, and merging it with itself gives it back.
#include "services/CloudSaveManager.h"
#include "services/LoadOutData.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    td::LoadOutData record;
    std::vector<std::string> problems;
    bool read = td::ParseLoadOutData(std::string_view(reinterpret_cast<const char*>(data), size), record, problems);
    if (!read && problems.empty()) __builtin_trap();
    for (size_t i = 0; i < td::LoadOutData::kFields; ++i) {
        const auto& states = record.Field(i);
        if (!states) continue;
        if (states->empty() || states->size() > td::kMaxUnlockArray) __builtin_trap();
        for (int32_t v : *states)
            if (v != 0 && v != 1) __builtin_trap();
        if (td::CloudSaveManager::UpdateUnlockStates(states, states) != states) __builtin_trap();
    }
    // What is written reads back the same.
    td::LoadOutData again;
    std::vector<std::string> none;
    if (!td::ParseLoadOutData(record.ToJson(), again, none) || again.ToJson() != record.ToJson()) __builtin_trap();
    return 0;
}
