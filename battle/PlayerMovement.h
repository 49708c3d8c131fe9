// The player controller: owns one player's half of the touch screen and turns
// its touches into steps between target points, taps, holds and the two-thumb
// shield, and those into the game's actions: basic shots with the ammunition and
// its refill, charged and banked shots, the shield and its reflections.
//
// Input half: PlayerMovement.cpp. Action half (charging, shots, shield):
// PlayerMovementActions.cpp.
#pragma once

#include "battle/ShotKind.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/render/Render.h"
#include "platform/sound/SoundEngine.h"

#include <string_view>
#include <vector>

namespace td {

class GameObject;
class VFXController;
class UIController;
class PlayerAIController;
class PlayerAudioController;

class PlayerMovement : public Component {
public:
    enum class PlayerId : int32_t { PlayerOne = 0, PlayerTwo = 1 };

    // Input and movement -------------------------------------------------------
    PlayerId playerId = PlayerId::PlayerOne;
    // Target points this player can stand on, in the order the scene returns them.
    std::vector<Ref<GameObject>> spheres;
    float minSwipeLength = 10;          // screen pixels
    float minChargeSwipeLength = 10;    // screen pixels
    bool isTapInitiated = false;
    float lastSwipeTime = 0;            // game seconds
    float swipeDebounceTime = 0.2f;     // seconds
    Vec2 startTouchPosition{0};
    Vec2 previousTouchPosition{0};
    Vec2 currentSwipe{0};
    bool isDragging = false;
    Ref<VFXController> vFXController;
    // Touch duration after which a held touch starts charging (seconds).
    float holdToFire = 0.25f;
    float timeSinceClick = 0;
    bool hasBlocked = false;
    // Body material; its "_progress" drives the dissolve of a step.
    MaterialPtr material;
    bool canMove = true;
    int activeTouchId = -1;

    Ref<PlayerAIController> aiController;

    // Charging, shots and shield ---------------------------------------------------
    Ref<Animator> animator;        // body: "BasicShot", "Charging", trigger "Block"
    Ref<Animator> shieldAnimator;  // "ShieldUp"
    Ref<Animator> gunAnimator;     // "Shoot"
    Ref<Animator> wristAnimator;   // "WristShield"
    float shootVFXWait = 1;
    bool isCharging = false;
    float chargeTime = 0;
    bool isBlocking = false;
    bool hasCharged = false;
    int blockAmount = 3;
    int bulletCount = 6;
    float bulletChargeTime = 0;
    float bulletWaitTime = 2;
    float bulletLatterWaitTime = 1.5f;
    float timeSinceLastShot = 0;
    bool penalty = false;
    float penaltyTime = 0;
    float penaltyWaitTime = 2;
    float penaltyBulletDelay = 1;
    Ref<UIController> uiController;
    bool hasFiredChargeShot = false;
    bool isShooting = false;
    float shootingTimer = 0;
    float shootMax = 0.1f;
    bool canBlock = false;
    bool isHit = false;
    Ref<GameObject> shield;
    bool canShoot = false;
    bool isTraining = false;
    int bankedShot = 0;
    bool isFrozen = false;
    bool blockSuccess = false;
    bool chargeFireDetected = false;
    float chargeShotCooldown = 0.25f;
    float lastChargeShotTime = -1;
    std::vector<PlayingId> activeChargeSoundIDs;

    // The player's sound set (own object), found before the first frame.
    Ref<PlayerAudioController> playerAudioController;

    // Input operations ---------------------------------------------------------------
    void HandleTouchInput();
    void HandlePlayerOneTouchBegan(const Touch& touch);
    void HandlePlayerTwoTouchBegan(const Touch& touch);
    void HandlePlayerOneTouchMovedOrStationary(const Touch& touch);
    void HandlePlayerTwoTouchMovedOrStationary(const Touch& touch);
    void HandlePlayerOneTouchEnded(const Touch& touch);
    void HandlePlayerTwoTouchEnded(const Touch& touch);
    void HandleChargingSwipe(const Touch& touch);
    void HandlePlayerOneBlockingInput();
    void HandlePlayerTwoBlockingInput();
    // Touches of one half, in touch order, into `out` (cleared first); returns the count.
    int GetLowerHalfTouchCount(std::vector<Touch>& out) const;
    int GetUpperHalfTouchCount(std::vector<Touch>& out) const;
    void DetectSwipeDirection();
    void MovePlayerBasedOnChargingSwipe(Vec2 direction);
    void TryMove(Vec3 direction);
    // Nearest own target point within about 25.8 degrees of `direction`, or nullptr.
    GameObject* FindClosestSphereInDirection(Vec3 direction) const;
    void MoveToSphere(GameObject& sphere);
    Routine ChangeFXUpDown(float durationUp, float durationDown, Vec3 direction);
    void ResetGestures();

    // Action operations ----------------------------------------------------------------
    void HandleBulletRecharge();
    void HandleTapGesture();
    Routine Shoot();
    void StartCharging();
    void FireChargedBullet();
    void ShootChargedShot(ChargedShot shot);
    void BankChargedShot();
    void HasBeenHit();
    void PlayChargeUpHighSound();
    void StopChargeUpHighSound();
    Routine ResetBulletDetect();
    Routine Block();
    // Lowers a raised shield now; the raise's own timer then leaves it down. For a
    // world that stands still around the player, where that timer (game time) waits.
    void LowerShield();
    void BlockCheck(std::string_view bulletType);
    Routine RemoveSuccessfulBlock();
    void AddBlock();

    // The half line: screen height / 2 in integer arithmetic, as a float.
    float HalfLine() const;
    bool IsPlayerOne() const { return playerId == PlayerId::PlayerOne; }

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    void TouchBegan(const Touch& touch);
    void TouchMovedOrStationary(const Touch& touch);
    void TouchEnded(const Touch& touch, std::string_view auraTag);
    // Runs the ended handler for the followed touch and lets go of it.
    void EndActiveTouch(const Touch& touch);
    // While the controls are held (pause, freeze) no gesture is processed, but the
    // followed thumb may still lift or leave the half: the gesture is then dropped.
    void WatchHeldTouch();
    // Lets go of the followed touch without a tap or release; a charge under way is
    // dropped as a hit drops it, so it neither fires nor banks by itself.
    void AbandonGesture();
    // A charge under way ends unfired and unbanked, as a hit ends it (nothing when none runs).
    void DropCharge();
    bool InOwnHalf(const Touch& touch) const;
    void BlockingInput(bool lowerHalf);
    Vec3 SwipeToWorldDirection(Vec2 swipe) const;
    void DestroyOwnChargeEffects();
    bool AgainstComputerAsPlayerTwo() const;
    void SetBodyFlag(std::string_view flag, bool on);
    void SetGunFlag(bool on);
    // The end of a raise: shield and wrist down, shots and the next shield allowed.
    void EndShield();

    // Whether `t` counts for the shield of the lower or upper half; a touch on the
    // middle row counts for neither.
    static bool OnShieldHalf(const Touch& t, bool lowerHalf, float halfLine);
    // Starts of the timed effects that a later start prolongs: the routine of an
    // earlier start ends without undoing a later one.
    int shieldRaises_ = 0;
    int chargeReleases_ = 0;
    int reflections_ = 0;
};

}  // namespace td
