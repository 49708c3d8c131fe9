// The cloud save of unlocks: a player's record at "users" / <player id> /
// "loadout" in the cloud database. An upload reads the record, merges it item by
// item keeping the higher value, and writes it only if nobody wrote in between;
// when somebody did, it reads and merges again. The player id is written as one
// safe path segment, so no id can reach any record but its own under "users".
// Every completion runs on the main thread and does nothing once this is gone.
#pragma once

#include "platform/core/Component.h"
#include "match/CloudUnlocks.h"
#include "platform/core/Event.h"
#include "platform/net/CloudDatabase.h"
#include "platform/net/ReplyLink.h"
#include "services/LoadOutData.h"

#include <functional>
#include <optional>
#include <string>

namespace td {

class CloudSaveManager : public Component, public CloudUnlockStore {
public:
    CloudDatabase* databaseReference = nullptr;
    bool isCloudInitialized = false;
    std::string userId;
    Event<> OnCloudInitialized;

    // Tries of one upload before it gives up on a record that keeps changing.
    int maxMergeAttempts = 8;

    void Start() override;
    void OnDestroy() override;

    void SetUserId(const std::string& id) override;
    void SaveLoadoutData(const std::optional<LoadOutData>& loadoutData);
    void LoadLoadoutData(std::function<void(std::optional<LoadOutData>, bool)> onLoadoutDataLoaded);
    // Position by position the higher value, over the length of `newStates`.
    static UnlockStates UpdateUnlockStates(const UnlockStates& existingStates, const UnlockStates& newStates);
    static LoadOutData Merge(const LoadOutData& existing, const LoadOutData& update);

    ListenerId SubscribeCloudInitialized(std::function<void()> fn) { return OnCloudInitialized.AddListener(std::move(fn)); }
    void UnsubscribeCloudInitialized(ListenerId id) { OnCloudInitialized.RemoveListener(id); }

    // What the loadout component uses: the same operations on plain arrays.
    bool CloudReady() const override { return isCloudInitialized && databaseReference; }
    ListenerId SubscribeCloudInitialized(Component& owner, std::function<void()> fn) override {
        return OnCloudInitialized.AddListener(owner, std::move(fn));
    }
    void SaveUnlocks(const CloudUnlockArrays& states) override;
    void LoadUnlocks(std::function<void(std::optional<RestoredUnlocks>, bool)> done) override;

    // The record's path for `id`.
    static std::string RecordPath(const std::string& id);
    // What the last read left out of the record (arrays that were not usable).
    const std::vector<std::string>& lastSkipped() const { return lastSkipped_; }
    // Uploads written (after merging), for tests and the report.
    int uploadsWritten() const { return uploadsWritten_; }
    int conflictsMerged() const { return conflictsMerged_; }

private:
    void Upload(LoadOutData update, int attempt);
    void Note(const std::string& result);
    // The record in a document, its problems logged and kept.
    LoadOutData ReadRecord(const CloudDocument* document);
    AsyncStake stake_;
    std::vector<std::string> lastSkipped_;
    int uploadsWritten_ = 0;
    int conflictsMerged_ = 0;
};

}  // namespace td
