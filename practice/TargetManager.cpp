/*
 * Keeps the shooting range stocked: targets appear on random free spots, each jumps about on its
 * own routine, and TargetDestroyed settles the accounts when one falls. Two lists run in step, so
 * one index in targets and moveRoutines_ means the same target, and an add or erase must touch
 * both. Start sets the intervals before it spawns, because the routines wait on them. The
 * destroyed count then drives the waits, sounds, label and reward boxes.
 */
#include "practice/TargetManager.h"

#include "audio/PlayerAudioController.h"
#include "audio/SoundEffectAudioController.h"
#include "match/GameController.h"
#include "match/MatchEvents.h"
#include "platform/core/Counters.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/UI.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace td {

namespace {
// Spots closer than this (squared distance) are the same spot.
constexpr float kSameSpotSquared = 9.99999944e-11f;
// The random box: a destroyed count from 10 to 100, both included.
constexpr int kRandomRewardMin = 10, kRandomRewardMax = 100;
// The spawn interval shortens by this much every five targets, down to the floor.
constexpr float kSpawnStep = 5, kSpawnFloor = 15;
}  // namespace

// Integer division makes the steps: from a base of 60, 4 destroyed gives 60, 5 to 9 give 55, 12
// gives 50, and from 45 on it stays at 15.
float TargetManager::SpawnIntervalFor(float spawnInterval, int destroyed) {
    if (destroyed <= 4) return spawnInterval;
    return std::max(kSpawnFloor, spawnInterval - kSpawnStep * static_cast<float>(destroyed / 5));
}

// The cap is a lower bound on the wait: with base 10 and cap 1, a multiplier of 1.25 gives 8
// seconds, and from 10 up it stays at 1.
float TargetManager::MoveIntervalFor(float baseMoveInterval, float moveIntervalCap, float multiplier) {
    return std::max(moveIntervalCap, baseMoveInterval / multiplier);
}

bool TargetManager::SameSpot(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < kSameSpotSquared;
}

void TargetManager::Start() {
    currentSpawnInterval = spawnInterval;
    currentMoveInterval = baseMoveInterval;
    randomTargetReward = Random().Range(kRandomRewardMin, kRandomRewardMax + 1);
    // Room for every spot, so spawning and moving never grow a list mid-visit.
    candidates_.reserve(allSpheres.size());
    targets.reserve(allSpheres.size());
    moveRoutines_.reserve(allSpheres.size());
    for (int i = 0; i < initialTargets; ++i) SpawnTarget();
    StartCoroutine(SpawnRoutine());
    MatchEvents::Of(world()).ClearTargetCount();
}

int TargetManager::liveTargetCount() const {
    int n = 0;
    for (const Ref<GameObject>& t : targets)
        if (t) ++n;
    return n;
}

// Goes by the list, not the world, so a spot frees up once TargetDestroyed drops its target, even
// while the object lasts to the end of the frame.
bool TargetManager::Occupied(Vec3 spot) const {
    for (const Ref<GameObject>& t : targets)
        if (GameObject* go = t.get(); go && SameSpot(go->transform.position(), spot)) return true;
    return false;
}

// The returned span views candidates_, so the next call overwrites it: pick from it before asking
// again.
template <class Keep>
std::span<const Vec3> TargetManager::Candidates(Keep keep) {
    candidates_.clear();
    for (Vec3 spot : allSpheres)
        if (keep(spot)) candidates_.push_back(spot);
    return candidates_;
}

GameObject* TargetManager::SpawnTarget() {
    std::span<const Vec3> free =
        Candidates([this](Vec3 spot) { return !Occupied(spot) && !SameSpot(spot, lastDestroyedPosition); });
    if (free.empty()) {
        Log().Warning("No available positions left for a new target.");
        return nullptr;
    }
    if (!targetPrefab) {
        Log().Error("TargetManager: no target template; no target spawned.");
        return nullptr;
    }
    Vec3 at = free[static_cast<size_t>(Random().Range(0, static_cast<int>(free.size())))];
    GameObject& target = Instantiate(targetPrefab, at, Quat(1, 0, 0, 0));
    targets.emplace_back(&target);
    moveRoutines_.push_back(StartCoroutine(MoveRoutine(Ref<GameObject>(&target))));
    Audit(target, true);
    return &target;
}

void TargetManager::MoveTarget(GameObject& target) {
    // The moving target is itself listed, so its present spot counts as occupied and it cannot
    // jump in place. The last destroyed spot is allowed here, unlike for a spawn.
    std::span<const Vec3> free = Candidates([this](Vec3 spot) { return !Occupied(spot); });
    if (free.empty()) {
        Log().Warning("No available positions left for targets to move.");
        return;
    }
    target.transform.SetPosition(free[static_cast<size_t>(Random().Range(0, static_cast<int>(free.size())))]);
    Audit(target, false);
}

