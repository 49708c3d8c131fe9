// Where the main menu's interface lies, on a screen taller than wide (the phone's
// own: the title over the bubble at the top, the cross of mode buttons at the
// bottom, the station between) and on one wider than tall (a desktop window: the
// title and the bubble in a column on the left, a smaller cross in the bottom
// right corner, so the station the camera rests at keeps the middle of the view
// to itself). Reference units of the canvas; y counts up.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/UI.h"
#include "scenes/SceneKitUi.h"

#include <vector>

namespace td::main_menu_layout {

// One element's two places, and its caption's two sizes (0: left as built).
struct Place {
    kit::UiRect tall;
    kit::UiRect wide;
    float tallTextSize = 0;
    float wideTextSize = 0;
};

// Caption sizes of the mode buttons.
inline constexpr float kTallCaptionSize = 33, kWideCaptionSize = 28;

Place Title();
// Each bubble, and the hint that lies over it.
Place Bubble();
// A mode button at `at` in the cross (button steps: x -1, 0, 1; y -1, 0, 1).
Place CrossButton(Vec2 at);

// Puts each element at its place for the screen's shape, when the shape changes.
class FitToScreenShape : public Component {
public:
    struct Entry {
        Ref<RectTransform> rect;
        Place place;
        // The caption sized with it (a button's), when any.
        Ref<Text> caption;
    };
    std::vector<Entry> entries;

    void Add(GameObject& element, const Place& place, Text* caption = nullptr);
    void Update() override;

private:
    bool shaped_ = false;
    bool wide_ = false;
};

}  // namespace td::main_menu_layout
