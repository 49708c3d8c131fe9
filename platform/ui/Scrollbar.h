// A scrollbar: a track with a handle whose length is the share of a list in view
// and whose place is the list's position (value 1 at the top of the track). The
// list (ScrollView::verticalScrollbar) sets both; the handle is an ordinary image.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace td {

class RectTransform;

class Scrollbar final : public Component {
public:
    // Child of the track, moved by its anchors along the track's height.
    Ref<RectTransform> handleRect;
    float size = 1;  // 0..1 of the track the handle covers

    float value() const { return value_; }
    void SetValue(float v);

private:
    float value_ = 1;
};

}  // namespace td
