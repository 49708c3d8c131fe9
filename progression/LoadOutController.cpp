/*
 * Holds the player's chosen item in six cosmetic categories, together with the unlock flags that
 * decide whether a choice may be used. A category number from 0 to 5 ties the catalogues, indices,
 * labels, key table and display orders together. Start reads the stored choices, then fills in the
 * unlock flags, then connects the cloud save and the sign-in; after that the buttons move the
 * indices and SetLoadout hands the result to the match. The indices are catalogue positions, not
 * display slots. Uploads read the flags from the local store and restores write them back there.
 */
#include "progression/LoadOutController.h"

#include "battle/GameManager.h"
#include "match/LoadOutManager.h"
#include "match/MatchEvents.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/UI.h"

#include <algorithm>

namespace td {

// SendCloudData and RestoreUnlockStates use the category number directly as an index into the
// cloud arrays, so the two counts must change together.
static_assert(kCategoryCount == static_cast<int>(kCloudCategories), "the cloud record holds one array per category");

namespace {
constexpr std::string_view kPlayMenu = "Play Menu";
constexpr std::string_view kNoMusic = "None";
// Buttons step back only for exactly this text.
constexpr std::string_view kLeft = "left";
}  // namespace

LoadOutController* LoadOutController::InScene(const World& world) { return world.FindObjectOfType<LoadOutController>(); }

// The place in this array is the category number. Index, Label and kCategories must keep the same
// order, or one category's choice would be checked against another's unlock keys. The number isn't
// range-checked, so callers pass 0 to 5.
std::vector<std::string>& LoadOutController::Items(int category) {
    std::vector<std::string>* all[] = {&p1Colors, &p2Colors, &gridSkins, &backDrops, &music, &wardance};
    return *all[category];
}

// Casting const away changes nothing here: the other overload only picks a member, and the result
// is handed out as const again.
const std::vector<std::string>& LoadOutController::Items(int category) const {
    return const_cast<LoadOutController*>(this)->Items(category);
}

int& LoadOutController::Index(int category) {
    int* all[] = {&p1ColorIndex, &p2ColorIndex, &gridSkinIndex, &backDropIndex, &musicIndex, &wardanceIndex};
    return *all[category];
}

Ref<Text>& LoadOutController::Label(int category) {
    Ref<Text>* all[] = {&p1ColorSelectText, &p2ColorSelectText, &gridSkinSelectText, &backDropsSelectText, &musicSelectText,
                        &wardanceSelectText};
    return *all[category];
}

// Start ----------------------------------------------------------------------------------

void LoadOutController::Awake() {
    // Asked by the match, the practice rooms and the celebration before any grant.
    MatchEvents::Of(world()).checkItems.AddListener(*this, [this](bool& locked) { locked = CheckItems() || locked; });
}

void LoadOutController::Start() {
    Time().timeScale = 1;

    // The cloud save: an upload now if it is ready, else when it becomes ready.
    if (CloudUnlockStore* cloud = world().FindObjectOfType<CloudUnlockStore>()) {
        cloud_ = cloud;
        cloudOwner_ = dynamic_cast<Component*>(cloud);
        cloud->SubscribeCloudInitialized(*this, [this] { OnCloudInitialized(); });
    }

    for (int c = 0; c < kCategoryCount; ++c) {
        const std::vector<std::string>& items = Items(c);
        // Serves as the default when no choice is stored. An empty category ends with index 0 and
        // no item behind it, which is why later code tests for an empty catalogue before using the
        // index.
        std::string first = items.empty() ? std::string() : items.front();
        std::string chosen = Store().GetString(kCategories[c].selectionKey, first);
        // A name the catalogue no longer holds falls back to the first item.
        auto at = std::find(items.begin(), items.end(), chosen);
        Index(c) = at == items.end() ? 0 : static_cast<int>(at - items.begin());
    }
    // StepCategory does nothing while a display order is empty, so the buttons need this plain
    // catalogue order until a sort replaces it.
    ResetDisplayOrder();
    if (Scenes().ActiveSceneName() == kPlayMenu) {
        for (int c = 0; c < kCategoryCount; ++c)
            if (Text* label = Label(c).get(); label && !Items(c).empty()) label->text = Items(c)[static_cast<size_t>(Index(c))];
    }
    // The "None" rule first, so the initialisation's flush takes it along.
    InitializeUnlockOfNone(music, kCategories[4].unlockBase);
    if (isTesting) InitializeUnlockStatesForTesting();
    else InitializeUnlockStates();

    // The player's id, and every sign-in after this one: an upload refused for
    // want of an id goes out once the id arrives.
    bool sendNow = false;
    if (cloudSaveManager()) {
        SignInSource* signIn = world().FindObjectOfType<SignInSource>();
        // Without a sign-in source the id is set to empty, and the listener below recognises the
        // first real sign-in by that empty id.
        FollowSignIn(signIn ? signIn->SignedInId() : std::string());
        // Sent only now, with the id in place and the unlocks initialised.
        sendNow = cloudSaveManager()->CloudReady();
        if (signIn)
            signIn->SubscribeSignedIn(*this, [this](const std::string& id) {
                // Must be read before FollowSignIn overwrites userId. Going from an empty id to a
                // real one sends the data if the cloud is ready; a change from one id to another
                // only passes the new id on.
                bool first = userId.empty();
                FollowSignIn(id);
                if (first && cloudSaveManager() && cloudSaveManager()->CloudReady()) SendCloudData();
            });
    }
    if (sendNow) SendCloudData();
}

// The callback that SyncLoadoutButton gives to the cloud captures this object, and the answer may
// come after the object is gone; the stake that wraps the callback is dropped here.
void LoadOutController::OnDestroy() { stake_.Drop(); }

// Buttons --------------------------------------------------------------------------------

void LoadOutController::ChangeIndex(int& index, int length, std::string_view direction) {
    // Steps wrap at both ends: with length 3, left from 0 gives 2 and right from 2 gives 0. A
    // length of 0 leaves the index alone, since there is no position to wrap to.
    if (length <= 0) return;
    if (direction == kLeft) {
        index -= 1;
        if (index < 0) index = length - 1;
    } else {
        index += 1;
        if (index >= length) index = 0;
    }
}

// With display order {0, 2, 1} and index 0, a step to the right moves from slot 0 to slot 1, so
// the index becomes 2. Locked items can be stepped to as well; they appear in the locked colour,
// and SetLoadout decides later whether the choice holds.
void LoadOutController::StepCategory(int category, std::string_view direction) {
    const std::vector<int>& order = DisplayOrder(category);
    if (order.empty()) return;
    // Step in display order, then name the catalogue position it shows.
    int& index = Index(category);
    auto at = std::find(order.begin(), order.end(), index);
    // An index that the order doesn't contain counts as slot 0, so the step starts from the front
    // of the list.
    int slot = at == order.end() ? 0 : static_cast<int>(at - order.begin());
    ChangeIndex(slot, static_cast<int>(order.size()), direction);
    index = order[static_cast<size_t>(slot)];
    // The order holds positions into the catalogue, so it must be rebuilt whenever a catalogue
    // changes length, or this access could run past its end.
    if (Text* label = Label(category).get()) label->text = Items(category)[static_cast<size_t>(index)];
    UpdateTextBasedOnUnlockState(Label(category).get(), kCategories[category].unlockBase, index);
}

void LoadOutController::P1ColorButton(std::string_view direction) { StepCategory(0, direction); }
void LoadOutController::P2ColorButton(std::string_view direction) { StepCategory(1, direction); }
void LoadOutController::GridSkinButton(std::string_view direction) { StepCategory(2, direction); }
void LoadOutController::BackDropButton(std::string_view direction) { StepCategory(3, direction); }
void LoadOutController::MusicButton(std::string_view direction) { StepCategory(4, direction); }
void LoadOutController::WardanceButton(std::string_view direction) { StepCategory(5, direction); }

// Labels ---------------------------------------------------------------------------------

int LoadOutController::ShownUnlockValue(std::string_view base, int position) const {
    // Treats position 0 as unlocked when it has no stored key, because start-up writes no key for
    // it outside testing. A stored value takes precedence over that default.
    return Store().GetInt(UnlockKey(base, position), position == 0 ? 1 : 0);
}

// Differs from ShownUnlockValue only for position 0 without a key, which reads 0 here. SetLoadout
// can live with that, as its fallback for a locked choice is position 0 anyway.
int LoadOutController::AppliedUnlockValue(std::string_view base, int position) const {
    return Store().GetInt(UnlockKey(base, position), 0);
}

bool LoadOutController::IsShownUnlocked(int category, int position) const {
    return ShownUnlockValue(kCategories[category].unlockBase, position) == 1;
}

// Only the value 1 gives the unlocked colour. The index is a catalogue position, as the unlock
// keys are numbered by catalogue and not by display slot.
void LoadOutController::UpdateTextBasedOnUnlockState(Text* label, std::string_view base, int index) {
    if (!label) return;
    label->color = ShownUnlockValue(base, index) == 1 ? kUnlockedColor : kLockedColor;
}

void LoadOutController::UpdateUIP1ColorOptions(int index) { UpdateTextBasedOnUnlockState(p1ColorSelectText.get(), kCategories[0].unlockBase, index); }
void LoadOutController::UpdateUIP2ColorOptions(int index) { UpdateTextBasedOnUnlockState(p2ColorSelectText.get(), kCategories[1].unlockBase, index); }
void LoadOutController::UpdateUIGridSkinOptions(int index) { UpdateTextBasedOnUnlockState(gridSkinSelectText.get(), kCategories[2].unlockBase, index); }
void LoadOutController::UpdateUIBackdropOptions(int index) { UpdateTextBasedOnUnlockState(backDropsSelectText.get(), kCategories[3].unlockBase, index); }
void LoadOutController::UpdateUIMusicOptions(int index) { UpdateTextBasedOnUnlockState(musicSelectText.get(), kCategories[4].unlockBase, index); }
void LoadOutController::UpdateUIWardanceOptions(int index) { UpdateTextBasedOnUnlockState(wardanceSelectText.get(), kCategories[5].unlockBase, index); }

// Applying the loadout -------------------------------------------------------------------

void LoadOutController::SetLoadout() {
    // A fresh match: round 1, no points, no sudden death, not readied up (draws stay).
    if (GameManager* state = GameManager::Instance(world())) state->ResetScores();
    // Runs before any name is read, so the holder and the store both get the corrected choice: an
    // index of 4 whose flag is 0 becomes 0, and the first item's name is what gets passed on and
    // saved.
    for (int c = 0; c < kCategoryCount; ++c)
        if (AppliedUnlockValue(kCategories[c].unlockBase, Index(c)) != 1) Index(c) = 0;
    auto name = [this](int c) { return Items(c).empty() ? std::string() : Items(c)[static_cast<size_t>(Index(c))]; };
    if (LoadOutManager* holder = LoadOutManager::Instance(world())) {
        holder->p1ColorName = name(0);
        holder->p2ColorName = name(1);
        holder->gridSkinName = name(2);
        holder->backDropName = name(3);
        // Music goes over as a catalogue position while the other five go over as names, so the
        // music catalogue's order matters to whoever reads the holder.
        holder->musicIndex = musicIndex;
        holder->wardanceName = name(5);
    }
    // Saved even when no holder exists, so the next Start finds the corrected choice. An empty
    // category stores an empty name.
    for (int c = 0; c < kCategoryCount; ++c) Store().SetString(kCategories[c].selectionKey, name(c));
    Store().Save();
}

bool LoadOutController::CheckForAllItems(const std::vector<std::string>& items, std::string_view base) const {
    // The default at position 0 is free: without a key it counts as unlocked, or a
    // player who unlocked everything would be granted boxes that unlock nothing.
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (ShownUnlockValue(base, i) == 0) return true;
    // Nothing was locked; an empty catalogue ends here too.
    return false;
}

// Goes through the whole list even after a locked item is found, so that the log shows a line per
// category. The Awake listener combines the result with what other listeners answered, so a false
// here doesn't undo their true.
bool LoadOutController::CheckItems() {
    bool any = false;
    for (int c = 0; c < kCategoryCount; ++c) {
        bool locked = CheckForAllItems(Items(c), kCategories[c].unlockBase);
        Log().Info(std::string(kCategories[c].cloudField) + ": " + (locked ? "True" : "False"));
        any = any || locked;
    }
    return any;
}

// Start-up initialisation -----------------------------------------------------------------

void LoadOutController::InitializeUnlockStates() {
    for (int c = 0; c < kCategoryCount; ++c) InitializeUnlockStatesForArray(Items(c), kCategories[c].unlockBase);
    Store().Save();
}

// Starts at 1 because position 0 counts as unlocked without a key. Only missing keys are written,
// so a flag earned earlier survives the next start and new catalogue items begin locked.
void LoadOutController::InitializeUnlockStatesForArray(const std::vector<std::string>& items, std::string_view base) {
    for (int i = 1; i < static_cast<int>(items.size()); ++i)
        if (!Store().HasKey(UnlockKey(base, i))) Store().SetInt(UnlockKey(base, i), 0);
}

void LoadOutController::InitializeUnlockStatesForTesting() {
    for (int c = 0; c < kCategoryCount; ++c) SetUnlockStateForTesting(Items(c), kCategories[c].unlockBase);
    Store().Save();
}

// Unlike the normal initialisation, this includes position 0 and overwrites values that are
// already stored.
void LoadOutController::SetUnlockStateForTesting(const std::vector<std::string>& items, std::string_view base) {
    for (int i = 0; i < static_cast<int>(items.size()); ++i) Store().SetInt(UnlockKey(base, i), 1);
}

// Finds the entry by name, so it is unlocked wherever it stands in the catalogue, and a stored 0
// is overwritten. Nothing is flushed here; the caller must save afterwards.
void LoadOutController::InitializeUnlockOfNone(const std::vector<std::string>& items, std::string_view base) {
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (items[static_cast<size_t>(i)] == kNoMusic) Store().SetInt(UnlockKey(base, i), 1);
}

// Display order ----------------------------------------------------------------------------

void LoadOutController::ResetDisplayOrder() {
    for (int c = 0; c < kCategoryCount; ++c) {
        std::vector<int>& order = displayOrder_[static_cast<size_t>(c)];
        order.clear();
        for (int i = 0; i < static_cast<int>(Items(c).size()); ++i) order.push_back(i);
    }
}

// Keeps catalogue order within each group: flags 1, 0, 1, 0 give {0, 2, 1, 3}. The result holds
// positions, so the items themselves don't move.
std::vector<int> LoadOutController::SortItemsByUnlockStatus(const std::vector<std::string>& items, std::string_view base) const {
    std::vector<int> unlocked, locked;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) (ShownUnlockValue(base, i) == 1 ? unlocked : locked).push_back(i);
    unlocked.insert(unlocked.end(), locked.begin(), locked.end());
    return unlocked;
}

