// The browser's store: read at open, one whole write per flush.
#include "platform/web/WebStore.h"

#include "platform/core/Log.h"
#include "platform/store/StoreText.h"
#include "platform/web/Browser.h"

namespace td {

std::unique_ptr<WebStore> WebStore::Open(LogBook& log, std::string key) {
    std::unique_ptr<WebStore> store(new WebStore(log, std::move(key)));
    browser::AskForPersistentStorage();
    auto text = browser::StorageGet(store->key_);
    if (!text) return store;
    StoreValues values;
    std::string error;
    if (!StoreValuesFromText(*text, values, error)) {
        // Nothing is lost: the text stays aside for whoever wants to look at it.
        std::string aside = store->key_ + ".unreadable", why;
        if (!browser::StorageGet(aside)) browser::StorageSet(aside, *text, why);
        log.Warning("The saved progress in this browser could not be read (" + error + "); it is kept as '" + aside +
                    "' and the game starts afresh.");
        return store;
    }
    store->stored_ = values;
    store->ReplaceValues(std::move(values));
    return store;
}

bool WebStore::WriteChanges(const StoreChanges& changes) {
    // Another tab may have flushed since: its keys stay, ours go over them.
    StoreValues values = stored_;
    if (auto text = browser::StorageGet(key_)) {
        StoreValues now;
        std::string error;
        if (StoreValuesFromText(*text, now, error)) values = std::move(now);
    }
    ApplyStoreChanges(changes, values);
    std::string why;
    if (!browser::StorageSet(key_, StoreValuesToText(values), why)) {
        // A browser that refuses once (storage switched off, a private window, no
        // space) refuses again: said once, and the game plays on from memory.
        log_.Error("The progress cannot be saved in this browser (" + why + "); the game goes on without saving.");
        StopSaving();
        return false;
    }
    stored_ = std::move(values);
    return true;
}

}  // namespace td
