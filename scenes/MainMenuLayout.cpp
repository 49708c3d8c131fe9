#include "scenes/MainMenuLayout.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

namespace td::main_menu_layout {

namespace {

// Tall: the cross at the bottom centre, one step a button and its gap.
constexpr Vec2 kTallButton{320, 84};
constexpr Vec2 kTallStep{340, 96};
constexpr float kTallCrossY = 24 + kTallButton.y / 2 + kTallStep.y;

// Wide: the middle column is wider (it holds "Shooting Range"), the side ones
// narrower; the cross keeps off the middle of the view, where the station is.
constexpr float kWideSide = 225, kWideMiddle = 280, kWideHeight = 68, kWideGap = 10, kWideMargin = 24;
constexpr float kWideCrossX = -(kWideMargin + kWideSide + kWideGap + kWideMiddle / 2);
constexpr float kWideCrossY = kWideMargin + kWideHeight / 2 + kWideHeight + kWideGap;

// Wide: the left column that the title and the bubble share.
constexpr float kColumnLeft = 48, kColumnWidth = 600;

}  // namespace

Place Title() {
    return {.tall = kit::Anchor{.at = {0.5f, 1}, .size = {640, 110}, .offset = {0, -30}, .pivot = {0.5f, 1}},
            .wide = kit::Anchor{.at = {0, 1}, .size = {kColumnWidth, 110}, .offset = {kColumnLeft, -24}, .pivot = {0, 1}},
            .tallTextSize = 84,
            .wideTextSize = 80};
}

Place Bubble() {
    // Narrower on a wide screen, so taller: the longest text takes five lines there.
    return {.tall = kit::Anchor{.at = {0, 1}, .size = {940, 270}, .offset = {70, -150}, .pivot = {0, 1}},
            .wide = kit::Anchor{.at = {0, 1}, .size = {kColumnWidth, 320}, .offset = {kColumnLeft, -150}, .pivot = {0, 1}}};
}

Place CrossButton(Vec2 at) {
    float wideWidth = at.x == 0 ? kWideMiddle : kWideSide;
    float wideX = kWideCrossX + at.x * (kWideMiddle / 2 + kWideGap + kWideSide / 2);
    return {.tall = kit::Anchor{.at = {0.5f, 0}, .size = kTallButton, .offset = {at.x * kTallStep.x, kTallCrossY + at.y * kTallStep.y}},
            .wide = kit::Anchor{.at = {1, 0}, .size = {wideWidth, kWideHeight}, .offset = {wideX, kWideCrossY + at.y * (kWideHeight + kWideGap)}},
            .tallTextSize = kTallCaptionSize,
            .wideTextSize = kWideCaptionSize};
}

void FitToScreenShape::Add(GameObject& element, const Place& place, Text* caption) {
    entries.push_back({element.GetComponent<RectTransform>(), place, caption});
}

void FitToScreenShape::Update() {
    const InputState& in = Input();
    bool wide = in.screenWidth > in.screenHeight;
    if (shaped_ && wide == wide_) return;
    shaped_ = true;
    wide_ = wide;
    for (const Entry& e : entries) {
        if (RectTransform* rt = e.rect.get()) (wide ? e.place.wide : e.place.tall).ApplyTo(*rt);
        float size = wide ? e.place.wideTextSize : e.place.tallTextSize;
        if (Text* t = e.caption.get(); t && size > 0) t->fontSize = size;
    }
}

}  // namespace td::main_menu_layout
