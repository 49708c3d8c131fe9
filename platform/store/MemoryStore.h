// The local store held in memory only: the same reads, writes and flushes as the
// file-backed store, with nothing written anywhere. Used by tests and by headless
// runs without a data folder, so the same seed and input always give the same run.
#pragma once

#include "platform/store/BufferedStore.h"

namespace td {

class MemoryStore final : public BufferedStore {
protected:
    bool WriteChanges(const StoreChanges& changes) override;
};

}  // namespace td
