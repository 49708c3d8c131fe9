// The computer opponent on a small arena of its own: line-ups, steps, the level
// tables, its reactions to the human, the shot, charge and shield routines.
#include "battle/GameManager.h"
#include "battle/PlayerAIController.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "battle/PoolManager.h"
#include "battle/VFXController.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace td;

namespace {

// Durations in these tests are turned into whole numbers of steps of this size: Run(0.1) is 6
// steps and Run(0.5) is 30.
constexpr double kDt = 1.0 / 60.0;

// The callback keeps its own copy of the tag because the prefab is stored and outlives this call.
// A capture by reference would dangle.
Prefab Tagged(const std::string& name, const std::string& tag) {
    return Prefab{name, [tag](GameObject& root) { root.tag = tag; }};
}

// Both players on the arena of the battle scenes (columns x = -2, 0, 2; rows
// |z| = 2.5 and 3.5), with pools for every shot, no colliders (nothing is hit
// unless a test says so) and the computer opponent on PlayerTwo.
struct Duel {
    // Members are destroyed in reverse order of declaration, so with the world first, it outlives
    // the references below that point into it.
    World world;
    Ref<GameManager> gm;
    Ref<PlayerMovement> human, ai;
    Ref<PlayerHealth> humanHealth, aiHealth;
    Ref<PlayerAIController> brain;

    // `tune` runs on the opponent after its fields are set and before it wakes.
    explicit Duel(int round = 1, uint64_t seed = 1, std::function<void(PlayerAIController&)> tune = {},
                  Vec3 aiAt = Vec3(0, 0, 2.5f), Vec3 humanAt = Vec3(0, 0, -2.5f))
        : world(seed) {
        // Only the echo is switched off. The entries are still recorded, and Logged() depends on
        // them.
        world.log().echo = false;
        world.scenes().Register("Boot", [](World& w) { w.CreateObject("GameManager").AddComponent<GameManager>(); });
        // The lambda captures the constructor's arguments by reference, so this scene may only be
        // loaded while the constructor runs. Loading it again from a test body would read dead
        // objects.
        world.scenes().Register("AIBattleScene", [&](World& w) { Build(w, tune, aiAt, humanAt); });
        world.scenes().LoadSceneNow("Boot");
        world.Step(kDt);
        gm = GameManager::Instance(world);
        // The round must be set before the battle scene loads, because the opponent takes its
        // level table during that load, ahead of the first frame.
        gm->roundCount = round;
        world.scenes().LoadSceneNow("AIBattleScene");
    }

    // Builds the scene in the order it is needed: pools, target points, the human, then the
    // opponent that refers to the human. It also fills the Duel's references, which are unset
    // until the scene load in the constructor has run it.
    void Build(World& w, const std::function<void(PlayerAIController&)>& tune, Vec3 aiAt, Vec3 humanAt) {
        auto& pools = w.CreateObject("Pools").AddComponent<PoolManager>();
        // The first entry spells out std::pair so that the element type can be deduced, and the
        // other braces convert to it. The pool's key and the tag on its objects differ: a test
        // looks for "BasicShot", not "Bullet".
        for (auto [tag, shotTag] : {std::pair{"Bullet", "BasicShot"}, {"MediumBullet", "MidShot"}, {"HeavyBullet", "PowerShot"},
                                    {"ReflectedBullet", "ReflectedShot"}, {"MuzzleFlash", "Untagged"}, {"FreezeVFX", "Untagged"}})
            pools.pools.push_back({tag, Tagged(tag, shotTag), 4});
        // Each pass adds one point per side, mirrored in z. For x = -2 and z = 2.5 the human gets
        // (-2, 0, -2.5) and the opponent (-2, 0, 2.5), so both sides share the same columns.
        for (float x : {-2.0f, 0.0f, 2.0f})
            for (float z : {2.5f, 3.5f}) {
                GameObject& mine = w.CreateObject("P1 Point");
                mine.tag = "PlayerOneTargets";
                mine.transform.SetPosition(Vec3(x, 0, -z));
                GameObject& theirs = w.CreateObject("P2 Point");
                theirs.tag = "PlayerTwoTargets";
                theirs.transform.SetPosition(Vec3(x, 0, z));
            }

        GameObject& one = w.CreateObject("PlayerOne");
        one.tag = "Player";
        one.transform.SetPosition(humanAt);
        human = &one.AddComponent<PlayerMovement>();
        humanHealth = &one.AddComponent<PlayerHealth>();
        Effects(one.AddComponent<VFXController>().playerOneVFX, "P1ChargeEffect", "PlayerOneChargeAura");

        GameObject& two = w.CreateObject("PlayerTwo");
        two.tag = "Player";
        two.transform.SetPosition(aiAt);
        // Half a turn about the vertical axis, so that the opponent faces the human's side of the
        // arena.
        two.transform.SetEulerAngles(Vec3(0, 180, 0));
        ai = &two.AddComponent<PlayerMovement>();
        ai->playerId = PlayerMovement::PlayerId::PlayerTwo;
        aiHealth = &two.AddComponent<PlayerHealth>();
        Effects(two.AddComponent<VFXController>().playerTwoVFX, "P2ChargeEffect", "PlayerTwoChargeAura");
        brain = &two.AddComponent<PlayerAIController>();
        brain->playerOne = human;
        brain->AiHealth = aiHealth;
        // Running last lets a test undo what was set above, such as clearing AiHealth. The check
        // is needed because calling an empty std::function throws.
        if (tune) tune(*brain);
    }

