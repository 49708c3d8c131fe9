// The store's values to and from one JSON text.
#include "platform/store/StoreText.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace td {

std::string StoreValuesToText(const StoreValues& values) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) object[key] = *i;
        else object[key] = std::get<std::string>(value);
    }
    // The format number is written beside the values because StoreValuesFromText refuses a text
    // whose number differs from kStoreTextFormat.
    nlohmann::json doc = {{"format", kStoreTextFormat}, {"values", std::move(object)}};
    // Keys and texts the player typed may hold any bytes: never throw on bad UTF-8.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool StoreValuesFromText(std::string_view text, StoreValues& values, std::string& error) {
    // With exceptions turned off, broken JSON comes back as a discarded value, so an empty or
    // cut-off text ends in the refusal below instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return error = "it is not a JSON object", false;
    auto format = doc.find("format");
    // The type is tested before the number is read, since get throws on a value that is not
    // numeric.
    if (format == doc.end() || !format->is_number_integer() || format->get<int64_t>() != kStoreTextFormat)
        return error = "its format is not " + std::to_string(kStoreTextFormat), false;
    auto stored = doc.find("values");
    if (stored == doc.end() || !stored->is_object()) return error = "it has no \"values\" object", false;
    StoreValues read;
    for (auto it = stored->begin(); it != stored->end(); ++it) {
        const nlohmann::json& v = it.value();
        if (v.is_number_integer()) {
            int64_t n = v.get<int64_t>();
            // JSON integers can be wider than int, so 2147483648 is refused here instead of being
            // narrowed to a different number.
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                return error = "the value of '" + it.key() + "' is out of an integer's range", false;
            read.emplace(it.key(), static_cast<int>(n));
        } else if (v.is_string()) {
            read.emplace(it.key(), v.get<std::string>());
        } else {
            return error = "the value of '" + it.key() + "' is neither an integer nor a text", false;
        }
    }
    // Reached once every entry has been accepted; a refusal halfway leaves the caller's values as
    // they were.
    values = std::move(read);
    return true;
}

void ApplyStoreChanges(const StoreChanges& changes, StoreValues& values) {
    // Clearing has to come before the writes, or it would wipe out what the same flush stored.
    if (changes.clearFirst) values.clear();
    for (const auto& [key, value] : changes.writes) {
        // A write without a value deletes its key, and deleting a key that is absent does nothing.
        if (value) values.insert_or_assign(key, *value);
        else if (auto it = values.find(key); it != values.end()) values.erase(it);
    }
}

}  // namespace td