void LoadOutController::RefreshLoadoutOptions() { SortAndDisplayLoadoutOptions(); }

void LoadOutController::SortAndDisplayLoadoutOptions() {
    // Only the order the buttons step through changes: the catalogues stay in the
    // scene's order, which the stored unlock keys, SetLoadout and the reward box use.
    for (int c = 0; c < kCategoryCount; ++c)
        displayOrder_[static_cast<size_t>(c)] = SortItemsByUnlockStatus(Items(c), kCategories[c].unlockBase);
    // The chosen indices stay as they were; only the label colours are refreshed, since an unlock
    // may have changed since they were last set.
    UpdateUIP1ColorOptions(p1ColorIndex);
    UpdateUIP2ColorOptions(p2ColorIndex);
    UpdateUIGridSkinOptions(gridSkinIndex);
    UpdateUIBackdropOptions(backDropIndex);
    UpdateUIMusicOptions(musicIndex);
    UpdateUIWardanceOptions(wardanceIndex);
}

// Cloud save ------------------------------------------------------------------------------

void LoadOutController::OnCloudInitialized() { SendCloudData(); }

void LoadOutController::SendCloudData() {
    CloudUnlockStore* cloud = cloudSaveManager();
    if (!cloud) return;
    // The testing switch unlocks everything on this install only; uploading that
    // would hand every item to the player's record for good.
    if (isTesting) {
        Log().Info("Testing switch on: the unlocks are not sent to the cloud.");
        return;
    }
    Log().Info("Sending Data");
    CloudUnlockArrays record;
    // Each array is as long as its catalogue, with element i holding the flag of position i. A
    // restore writes the elements back by the same numbering, so reordering a catalogue would
    // attach stored flags to different items.
    for (int c = 0; c < kCategoryCount; ++c)
        record[static_cast<size_t>(c)] = GetUnlockStates(kCategories[c].unlockBase, static_cast<int>(Items(c).size()));
    cloud->SaveUnlocks(record);
}

