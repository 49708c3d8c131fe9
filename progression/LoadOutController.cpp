#include "progression/LoadOutController.h"

#include "battle/GameManager.h"
#include "match/LoadOutManager.h"
#include "match/MatchEvents.h"
#include "platform/core/SceneManager.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/UI.h"

#include <algorithm>

namespace td {

namespace {
constexpr std::string_view kPlayMenu = "Play Menu";
constexpr std::string_view kNoMusic = "None";
// Buttons step back only for exactly this text.
constexpr std::string_view kLeft = "left";
}  // namespace

LoadOutController* LoadOutController::InScene(const World& world) { return world.FindObjectOfType<LoadOutController>(); }

std::vector<std::string>& LoadOutController::Items(int category) {
    std::vector<std::string>* all[] = {&p1Colors, &p2Colors, &gridSkins, &backDrops, &music, &wardance};
    return *all[category];
}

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

    for (int c = 0; c < kCategoryCount; ++c) {
        const std::vector<std::string>& items = Items(c);
        std::string first = items.empty() ? std::string() : items.front();
        std::string chosen = Store().GetString(kCategories[c].selectionKey, first);
        // A name the catalogue no longer holds falls back to the first item.
        auto at = std::find(items.begin(), items.end(), chosen);
        Index(c) = at == items.end() ? 0 : static_cast<int>(at - items.begin());
    }
    ResetDisplayOrder();
    if (Scenes().ActiveSceneName() == kPlayMenu) {
        for (int c = 0; c < kCategoryCount; ++c)
            if (Text* label = Label(c).get(); label && !Items(c).empty()) label->text = Items(c)[static_cast<size_t>(Index(c))];
    }
    // The "None" rule first, so the initialisation's flush takes it along.
    InitializeUnlockOfNone(music, kCategories[4].unlockBase);
    if (isTesting) InitializeUnlockStatesForTesting();
    else InitializeUnlockStates();
}

// Buttons --------------------------------------------------------------------------------

void LoadOutController::ChangeIndex(int& index, int length, std::string_view direction) {
    if (length <= 0) return;
    if (direction == kLeft) {
        index -= 1;
        if (index < 0) index = length - 1;
    } else {
        index += 1;
        if (index >= length) index = 0;
    }
}

void LoadOutController::StepCategory(int category, std::string_view direction) {
    const std::vector<int>& order = DisplayOrder(category);
    if (order.empty()) return;
    // Step in display order, then name the catalogue position it shows.
    int& index = Index(category);
    auto at = std::find(order.begin(), order.end(), index);
    int slot = at == order.end() ? 0 : static_cast<int>(at - order.begin());
    ChangeIndex(slot, static_cast<int>(order.size()), direction);
    index = order[static_cast<size_t>(slot)];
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
    return Store().GetInt(UnlockKey(base, position), position == 0 ? 1 : 0);
}

int LoadOutController::AppliedUnlockValue(std::string_view base, int position) const {
    return Store().GetInt(UnlockKey(base, position), 0);
}

bool LoadOutController::IsShownUnlocked(int category, int position) const {
    return ShownUnlockValue(kCategories[category].unlockBase, position) == 1;
}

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
    for (int c = 0; c < kCategoryCount; ++c)
        if (AppliedUnlockValue(kCategories[c].unlockBase, Index(c)) != 1) Index(c) = 0;
    auto name = [this](int c) { return Items(c).empty() ? std::string() : Items(c)[static_cast<size_t>(Index(c))]; };
    if (LoadOutManager* holder = LoadOutManager::Instance(world())) {
        holder->p1ColorName = name(0);
        holder->p2ColorName = name(1);
        holder->gridSkinName = name(2);
        holder->backDropName = name(3);
        holder->musicIndex = musicIndex;
        holder->wardanceName = name(5);
    }
    for (int c = 0; c < kCategoryCount; ++c) Store().SetString(kCategories[c].selectionKey, name(c));
    Store().Save();
}

bool LoadOutController::CheckForAllItems(const std::vector<std::string>& items, std::string_view base) const {
    // The default at position 0 is free: without a key it counts as unlocked, or a
    // player who unlocked everything would be granted boxes that unlock nothing.
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (ShownUnlockValue(base, i) == 0) return true;
    return false;
}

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

void LoadOutController::InitializeUnlockStatesForArray(const std::vector<std::string>& items, std::string_view base) {
    for (int i = 1; i < static_cast<int>(items.size()); ++i)
        if (!Store().HasKey(UnlockKey(base, i))) Store().SetInt(UnlockKey(base, i), 0);
}

void LoadOutController::InitializeUnlockStatesForTesting() {
    for (int c = 0; c < kCategoryCount; ++c) SetUnlockStateForTesting(Items(c), kCategories[c].unlockBase);
    Store().Save();
}

void LoadOutController::SetUnlockStateForTesting(const std::vector<std::string>& items, std::string_view base) {
    for (int i = 0; i < static_cast<int>(items.size()); ++i) Store().SetInt(UnlockKey(base, i), 1);
}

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
    UpdateUIP1ColorOptions(p1ColorIndex);
    UpdateUIP2ColorOptions(p2ColorIndex);
    UpdateUIGridSkinOptions(gridSkinIndex);
    UpdateUIBackdropOptions(backDropIndex);
    UpdateUIMusicOptions(musicIndex);
    UpdateUIWardanceOptions(wardanceIndex);
}

// Cloud save: the online services are not part of the game yet. These are the
// points they will call; until then they leave everything as it is.

void LoadOutController::OnCloudInitialized() {}
void LoadOutController::SendCloudData() {}

std::vector<int> LoadOutController::GetUnlockStates(std::string_view base, int length) const {
    std::vector<int> states;
    for (int i = 0; i < length; ++i) states.push_back(ShownUnlockValue(base, i));
    return states;
}

void LoadOutController::SyncLoadoutButton() {}
void LoadOutController::LoadLoadoutDataCallback(std::string_view, bool) {}
void LoadOutController::RestoreUnlockStates(std::string_view) {}
void LoadOutController::SetUnlockStates(std::string_view, const std::vector<int>&) {}
void LoadOutController::CloseRestoreModal() {}

}  // namespace td
