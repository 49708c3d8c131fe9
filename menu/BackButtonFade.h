// A back button that dims while its list is scrolled down and brightens again at
// the top. Positions are the list's vertical position (1 at the top); game seconds.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace td {

class ScrollView;
class CanvasGroup;

class BackButtonFade : public Component {
public:
    Ref<ScrollView> scrollRect;
    Ref<CanvasGroup> buttonCanvasGroup;
    float fadeOutAlpha = 0.5f;
    float fadeInAlpha = 1;
    float fadeDuration = 0.5f;  // seconds
    float fadeMargin = 0.05f;   // of the list's position, at either end
    bool isFading = false;
    bool initialSetupComplete = false;

    void Start() override;
    void Update() override;

private:
    Routine InitialSetup();
    Routine FadeTo(float target);
    float Position() const;
    float Opacity() const;
};

}  // namespace td