    // All three charge effects share one tag, so counting by tag cannot tell the charge strengths
    // apart. The aura has a tag of its own and can be counted separately.
    static void Effects(VFXController::PlayerVFX& set, const char* chargeTag, const char* auraTag) {
        set.basicChargeEffect = set.lightChargeEffect = set.heavyChargeEffect = Tagged("Charge", chargeTag);
        set.playerFullCharge = Tagged("Aura", auraTag);
    }

    // Steps until `text` has been logged `count` times, at most `seconds`.
    bool RunUntilLogged(const char* text, int count, double seconds) {
        // The log is checked before each step, so the run stops on the frame that writes the entry
        // and takes no step if it is already there. `count` is the total since the world was
        // created, not the number of new entries.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n && Logged(text) < count; ++i) world.Step(kDt);
        return Logged(text) >= count;
    }

    // A charge started by hand, a few frames in.
    void StartCharge() {
        // The lead-in gets the players' first-frame set-up out of the way before the charge
        // begins.
        Run(0.1);
        // Starting the coroutine directly skips the chargeProbability roll, which Quiet sets to
        // zero. The part up to its first wait runs inside this call, so the charging flags can be
        // checked without another step.
        brain->StartCoroutine(brain->AttemptCharge());
    }

    void Run(double seconds) {
        // Rounding matters here: a quotient such as 0.3 / kDt can land just under 18, and plain
        // truncation would then lose a step.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) world.Step(kDt);
    }
    float AiX() const { return ai->transform().position().x; }
    float AiZ() const { return ai->transform().position().z; }
    int Logged(const char* text) { return world.log().CountText(text); }
    int Active(const char* tag) const { return static_cast<int>(world.FindGameObjectsWithTag(tag).size()); }
};

// Nothing happens on its own: no direction changes, no rolls that act.
void Quiet(PlayerAIController& b) {
    // Far longer than any test runs, so the periodic direction change never comes due. Tests call
    // Quiet first and then raise only the value they study. It leaves followProbability and the
    // previous... base values as they are.
    b.changeDirectionTime = 1000;
    b.noActionProbability = 0;
    b.shotProbability = b.chargeProbability = b.blockProbability = 0;
    b.dodgeProbability = 0;
}

}  // namespace

// The limit is strict: a distance of 0.99 counts as lined up and exactly 1 does not, on either
// side. No frame is stepped between cases, so one duel serves them all and the answer has to come
// from the positions at the time of the call.
TEST(PlayerAIController, LinedUpWhenTheXCoordinatesDifferByLessThanOne) {
    struct Case {
        float aiX, humanX;
        bool linedUp;
    };
    Duel duel(1, 1, Quiet);
    // The pair at -2 and -2 shows that the distance between the players counts, not their place on
    // the arena. The players stand on rows 2.5 and -3.5 throughout, so z plays no part.
    for (Case c : {Case{0, 0, true}, Case{0.99f, 0, true}, Case{-0.99f, 0, true}, Case{1, 0, false}, Case{-1, 0, false},
                   Case{2, 0, false}, Case{-2, -2, true}, Case{2, -2, false}}) {
        duel.ai->transform().SetPosition(Vec3(c.aiX, 0, 2.5f));
        duel.human->transform().SetPosition(Vec3(c.humanX, 0, -3.5f));
        EXPECT_EQ(duel.brain->IsLinedUp(), c.linedUp) << "AI x " << c.aiX << ", human x " << c.humanX;
    }
}

TEST(PlayerAIController, RandomStepNeverEndsLinedUp) {
    struct Start {
        Vec3 ai, human;
    };
    // Lined up in the middle and at an edge (only one side is open), and one column
    // off, where a step toward the human would line up.
    for (Start s : {Start{{0, 0, 2.5f}, {0, 0, -2.5f}}, Start{{-2, 0, 3.5f}, {-2, 0, -3.5f}}, Start{{2, 0, 2.5f}, {0, 0, -2.5f}},
                    Start{{0, 0, 3.5f}, {2, 0, -2.5f}}}) {
        int moved = 0;
        // Each seed gets a fresh world, so the 40 draws are independent of one another and a
        // failure can be replayed from the seed in its message.
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            Duel duel(1, seed, Quiet, s.ai, s.human);
            duel.Run(0.1);
            duel.brain->MoveInRandomDirection();
            duel.Run(0.5);
            // A distance of 1 or more is the exact opposite of the IsLinedUp condition, so this is
            // the same rule read from the final positions.
            EXPECT_GE(std::abs(duel.AiX() - s.human.x), 1.0f) << "seed " << seed << " from x " << s.ai.x << " with the human at " << s.human.x;
            // Any change of position counts, including a step to the other row, which leaves x as
            // it was.
            if (duel.ai->transform().position() != s.ai) ++moved;
        }
        // Lined up, every accepted step leaves the column; off the line some steps
        // hit the arena's edge and stay.
        EXPECT_GT(moved, 5) << "from x " << s.ai.x;
    }
}

