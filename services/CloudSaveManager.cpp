/*
 * Keeps a player's unlocks in the cloud database by reading the stored record, merging into it and
 * writing it back conditionally. Start checks the database and sets the reference and flag that
 * saving and loading both test first; SetUserId must also have supplied an id. Saves end in
 * Upload, which starts over on a conflict, while loads hand the parsed record to a callback.
 * Database replies are bound to stake_, and outcomes are left as text in the shared network
 * status.
 */
#include "services/CloudSaveManager.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/net/NetServices.h"

#include <algorithm>

namespace td {

// SaveUnlocks and LoadUnlocks copy between the two array types by index up to kFields, so
// differing counts would overrun one side or leave categories out.
static_assert(LoadOutData::kFields == kCloudCategories, "the cloud record holds one array per loadout category");

std::string CloudSaveManager::RecordPath(const std::string& id) { return "users/" + CloudPathSegment(id) + "/loadout"; }

void CloudSaveManager::Note(const std::string& result) { NetServices::Of(world()).status.lastCloudResult = result; }

// Nothing can be saved or loaded until this check is answered; the off and unavailable replies
// return early and leave the component not ready.
void CloudSaveManager::Start() {
    NetServices& net = NetServices::Of(world());
    net.status.cloud = std::string(net.cloud().BackendName()) + ": connecting";
    net.cloud().CheckDependencies(stake_.Guard<DependencyStatus, std::string>([this](DependencyStatus status, std::string detail) {
        NetServices& n = NetServices::Of(world());
        // Switched off on purpose (a browser reaches no database): said once, no fault.
        if (status == DependencyStatus::Off) {
            n.status.cloud = std::string(n.cloud().BackendName()) + ": off";
            if (!n.cloudOffSaid) Log().Info("The cloud save is off: " + detail + ".");
            // The flag lives on NetServices, not on this component, so a later instance that
            // shares those services does not repeat the message.
            n.cloudOffSaid = true;
            return;
        }
        if (status != DependencyStatus::Available) {
            n.status.cloud = std::string(n.cloud().BackendName()) + ": unavailable";
            Log().Error(std::string("Could not resolve all cloud database dependencies: ") + DependencyStatusName(status) + " (" + detail + ")");
            return;
        }
        // The reference and the flag are both set before the event is raised, so a listener that
        // saves or loads straight away passes the readiness checks.
        databaseReference = &n.cloud();
        isCloudInitialized = true;
        n.status.cloud = std::string(n.cloud().BackendName()) + ": ready";
        Log().Info("DATABASE REF: " + databaseReference->RootText());
        OnCloudInitialized.Invoke();
    }));
}

// Pending replies hold a pointer to this component; dropping the stake keeps them from running on
// it after destruction.
void CloudSaveManager::OnDestroy() { stake_.Drop(); }

void CloudSaveManager::SetUserId(const std::string& id) {
    userId = id;
    Log().Info("User ID set to: " + id);
}

// The result takes its length from newStates, and an unlocked entry is never locked again:
// existing {1,0,0} with new {0,1,0} gives {1,1,0}. With no existing array the new one is returned
// unchanged.
UnlockStates CloudSaveManager::UpdateUnlockStates(const UnlockStates& existingStates, const UnlockStates& newStates) {
    if (!newStates) return std::nullopt;
    std::vector<int32_t> result = *newStates;
    if (existingStates)
        for (size_t i = 0; i < result.size() && i < existingStates->size(); ++i) result[i] = std::max(result[i], (*existingStates)[i]);
    return result;
}

LoadOutData CloudSaveManager::Merge(const LoadOutData& existing, const LoadOutData& update) {
    LoadOutData merged;
    for (size_t i = 0; i < LoadOutData::kFields; ++i) merged.Field(i) = UpdateUnlockStates(existing.Field(i), update.Field(i));
    return merged;
}

LoadOutData CloudSaveManager::ReadRecord(const CloudDocument* document) {
    LoadOutData record;
    // Cleared before the null check, so the list describes this read alone, even when there was no
    // document.
    lastSkipped_.clear();
    if (!document) return record;
    ParseLoadOutData(document->json, record, lastSkipped_);
    for (auto& problem : lastSkipped_) Log().Warning("Cloud record " + document->path + ": skipped, " + problem + ".");
    return record;
}

// The three checks run before any database call, and each one leaves its own reason in the status
// text. Passing them only starts the upload; the result arrives later through Note.
void CloudSaveManager::SaveLoadoutData(const std::optional<LoadOutData>& loadoutData) {
    if (!isCloudInitialized || !databaseReference) {
        Log().Error("Database reference is missing or the cloud database is not initialized. Cannot save the loadout.");
        return Note("upload skipped: the cloud database is not ready");
    }
    if (userId.empty()) {
        Log().Error("User ID is null or empty. Cannot proceed with saving data.");
        return Note("upload skipped: not signed in");
    }
    if (!loadoutData) {
        Log().Error("LoadOutData is null. Cannot proceed with saving data.");
        return Note("upload skipped: no record");
    }
    // Attempts count from 1, so maxMergeAttempts = 8 allows at most eight rounds of read and
    // write.
    Upload(*loadoutData, 1);
}

// One round of read, merge and write. The update travels through both callbacks by value, because
// the caller's record may be gone by the time the replies arrive.
void CloudSaveManager::Upload(LoadOutData update, int attempt) {
    // Must stay the parent of the path RecordPath builds: the read covers the user's node, and the
    // "loadout" child is then taken from it.
    std::string node = "users/" + CloudPathSegment(userId);
    databaseReference->Read(node, stake_.Guard<CloudReadResult>([this, update = std::move(update), attempt](CloudReadResult read) {
        if (!read.ok || !databaseReference) {
            Log().Error("Failed to load user data: " + read.error);
            return Note("upload failed: " + read.error);
        }
        CloudSnapshot loadout = read.snapshot.Child("loadout");
        const CloudDocument* document = loadout.Value();
        // On a first upload there is no document, ReadRecord gives a record with every array
        // absent, and the merge returns the update as it is.
        LoadOutData merged = Merge(ReadRecord(document), update);
        // Written only over the revision that was read: a write in between is a conflict.
        int64_t revision = document ? document->revision : 0;
        databaseReference->Write(loadout.path, merged.ToJson(), revision,
                                 stake_.Guard<CloudWriteResult>([this, update, attempt](CloudWriteResult written) {
            if (written.ok) {
                ++uploadsWritten_;
                Log().Info("Loadout data saved successfully.");
                return Note("upload saved");
            }
            // Only a conflict is retried; other write errors end the upload at once. With a limit
            // of 8, a conflict on attempt 8 falls through to the error below.
            if (written.conflict && attempt < maxMergeAttempts) {
                ++conflictsMerged_;
                Log().Info("Loadout data changed in the cloud while saving; merging again.");
                // Passes the caller's original update, not the merged record, since the next round
                // reads the changed record and merges against that.
                return Upload(update, attempt + 1);
            }
            Log().Error("Failed to save loadout data: " + written.error);
            Note("upload failed: " + written.error);
        }));
    }));
}

void CloudSaveManager::SaveUnlocks(const CloudUnlockArrays& states) {
    LoadOutData record;
    for (size_t i = 0; i < LoadOutData::kFields; ++i) record.Field(i) = states[i];
    SaveLoadoutData(record);
}

// Adapts LoadLoadoutData to plain arrays by copying field i to states[i]. Absent categories stay
// absent, so the receiver has to check each one.
void CloudSaveManager::LoadUnlocks(std::function<void(std::optional<RestoredUnlocks>, bool)> done) {
    LoadLoadoutData([done = std::move(done)](std::optional<LoadOutData> record, bool success) {
        if (!record) return done(std::nullopt, success);
        RestoredUnlocks restored;
        for (size_t i = 0; i < LoadOutData::kFields; ++i) restored.states[i] = record->Field(i);
        done(std::move(restored), success);
    });
}

// The callback runs before this method returns when the id or the database is missing, and from
// the read reply otherwise. Callers must cope with both timings. A missing record is reported as
// false too, just like a failed read.
void CloudSaveManager::LoadLoadoutData(std::function<void(std::optional<LoadOutData>, bool)> onLoadoutDataLoaded) {
    if (userId.empty()) {
        Log().Error("User ID is null or empty. Cannot load loadout data.");
        Note("restore failed: not signed in");
        return onLoadoutDataLoaded(std::nullopt, false);
    }
    // Before initialisation there is no database to read.
    if (!isCloudInitialized || !databaseReference) {
        Log().Error("Failed to load loadout data: the cloud database is not initialized.");
        Note("restore failed: the cloud database is not ready");
        return onLoadoutDataLoaded(std::nullopt, false);
    }
    databaseReference->Read(RecordPath(userId), stake_.Guard<CloudReadResult>([this, done = std::move(onLoadoutDataLoaded)](CloudReadResult read) {
        if (!read.ok) {
            Log().Error("Failed to load loadout data: " + read.error);
            Note("restore failed: " + read.error);
            return done(std::nullopt, false);
        }
        const CloudDocument* document = read.snapshot.Value();
        if (!document) {
            Log().Info("No loadout data found for user.");
            Note("restore: no record");
            return done(std::nullopt, false);
        }
        LoadOutData record = ReadRecord(document);
        bool usable = false;
        // One usable array is enough: a record whose only valid array is musicUnlocked still
        // loads, with the other five absent.
        for (size_t i = 0; i < LoadOutData::kFields; ++i) usable = usable || record.Field(i).has_value();
        if (!usable) {
            Log().Error("Failed to load loadout data: the record holds no usable unlocks.");
            Note("restore failed: the record holds no usable unlocks");
            return done(std::nullopt, false);
        }
        done(record, true);
        Log().Info("Loadout data loaded successfully.");
        // ReadRecord filled the list, so four good arrays beside two malformed ones give "restore
        // loaded, 2 arrays skipped".
        Note(lastSkipped_.empty() ? "restore loaded" : "restore loaded, " + std::to_string(lastSkipped_.size()) + " arrays skipped");
    }));
}

}  // namespace td
