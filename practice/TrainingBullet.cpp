/*
 * Decides whether a training shot's contact ends the rally: an unshielded player or the named wall
 * counts as a miss, and the room, if there is one, is reset.
 */
#include "practice/TrainingBullet.h"

#include "battle/PlayerMovement.h"
#include "practice/TrainingRoomMode.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace td {

void TrainingBullet::OnTriggerEnter(Collider& other) {
    GameObject& touched = other.gameObject();
    bool missedPlayer = false;
    if (touched.tag == "Player") {
        auto* movement = touched.GetComponent<PlayerMovement>();
        // A player object without PlayerMovement never counts as missed.
        missedPlayer = movement && !movement->isBlocking;
    } else if (touched.name == kFadeWallName) {
        missedPlayer = true;
    }
    if (!missedPlayer) return;
    if (TrainingRoomMode* room = FindObjectOfType<TrainingRoomMode>()) room->ResetBlockingMode();
}

}  // namespace td