// Both players share column 0, so the final x tells the two choices apart: 0 means it followed and
// stayed, 2 or -2 means it took a random step.
TEST(PlayerAIController, FollowProbabilityChoosesBetweenFollowingAndARandomStep) {
    // Lined up: following has no column to step to and stays, a random step
    // must leave the column.
    auto followed = [](float probability, uint64_t seed) {
        Duel duel(1, seed, [&](PlayerAIController& b) {
            Quiet(b);
            b.followProbability = probability;
        }, Vec3(0, 0, 3.5f), Vec3(0, 0, -2.5f));
        duel.Run(0.1);
        duel.brain->ChangeDirection();
        duel.Run(0.5);
        // Half a unit is well clear of both outcomes, since the columns are 2 apart.
        return std::abs(duel.AiX()) < 0.5f;
    };
    int always = 0, never = 0, some = 0;
    const int runs = 200;
    // The same 200 seeds are used for all three probabilities. They are fixed, so the count for
    // 0.3 repeats from run to run, and its tolerance of 25 is nearly four standard deviations.
    for (uint64_t seed = 1; seed <= runs; ++seed) {
        always += followed(1, seed);
        never += followed(0, seed);
        some += followed(0.3f, seed);
    }
    EXPECT_EQ(always, runs);
    EXPECT_EQ(never, 0);
    // 0.3 of 200: a standard deviation is about 6.5.
    EXPECT_NEAR(some, 60, 25);
}

TEST(PlayerAIController, FollowingStepsTowardTheHumansColumnOnTheOwnRow) {
    Duel duel(1, 2, Quiet, Vec3(2, 0, 3.5f), Vec3(-2, 0, -2.5f));
    duel.Run(0.1);
    // One call moves at most one column: from x = 2 the first reaches 0 and the second -2. The
    // third finds the human's column already reached and must stay there.
    for (float expectedX : {0.0f, -2.0f, -2.0f}) {
        duel.brain->FollowPlayerXAxis();
        duel.Run(0.3);
        EXPECT_FLOAT_EQ(duel.AiX(), expectedX);
        EXPECT_FLOAT_EQ(duel.AiZ(), 3.5f) << "a follow step stays on its row";
    }
    EXPECT_TRUE(duel.brain->IsLinedUp());
}

// The opponent starts one column off, so the shot can only go down column 0 if the follow step
// comes before the projectile.
TEST(PlayerAIController, ShotAimsAtTheHumansColumnFirst) {
    Duel duel(1, 4, [](PlayerAIController& b) {
        Quiet(b);
        b.shotProbability = 1;
    }, Vec3(2, 0, 2.5f), Vec3(0, 0, -2.5f));
    duel.Run(0.3);
    ASSERT_EQ(duel.Logged("Shoot"), 1);
    EXPECT_FLOAT_EQ(duel.AiX(), 0) << "stepped in line before the projectile leaves";
    // About 1.3 s have now passed. The projectile leaves after 1 s and the 0.5 s cooldown starts
    // only then, so a second shot is not due before 1.5 s and exactly one is in the air.
    duel.Run(1);
    std::vector<GameObject*> shots = duel.world.FindGameObjectsWithTag("BasicShot");
    // This has to be an ASSERT, because the lines below index the first element.
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(shots[0]->transform.position().x, 0, 0.5);
    EXPECT_LT(shots[0]->transform.position().z, 2.5f) << "it flies toward the human";
}

TEST(PlayerAIController, ChangeDirectionActsOnlyWhenIdle) {
    Duel duel(1, 3, [](PlayerAIController& b) {
        Quiet(b);
        b.followProbability = 0;
    });
    duel.Run(0.1);
    // The state is set by hand with no routine behind it. Quiet keeps the opponent from starting
    // anything, so it stays as set until the test puts it back to idle.
    duel.brain->currentAction = PlayerAIController::ActionState::Shooting;
    duel.brain->ChangeDirection();
    duel.Run(0.5);
    EXPECT_FLOAT_EQ(duel.AiX(), 0);
    duel.brain->currentAction = PlayerAIController::ActionState::Idle;
    duel.brain->ChangeDirection();
    duel.Run(0.5);
    // With followProbability at 0 and both players in column 0, a random step has to leave the
    // column. Only the side depends on the seed.
    EXPECT_FLOAT_EQ(std::abs(duel.AiX()), 2);
}

TEST(PlayerAIController, DirectionChangesFollowTheirPeriod) {
    Duel duel(1, 5, [](PlayerAIController& b) {
        Quiet(b);
        b.changeDirectionTime = 2;
        b.followProbability = 0;
    });
    // The first change is due one period after the first frame, at about 2 s. This stops just
    // short of it, and the next 0.5 s cover both the change and the step itself.
    duel.Run(1.9);
    EXPECT_FLOAT_EQ(duel.AiX(), 0) << "no step before the first period has passed";
    duel.Run(0.5);
    EXPECT_FLOAT_EQ(std::abs(duel.AiX()), 2) << "lined up, the random step leaves the column";
    // The change must also set the time of the next one ahead of now, or it would be due again on
    // every frame.
    EXPECT_GT(duel.brain->nextDirectionChangeTime, duel.world.time().time);
}

