// On a training shot: ends the rally when the shot gets past the player, by
// hitting them with no shield up or by reaching the wall behind them.
#pragma once

#include "platform/core/Component.h"

namespace td {

class Collider;

class TrainingBullet : public Component {
public:
    static constexpr const char* kFadeWallName = "FadeWall";
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace td
