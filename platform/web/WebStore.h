// The local store in the browser: every value in memory (BufferedStore), kept in
// localStorage under one key as one JSON text (StoreText.h). Each flush is a single
// setItem, which the browser writes whole or not at all, so a closed tab or a reload
// never finds half a flush. A flush first reads what is stored and writes only this
// page's changes over it, so two tabs of the game keep each other's progress, as two
// desktop copies sharing a data folder do.
// A browser that refuses a write (storage off, no space) is told once; the game
// then plays on from memory.
// A stored text that cannot be read is kept aside under "<key>.unreadable" (never
// overwritten by a later one) and the game starts from an empty store, said once.
#pragma once

#include "platform/store/BufferedStore.h"

#include <memory>
#include <string>

namespace td {

class LogBook;

inline constexpr const char* kWebStoreKey = "thumbduel.store";

class WebStore final : public BufferedStore {
public:
    static std::unique_ptr<WebStore> Open(LogBook& log, std::string key = kWebStoreKey);

protected:
    bool WriteChanges(const StoreChanges& changes) override;

private:
    WebStore(LogBook& log, std::string key) : log_(log), key_(std::move(key)) {}
    LogBook& log_;
    std::string key_;
    // What this page last read or wrote, for a flush that finds the stored text unreadable.
    StoreValues stored_;
};

}  // namespace td