TEST(PlayerAIController, DodgesAfterTheHumanReflectsAShotWhenLinedUp) {
    struct Case {
        float humanX;
        float dodgeProbability;
        bool dodges;
    };
    // The second and third cases each take away one condition, first the shared column and then
    // the probability, so neither alone is enough for a dodge.
    for (Case c : {Case{0, 1, true}, Case{2, 1, false}, Case{0, 0, false}}) {
        Duel duel(1, 7, [&](PlayerAIController& b) {
            Quiet(b);
            b.followProbability = 0;
            b.dodgeProbability = c.dodgeProbability;
        }, Vec3(0, 0, 2.5f), Vec3(c.humanX, 0, -2.5f));
        duel.Run(0.1);
        // Raising the flag by hand stands in for a real reflected shot, as nothing on this arena
        // collides.
        duel.human->blockSuccess = true;
        duel.Run(0.4);
        // The exact comparison is sound because an opponent that never steps keeps the x of 0 it
        // was placed at.
        bool stepped = duel.AiX() != 0;
        EXPECT_EQ(stepped, c.dodges) << "human x " << c.humanX << ", dodge probability " << c.dodgeProbability;
        // The counter shows that the move was a dodge and not some other step.
        EXPECT_EQ(duel.world.counters().Get("aiDodges"), c.dodges ? 1 : 0);
    }
}

TEST(PlayerAIController, ADodgeStepsOutOfTheLineEvenWhenItAlwaysFollows) {
    // The third level follows the human on every direction change; lined up, a
    // dodge must still leave the column, from the middle and from either edge.
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        // Nothing is tuned during construction, because the two checks below need the untouched
        // table of round 3.
        Duel duel(3, 11, {}, Vec3(x, 0, 2.5f), Vec3(x, 0, -2.5f));
        // The level's table is in place; quiet everything but the dodge, once.
        ASSERT_FLOAT_EQ(duel.brain->followProbability, 1);
        ASSERT_FLOAT_EQ(duel.brain->dodgeProbability, 0.9f);
        // Quiet does not change followProbability, so it stays at 1. That is the point of the
        // test: a dodge that went through the normal choice would follow and stay in line.
        Quiet(*duel.brain);
        // The current probabilities are reset from these base values, so the table's numbers would
        // come back if they were left in place.
        duel.brain->previousShotProbability = duel.brain->previousChargeProbability = duel.brain->previousBlockProbability = 0;
        duel.brain->dodgeProbability = 1;
        // A long cooldown limits the run to a single dodge, which the counter check relies on.
        duel.brain->dodgeCooldown = 100;
        duel.Run(0.1);
        duel.human->blockSuccess = true;
        duel.Run(0.4);
        EXPECT_GE(std::abs(duel.AiX() - x), 1.0f) << "from column " << x;
        EXPECT_EQ(duel.world.counters().Get("aiDodges"), 1) << "from column " << x;
    }
}

TEST(PlayerAIController, AFrozenComputerHoldsItsChargeAndReleasesOnlyAfterTheFreeze) {
    Duel duel(1, 23, [](PlayerAIController& b) {
        Quiet(b);
        // Its charge steps never end lined up, so it cannot release before the test lines it up.
        b.chargeFollowProbability = 0;
        // Once the two are lined up the release is certain, so the freeze is the only thing left
        // that can hold it back.
        b.sameXAxisFireProbability = 1;
    }, Vec3(2, 0, 2.5f), Vec3(0, 0, -2.5f));
    duel.StartCharge();
    // Round 1 charges at most 4.5 s; then it holds, waiting to line up.
    duel.Run(4.6);
    // Still holding is certain here: even the shortest charge, 1 s plus the hold of 4.05 s, ends
    // at 5.05 s, after the 4.6 s run so far.
    ASSERT_EQ(duel.Logged("ChargeShot"), 0);
    ASSERT_EQ(duel.brain->currentAction, PlayerAIController::ActionState::Charging);
    // Frozen, and the human stands right in front: a frozen opponent does nothing.
    duel.ai->isFrozen = true;
    duel.human->transform().SetPosition(Vec3(duel.AiX(), 0, -2.5f));
    // By the end 9.6 s have passed since the charge began, more than the longest charge and hold
    // together (4.5 + 4.05 = 8.55 s). Neither the line-up nor the hold limit may release the shot
    // during the freeze.
    duel.Run(5);
    EXPECT_EQ(duel.Logged("ChargeShot"), 0);
    EXPECT_EQ(duel.brain->currentAction, PlayerAIController::ActionState::Charging);
    duel.ai->isFrozen = false;
    duel.Run(0.1);
    EXPECT_EQ(duel.Logged("ChargeShot"), 1);
}

