// Gestures on each half of the screen and steps between target points.
#include "tests/battle/BattleKit.h"

#include "platform/store/LocalStore.h"

#include <gtest/gtest.h>

using namespace td;
using namespace td::test;

namespace {
// Long enough for a step's dissolve out and in (0.09 s each, unscaled).
constexpr int kStepFrames = 20;

Vec3 Pos(PlayerMovement* p) { return p->transform().position(); }
}  // namespace

TEST(PlayerMovement, SwipeLongerThanTenPixelsStepsOnce) {
    struct Case {
        Vec2 drag;
        float expectX, expectZ;
        int bullets;  // a drag that is no swipe ends as a tap
    };
    // PlayerOne starts at (0, -3.5): its points are x -2, 0, 2 and z -2.5, -3.5.
    for (const Case& c : {Case{{10, 0}, 0, -3.5f, 5}, Case{{10.5f, 0}, 2, -3.5f, 6}, Case{{-40, 5}, -2, -3.5f, 6},
                          Case{{0, 10}, 0, -3.5f, 5}, Case{{0, 10.5f}, 0, -2.5f, 6},
                          // Ties go along the depth, never sideways.
                          Case{{20, 20}, 0, -2.5f, 6}, Case{{-20, 20}, 0, -2.5f, 6},
                          // No point behind the back row: nothing happens and nothing is spent.
                          Case{{0, -60}, 0, -3.5f, 6}, Case{{-20, -20}, 0, -3.5f, 6}}) {
        BattleKit kit;
        kit.Swipe(kit.Low(), c.drag);
        kit.Step(kStepFrames);
        EXPECT_FLOAT_EQ(Pos(kit.p1).x, c.expectX) << c.drag.x << "," << c.drag.y;
        EXPECT_FLOAT_EQ(Pos(kit.p1).z, c.expectZ) << c.drag.x << "," << c.drag.y;
        EXPECT_EQ(kit.p1->bulletCount, c.bullets) << c.drag.x << "," << c.drag.y;
        EXPECT_EQ(kit.p1->activeTouchId, -1);
    }
}

TEST(PlayerMovement, ATouchMakesOneSwipeAndTheStepDissolvesOutAndIn) {
    BattleKit kit;
    MaterialPtr body = kit.p1->material;
    ASSERT_TRUE(body);
    int id = kit.nextId++;
    kit.world.touches().Down(id, kit.Low());
    kit.Step();
    kit.world.touches().Move(id, kit.Low() + Vec2(40, 0));
    kit.Step();
    // Dissolving out: the body is still on its point.
    kit.Step(2);
    EXPECT_GT(body->GetFloat("_progress"), 0.0f);
    EXPECT_FLOAT_EQ(Pos(kit.p1).x, 0);
    // Further movement of the same touch makes no second step.
    kit.world.touches().Move(id, kit.Low() + Vec2(120, 0));
    kit.Step();
    kit.world.touches().Up(id, kit.Low() + Vec2(120, 0));
    kit.Step(kStepFrames);
    EXPECT_FLOAT_EQ(Pos(kit.p1).x, 2);
    EXPECT_FLOAT_EQ(body->GetFloat("_progress"), 0);
    // A swipe is not a tap.
    EXPECT_EQ(kit.p1->bulletCount, 6);
}

TEST(PlayerMovement, PlayerTwoSwipesInScreenSpaceAndMirrorsOnlyWithTheThirdPersonSetting) {
    for (int thirdPerson : {0, 1}) {
        BattleKit kit([&](BattleKit& k) { k.world.store().SetInt("isThirdPersonCamera", thirdPerson); });
        kit.Swipe(kit.High(), {60, 0});
        kit.Step(kStepFrames);
        EXPECT_FLOAT_EQ(Pos(kit.p2).x, thirdPerson ? -2.0f : 2.0f);
        // A swipe toward the screen's bottom edge steps PlayerTwo back (-z) unless mirrored.
        kit.Swipe(kit.High(), {0, -60});
        kit.Step(kStepFrames);
        EXPECT_FLOAT_EQ(Pos(kit.p2).z, thirdPerson ? 3.5f : 2.5f);
        // PlayerOne is never mirrored.
        kit.Swipe(kit.Low(), {60, 0});
        kit.Step(kStepFrames);
        EXPECT_FLOAT_EQ(Pos(kit.p1).x, 2);
    }
}

