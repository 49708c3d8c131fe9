// A full-screen catcher behind the reward box modal: it takes the touches meant
// for the modal so nothing beneath it hears them. Closing the modal is the match
// controller's own business; a press here changes nothing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace td {

class GameController;
struct PointerEventData;

class TapToCloseModal : public Component {
public:
    Ref<GameController> gameController;  // found before the first frame

    void Awake() override;
    void Start() override;
    void OnPointerDown(const PointerEventData& e);
};

}  // namespace td