TEST(PlayerAIController, DodgesWaitForTheirCooldown) {
    Duel duel(1, 9, [](PlayerAIController& b) {
        Quiet(b);
        b.followProbability = 0;
        b.dodgeProbability = 1;
        b.dodgeCooldown = 1;
    });
    duel.Run(0.1);
    duel.human->blockSuccess = true;
    duel.Run(0.3);
    ASSERT_EQ(duel.world.counters().Get("aiDodges"), 1);
    // The human steps into the new column at once: lined up again, but cooling down.
    duel.human->transform().SetPosition(Vec3(duel.AiX(), 0, -2.5f));
    // About 0.8 s after the first dodge, still inside the cooldown of 1 s. The next 0.4 s take it
    // to about 1.2 s, and the second dodge falls in between.
    duel.Run(0.5);
    EXPECT_EQ(duel.world.counters().Get("aiDodges"), 1);
    duel.Run(0.4);
    EXPECT_EQ(duel.world.counters().Get("aiDodges"), 2);
}

// Checks in two stages: the opponent's values straight after the scene load, then the health of
// both players after one frame.
TEST(PlayerAIController, RoundTablesAreAppliedBeforeTheFirstFrame) {
    struct Case {
        int round;
        int aiHealth, humanHealth;
        float changeDirectionTime, follow, chargeFollow, noAction, shot, charge, block, shootCooldown, blockCooldown, dodge,
            dodgeCooldown, sameXFire;
    };
    // Round 4 has no table of its own and is expected to get the same values as round 1.
    for (Case c : {Case{1, 30, 30, 2, 0.3f, 0.3f, 0.25f, 0.03f, 0.04f, 0.03f, 0.5f, 1, 0.5f, 1, 0.01f},
                   Case{2, 40, 25, 0.75f, 0.5f, 0.55f, 0, 0.04f, 0.07f, 0.01f, 0.225f, 0.3f, 0.7f, 0.5f, 0.5f},
                   Case{3, 50, 20, 0.4f, 1, 0.9f, 0, 0.03f, 0.08f, 0, 0.2f, 0.15f, 0.9f, 0.25f, 1},
                   Case{4, 30, 30, 2, 0.3f, 0.3f, 0.25f, 0.03f, 0.04f, 0.03f, 0.5f, 1, 0.5f, 1, 0.01f}}) {
        Duel duel(c.round);
        SCOPED_TRACE("round " + std::to_string(c.round));
        PlayerAIController& b = *duel.brain;
        // Scene loaded, no frame stepped yet.
        ASSERT_EQ(duel.world.time().frameCount, 1);
        EXPECT_EQ(duel.aiHealth->maxHealth, c.aiHealth);
        EXPECT_EQ(b.HumanHealth(), duel.humanHealth.get());
        EXPECT_FLOAT_EQ(b.changeDirectionTime, c.changeDirectionTime);
        EXPECT_FLOAT_EQ(b.followProbability, c.follow);
        EXPECT_FLOAT_EQ(b.chargeFollowProbability, c.chargeFollow);
        EXPECT_FLOAT_EQ(b.noActionProbability, c.noAction);
        EXPECT_FLOAT_EQ(b.shotProbability, c.shot);
        EXPECT_FLOAT_EQ(b.chargeProbability, c.charge);
        EXPECT_FLOAT_EQ(b.blockProbability, c.block);
        // The base copies must match the table as well, since the reaction to the human's shots
        // falls back to them.
        EXPECT_FLOAT_EQ(b.previousShotProbability, c.shot);
        EXPECT_FLOAT_EQ(b.previousChargeProbability, c.charge);
        EXPECT_FLOAT_EQ(b.previousBlockProbability, c.block);
        EXPECT_FLOAT_EQ(b.shootCooldown, c.shootCooldown);
        EXPECT_FLOAT_EQ(b.blockCooldown, c.blockCooldown);
        EXPECT_FLOAT_EQ(b.dodgeProbability, c.dodge);
        EXPECT_FLOAT_EQ(b.dodgeCooldown, c.dodgeCooldown);
        EXPECT_FLOAT_EQ(b.sameXAxisFireProbability, c.sameXFire);
        EXPECT_FLOAT_EQ(b.chargeCooldown, 5);
        EXPECT_FLOAT_EQ(b.maxHoldChargeTime, 4.05f);
        // The players' own set-up on the first frame starts both at full health.
        duel.world.Step(kDt);
        EXPECT_EQ(duel.humanHealth->maxHealth, c.humanHealth);
        EXPECT_FLOAT_EQ(duel.humanHealth->currentHealth, static_cast<float>(c.humanHealth));
        EXPECT_FLOAT_EQ(duel.aiHealth->currentHealth, static_cast<float>(c.aiHealth));
        // The first period is counted from this first frame, not from the scene load, so the
        // comparison can be exact.
        EXPECT_FLOAT_EQ(b.nextDirectionChangeTime, static_cast<float>(duel.world.time().time) + c.changeDirectionTime);
    }
}

