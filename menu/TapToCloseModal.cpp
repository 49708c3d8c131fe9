/*
 * Listens for presses on its own object and looks up the match controller; the press handler is
 * empty.
 */
#include "menu/TapToCloseModal.h"

#include "match/GameController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/PointerEvents.h"

namespace td {

void TapToCloseModal::Awake() {
    PointerHandler& handler = PointerHandler::Of(gameObject());
    // Bound to this component, so a disabled catcher hears no presses and a destroyed one is
    // unsubscribed.
    handler.onPointerDown.AddListener(*this, [this](const PointerEventData& e) { OnPointerDown(e); });
}

void TapToCloseModal::Start() { gameController = FindObjectOfType<GameController>(); }

void TapToCloseModal::OnPointerDown(const PointerEventData&) {}

}  // namespace td
