// The cloud record of a player's unlocks: one array per cosmetic category, one entry
// per catalogue position, 1 unlocked and 0 locked. Written as one JSON object with
// the six arrays in this order; read back key by key, where a key the record does
// not know is ignored and a missing or unusable array stays absent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace td {

using UnlockStates = std::optional<std::vector<int32_t>>;

struct LoadOutData {
    UnlockStates p1ColorsUnlocked;
    UnlockStates p2ColorsUnlocked;
    UnlockStates gridSkinsUnlocked;
    UnlockStates backDropsUnlocked;
    UnlockStates musicUnlocked;
    UnlockStates wardanceUnlocked;

    static constexpr size_t kFields = 6;
    // The field names, in order.
    static const std::array<const char*, kFields>& Names();
    UnlockStates& Field(size_t i);
    const UnlockStates& Field(size_t i) const;

    std::string ToJson() const;
};

// Longest array a record may hold: far past every catalogue.
inline constexpr size_t kMaxUnlockArray = 1024;

// Reads a stored record. False (with `problems[0]` saying why) when the text is not
// a JSON object; otherwise true, with every array that is not a list of 0s and 1s
// of 1 to kMaxUnlockArray entries left absent and named in `problems`.
bool ParseLoadOutData(std::string_view raw, LoadOutData& out, std::vector<std::string>& problems);

}  // namespace td