TEST(PlayerAIController, TapShotReactionSetsTheProbabilitiesForThisFrame) {
    struct Case {
        int round;
        bool linedUp;
        float shot, charge, block;
    };
    // Off the line only the charge probability changes, by 0.03: 0.04 becomes 0.07 in round 1 and
    // 0.08 becomes 0.11 in round 3. Lined up, blocking is favoured, up to a certain block in round
    // 3.
    for (Case c : {Case{1, false, 0.03f, 0.07f, 0.03f}, Case{1, true, 0.01f, 0.01f, 0.05f}, Case{2, true, 0.01f, 0.01f, 0.05f},
                   Case{3, false, 0.03f, 0.11f, 0}, Case{3, true, 0, 0, 1}}) {
        Duel duel(c.round, 11, [](PlayerAIController& b) { b.changeDirectionTime = 1000; }, Vec3(0, 0, 2.5f),
                  Vec3(c.linedUp ? 0.0f : 2.0f, 0, -2.5f));
        duel.Run(0.1);
        duel.human->isShooting = true;
        // A single step, so the values are read while the human's shooting flag is still up.
        duel.world.Step(kDt);
        SCOPED_TRACE("round " + std::to_string(c.round) + (c.linedUp ? ", lined up" : ", not lined up"));
        EXPECT_FLOAT_EQ(duel.brain->shotProbability, c.shot);
        EXPECT_FLOAT_EQ(duel.brain->chargeProbability, c.charge);
        EXPECT_FLOAT_EQ(duel.brain->blockProbability, c.block);
        // The animation flag drops after 0.1 s: the base values are back.
        duel.Run(0.2);
        EXPECT_FLOAT_EQ(duel.brain->shotProbability, duel.brain->previousShotProbability);
        EXPECT_FLOAT_EQ(duel.brain->chargeProbability, duel.brain->previousChargeProbability);
        EXPECT_FLOAT_EQ(duel.brain->blockProbability, duel.brain->previousBlockProbability);
    }
}

TEST(PlayerAIController, ChargedShotsOfTheHumanGetNoReaction) {
    Duel duel(3, 13, [](PlayerAIController& b) { b.changeDirectionTime = 1000; });
    duel.Run(0.1);
    duel.human->chargeFireDetected = true;
    duel.Run(0.5);
    // These three are the plain values of the round 3 table, so the reaction to tap shots must not
    // set in for a charged one.
    EXPECT_FLOAT_EQ(duel.brain->shotProbability, 0.03f);
    EXPECT_FLOAT_EQ(duel.brain->chargeProbability, 0.08f);
    EXPECT_FLOAT_EQ(duel.brain->blockProbability, 0);
}

TEST(PlayerAIController, ShotFollowsTheHumanThenFiresABasicShotWithoutABullet) {
    Duel duel(1, 17, [](PlayerAIController& b) {
        Quiet(b);
        // Both values are set because the current probability is reset from the base one. Raising
        // only the first would not keep the shots coming.
        b.shotProbability = b.previousShotProbability = 1;
    });
    duel.Run(0.05);
    EXPECT_EQ(duel.Logged("Shoot"), 1);
    EXPECT_EQ(duel.brain->currentAction, PlayerAIController::ActionState::Shooting);
    // The controller's own shot routine waits shootVFXWait (1 s) before the projectile leaves.
    duel.Run(0.9);
    EXPECT_EQ(duel.Active("BasicShot"), 0);
    EXPECT_EQ(duel.Logged("Shoot"), 1) << "no second shot while the first is under way";
    duel.Run(0.15);
    EXPECT_EQ(duel.Active("BasicShot"), 1);
    EXPECT_EQ(duel.brain->currentAction, PlayerAIController::ActionState::Idle);
    EXPECT_NEAR(duel.brain->nextShootTime, duel.world.time().time + 0.5, 0.1);
    EXPECT_EQ(duel.ai->bulletCount, 6);
    // Shots go on as long as the cooldown allows, and never spend a bullet.
    duel.Run(10);
    // One cycle takes about 1.5 s, the 1 s wait plus the 0.5 s cooldown, so ten seconds have room
    // for about six more shots. Asking for five leaves a margin.
    EXPECT_GE(duel.Logged("Shoot"), 5);
    EXPECT_EQ(duel.ai->bulletCount, 6);
    EXPECT_EQ(duel.world.counters().Get("aiBulletsSpent"), 0);
    EXPECT_EQ(duel.world.log().Count(LogLevel::Error), 0);
}

TEST(PlayerAIController, HitWhileChargingDropsTheCharge) {
    Duel duel(1, 19, Quiet);
    duel.StartCharge();
    // The charge is recorded twice, on the movement component and on the controller. Both must be
    // set here and both cleared by the hit, or the two would disagree about what the opponent is
    // doing.
    EXPECT_TRUE(duel.ai->isCharging);
    EXPECT_TRUE(duel.brain->isCharging);
    EXPECT_EQ(duel.brain->currentAction, PlayerAIController::ActionState::Charging);
    // Every target charge time is at least 1 s: at 0.5 s it is still charging.
    duel.Run(0.5);
    duel.ai->isHit = true;
    // One frame must be enough to drop the charge and also to use up the hit flag, so that the
    // same hit does not count again.
    duel.world.Step(kDt);
    EXPECT_FALSE(duel.ai->isCharging);
    EXPECT_FALSE(duel.ai->isHit);
    EXPECT_FALSE(duel.brain->isCharging);
    EXPECT_EQ(duel.brain->currentAction, PlayerAIController::ActionState::Idle);
    EXPECT_NEAR(duel.brain->nextChargeTime, duel.world.time().time + 5, 0.05);
    // Long enough to outlast the 5 s cooldown. Quiet keeps chargeProbability at 0, so a charge
    // shot in the log could only come from the dropped charge.
    duel.Run(6);
    EXPECT_EQ(duel.Logged("ChargeShot"), 0);
    EXPECT_EQ(duel.Active("MidShot") + duel.Active("PowerShot"), 0);
}