TEST(PlayerMovement, TheMiddleRowBelongsToPlayerTwoButCountsForNeitherShield) {
    BattleKit kit;
    float h = kit.H();
    kit.Press({500, h});
    EXPECT_EQ(kit.p2->bulletCount, 5);
    EXPECT_EQ(kit.p1->bulletCount, 6);
    // Two thumbs on the middle row raise no shield.
    int a = kit.nextId++, b = kit.nextId++;
    kit.world.touches().Down(a, {300, h});
    kit.world.touches().Down(b, {800, h});
    kit.Step();
    EXPECT_FALSE(kit.p1->isBlocking);
    EXPECT_FALSE(kit.p2->isBlocking);
    kit.world.touches().Up(a, {300, h});
    kit.world.touches().Up(b, {800, h});
    kit.Step();
    // One pixel lower they are PlayerOne's.
    a = kit.nextId++, b = kit.nextId++;
    kit.world.touches().Down(a, {300, h - 1});
    kit.world.touches().Down(b, {800, h - 1});
    kit.Step();
    EXPECT_TRUE(kit.p1->isBlocking);
    EXPECT_FALSE(kit.p2->isBlocking);
}

TEST(PlayerMovement, AnOddScreenHeightSplitsAtTheRoundedDownHalf) {
    World* w = nullptr;
    BattleKit kit([&](BattleKit& k) {
        k.world.input().screenHeight = 1081;
        w = &k.world;
    });
    ASSERT_EQ(w, &kit.world);
    EXPECT_FLOAT_EQ(kit.p1->HalfLine(), 540);
    kit.Press({500, 540.0f});
    EXPECT_EQ(kit.p2->bulletCount, 5);
    kit.Press({500, 539.9f});
    EXPECT_EQ(kit.p1->bulletCount, 5);
}

TEST(PlayerMovement, AFingerThatSlidesIntoTheOtherHalfEndsItsGestureThere) {
    struct Case {
        const char* what;
        double heldSeconds;  // before sliding over
        int bulletsAfter;    // a tap and a release both cost a bullet
        bool fires;
    };
    for (const Case& c : {Case{"a still thumb ends as a tap", 0.05, 5, true},
                          Case{"a charging thumb releases its charge", 1.5, 5, true}}) {
        BattleKit kit;
        int id = kit.nextId++;
        kit.world.touches().Down(id, kit.Low());
        kit.StepSeconds(c.heldSeconds);
        ASSERT_EQ(kit.p1->activeTouchId, id) << c.what;
        // Slides into the upper half and stays there.
        kit.world.touches().Move(id, kit.High());
        kit.Step();
        EXPECT_EQ(kit.p1->activeTouchId, -1) << c.what;
        EXPECT_FALSE(kit.p1->isCharging) << c.what;
        EXPECT_EQ(kit.p1->bulletCount, c.bulletsAfter) << c.what;
        // PlayerTwo takes no gesture from a finger that arrived sliding.
        kit.Step(3);
        kit.world.touches().Up(id, kit.High());
        kit.Step();
        EXPECT_EQ(kit.p2->bulletCount, 6) << c.what;
        EXPECT_EQ(kit.p2->activeTouchId, -1) << c.what;
        // PlayerOne's next touches work as usual.
        kit.StepSeconds(0.3);
        kit.Swipe(kit.Low(), {60, 0});
        kit.Step(kStepFrames);
        EXPECT_FLOAT_EQ(Pos(kit.p1).x, 2) << c.what;
        kit.Press(kit.Low());
        EXPECT_EQ(kit.p1->bulletCount, c.bulletsAfter - 1) << c.what;
    }
}

TEST(PlayerMovement, AThumbLiftedWhilePausedOrFrozenFreesThePlayerAndItsChargeNeverFires) {
    struct Case {
        const char* what;
        bool pause;           // else a freeze
        double heldSeconds;   // before the controls are held: a tap candidate or a charge
    };
    for (const Case& c : {Case{"paused tap", true, 0.05}, Case{"paused charge", true, 3}, Case{"frozen tap", false, 0.05},
                          Case{"frozen charge", false, 3}}) {
        BattleKit kit;
        int id = kit.nextId++;
        kit.world.touches().Down(id, kit.Low());
        kit.StepSeconds(c.heldSeconds);
        auto hold = [&](bool on) {
            if (c.pause) GameManager::Instance(kit.world)->isPaused = on;
            else kit.p1->isFrozen = on;
        };
        hold(true);
        kit.Step(5);
        kit.world.touches().Up(id, kit.Low());
        kit.StepSeconds(1);
        hold(false);
        // Long enough for a stranded charge to pass four seconds and bank.
        kit.StepSeconds(2);
        EXPECT_EQ(kit.p1->activeTouchId, -1) << c.what;
        EXPECT_FALSE(kit.p1->isCharging) << c.what;
        EXPECT_EQ(kit.p1->bankedShot, 0) << c.what;
        EXPECT_EQ(kit.p1->bulletCount, 6) << c.what << ": the lifted thumb fired";
        EXPECT_EQ(kit.ActiveWithTag("P1ChargeEffect"), 0) << c.what;
        EXPECT_EQ(kit.world.counters().Get("shotsFired"), 0) << c.what;
        // The next touch is a gesture again: a tap fires.
        kit.Press(kit.Low());
        EXPECT_EQ(kit.p1->bulletCount, 5) << c.what;
    }
}