void TargetManager::Audit(GameObject& placed, bool spawned) {
    Vec3 at = placed.transform.position();
    int alive = 0;
    // Until something has been destroyed, lastDestroyedPosition is only its initial value and
    // proves no clash.
    bool clash = spawned && SameSpot(at, lastDestroyedPosition) && destroyedCount > 0;
    for (GameObject* go : world().objects()) {
        if (!go->CompareTag("Target") || go->isDestroying()) continue;
        ++alive;
        if (go != &placed && SameSpot(go->transform.position(), at)) clash = true;
    }
    Counters& counters = world().counters();
    if (alive > mostAlive_) {
        // Adding just the rise makes the sum equal the peak: 1 alive and later 3 add 1 and then 2.
        counters.Add(kMostAliveCounter, alive - mostAlive_);
        mostAlive_ = alive;
    }
    if (clash) counters.Add(kClashCounter);
}

Routine TargetManager::SpawnRoutine() {
    Ref<TargetManager> self(this);
    while (true) {
        co_await WaitForSecondsRealtime(currentSpawnInterval);
        // The manager may have gone during the wait, so self is tested before any member is
        // touched.
        if (!self) co_return;
        if (liveTargetCount() <= 1) SpawnTarget();
        // Worked out from the base spawnInterval, not the current one, so the cuts do not
        // compound.
        if (destroyedCount > 4) currentSpawnInterval = SpawnIntervalFor(spawnInterval, destroyedCount);
    }
}

Routine TargetManager::MoveRoutine(Ref<GameObject> target) {
    Ref<TargetManager> self(this);
    while (true) {
        co_await WaitForSecondsRealtime(currentMoveInterval);
        // A destroyed target's routine ends (its destruction also stops it).
        if (!self || !target || target->isDestroying()) co_return;
        MoveTarget(*target);
        speedMultiplier = speedMultiplierPerTarget * static_cast<float>(destroyedCount) + 1;
        // Shared by all move routines: waits begun from now on use the new length, those under way
        // keep the old one.
        currentMoveInterval = MoveIntervalFor(baseMoveInterval, moveIntervalCap, speedMultiplier);
    }
}

void TargetManager::TargetDestroyed(GameObject& target) {
    auto it = std::find_if(targets.begin(), targets.end(), [&](const Ref<GameObject>& t) { return t.get() == &target; });
    // Counted once: a target that is no longer listed was counted already.
    if (it == targets.end()) return;
    size_t index = static_cast<size_t>(it - targets.begin());
    if (index < moveRoutines_.size()) {
        // Stopped before its handle is erased, and erased at the target's own index, or later
        // targets would be paired with the wrong routine.
        StopCoroutine(moveRoutines_[index]);
        moveRoutines_.erase(moveRoutines_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    lastDestroyedPosition = target.transform.position();
    targets.erase(it);
    destroyedCount += 1;
    int c = destroyedCount;

    SoundEffectAudioController* sfx = SoundEffectAudioController::Instance(world());
    if (c % 10 == 0) {
        if (PlayerAudioController* audio = playerAudioController.get()) audio->Play_Bingbong.Post(Sound(), audio->gameObject());
    } else if (sfx) {
        sfx->Post(c % 5 == 0 ? sfx->Play_Bell_2x : sfx->Play_Bell_1x);
    }

    if (Text* label = counterText.get()) label->text = std::to_string(c);
    speedMultiplier = static_cast<float>(c) * 0.01f + 1;

    // The random box needs the first-ten key set before this kill, and boxAwarded bars it in the
    // visit that gave the first ten. The count rises by one each time, so the equality can match
    // only once.
    int firstTen = Store().GetInt(kFirstTenKey, 0);
    if (c == 10 && firstTen == 0) {
        boxAwarded = true;
        Store().SetInt(kFirstTenKey, 1);
        // A reached milestone is the player's: on disk at once.
        Store().Save();
        OpenBox();
    } else if (firstTen == 1 && c == randomTargetReward && !boxAwarded) {
        OpenBox();
    }

    // The fallen target is already off the list, so a range with a single target gets its
    // successor at once, away from the spot just recorded.
    if (liveTargetCount() <= 1) SpawnTarget();
}

void TargetManager::OpenBox() {
    if (!MatchEvents::Of(world()).CheckItems()) return;
    Log().Info("Not all items are unlocked. Showing BoomBoxModal.");
    if (GameController* gc = FindObjectOfType<GameController>()) gc->ShowBoomBoxModal();
}

}  // namespace td