TEST(PlayerAIController, HitWhileHoldingKeepsTheCharge) {
    Duel duel(1, 23, [](PlayerAIController& b) {
        Quiet(b);
        // The players stay in one column, so the early release has to be ruled out. Only the end
        // of the hold can then fire the shot.
        b.sameXAxisFireProbability = 0;
    });
    duel.StartCharge();
    // Round 1 charges 1 to 4.5 s, then holds 4.05 s: from 4.6 s to at least 5.15 s it holds.
    duel.Run(4.7);
    ASSERT_EQ(duel.Logged("ChargeShot"), 0);
    duel.ai->isHit = true;
    duel.Run(0.2);
    EXPECT_TRUE(duel.ai->isCharging);
    EXPECT_EQ(duel.brain->currentAction, PlayerAIController::ActionState::Charging);
    // The latest release is 8.55 s after the start and 4.9 s have passed, which leaves at most
    // 3.65 s to wait.
    ASSERT_TRUE(duel.RunUntilLogged("ChargeShot", 1, 4));
    duel.world.Step(kDt);
    EXPECT_EQ(duel.Active("PowerShot"), 1) << "the full hold releases a power shot";
    EXPECT_FALSE(duel.ai->isCharging);
    EXPECT_EQ(duel.brain->currentAction, PlayerAIController::ActionState::Idle);
    EXPECT_EQ(duel.ai->bulletCount, 6);
}

TEST(PlayerAIController, LongChargeLeavesABankedShotThatTheNextShotFires) {
    Duel duel(1, 31, [](PlayerAIController& b) {
        Quiet(b);
        b.sameXAxisFireProbability = 0;
    });
    duel.StartCharge();
    // Charge plus the full hold: well past four seconds.
    ASSERT_TRUE(duel.RunUntilLogged("ChargeShot", 1, 9));
    // Waits until the released shot is gone, so that a power shot seen later can only be the
    // banked one.
    duel.Run(3);
    EXPECT_EQ(duel.ai->bankedShot, 1);
    EXPECT_EQ(duel.Active("PowerShot"), 0) << "the released shot has flown its two seconds";
    EXPECT_GE(duel.Active("PlayerTwoChargeAura"), 1) << "the full-charge aura stays until the banked shot";

    duel.brain->AttemptShot();
    // The banked shot is used up inside the call itself, before any frame is stepped.
    EXPECT_EQ(duel.ai->bankedShot, 0);
    // Much shorter than the 1 s wait of a basic shot, so a power shot seen now must have skipped
    // that wait.
    duel.Run(0.1);
    EXPECT_EQ(duel.Active("PowerShot"), 1) << "the banked shot is a power shot, fired at once";
    EXPECT_EQ(duel.Active("BasicShot"), 0);
    EXPECT_EQ(duel.Active("PlayerTwoChargeAura"), 0);
    EXPECT_EQ(duel.brain->currentAction, PlayerAIController::ActionState::Idle);
    EXPECT_EQ(duel.world.counters().Get("aiBankedShots"), 1);
    EXPECT_EQ(duel.ai->bulletCount, 6);
}

TEST(PlayerAIController, HoldReleasesAtOnceWhenLinedUpAndAShortChargeBanksNothing) {
    Duel duel(1, 37, [](PlayerAIController& b) {
        Quiet(b);
        b.sameXAxisFireProbability = 1;
        // Following from the front row finds no point: it stays lined up.
        b.chargeFollowProbability = 1;
    });
    duel.StartCharge();
    // Lined up: the hold releases at its first frame, after 1 to 4.5 s of charge.
    ASSERT_TRUE(duel.RunUntilLogged("ChargeShot", 1, 4.6));
    EXPECT_EQ(duel.brain->currentAction, PlayerAIController::ActionState::Idle);
    double charged = duel.world.time().time - 0.1;
    // The charge time is drawn at random, so this guards the choice of seed. If the order of
    // random draws changes, the test stops here and needs another seed that draws under four
    // seconds.
    ASSERT_LT(charged, 4) << "this seed draws a charge shorter than four seconds";
    EXPECT_EQ(duel.ai->bankedShot, 0);
    duel.brain->AttemptShot();
    duel.Run(1.1);
    EXPECT_EQ(duel.Active("BasicShot"), 1) << "with nothing banked the next shot is a basic one";
    EXPECT_EQ(duel.Active("PowerShot"), 0);
}

