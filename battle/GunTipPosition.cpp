/*
 * Copies the gun's position each frame; without a gun nothing moves.
 */
#include "battle/GunTipPosition.h"

#include "platform/core/World.h"

namespace td {

void GunTipPosition::Update() {
    if (GameObject* gun = gunPosition.get()) transform().localPosition = gun->transform.position();
}

}  // namespace td
