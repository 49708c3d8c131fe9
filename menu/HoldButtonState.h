// A button whose pressed look shows for at least `holdDuration` game seconds, so a
// quick tap is seen: on release the normal look returns once the press has lasted
// that long.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <memory>

namespace td {

class Button;
struct Sprite;
struct PointerEventData;

class HoldButtonState : public Component {
public:
    Ref<Button> button;  // its own, found when created
    std::shared_ptr<const Sprite> normalSprite;
    std::shared_ptr<const Sprite> pressedSprite;
    float holdDuration = 0.5f;  // seconds
    bool isPointerDown = false;
    float pointerDownTimer = 0.5f;

    void Awake() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& e);
    void OnPointerUp(const PointerEventData& e);

private:
    Routine RestoreNormalSprite(float wait);
};

}  // namespace td