TEST(PlayerMovement, PausedOrFrozenReadsNoTouchesAndKeepsTheGestureState) {
    for (bool paused : {true, false}) {
        BattleKit kit;
        if (paused) GameManager::Instance(kit.world)->isPaused = true;
        else kit.p1->isFrozen = true;
        kit.Press(kit.Low());
        kit.Swipe(kit.Low(), {60, 0});
        kit.Shield(true);
        kit.Step(kStepFrames);
        EXPECT_EQ(kit.p1->bulletCount, 6);
        EXPECT_FLOAT_EQ(Pos(kit.p1).x, 0);
        EXPECT_FALSE(kit.p1->isBlocking);
        EXPECT_EQ(kit.p1->activeTouchId, -1);
        EXPECT_FALSE(kit.p1->isTapInitiated);
        // PlayerTwo is unaffected by PlayerOne's freeze.
        if (!paused) {
            kit.Press(kit.High());
            EXPECT_EQ(kit.p2->bulletCount, 5);
        }
    }
}

TEST(PlayerMovement, AgainstTheComputerTheUpperHalfDoesNothing) {
    BattleKit kit([](BattleKit& k) { GameManager::Instance(k.world)->isAIMode = true; });
    kit.Press(kit.High());
    kit.Swipe(kit.High(), {60, 0});
    kit.Shield(false);
    kit.Step(kStepFrames);
    EXPECT_EQ(kit.p2->bulletCount, 6);
    EXPECT_FLOAT_EQ(Pos(kit.p2).x, 0);
    EXPECT_FALSE(kit.p2->isBlocking);
    EXPECT_EQ(kit.p2->activeTouchId, -1);
    // The lower half still plays.
    kit.Press(kit.Low());
    EXPECT_EQ(kit.p1->bulletCount, 5);
}

TEST(PlayerMovement, AChargingThumbStepsAtMostOncePerDebounce) {
    BattleKit kit;
    int id = kit.nextId++;
    Vec2 at = kit.Low();
    kit.world.touches().Down(id, at);
    kit.StepSeconds(0.4);
    ASSERT_TRUE(kit.p1->isCharging);
    at += Vec2(40, 0);
    kit.world.touches().Move(id, at);
    kit.Step(kStepFrames);
    EXPECT_FLOAT_EQ(Pos(kit.p1).x, 2);
    // Back left at once: the first slide within 0.2 s of the last step is ignored...
    kit.p1->lastSwipeTime = static_cast<float>(kit.world.time().time);
    at += Vec2(-40, 0);
    kit.world.touches().Move(id, at);
    kit.Step();
    kit.Step(kStepFrames / 2);
    EXPECT_FLOAT_EQ(Pos(kit.p1).x, 2);
    // ...and taken once the debounce has passed (the reference point did not move).
    kit.StepSeconds(0.25);
    EXPECT_FLOAT_EQ(Pos(kit.p1).x, 0);
    EXPECT_TRUE(kit.p1->isCharging);
    kit.world.touches().Up(id, at);
    kit.Step();
}

TEST(PlayerMovement, FindClosestSphereKeepsToTheConeAndSkipsThePointStoodOn) {
    BattleKit kit;
    // From (0, -3.5): right finds (2, -3.5); the 45-degree diagonal finds (2, -2.5) (within 25.8
    // degrees of it); a steeper one finds nothing.
    GameObject* right = kit.p1->FindClosestSphereInDirection({1, 0, 0});
    ASSERT_NE(right, nullptr);
    EXPECT_FLOAT_EQ(right->transform.position().x, 2);
    EXPECT_EQ(kit.p1->FindClosestSphereInDirection(glm::normalize(Vec3(1, 0, 2))), nullptr);
    ASSERT_NE(kit.p1->FindClosestSphereInDirection(glm::normalize(Vec3(1, 0, 1))), nullptr);
    EXPECT_FLOAT_EQ(kit.p1->FindClosestSphereInDirection(glm::normalize(Vec3(1, 0, 1)))->transform.position().z, -2.5f);
    EXPECT_EQ(kit.p1->FindClosestSphereInDirection({0, 0, -1}), nullptr);
    // A frozen player's step does not start.
    kit.p1->canMove = false;
    kit.p1->TryMove({1, 0, 0});
    kit.Step(kStepFrames);
    EXPECT_FLOAT_EQ(Pos(kit.p1).x, 0);
}
