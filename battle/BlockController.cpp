#include "battle/BlockController.h"

#include "battle/BulletScript.h"
#include "battle/PlayerMovement.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace td {

void BlockController::Start() {
    playerMovement = gameObject().GetComponentInParent<PlayerMovement>();
    playerNumber = playerMovement && playerMovement->playerId == PlayerMovement::PlayerId::PlayerTwo ? 2 : 1;
}

void BlockController::OnTriggerEnter(Collider& other) {
    // Reflection is the projectile's decision; the shield only notices it.
    (void)other.gameObject().GetComponent<BulletScript>();
}

}  // namespace td
