// The loadout screen's component, also present in every scene that grants reward
// boxes: the catalogue of the six cosmetic categories (in the scene's order, which
// is the order of the stored unlock keys), the chosen item of each, their labels,
// and the unlock state of every item in the local store. Every local-store key the
// game uses is listed in progression/ProgressKeys.h.
#pragma once

#include "match/CloudUnlocks.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/net/ReplyLink.h"
#include "progression/ProgressKeys.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace td {

class Text;

class LoadOutController : public Component {
public:
    // Catalogues in the scene's order (position 0 is the free default) and the
    // position of the chosen item in each.
    std::vector<std::string> p1Colors;
    int p1ColorIndex = 0;
    std::vector<std::string> p2Colors;
    int p2ColorIndex = 0;
    std::vector<std::string> gridSkins;
    int gridSkinIndex = 0;
    std::vector<std::string> backDrops;
    int backDropIndex = 0;
    std::vector<std::string> music;
    int musicIndex = 0;
    std::vector<std::string> wardance;
    int wardanceIndex = 0;
    // Labels that show the chosen item of each category.
    Ref<Text> p1ColorSelectText, p2ColorSelectText, gridSkinSelectText, backDropsSelectText, musicSelectText,
        wardanceSelectText;
    // Every item of every category unlocked at start.
    bool isTesting = false;
    // The signed-in player's identifier: copied at start, then followed on every sign-in.
    std::string userId;
    // The restore flow's objects: the modal that takes the shop panel's place.
    Ref<GameObject> restoreModal;
    Ref<Text> restoreModalTextHeader, restoreModalText;
    Ref<GameObject> shopPanel;

    // Label colours of an unlocked and a locked item.
    static constexpr Color kUnlockedColor{1, 1, 1, 1};
    static constexpr Color kLockedColor{0.5f, 0.5f, 0.5f, 1};

    // The scene's first LoadOutController, or nullptr.
    static LoadOutController* InScene(const World& world);

    // Category access by number (0 to 5, ProgressKeys order).
    std::vector<std::string>& Items(int category);
    const std::vector<std::string>& Items(int category) const;
    int& Index(int category);
    int Index(int category) const { return const_cast<LoadOutController*>(this)->Index(category); }
    Ref<Text>& Label(int category);

    // The buttons: "left" steps to the previous item in display order, any other
    // text to the next; then the label shows the new choice in its unlock colour.
    void P1ColorButton(std::string_view direction);
    void P2ColorButton(std::string_view direction);
    void GridSkinButton(std::string_view direction);
    void BackDropButton(std::string_view direction);
    void MusicButton(std::string_view direction);
    void WardanceButton(std::string_view direction);
    void StepCategory(int category, std::string_view direction);
    // Exactly "left": back one, wrapping to length - 1; anything else: on one, wrapping to 0.
    static void ChangeIndex(int& index, int length, std::string_view direction);

    // Colour a category's label for the item at `index`.
    void UpdateUIP1ColorOptions(int index);
    void UpdateUIP2ColorOptions(int index);
    void UpdateUIGridSkinOptions(int index);
    void UpdateUIBackdropOptions(int index);
    void UpdateUIMusicOptions(int index);
    void UpdateUIWardanceOptions(int index);
    void UpdateTextBasedOnUnlockState(Text* label, std::string_view base, int index);

    // Applies the chosen loadout before a battle (match state reset, locked choices
    // replaced by the first item, the battle holder told, the selections stored).
    void SetLoadout();
    // True while at least one item of any category is locked (defaults count as unlocked).
    bool CheckItems();
    // True when some position of `items` is locked; position 0 without a key is the
    // unlocked default.
    bool CheckForAllItems(const std::vector<std::string>& items, std::string_view base) const;

    // Start-up initialisation of the unlock keys.
    void InitializeUnlockStates();
    void InitializeUnlockStatesForTesting();
    void InitializeUnlockStatesForArray(const std::vector<std::string>& items, std::string_view base);
    void SetUnlockStateForTesting(const std::vector<std::string>& items, std::string_view base);
    void InitializeUnlockOfNone(const std::vector<std::string>& items, std::string_view base);

    // Unlocked items first in each category's display order; the catalogues and the
    // chosen positions stay as they are.
    void RefreshLoadoutOptions();
    void SortAndDisplayLoadoutOptions();
    // Catalogue positions of `items`, unlocked ones first, each group in catalogue order.
    std::vector<int> SortItemsByUnlockStatus(const std::vector<std::string>& items, std::string_view base) const;
    // The catalogue positions of a category in the order the buttons step through.
    const std::vector<int>& DisplayOrder(int category) const { return displayOrder_[static_cast<size_t>(category)]; }

    // Stored unlock value as shown (missing: 1 at position 0, else 0) and as applied
    // (missing: 0). Any value but exactly 1 is locked for both.
    int ShownUnlockValue(std::string_view base, int position) const;
    int AppliedUnlockValue(std::string_view base, int position) const;
    bool IsShownUnlocked(int category, int position) const;

    // Cloud save of unlock states. The cloud save component found at start, or
    // nullptr (none in the scene, or gone since).
    CloudUnlockStore* cloudSaveManager() const { return cloudOwner_ ? cloud_ : nullptr; }
    void OnCloudInitialized();
    // Uploads the shown unlock values; never under the testing switch, whose
    // unlocks are not the player's.
    void SendCloudData();
    // Shown unlock values of positions 0 to length - 1 (the cloud record's array).
    std::vector<int32_t> GetUnlockStates(std::string_view base, int length) const;
    // The restore button: reads the record; the answer comes back later.
    void SyncLoadoutButton();
    void LoadLoadoutDataCallback(const std::optional<RestoredUnlocks>& loadoutData, bool success);
    // Writes the restored arrays; returns the categories restored (absent arrays are skipped).
    std::vector<int> RestoreUnlockStates(const RestoredUnlocks& loadoutData);
    // Keeps the higher of the stored and the restored value at each position.
    void SetUnlockStates(std::string_view base, const std::vector<int32_t>& states);
    void CloseRestoreModal();
    // The restore modal's texts after a restore, by what was restored.
    static constexpr const char* kSyncedText = "Purchases Synced!";
    static constexpr const char* kFailedHeader = "<color=#FF0000>RESTORE FAILED</color>";
    static constexpr const char* kFailedText = "Make sure to login to Game Center or Play Store to ensure your items are restored";
    static std::string RestoredText(const std::vector<int>& restored);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ResetDisplayOrder();
    void FollowSignIn(const std::string& id);
    Ref<Component> cloudOwner_;
    CloudUnlockStore* cloud_ = nullptr;
    // Every restore answer holds this; it is dropped when the component goes.
    AsyncStake stake_;
    std::array<std::vector<int>, kCategoryCount> displayOrder_;
};

}  // namespace td
