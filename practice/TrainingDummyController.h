// The training dummy: a box that turns from its ready colour to its hit colour
// when a shot hits it, moves the lesson on, and in the rally fires back at the
// player, a little sooner after every return (down to a floor).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"

#include <string>

namespace td {

class Collider;
class BoxCollider;
class TrainingRoomMode;
class PlayerAudioController;
class VFXController;

class TrainingDummyController : public Component {
public:
    // The rally's first return delay (seconds), its step and its floor: the
    // returns come sooner and sooner, but never so soon that they pile up in one
    // frame or stall at a delay of zero.
    static constexpr float kStartDelay = 2.1f;
    static constexpr float kDelayStep = 0.05f;
    static constexpr float kMinDelay = 0.35f;

    float lastShootTime = 0, shootCooldown = 0;
    Ref<TrainingRoomMode> trainingRoomMode;
    Ref<PlayerAudioController> playerAudioController;
    Ref<VFXController> vFXController;
    float shootDelay = kStartDelay;
    bool hadVollied = false;
    MaterialPtr boxColor;
    Color teal{0.1f, 0.85f, 0.8f};
    Color yellow{1.0f, 0.85f, 0.1f};
    bool hasBeenHitByPowerShot = false;

    void FireShot(const std::string& bulletType);
    Routine FireReflect();
    // Starts one return on the dummy itself, unless one is already on its way.
    void StartReturnFire();
    void ResetReflectCount();
    // Returns fired in this visit, for tests and the report.
    int returnsFired() const { return returnsFired_; }

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void SetColour(Color c);
    void SetColliderEnabled(bool on);

    RoutineHandle pendingReturn_;
    int returnsFired_ = 0;
};

}  // namespace td
