// A full-screen curtain over the loading screen: after a delay it opens, stays
// open a while, then closes again. Its colour stays; only the opacity moves.
// Counts unscaled seconds, so a slow or frozen time scale never holds it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace td {

class Image;

class LoadFade : public Component {
public:
    Ref<Image> fadePanel;
    float fadeDuration = 2;        // seconds, each of the two fades
    float delayBeforeFadeOut = 2;  // seconds before the curtain opens
    float delayBeforeFadeIn = 5;   // seconds it stays open

    Color originalColor() const { return originalColor_; }

    void Start() override;

private:
    Routine FadeOutAndIn();
    void SetOpacity(float alpha);
    Color originalColor_ = Color::White();
};

}  // namespace td
