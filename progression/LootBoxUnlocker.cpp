#include "progression/LootBoxUnlocker.h"

#include "audio/SoundEffectAudioController.h"
#include "match/HintPulse.h"
#include "match/MatchEvents.h"
#include "platform/core/GameObject.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/UI.h"
#include "progression/LoadOutController.h"
#include "progression/ProgressRecord.h"

namespace td {

void LootBoxUnlocker::Awake() {
    MatchEvents::Of(world()).onLootBoxOpened.AddListener(*this, [this](bool& unlocked) { unlocked = OnLootBoxOpened() || unlocked; });
}

std::vector<int> LootBoxUnlocker::Candidates(const std::vector<std::string>& items, std::string_view base) const {
    std::vector<int> out;
    // Position 0 is the free default: never drawn. Any non-zero value is unlocked.
    for (int i = 1; i < static_cast<int>(items.size()); ++i)
        if (Store().GetInt(UnlockKey(base, i), 0) == 0) out.push_back(i);
    return out;
}

bool LootBoxUnlocker::OnLootBoxOpened() {
    // Each box counts its own draws: a count left over from an earlier box would
    // cut this box's double unlock short.
    unlockCount = 0;
    ProgressRecord& record = ProgressRecord::Of(world());
    record.boxesOpened += 1;
    record.boxFrames.push_back(Time().frameCount);
    bool unlocked = DrawOne();
    if (!unlocked) record.emptyBoxes += 1;
    return unlocked;
}

bool LootBoxUnlocker::DrawOne() {
    LoadOutController* loadout = LoadOutController::InScene(world());
    if (!loadout) {
        Log().Error("LootBoxUnlocker: no LoadOutController in the scene; the box stays shut.");
        return false;
    }
    unlockCount += 1;
    // Only categories that still hold a locked item are drawn: a box granted while
    // anything is locked always unlocks something.
    int open[kCategoryCount];
    int openCount = 0;
    for (int c = 0; c < kCategoryCount; ++c)
        if (!Candidates(loadout->Items(c), kCategories[c].unlockBase).empty()) open[openCount++] = c;
    if (openCount == 0) {
        Log().Info("All items are already unlocked in this category.");
        Store().Save();
        return false;
    }
    int category = open[Random().Range(0, openCount)];
    itemDescription = std::string(kCategories[category].boxLabel);
    return UnlockRandomItem(loadout->Items(category), kCategories[category].unlockBase, itemDescription);
}

bool LootBoxUnlocker::UnlockRandomItem(const std::vector<std::string>& items, std::string_view base, std::string_view description) {
    std::vector<int> candidates = Candidates(items, base);
    if (candidates.empty()) {
        Log().Info("All items are already unlocked in this category.");
        Store().Save();
        return false;
    }
    int position = candidates[static_cast<size_t>(Random().Range(0, static_cast<int>(candidates.size())))];
    const std::string& name = items[static_cast<size_t>(position)];
    std::string key = UnlockKey(base, position);
    Store().SetInt(key, 1);
    ProgressRecord::Of(world()).unlocked.push_back(key);
    StartCoroutine(UnlockAction(name, std::string(description) + name));
    Log().Info("Unlocked " + name + " in " + std::string(base));
    Store().Save();
    return true;
}

Routine LootBoxUnlocker::UnlockAction(std::string, std::string fullItemDescription) {
    startTapTime = true;
    if (SoundEffectAudioController* sfx = SoundEffectAudioController::Instance(world())) sfx->Post(sfx->Play_Boom_Box_Open);
    GameObject* modal = boomBoxModal.get();
    Text* label = unlockedItemText.get();
    // A second box granted while this one shows (two milestones at once) adds its
    // line, so the player sees both.
    bool showing = modal && modal->activeSelf() && label && !label->text.empty();
    if (modal) modal->SetActive(true);
    if (label) label->text = showing ? label->text + "\n" + fullItemDescription : fullItemDescription;
    if (!doubleUnlockEnabled) co_return;
    co_await WaitForSeconds(unlockWaitTime);
    if (Text* l = unlockedItemText.get()) l->text.clear();
    if (GameObject* m = boomBoxModal.get()) m->SetActive(false);
    if (unlockCount >= 2) {
        unlockCount = 0;
        co_return;
    }
    if (DrawOne()) co_return;
    // Nothing left for the second item: the first stays on show, with its hint,
    // until the player closes the box.
    unlockCount = 0;
    if (GameObject* m = boomBoxModal.get()) m->SetActive(true);
    if (Text* l = unlockedItemText.get()) l->text = fullItemDescription;
}

void LootBoxUnlocker::Update() {
    if (!startTapTime) return;
    tapTimer += Time().deltaTime;
    if (tapTimer < tapWait) return;
    canCloseModal = true;
    if (tapToCloseTextActivated) return;
    tapToCloseTextActivated = true;
    if (Text* hint = tapToCloseText.get()) {
        hint->gameObject().SetActive(true);
        AnimateAlpha(2);
    }
}

void LootBoxUnlocker::AnimateAlpha(float speed) {
    if (Text* label = tapToCloseText.get()) HintPulse::Start(*label, speed, duration, loop);
}

}  // namespace td
