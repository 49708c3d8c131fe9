// The values in memory and the changes that wait for the next flush.
#include "platform/store/BufferedStore.h"

namespace td {

int BufferedStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

std::string BufferedStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

bool BufferedStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void BufferedStore::SetInt(std::string_view key, int value) { Put(key, value); }

void BufferedStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

void BufferedStore::Put(std::string_view key, StoreValue value) {
    values_[std::string(key)] = value;
    pending_.writes[std::string(key)] = std::move(value);
}

void BufferedStore::DeleteKey(std::string_view key) {
    values_.erase(std::string(key));
    pending_.writes[std::string(key)] = std::nullopt;
}

void BufferedStore::DeleteAll() {
    values_.clear();
    // Earlier writes are covered by the clear; only what follows it is written.
    pending_.writes.clear();
    pending_.clearFirst = true;
}

bool BufferedStore::Save() {
    // Not saving: even an empty flush fails, so every caller sees that nothing is kept.
    if (!saving_) return false;
    if (pending_.empty()) return true;
    if (!WriteChanges(pending_)) return false;
    pending_ = StoreChanges{};
    return true;
}

}  // namespace td
