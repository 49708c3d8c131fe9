// The shooting range's manager, one per scene: spawns targets on free spots,
// makes each jump to another free spot at an interval that shortens as targets
// fall, counts the destroyed ones (bells, the counter label) and decides on
// reward boxes (the first ten per store, and one random count per visit).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <span>
#include <vector>

namespace td {

class Text;
class PlayerAudioController;

class TargetManager final : public Component {
public:
    Prefab targetPrefab;
    int initialTargets = 1;
    float spawnInterval = 60;         // unscaled seconds, before targets fall
    float currentSpawnInterval = 0;
    // Targets alive, in spawning order.
    std::vector<Ref<GameObject>> targets;
    int destroyedCount = 0;
    float speedMultiplier = 1;
    // Every spot a target may stand on.
    std::vector<Vec3> allSpheres;
    Ref<Text> counterText;
    float baseMoveInterval = 10;      // unscaled seconds between two jumps at first
    float moveIntervalCap = 1;        // shortest time between two jumps
    float speedMultiplierPerTarget = 0.01f;
    // Emitter of the tenth-target sound.
    Ref<PlayerAudioController> playerAudioController;
    float currentMoveInterval = 0;
    Vec3 lastDestroyedPosition{0};
    // The first-ten reward was given in this scene.
    bool boxAwarded = false;
    // The destroyed count that earns this visit's random box.
    int randomTargetReward = 0;

    // Store key of the first-ten reward (shared with the milestone of the same name).
    static constexpr const char* kFirstTenKey = "TARGETS_DESTROYED_10";

    // Called by a target in the frame it is destroyed.
    void TargetDestroyed(GameObject& target);
    // A new target on a spot that is neither occupied nor the last destroyed one;
    // with none left, a warning and no target.
    GameObject* SpawnTarget();
    // Jumps `target` to a free spot; with none left, a warning and it stays.
    void MoveTarget(GameObject& target);
    // Run counters kept by the audit (see Audit).
    static constexpr const char* kMostAliveCounter = "rangeMostTargetsAlive";
    static constexpr const char* kClashCounter = "rangeSpotClashes";
    // Targets alive now.
    int liveTargetCount() const;

    // The spawn interval once `destroyed` targets have fallen.
    static float SpawnIntervalFor(float spawnInterval, int destroyed);
    // The move interval for a speed multiplier.
    static float MoveIntervalFor(float baseMoveInterval, float moveIntervalCap, float speedMultiplier);
    // Whether two spots are the same.
    static bool SameSpot(Vec3 a, Vec3 b);

    void Start() override;

private:
    Routine SpawnRoutine();
    Routine MoveRoutine(Ref<GameObject> target);
    void OpenBox();
    bool Occupied(Vec3 spot) const;
    // Looks at every live object tagged "Target" in the world (not at the list) when
    // `placed` has just been put at its spot: counts the most alive at once, and a
    // spot shared with another target or, for a new one, the last destroyed spot.
    // Only at spawns and moves, so it costs nothing per frame.
    void Audit(GameObject& placed, bool spawned);
    // The spots that pass `keep` into candidates_ (reserved once: no growth later).
    template <class Keep>
    std::span<const Vec3> Candidates(Keep keep);

    std::vector<Vec3> candidates_;
    // Each live target's move routine, at the target's index in `targets`.
    std::vector<RoutineHandle> moveRoutines_;
    int mostAlive_ = 0;
};

}  // namespace td
