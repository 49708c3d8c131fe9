/*
 * Watches the list's speed each frame and turns it into two events, started and stopped, held in
 * isScrolling. Each event replaces the running fade with one towards 1 or 0, and the fade sets the
 * bar's visibility when it ends.
 */
#include "menu/ScrollbarFader.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/UI.h"

#include <glm/geometric.hpp>

namespace td {

void ScrollbarFader::Start() {
    scrollRect = GetComponent<ScrollView>();
    SetScrollbarVisibility(false);
}

void ScrollbarFader::SetScrollbarVisibility(bool visible) {
    if (Scrollbar* bar = scrollbar.get()) bar->gameObject().SetActive(visible);
}

void ScrollbarFader::SetScrollbarAlpha(float alpha) {
    Scrollbar* bar = scrollbar.get();
    if (!bar) return;
    auto* group = bar->GetComponent<CanvasGroup>();
    // The first alpha change creates the group, so the bar needs none beforehand.
    if (!group) group = &bar->gameObject().AddComponent<CanvasGroup>();
    group->alpha = alpha;
}

void ScrollbarFader::Update() {
    ScrollView* view = scrollRect.get();
    if (view && glm::length(view->velocity) > kMovingSpeed) {
        // Any movement restarts the wait, so short pauses between flicks do not start a fade-out.
        timeSinceLastScroll = 0;
        if (!isScrolling) {
            isScrolling = true;
            if (fadeCoroutine) StopCoroutine(fadeCoroutine);
            fadeCoroutine = StartCoroutine(FadeScrollbar(1));
        }
    } else if (isScrolling) {
        timeSinceLastScroll += Time().deltaTime;
        if (timeSinceLastScroll >= visibleDuration) {
            isScrolling = false;
            // Stopping the old fade also keeps its closing visibility change from overriding the
            // new one.
            if (fadeCoroutine) StopCoroutine(fadeCoroutine);
            fadeCoroutine = StartCoroutine(FadeScrollbar(0));
        }
    }
}

Routine ScrollbarFader::FadeScrollbar(float target) {
    Scrollbar* bar = scrollbar.get();
    auto* group = bar ? bar->GetComponent<CanvasGroup>() : nullptr;
    // Starting from the present opacity avoids a jump: a fade-out caught at 0.4 climbs from 0.4 to
    // 1, still over the full fadeDuration.
    float start = group ? group->alpha : 0.0f;
    float t = 0;
    while (t < fadeDuration) {
        t += Time().deltaTime;
        SetScrollbarAlpha(start + (target - start) * Clamp01(t / fadeDuration));
        co_await NextFrame();
    }
    SetScrollbarAlpha(target);
    SetScrollbarVisibility(target > 0);
    fadeCoroutine = {};
}

}  // namespace td