std::vector<int32_t> LoadOutController::GetUnlockStates(std::string_view base, int length) const {
    std::vector<int32_t> states;
    for (int i = 0; i < length; ++i) states.push_back(ShownUnlockValue(base, i));
    return states;
}

void LoadOutController::SyncLoadoutButton() {
    CloudUnlockStore* cloud = cloudSaveManager();
    // Wrapped before the check for a cloud, so that the missing-cloud case and a real answer both
    // arrive in LoadLoadoutDataCallback.
    auto done = stake_.Guard<std::optional<RestoredUnlocks>, bool>(
        [this](std::optional<RestoredUnlocks> data, bool success) { LoadLoadoutDataCallback(data, success); });
    // No cloud save in the scene: the restore fails as a signed-out one does.
    if (!cloud) return done(std::nullopt, false);
    cloud->LoadUnlocks(std::move(done));
}

// A local 1 with a cloud 0 stays 1, and a local 0 with a cloud 1 becomes 1. Because the shown
// value is compared, position 0 without a key is written as at least 1. The caller flushes the
// store.
void LoadOutController::SetUnlockStates(std::string_view base, const std::vector<int32_t>& states) {
    // The higher value wins, as in an upload: what was unlocked here since the
    // last upload stays unlocked.
    for (int i = 0; i < static_cast<int>(states.size()); ++i)
        Store().SetInt(UnlockKey(base, i), std::max(ShownUnlockValue(base, i), states[static_cast<size_t>(i)]));
}

