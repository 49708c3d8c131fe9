// The in-memory local store: a flush that writes nowhere.
#include "platform/store/MemoryStore.h"

namespace td {

// The values already live in memory: a flush has nothing left to write and cannot fail.
bool MemoryStore::WriteChanges(const StoreChanges& changes) {
    (void)changes;
    return true;
}

}  // namespace td
