// The local store as the game sees it: integers and texts by text key, defaults
// on read, a key test, and an explicit flush. A change is durable only once
// Save() has written it. Backends: SqliteStore (a file in the data folder) and
// MemoryStore (tests, and headless runs without a data folder).
#pragma once

#include <string>
#include <string_view>

namespace td {

class LocalStore {
public:
    virtual ~LocalStore() = default;

    // A missing key, or one that holds the other type, reads as the default.
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Writes every change since the last flush at once. False (with an error
    // logged) when the write failed; the changes stay pending for the next try.
    // A store that is not saving this run keeps its values in memory and its
    // changes pending, and every Save() returns false (the reason was logged once
    // when it was opened).
    virtual bool Save() = 0;
    virtual bool HasPendingChanges() const = 0;
    // False for the whole run when the store's file could not be used (in use by
    // another copy, no permission): nothing is written, so the game can say so.
    virtual bool saving() const = 0;
};

}  // namespace td