// Returns the numbers of the categories that were written, in ascending order. An empty list means
// that the record held nothing usable, which the callback reports as a failure.
std::vector<int> LoadOutController::RestoreUnlockStates(const RestoredUnlocks& loadoutData) {
    std::vector<int> restored;
    for (int c = 0; c < kCategoryCount; ++c) {
        const auto& states = loadoutData.states[static_cast<size_t>(c)];
        // A missing or unusable array leaves the category as it is.
        if (!states || states->empty()) continue;
        SetUnlockStates(kCategories[c].unlockBase, *states);
        restored.push_back(c);
    }
    Store().Save();
    return restored;
}

// If only categories 0 and 1 were restored, their captions are listed as synced and the other four
// as not in the record. The caller passes a non-empty list, so the synced part has at least one
// caption.
std::string LoadOutController::RestoredText(const std::vector<int>& restored) {
    if (static_cast<int>(restored.size()) == kCategoryCount) return kSyncedText;
    std::string synced, kept;
    for (int c = 0; c < kCategoryCount; ++c) {
        std::string& list = std::find(restored.begin(), restored.end(), c) != restored.end() ? synced : kept;
        list += (list.empty() ? "" : ", ") + std::string(kCategories[c].caption);
    }
    return "Synced: " + synced + "\nNot in the cloud record: " + kept;
}

