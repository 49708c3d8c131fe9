// Sits on a player's shield. Records its player; its contacts have no effect
// (reflection is decided by the projectile).
#pragma once

#include "platform/core/Component.h"

namespace td {

class PlayerMovement;
class Collider;

class BlockController : public Component {
public:
    Ref<PlayerMovement> playerMovement;
    int playerNumber = 1;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace td
