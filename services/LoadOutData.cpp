/*
 * Turns the unlock record into JSON text and back, using one index for both a field and its key.
 * Names and Field must list the categories in the same order, or an array would be stored under
 * another category's key. Parsing judges each array on its own, so an unusable one costs only its
 * own category.
 */
#include "services/LoadOutData.h"

#include "platform/net/JsonInput.h"

namespace td {

const std::array<const char*, LoadOutData::kFields>& LoadOutData::Names() {
    static const std::array<const char*, kFields> names = {"p1ColorsUnlocked", "p2ColorsUnlocked", "gridSkinsUnlocked",
                                                           "backDropsUnlocked", "musicUnlocked", "wardanceUnlocked"};
    return names;
}

// The index is not checked: i must be below kFields, so 0 to 5.
UnlockStates& LoadOutData::Field(size_t i) {
    UnlockStates* fields[kFields] = {&p1ColorsUnlocked, &p2ColorsUnlocked, &gridSkinsUnlocked,
                                     &backDropsUnlocked, &musicUnlocked, &wardanceUnlocked};
    return *fields[i];
}
const UnlockStates& LoadOutData::Field(size_t i) const { return const_cast<LoadOutData*>(this)->Field(i); }

std::string LoadOutData::ToJson() const {
    // Ordered: the keys stay in declaration order.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // An absent category gets no key at all, so it reads back as absent and not as an empty array.
    for (size_t i = 0; i < kFields; ++i)
        if (Field(i)) out[Names()[i]] = *Field(i);
    return out.dump();
}

bool ParseLoadOutData(std::string_view raw, LoadOutData& out, std::vector<std::string>& problems) {
    // Reset first, so nothing the caller had in the record survives, even when the text is
    // rejected.
    out = LoadOutData{};
    std::string why;
    auto value = ReadOutsideJson(raw, {.maxBytes = 256 * 1024, .maxDepth = 4}, why);
    if (value && !value->is_object()) why = "it is not a JSON object";
    if (!value || !value->is_object()) {
        problems.push_back("the record was not read: " + why);
        return false;
    }
    for (size_t i = 0; i < LoadOutData::kFields; ++i) {
        const char* name = LoadOutData::Names()[i];
        auto it = value->find(name);
        if (it == value->end()) continue;
        if (!it->is_array()) {
            problems.push_back(std::string(name) + " is not an array");
            continue;
        }
        if (it->size() > kMaxUnlockArray) {
            problems.push_back(std::string(name) + " has " + std::to_string(it->size()) + " entries, more than " +
                               std::to_string(kMaxUnlockArray));
            continue;
        }
        // An empty array would leave the category with no position to select.
        if (it->empty()) {
            problems.push_back(std::string(name) + " is empty");
            continue;
        }
        std::vector<int32_t> states;
        for (auto& entry : *it) {
            // Stops at the first bad entry, which makes states.size() its index: [1,0,2,1] leaves
            // two states against four entries, and the problem names entry 2.
            if (!entry.is_number_integer() || (entry.get<int64_t>() != 0 && entry.get<int64_t>() != 1)) break;
            states.push_back(static_cast<int32_t>(entry.get<int64_t>()));
        }
        if (states.size() != it->size()) {
            problems.push_back(std::string(name) + " entry " + std::to_string(states.size()) + " is not 0 or 1");
            continue;
        }
        out.Field(i) = std::move(states);
    }
    return true;
}

}  // namespace td