// Success needs three things: the load succeeded, it brought data, and at least one category was
// restored. Otherwise the failure text is shown and the current choices stay.
void LoadOutController::LoadLoadoutDataCallback(const std::optional<RestoredUnlocks>& loadoutData, bool success) {
    std::vector<int> restored;
    if (loadoutData && success) restored = RestoreUnlockStates(*loadoutData);
    if (!restored.empty()) {
        // Each restored category starts again from its first item; the others keep
        // their choice. The selection keys are flushed with the next save.
        for (int c : restored) {
            if (Items(c).empty()) continue;
            Index(c) = 0;
            Store().SetString(kCategories[c].selectionKey, Items(c).front());
        }
        if (restoreModal) restoreModal->SetActive(true);
        if (restoreModalTextHeader) restoreModalTextHeader->text = "";
        if (restoreModalText) restoreModalText->text = RestoredText(restored);
        Log().Info("Loadout data loaded and purchases synced successfully.");
    } else {
        if (restoreModal) restoreModal->SetActive(true);
        if (restoreModalTextHeader) restoreModalTextHeader->text = kFailedHeader;
        if (restoreModalText) restoreModalText->text = kFailedText;
        Log().Error("Loadout data loading failed.");
    }
    // Closed after success and failure alike, as the modal takes its place; CloseRestoreModal
    // brings the shop back.
    if (shopPanel) shopPanel->SetActive(false);
}

void LoadOutController::CloseRestoreModal() {
    if (restoreModal) restoreModal->SetActive(false);
    if (shopPanel) shopPanel->SetActive(true);
}

// The id is kept here as well as in the cloud store, because the sign-in listener in Start
// compares against the local copy. An empty id is passed on like any other.
void LoadOutController::FollowSignIn(const std::string& id) {
    userId = id;
    if (CloudUnlockStore* cloud = cloudSaveManager()) cloud->SetUserId(id);
}

}  // namespace td
