// Cycles a health bar's fill and a label through the rainbow, one colour every
// `colorCycleInterval` game seconds, starting at the second colour; colours that
// read as the colour of `avoidColorOf` (player one, against the computer) are
// skipped.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <array>

namespace td {

class Image;
class Text;
class PlayerHealth;

class HealthBarColorCycler : public Component {
public:
    Ref<Image> healthBarFill;
    Ref<Text> textToColor;
    float colorCycleInterval = 0.2f;
    std::array<Color, 12> emissionColors;
    int currentColorIndex = 0;
    // The player whose colour (PlayerHealth::setColor) the cycle never shows; none: no skips.
    Ref<PlayerHealth> avoidColorOf;

    HealthBarColorCycler();
    void Start() override;
    void OnDisable() override;

private:
    Routine Cycle();
    RoutineHandle cycle_;
};

}  // namespace td
