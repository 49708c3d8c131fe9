// Test kit for the menu widgets: a list (a 400 x 600 view in the middle of a
// 1080 x 1920 canvas over 1800 units of content) and a finger that drags it.
#pragma once

#include "tests/menu/MenuKit.h"

#include <string>

namespace td::test {

struct WidgetKit : MenuKit {
    // Builds the list under a canvas of its own; the scene's other objects come from `more`.
    Ref<ScrollView> list;
    void LoadList(std::function<void(World&, ScrollView&)> more = nullptr) {
        Load([this, more](World& w) {
            GameObject& canvas = AddCanvas(w);
            GameObject& view = AddUi(w, "List", canvas, {400, 600});
            auto& sv = view.AddComponent<ScrollView>();
            GameObject& content = AddUi(w, "List content", view, {400, 1800});
            auto* crt = content.GetComponent<RectTransform>();
            crt->anchorMin = crt->anchorMax = crt->pivot = {0, 1};
            content.AddComponent<Image>();
            sv.content = crt;
            list = &sv;
            if (more) more(w, sv);
        });
        Step();
    }
    float Position() { return list->normalizedPosition.y; }
    // A finger drag on the list, upwards by `dy` pixels in `steps` frames (scrolls down).
    void DragList(float dy, int steps, bool lift = true) {
        Vec2 from = ScreenCentre();
        world.touches().Down(0, from);
        Step();
        for (int i = 1; i <= steps; ++i) {
            world.touches().Move(0, from + Vec2(0, dy * static_cast<float>(i) / static_cast<float>(steps)));
            Step();
        }
        if (lift) Release(from + Vec2(0, dy));
    }
};

}  // namespace td::test
