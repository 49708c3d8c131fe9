// PlayerMovement, input half: which touches belong to the player, gestures, the
// two-thumb shield, and steps between target points. The per-frame order lives
// here too; the actions (charging, shots, shield) are in PlayerMovementActions.cpp.
#include "battle/PlayerMovement.h"

#include "battle/GameManager.h"
#include "battle/PlayerAIController.h"
#include "battle/UIController.h"
#include "battle/VFXController.h"
#include "audio/PlayerAudioController.h"
#include "platform/core/World.h"
#include "platform/store/LocalStore.h"

#include <cmath>
#include <limits>

namespace td {

namespace {
bool Paused(const World& world) {
    GameManager* gm = GameManager::Instance(world);
    return gm && gm->isPaused;
}
bool InAIMode(const World& world) {
    GameManager* gm = GameManager::Instance(world);
    return gm && gm->isAIMode;
}
}  // namespace

// Set-up --------------------------------------------------------------------------

void PlayerMovement::Start() {
    bool two = playerId == PlayerId::PlayerTwo;
    if (two && InAIMode(world())) {
        aiController = gameObject().GetComponent<PlayerAIController>();
        if (PlayerAIController* ai = aiController.get()) ai->playerMovement = this;
    }

    GameObject* self = Find(two ? "PlayerTwo" : "PlayerOne");
    if (self) vFXController = self->GetComponent<VFXController>();
    if (!vFXController) Log().Error(std::string("PlayerMovement: no VFXController on ") + (two ? "PlayerTwo" : "PlayerOne") + "; shots will not fly.");
    for (GameObject* point : FindGameObjectsWithTag(two ? "PlayerTwoTargets" : "PlayerOneTargets")) spheres.push_back(point);

    // The body animator is the first one among the children (the object's own included).
    if (!animator) animator = gameObject().GetComponentInChildren<Animator>();
    if (!playerAudioController) playerAudioController = gameObject().GetComponent<PlayerAudioController>();
    // Charge sounds never outnumber a few at once: keep their list from allocating.
    activeChargeSoundIDs.reserve(8);
}

void PlayerMovement::OnEnable() {
    ResetGestures();
    chargeTime = 0;
    bankedShot = 0;
    // A disabled controller sees no touch end: whatever it followed is gone, and a
    // charge it held must not grow on by itself.
    activeTouchId = -1;
    DropCharge();
}

bool PlayerMovement::AgainstComputerAsPlayerTwo() const { return playerId == PlayerId::PlayerTwo && InAIMode(world()); }

float PlayerMovement::HalfLine() const { return static_cast<float>(Input().screenHeight / 2); }

// Per frame ------------------------------------------------------------------------

void PlayerMovement::Update() {
    if (Paused(world()) || isFrozen) {
        WatchHeldTouch();
        return;
    }
    float dt = Time().deltaTime;

    timeSinceLastShot += dt;
    if (isCharging) {
        chargeTime += dt;
        SetGunFlag(true);
        if (chargeTime > 0.1f && vFXController)
            vFXController->UpdateChargeEffect(IsPlayerOne() ? vFXController->playerOneVFX : vFXController->playerTwoVFX, chargeTime);
        if (chargeTime > 4 && bankedShot <= 0) BankChargedShot();
    } else {
        StopChargeUpHighSound();
    }
    if (isShooting) {
        shootingTimer += dt;
        if (shootingTimer > shootMax) {
            isShooting = false;
            shootingTimer = 0;
            SetBodyFlag("BasicShot", false);
            SetGunFlag(false);
        }
    }
    HandleBulletRecharge();

    // Against the computer PlayerTwo reads no touches: the AI drives it.
    if (AgainstComputerAsPlayerTwo()) return;
    HandleTouchInput();
    HandlePlayerOneBlockingInput();
    HandlePlayerTwoBlockingInput();
}

// Touch routing -----------------------------------------------------------------------

bool PlayerMovement::InOwnHalf(const Touch& touch) const {
    const float half = HalfLine();
    // A touch on the middle row belongs to PlayerTwo.
    return IsPlayerOne() ? touch.position.y < half : touch.position.y >= half;
}

void PlayerMovement::HandleTouchInput() {
    for (const Touch& touch : Input().touches()) {
        if (Paused(world()) || isFrozen) return;
        if (!InOwnHalf(touch)) {
            // The followed finger slid over the middle line: for this player it
            // lifted there, so its gesture ends where it left.
            if (touch.fingerId == activeTouchId && touch.phase != TouchPhase::Began) EndActiveTouch(touch);
            continue;
        }
        // The same id beginning again means its earlier touch ended unseen.
        if (touch.fingerId == activeTouchId && touch.phase == TouchPhase::Began) AbandonGesture();
        if (activeTouchId == -1 && touch.phase == TouchPhase::Began) {
            activeTouchId = touch.fingerId;
            IsPlayerOne() ? HandlePlayerOneTouchBegan(touch) : HandlePlayerTwoTouchBegan(touch);
        }
        if (touch.fingerId == activeTouchId && (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary))
            IsPlayerOne() ? HandlePlayerOneTouchMovedOrStationary(touch) : HandlePlayerTwoTouchMovedOrStationary(touch);
        if (touch.fingerId == activeTouchId && (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled))
            EndActiveTouch(touch);
    }
}

void PlayerMovement::EndActiveTouch(const Touch& touch) {
    IsPlayerOne() ? HandlePlayerOneTouchEnded(touch) : HandlePlayerTwoTouchEnded(touch);
    activeTouchId = -1;
}

void PlayerMovement::WatchHeldTouch() {
    if (activeTouchId == -1) return;
    for (const Touch& touch : Input().touches()) {
        if (touch.fingerId != activeTouchId) continue;
        bool stillHeld = touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled &&
                         touch.phase != TouchPhase::Began && InOwnHalf(touch);
        if (!stillHeld) AbandonGesture();
        return;
    }
    // Not listed at all: it ended in a frame nobody looked.
    AbandonGesture();
}

void PlayerMovement::DropCharge() {
    if (!isCharging) return;
    StopChargeUpHighSound();
    HasBeenHit();
}

void PlayerMovement::AbandonGesture() {
    DropCharge();
    // A lifted thumb lets the next two land as a shield, as any touch end does.
    canBlock = true;
    ResetGestures();
    activeTouchId = -1;
}

void PlayerMovement::HandlePlayerOneTouchBegan(const Touch& touch) { TouchBegan(touch); }
void PlayerMovement::HandlePlayerTwoTouchBegan(const Touch& touch) { TouchBegan(touch); }
void PlayerMovement::HandlePlayerOneTouchMovedOrStationary(const Touch& touch) { TouchMovedOrStationary(touch); }
void PlayerMovement::HandlePlayerTwoTouchMovedOrStationary(const Touch& touch) { TouchMovedOrStationary(touch); }
void PlayerMovement::HandlePlayerOneTouchEnded(const Touch& touch) { TouchEnded(touch, "PlayerOneChargeAura"); }
void PlayerMovement::HandlePlayerTwoTouchEnded(const Touch& touch) { TouchEnded(touch, "PlayerTwoChargeAura"); }

void PlayerMovement::TouchBegan(const Touch& touch) {
    startTouchPosition = previousTouchPosition = touch.position;
    isTapInitiated = true;
    isDragging = false;
    // A new gesture starts clean: the frame in which a shield's thumbs lift still
    // lists both of them and marks the gesture as blocked after it was reset, which
    // would swallow the first tap after every shield.
    hasBlocked = false;
}

void PlayerMovement::TouchMovedOrStationary(const Touch& touch) {
    timeSinceClick += Time().deltaTime;
    if (isCharging) {
        HandleChargingSwipe(touch);
    } else if (timeSinceClick > holdToFire && !isBlocking && !hasCharged) {
        StartCharging();
    } else if (timeSinceClick <= holdToFire && !isBlocking && !isDragging) {
        currentSwipe = touch.position - startTouchPosition;
        if (glm::length(currentSwipe) > minSwipeLength) {
            isDragging = true;
            DetectSwipeDirection();
        }
    }
    if (isHit) HasBeenHit();
}

void PlayerMovement::ResetGestures() {
    currentSwipe = Vec2(0);
    startTouchPosition = Vec2(0);
    isTapInitiated = false;
    isDragging = false;
    hasBlocked = false;
    timeSinceClick = 0;
}

// Shield gesture ------------------------------------------------------------------------

bool PlayerMovement::OnShieldHalf(const Touch& t, bool lowerHalf, float halfLine) {
    // Strictly above for the upper half: the middle row counts for neither shield.
    return lowerHalf ? t.position.y < halfLine : t.position.y > halfLine;
}

int PlayerMovement::GetLowerHalfTouchCount(std::vector<Touch>& out) const {
    out.clear();
    const float half = HalfLine();
    for (const Touch& t : Input().touches())
        if (OnShieldHalf(t, true, half)) out.push_back(t);
    return static_cast<int>(out.size());
}

int PlayerMovement::GetUpperHalfTouchCount(std::vector<Touch>& out) const {
    out.clear();
    const float half = HalfLine();
    for (const Touch& t : Input().touches())
        if (OnShieldHalf(t, false, half)) out.push_back(t);
    return static_cast<int>(out.size());
}

void PlayerMovement::HandlePlayerOneBlockingInput() {
    if (IsPlayerOne()) BlockingInput(true);
}

void PlayerMovement::HandlePlayerTwoBlockingInput() {
    if (!IsPlayerOne()) BlockingInput(false);
}

void PlayerMovement::BlockingInput(bool lowerHalf) {
    if (Paused(world())) return;
    // The first two touches of this half, in touch order; the rest do not matter.
    const float half = HalfLine();
    const Touch* first[2] = {nullptr, nullptr};
    int count = 0;
    for (const Touch& t : Input().touches()) {
        if (!OnShieldHalf(t, lowerHalf, half)) continue;
        first[count++] = &t;
        if (count == 2) break;
    }
    if (count < 2) return;
    hasBlocked = true;
    const Touch& a = *first[0];
    const Touch& b = *first[1];
    // Both thumbs must land in this very frame.
    bool together = a.phase == TouchPhase::Began && b.phase == TouchPhase::Began && std::abs(a.deltaTime - b.deltaTime) < 0.1f;
    if (!together || !canBlock) return;
    StartCoroutine(Block());
    bulletCount += 1;
    if (uiController) uiController->UpdateBulletCharge(bulletCount);
    canBlock = false;
}

// Swipes and steps -------------------------------------------------------------------------

Vec3 PlayerMovement::SwipeToWorldDirection(Vec2 swipe) const {
    Vec3 dir;
    // Ties go along the floor's depth, never sideways.
    if (std::abs(swipe.x) > std::abs(swipe.y)) dir = swipe.x > 0 ? Vec3(1, 0, 0) : Vec3(-1, 0, 0);
    else dir = swipe.y > 0 ? Vec3(0, 0, 1) : Vec3(0, 0, -1);
    if (playerId == PlayerId::PlayerTwo && Store().GetInt("isThirdPersonCamera", 0) == 1) dir = -dir;
    return dir;
}

void PlayerMovement::DetectSwipeDirection() { TryMove(SwipeToWorldDirection(currentSwipe)); }

void PlayerMovement::MovePlayerBasedOnChargingSwipe(Vec2 direction) { TryMove(SwipeToWorldDirection(NormalizedOrZero(direction))); }

void PlayerMovement::HandleChargingSwipe(const Touch& touch) {
    Vec2 d = touch.position - previousTouchPosition;
    float now = static_cast<float>(Time().time);
    if (glm::length(d) > minChargeSwipeLength && now - lastSwipeTime > swipeDebounceTime) {
        lastSwipeTime = now;
        MovePlayerBasedOnChargingSwipe(NormalizedOrZero(d));
        previousTouchPosition = touch.position;
    }
    if (chargeTime >= 4) BankChargedShot();
}

void PlayerMovement::TryMove(Vec3 direction) {
    if (FindClosestSphereInDirection(direction) && canMove) StartCoroutine(ChangeFXUpDown(0.09f, 0.09f, direction));
}

GameObject* PlayerMovement::FindClosestSphereInDirection(Vec3 direction) const {
    float best = std::numeric_limits<float>::infinity();
    GameObject* chosen = nullptr;
    Vec3 here = transform().position();
    for (const Ref<GameObject>& sphere : spheres) {
        GameObject* point = sphere.get();
        if (!point) continue;
        Vec3 there = point->transform.position();
        // About 25.8 degrees either side; the point stood on has no direction.
        if (glm::dot(direction, NormalizedOrZero(there - here)) <= 0.9f) continue;
        float distance = glm::distance(here, there);
        if (distance < best) {
            best = distance;
            chosen = point;
        }
    }
    return chosen;
}

void PlayerMovement::MoveToSphere(GameObject& sphere) { transform().SetPosition(sphere.transform.position()); }

// Dissolve out, jump, dissolve in; in unscaled time so a step feels the same in slow motion.
Routine PlayerMovement::ChangeFXUpDown(float durationUp, float durationDown, Vec3 direction) {
    Ref<PlayerMovement> self = this;
    Ref<GameObject> point = FindClosestSphereInDirection(direction);
    MaterialPtr body = material;
    float elapsed = 0;
    while (elapsed < durationUp) {
        if (body) body->SetFloat("_progress", Clamp01(elapsed / durationUp));
        elapsed += Time().unscaledDeltaTime;
        co_await NextFrame();
        if (!self) co_return;
    }
    if (body) body->SetFloat("_progress", 1);
    if (GameObject* p = point.get()) MoveToSphere(*p);
    elapsed = 0;
    while (elapsed < durationDown) {
        if (body) body->SetFloat("_progress", 1 - Clamp01(elapsed / durationDown));
        elapsed += Time().unscaledDeltaTime;
        co_await NextFrame();
        if (!self) co_return;
    }
    if (body) body->SetFloat("_progress", 0);
}

// Animator flags ----------------------------------------------------------------------------

// Written only when they change: a charge raises the gun's flag every frame, and a
// flag never set reads as down.
void PlayerMovement::SetBodyFlag(std::string_view flag, bool on) {
    if (Animator* a = animator.get(); a && a->GetBool(flag) != on) a->SetBool(flag, on);
}

void PlayerMovement::SetGunFlag(bool on) {
    if (Animator* a = gunAnimator.get(); a && a->GetBool("Shoot") != on) a->SetBool("Shoot", on);
}

}  // namespace td
