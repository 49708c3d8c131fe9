// A scrollbar that shows only while its list moves: it fades in when the list
// starts moving and out `visibleDuration` game seconds after it stops; its object
// is shown when a fade-in ends and hidden when a fade-out ends.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace td {

class ScrollView;
class Scrollbar;

class ScrollbarFader : public Component {
public:
    Ref<Scrollbar> scrollbar;
    float fadeDuration = 0.5f;     // seconds
    float visibleDuration = 2;     // seconds after the list stops
    Ref<ScrollView> scrollRect;    // its own list, found before the first frame
    float timeSinceLastScroll = 0;
    bool isScrolling = false;
    RoutineHandle fadeCoroutine;

    // List speeds above this (view units per second) count as scrolling.
    static constexpr float kMovingSpeed = 0.1f;

    void Start() override;
    void Update() override;
    void SetScrollbarVisibility(bool visible);
    void SetScrollbarAlpha(float alpha);

private:
    Routine FadeScrollbar(float target);
};

}  // namespace td