TEST(PlayerAIController, BlocksOnlyWhileTheHumanChargesOrShoots) {
    Duel duel(1, 41, [](PlayerAIController& b) {
        Quiet(b);
        b.blockProbability = b.previousBlockProbability = 1;
    });
    // The block probability is already 1 here, so only the human's idleness can explain why no
    // shield goes up.
    duel.Run(0.5);
    EXPECT_EQ(duel.Logged("Block"), 0);
    duel.human->isCharging = true;
    duel.world.Step(kDt);
    EXPECT_EQ(duel.Logged("Block"), 1);
    EXPECT_TRUE(duel.ai->isBlocking);
    EXPECT_EQ(duel.ai->blockAmount, 2);
    EXPECT_EQ(duel.ai->bulletCount, 6) << "a shield raised by the AI adds no bullet";
    EXPECT_EQ(duel.brain->currentAction, PlayerAIController::ActionState::Blocking);
    // The shield has just come down by now. The tolerance of 0.05 below means it must have dropped
    // within the last few frames, as the cooldown of 1 s is counted from its end.
    duel.Run(0.75);
    EXPECT_FALSE(duel.ai->isBlocking);
    EXPECT_EQ(duel.brain->currentAction, PlayerAIController::ActionState::Idle);
    EXPECT_NEAR(duel.brain->nextBlockTime, duel.world.time().time + 1, 0.05);
    // The cooldown holds the next one back for a second.
    duel.Run(0.9);
    EXPECT_EQ(duel.Logged("Block"), 1);
    // The human is still charging and 1.1 s have passed, so the cooldown is the only thing that
    // held the second block back.
    duel.Run(0.2);
    EXPECT_EQ(duel.Logged("Block"), 2);
}

TEST(PlayerAIController, FrozenOrDeadComputerDoesNothing) {
    struct Case {
        const char* what;
        std::function<void(Duel&)> apply;
    };
    // Every roll is set to act, so an opponent that keeps still can only be held by the condition
    // under test.
    auto eager = [](PlayerAIController& b) {
        b.changeDirectionTime = 0.1f;
        b.followProbability = 0;
        b.noActionProbability = 0;
        b.shotProbability = b.previousShotProbability = 1;
        b.dodgeProbability = 1;
    };
    for (const Case& c : {Case{"frozen", [](Duel& d) { d.ai->isFrozen = true; }},
                          Case{"dead", [](Duel& d) { d.aiHealth->isDead = true; }},
                          Case{"paused", [](Duel& d) { d.gm->isPaused = true; }}}) {
        // The condition is applied after the scene load but before its first frame, so the
        // opponent gets no frame in which to act.
        Duel duel(1, 43, eager);
        c.apply(duel);
        duel.human->blockSuccess = true;
        duel.Run(3);
        EXPECT_EQ(duel.Logged("Shoot"), 0) << c.what;
        EXPECT_FLOAT_EQ(duel.AiX(), 0) << c.what;
        EXPECT_EQ(duel.brain->currentAction, PlayerAIController::ActionState::Idle) << c.what;
    }
    // A frozen human does not stop the computer.
    Duel duel(1, 43, eager);
    duel.human->isFrozen = true;
    // The x is sampled on every frame because the opponent keeps moving and may be back in column
    // 0 when the run ends.
    bool stepped = false;
    for (int i = 0; i < 180; ++i) {
        duel.world.Step(kDt);
        stepped = stepped || duel.AiX() != 0;
    }
    EXPECT_GE(duel.Logged("Shoot"), 1);
    EXPECT_TRUE(stepped);
}

TEST(PlayerAIController, DisabledComputerDoesNothing) {
    Duel duel(1, 47, [](PlayerAIController& b) {
        b.shotProbability = 1;
        b.noActionProbability = 0;
        b.SetEnabled(false);
    });
    duel.Run(3);
    EXPECT_EQ(duel.Logged("Shoot"), 0);
    // The second half is the control: the same settings fire as soon as the component is on, so
    // the silence before came from its being disabled.
    duel.brain->SetEnabled(true);
    duel.Run(0.1);
    EXPECT_EQ(duel.Logged("Shoot"), 1);
}

TEST(PlayerAIController, MissingSceneReferencesLogAnErrorAndLeaveItIdle) {
    // Round 2 is chosen because its table would raise the opponent's health to 40. Finding 30 at
    // the end shows that the table was not applied.
    Duel duel(2, 53, [](PlayerAIController& b) {
        b.AiHealth = nullptr;
        b.shotProbability = 1;
        b.noActionProbability = 0;
    });
    duel.Run(2);
    // Exactly one entry after two seconds of frames: the error is reported once and not repeated
    // on each frame.
    EXPECT_EQ(duel.world.log().CountText("PlayerAIController: playerOne or AiHealth is not set", LogLevel::Error, true), 1);
    EXPECT_EQ(duel.Logged("Shoot"), 0);
    EXPECT_EQ(duel.aiHealth->maxHealth, 30) << "no level table without its references";
}

TEST(PlayerAIController, SameSeedReplaysTheSameMatch) {
    auto play = [](uint64_t seed) {
        Duel duel(2, seed);
        duel.Run(20);
        std::string trace;
        // The frame number goes into the trace, so two matches with the same actions at different
        // times do not compare as equal.
        for (const LogEntry& e : duel.world.log().Entries())
            if (e.text == "Shoot" || e.text == "ChargeShot" || e.text == "Block") trace += e.text + "@" + std::to_string(e.frame) + " ";
        return trace + "x=" + std::to_string(duel.AiX()) + " z=" + std::to_string(duel.AiZ());
    };
    std::string first = play(61);
    EXPECT_EQ(first, play(61));
    EXPECT_NE(first, play(62));
    // Guards against an empty comparison: two matches in which nothing was fired could also have
    // equal traces.
    EXPECT_NE(first.find("Shoot"), std::string::npos);
}
