// The reward box: present in every scene that grants boxes. When the match
// controller opens the modal it draws a category that still holds a locked item,
// then one of that category's locked items (never the free default at position 0),
// stores it as unlocked (flushed at once) and presents it with the box-open sound,
// the item's text and, after tapWait game seconds, a pulsing "tap to close" hint.
// With double unlock each box gives two items in a row.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

#include <string>
#include <string_view>
#include <vector>

namespace td {

class GameObject;
class Text;

class LootBoxUnlocker : public Component {
public:
    Ref<Text> unlockedItemText;
    Ref<Text> tapToCloseText;
    // Label of the category drawn last (e.g. "Backdrop: ").
    std::string itemDescription;
    bool doubleUnlockEnabled = false;
    Ref<GameObject> boomBoxModal;
    float unlockWaitTime = 2;   // seconds of game time an item shows in double-unlock mode
    // Draws of the box on show: 1 after its first item, 2 after the second.
    int unlockCount = 0;
    bool tapToCloseTextActivated = false;
    float tapWait = 3.5f;       // game seconds from the first item shown to the hint
    float tapTimer = 0;
    bool startTapTime = false;
    bool canCloseModal = false;
    float duration = 2;         // seconds of one fade of the hint, before the speed factor
    bool loop = true;

    // Opens one box; false when nothing is left to unlock.
    bool OnLootBoxOpened();
    // Draws and stores one locked item of a category and presents it; false when
    // the category has none.
    bool UnlockRandomItem(const std::vector<std::string>& items, std::string_view base, std::string_view description);
    // Presents an unlocked item (and, with double unlock, goes on to the second).
    Routine UnlockAction(std::string unlockedItem, std::string fullItemDescription);
    // Starts the hint's pulse (its characters' alpha; see HintPulse).
    void AnimateAlpha(float speed);

    // Locked positions of a category that a box may draw (1 to length - 1 with a
    // stored 0 or no key).
    std::vector<int> Candidates(const std::vector<std::string>& items, std::string_view base) const;

    void Awake() override;
    void Update() override;

private:
    bool DrawOne();
};

}  // namespace td
