/*
 * Runs a coroutine that recolours a health bar's fill and label together. Start launches it only
 * when both references are set, and OnDisable stops it. The place in the cycle is kept in
 * currentColorIndex.
 */
#include "battle/HealthBarColorCycler.h"

#include "battle/PlayerHealth.h"
#include "battle/RainbowColors.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"

namespace td {

HealthBarColorCycler::HealthBarColorCycler() : emissionColors(kRainbowColors) {}

void HealthBarColorCycler::Start() {
    if (!healthBarFill || !textToColor) {
        Log().Error("HealthBarColorCycler: assign both the health bar's fill image (healthBarFill) and the text label (textToColor).");
        return;
    }
    cycle_ = StartCoroutine(Cycle());
}

// Stopped for good: enabling the component again does not restart it.
void HealthBarColorCycler::OnDisable() {
    if (cycle_) StopCoroutine(cycle_);
    cycle_ = {};
}

Routine HealthBarColorCycler::Cycle() {
    Ref<HealthBarColorCycler> self = this;
    // Tested again after each wait, so a destroyed component ends the loop before its members are
    // touched.
    while (self) {
        PlayerHealth* avoid = avoidColorOf.get();
        // Read anew at each step, so a changed player colour counts from the next one.
        currentColorIndex = NextRainbowIndex(emissionColors, currentColorIndex, avoid ? avoid->setColor : Color::Clear());
        Color c = emissionColors[static_cast<size_t>(currentColorIndex)];
        if (Image* fill = healthBarFill.get()) fill->color = c;
        if (Text* label = textToColor.get()) label->color = c;
        co_await WaitForSeconds(colorCycleInterval);
    }
}

}  // namespace td
