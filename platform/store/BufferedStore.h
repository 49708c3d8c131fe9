// What both store backends share: every value held in memory, so reads never
// touch the disk, and the changes since the last flush waiting to be written.
// A backend says only how a flush is written (WriteChanges) and, if it keeps a
// copy elsewhere, hands the values it read back in at open (ReplaceValues), or
// that it cannot keep anything this run (StopSaving).
#pragma once

#include "platform/store/LocalStore.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace td {

using StoreValue = std::variant<int, std::string>;
using StoreValues = std::map<std::string, StoreValue, std::less<>>;

// Everything a flush has to write, in key order.
struct StoreChanges {
    // DeleteAll was called since the last flush: empty the stored copy before the writes.
    bool clearFirst = false;
    // By key: the value to write, or nullopt to delete the key.
    std::map<std::string, std::optional<StoreValue>, std::less<>> writes;
    bool empty() const { return !clearFirst && writes.empty(); }
};

class BufferedStore : public LocalStore {
public:
    // The same defaults as LocalStore, so a call on a backend type reads the same.
    int GetInt(std::string_view key, int defaultValue = 0) const final;
    void SetInt(std::string_view key, int value) final;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const final;
    void SetString(std::string_view key, std::string_view value) final;
    bool HasKey(std::string_view key) const final;
    void DeleteKey(std::string_view key) final;
    void DeleteAll() final;

    bool Save() final;
    bool HasPendingChanges() const final { return !pending_.empty(); }
    bool saving() const final { return saving_; }

protected:
    // Writes all of `changes` or none of them; false keeps them pending.
    virtual bool WriteChanges(const StoreChanges& changes) = 0;
    // The values read from the backend's own copy; nothing becomes pending.
    void ReplaceValues(StoreValues values) { values_ = std::move(values); }
    // From now on Save() writes nothing and returns false; values stay readable.
    void StopSaving() { saving_ = false; }

private:
    void Put(std::string_view key, StoreValue value);

    StoreValues values_;
    StoreChanges pending_;
    bool saving_ = true;
};

}  // namespace td
