// A button that glides its list back to the top: each frame the list closes part
// of the way left, until it is there or the player takes the list in hand.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace td {

class ScrollView;
class Button;

class BackToTop : public Component {
public:
    Ref<ScrollView> scrollView;
    Ref<Button> yourButton;
    float scrollSpeed = 0.5f;  // share of the way left per second
    bool scrollToTop = false;
    float lastPosition = 1;
    bool isUserScrolling = false;

    // Movement beyond this between frames is the player's, not ours.
    static constexpr float kUserMovement = 0.001f;

    void Start() override;
    void Update() override;
    void OnButtonClick();

private:
    float Position() const;
};

}  // namespace td
