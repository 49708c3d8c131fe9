// The training room played on its real scene: the steps and where the dummy
// stands, lining up, the thumb images, the blocking moment's time scales, the
// rally's return delays, the dummy's jumps, and the ends of a rally.
#include "tests/match/MatchKit.h"
#include "tests/menu/HandOverKit.h"

#include "battle/PoolManager.h"
#include "practice/TrainingDummyController.h"
#include "practice/TrainingRoomMode.h"
#include "platform/physics/Physics.h"

#include <algorithm>

namespace td::test {

namespace {

using Step = TrainingRoomMode::TrainingStep;

// Inside this struct `Step()` finds the frame-stepping member inherited from MatchKit, while in
// the tests below `Step::` names the training step enum. The constructor runs one frame, so each
// test starts after the scene's first frame.
struct Room : MatchKit {
    Room() : MatchKit("TrainingRoom") { Step(); }
    // Looked up afresh on each call and dereferenced without a check, so call it only while the
    // training room is the loaded scene.
    TrainingRoomMode& room() { return *world.FindObjectOfType<TrainingRoomMode>(); }
    TrainingDummyController& dummy() { return *Object("Training Dummy").GetComponent<TrainingDummyController>(); }
    // Returns a copy, so a position read before a hit can still be compared after the dummy has
    // jumped.
    Vec3 DummyAt() { return Object("Training Dummy").transform.position(); }
    GameObject& Player() { return Object("PlayerOne"); }
    // A shot of `poolTag` from the pool, touching the dummy.
    void HitDummyWith(const char* poolTag) {
        // The shot appears right on the dummy, unrotated, and the contact is delivered by a direct
        // call. The dummy's reaction can thus be checked at once, with no frame stepped.
        GameObject* shot = PoolManager::Instance(world)->SpawnFromPool(poolTag, DummyAt(), Quat(1, 0, 0, 0));
        ASSERT_NE(shot, nullptr);
        dummy().OnTriggerEnter(*shot->GetComponent<Collider>());
        // Back in its pool: it must not touch the dummy again once its box is on.
        shot->SetActive(false);
    }
    // Into the shield lesson with the player standing in the dummy's line.
    void LineUpForTheLesson() {
        room().AdvanceTraining();
        Vec3 p = Player().transform.position();
        // Only x is taken from the dummy; the player keeps its own height and depth. The frame
        // that follows lets the room notice the alignment.
        Player().transform.SetPosition({DummyAt().x, p.y, p.z});
        Step();
    }
    // Into the rally, with the dummy's returns flying on past the player and the wall.
    void RallyWithReturnsFlyingPast() {
        // Two advances lead from BasicShot through ChargedShot to Blocking, the step in which the
        // rally is played.
        room().AdvanceTraining();
        room().AdvanceTraining();
        // A return that touches the player's collider ends the rally, which would disturb the
        // delays these tests measure. With both colliders off the dummy can be hit again and again
        // in one unbroken rally.
        Player().GetComponent<Collider>()->SetEnabled(false);
        Object("FadeWall").GetComponent<Collider>()->SetEnabled(false);
    }
    // Narrowed to float so that a scale such as 0.1 compares cleanly with float literals.
    float TimeScale() { return static_cast<float>(world.time().timeScale); }
};

}  // namespace

TEST(TrainingRoomMode, EachStepPutsTheDummyOnItsSpot) {
    Room k;
    // The expected spot is a pointer to a member of the room, so the test reads the positions the
    // scene really uses instead of repeating coordinates.
    struct Case { Step step; Vec3 TrainingRoomMode::*spot; };
    ASSERT_EQ(k.room().currentStep, Step::BasicShot);
    EXPECT_EQ(k.DummyAt(), k.room().leftPos);
    for (const Case& c : {Case{Step::ChargedShot, &TrainingRoomMode::rightPos}, Case{Step::Blocking, &TrainingRoomMode::midPos}}) {
        k.room().AdvanceTraining();
        EXPECT_EQ(k.room().currentStep, c.step);
        EXPECT_EQ(k.DummyAt(), k.room().*c.spot) << TrainingRoomMode::StepName(c.step);
    }
    // The dummy's spots lie on the player's columns: lining up is stepping onto a point.
    for (const Vec3& spot : k.room().allSpheres) EXPECT_TRUE(spot.x == -2 || spot.x == 0 || spot.x == 2) << spot.x;
}

TEST(TrainingRoomMode, ABasicShotOnTheDummyOpensTheShieldLessonAndItFires) {
    Room k;
    // The step changes within the hit itself, but the lesson's shot is only looked for after the
    // next frame.
    k.HitDummyWith("Bullet");
    EXPECT_EQ(k.room().currentStep, Step::ChargedShot);
    k.Step();
    EXPECT_TRUE(k.room().powerShot) << "the dummy's shot is the lesson's shot";
}

TEST(TrainingRoomMode, TimeWaitsUntilThePlayerStandsInTheDummysLine) {
    struct Case { float offset; bool aligned; };
    // The tolerance lies between 0.04, which counts as aligned, and 0.2, which does not. The tiny
    // negative offset shows that standing a hair to the left counts as well.
    for (const Case& c : {Case{2.0f, false}, Case{0.2f, false}, Case{0.04f, true}, Case{-0.0001f, true}, Case{0, true}}) {
        Room k;
        k.room().AdvanceTraining();
        Vec3 p = k.Player().transform.position();
        k.Player().transform.SetPosition({k.DummyAt().x + c.offset, p.y, p.z});
        k.Step();
        EXPECT_EQ(k.room().playerAligned, c.aligned) << c.offset;
        EXPECT_EQ(k.TimeScale(), c.aligned ? 1.0f : 0.0f) << c.offset;
        // The tile goes dark only when the player is aligned and the lesson's shot exists. An
        // aligned player with no shot in flight still sees it glow.
        EXPECT_EQ(k.Active("Glow Tile"), !c.aligned || !k.room().powerShot) << c.offset;
    }
}

TEST(TrainingRoomMode, APlayerLinesUpThroughTouchesWhileTimeStandsStill) {
    // A shield raised just before time stops, or both thumbs pressed while it stands
    // still, must not keep the player from stepping: the wait is the player's to end.
    enum class Shield { None, RaisedBefore, PressedDuring };
    for (Shield shield : {Shield::None, Shield::RaisedBefore, Shield::PressedDuring}) {
        Room k;
        float w = static_cast<float>(k.world.input().screenWidth), h = static_cast<float>(k.world.input().screenHeight);
        auto bothThumbs = [&] {
            int a = k.nextId++, b = k.nextId++;
            k.world.touches().Down(a, {w * 0.3f, h * 0.25f});
            k.world.touches().Down(b, {w * 0.7f, h * 0.25f});
            k.Step();
            // Read while both thumbs are still down, since the lines after it lift them.
            bool raised = k.movement(1).isBlocking;
            k.world.touches().Up(a, {w * 0.3f, h * 0.25f});
            k.world.touches().Up(b, {w * 0.7f, h * 0.25f});
            k.Step();
            return raised;
        };
        if (shield == Shield::RaisedBefore) {
            ASSERT_TRUE(bothThumbs()) << "the shield rose while time ran";
        }
        k.room().AdvanceTraining();
        k.Step();
        ASSERT_EQ(k.TimeScale(), 0.0f);
        // Whether the shield rises in stopped time is left open, so the result is ignored; what
        // matters is that the swipes below still work.
        if (shield == Shield::PressedDuring) bothThumbs();
        int swipes = 0;
        // Each swipe goes right by 90 pixels in three moves of 30. The loop ends as soon as the
        // player is aligned, and the limit of four makes a stuck player fail the test instead of
        // hanging it.
        for (; swipes < 4 && !k.room().playerAligned; ++swipes) {
            int id = k.nextId++;
            Vec2 at{w * 0.5f, h * 0.25f};
            k.world.touches().Down(id, at);
            k.Step();
            for (int i = 1; i <= 3; ++i) {
                k.world.touches().Move(id, at + Vec2(30.0f * static_cast<float>(i), 0));
                k.Step();
            }
            k.world.touches().Up(id, at + Vec2(90, 0));
            // The step's dissolve runs on the player's own time.
            k.Step(20);
        }
        int c = static_cast<int>(shield);
        EXPECT_TRUE(k.room().playerAligned) << "case " << c << ", swipes: " << swipes;
        // Exact equality is intended: a step lands on a column point, and the dummy's spots share
        // those columns.
        EXPECT_EQ(k.Player().transform.position().x, k.DummyAt().x) << c;
        EXPECT_EQ(k.TimeScale(), 1.0f) << c;
    }
}

TEST(TrainingRoomMode, OneThumbImageDoesNothingBothAtDifferentTimesAdvance) {
    Room k;
    k.LineUpForTheLesson();
    ASSERT_TRUE(k.Active("Shield Touch Panel"));
    k.Tap("P1 Pad Left Thumb");
    // Thirty frames pass between the taps, so the left touch has to be remembered after its finger
    // has lifted. The two thumbs need not be down together here.
    k.Step(30);
    EXPECT_TRUE(k.room().leftTouching);
    EXPECT_FALSE(k.room().bothTouched);
    EXPECT_EQ(k.room().currentStep, Step::ChargedShot);
    k.Tap("P1 Pad Right Thumb");
    EXPECT_TRUE(k.room().bothTouched);
    EXPECT_EQ(k.room().currentStep, Step::Blocking);
    EXPECT_FALSE(k.Active("Shield Touch Panel"));
}

TEST(TrainingRoomMode, TheBlockingMomentSlowsStopsAndRestoresTime) {
    Room k;
    k.LineUpForTheLesson();
    float speedOnApproach = 1;
    // Runs until the shot is near enough to start the moment. The limit of 600 frames turns a shot
    // that never arrives into a failed assertion.
    for (int i = 0; i < 600 && !k.room().blockingMomentRunning(); ++i) k.Step();
    ASSERT_TRUE(k.room().blockingMomentRunning());
    speedOnApproach = k.TimeScale();
    EXPECT_FLOAT_EQ(speedOnApproach, 0.1f);
    // It keeps running as one moment, frame after frame, until the shot is very close.
    for (int i = 0; i < 6000 && k.TimeScale() != 0; ++i) k.Step();
    EXPECT_EQ(k.TimeScale(), 0.0f);
    // Time may stop only once the shot is inside the room's own very-close distance, so the
    // threshold is read from the room and not written here.
    EXPECT_LT(glm::length(k.room().powerShot->transform.position() - k.Player().transform.position()), k.room().veryCloseDistance);
    k.Step(20);
    EXPECT_EQ(k.TimeScale(), 0.0f) << "time stands still until both thumbs";
    k.Tap("P1 Pad Left Thumb");
    k.Tap("P1 Pad Right Thumb");
    k.Step();
    EXPECT_EQ(k.TimeScale(), 1.0f);
    EXPECT_TRUE(k.room().firstShotBlocked);
    EXPECT_TRUE(k.movement(1).isBlocking);
    EXPECT_FALSE(k.room().blockingMomentRunning());
}

TEST(TrainingRoomMode, AResetEndsTheBlockingMomentAndLetsTimeRun) {
    Room k;
    k.LineUpForTheLesson();
    // Time first has to be fully stopped, so that the reset is tried on the hardest state. The
    // checks after it step no frame: the reset itself must end the moment and restore the scale.
    for (int i = 0; i < 6000 && k.TimeScale() != 0; ++i) k.Step();
    ASSERT_TRUE(k.room().blockingMomentRunning());
    k.room().ResetBlockingMode();
    EXPECT_FALSE(k.room().blockingMomentRunning());
    EXPECT_EQ(k.TimeScale(), 1.0f);
}

TEST(TrainingRoomMode, AShotPutBackInItsPoolIsNoLongerTheLessonsShot) {
    Room k;
    k.LineUpForTheLesson();
    ASSERT_TRUE(k.room().powerShot);
    // Switching the object off is how a shot goes back to its pool. The object still exists, so
    // the room has to let go of it because it is inactive, not because it is gone.
    k.room().powerShot->SetActive(false);
    k.Step();
    EXPECT_FALSE(k.room().powerShot);
    // With its shot gone the lesson must not leave time slowed or stopped.
    EXPECT_EQ(k.TimeScale(), 1.0f);
}

TEST(TrainingDummyController, ReturnsComeSoonerEachTimeAndAMissStartsAgain) {
    Room k;
    k.RallyWithReturnsFlyingPast();
    ASSERT_EQ(k.room().currentStep, Step::Blocking);
    // Each return shortens the next delay by 0.05. The value is read before the hit, so the first
    // hit is answered after 2.1 seconds, the second after 2.05 and the third after 2.0.
    for (float expected : {2.1f, 2.05f, 2.0f}) {
        EXPECT_NEAR(k.dummy().shootDelay, expected, 1e-5f);
        int before = k.dummy().returnsFired();
        k.HitDummyWith("ReflectedBullet");
        // The two waits bracket the delay: 0.05 seconds before it nothing has been fired, and 0.05
        // seconds after it exactly one return has.
        k.StepGame(expected - 0.05);
        EXPECT_EQ(k.dummy().returnsFired(), before) << "not before its delay";
        k.StepGame(0.1);
        EXPECT_EQ(k.dummy().returnsFired(), before + 1);
    }
    k.room().ResetBlockingMode();
    EXPECT_NEAR(k.dummy().shootDelay, TrainingDummyController::kStartDelay, 1e-6f);
}

TEST(TrainingDummyController, TheDelayHasAFloorSoReturnsNeitherStallNorFlood) {
    Room k;
    k.RallyWithReturnsFlyingPast();
    // Set far below the floor by hand, so the first round already shows the delay being lifted to
    // the minimum.
    k.dummy().shootDelay = 0.01f;
    for (int i = 0; i < 5; ++i) {
        int before = k.dummy().returnsFired();
        k.HitDummyWith("ReflectedBullet");
        // A second hit while a return is on its way adds none.
        k.HitDummyWith("ReflectedBullet");
        k.StepGame(TrainingDummyController::kMinDelay + 0.05);
        // Exactly one more return rules out both failures: none would be a stall, two would be a
        // flood from the doubled hit.
        EXPECT_EQ(k.dummy().returnsFired(), before + 1);
        EXPECT_GE(k.dummy().shootDelay, TrainingDummyController::kMinDelay);
    }
}

TEST(TrainingDummyController, JumpsByBlockCount) {
    struct Case { int blocks; bool moves; bool frontAllowed; };
    // The cases sit on both sides of the limits: 2 blocks keep the dummy still, 3 let it jump
    // among the back spots, 9 still keep it there, and 10 open the front row.
    for (const Case& c : {Case{0, false, false}, Case{2, false, false}, Case{3, true, false}, Case{9, true, false}, Case{10, true, true},
                          Case{25, true, true}}) {
        Room k;
        k.room().AdvanceTraining();
        k.room().AdvanceTraining();
        bool sawFront = false;
        for (int i = 0; i < 40; ++i) {
            // Written again before each hit, because the rally goes on between hits and can change
            // or reset the count.
            k.room().blockCount = c.blocks;
            Vec3 before = k.DummyAt();
            k.HitDummyWith("ReflectedBullet");
            Vec3 after = k.DummyAt();
            if (!c.moves) {
                EXPECT_EQ(after, before) << c.blocks;
            } else {
                const auto& spots = c.frontAllowed ? k.room().allSpheres : k.room().dummyBackSpheres;
                // Only membership in the allowed spots is checked, not that the dummy moved.
                EXPECT_NE(std::find(spots.begin(), spots.end(), after), spots.end()) << c.blocks;
            }
            // The front row is recognised by the depth of its first spot. Forty hits give the
            // dummy ample chance to show itself there when it may.
            sawFront = sawFront || after.z == k.room().dummyFrontSpheres[0].z;
            // Waits out the pending return, since a hit that comes while one is on its way would
            // add none.
            k.StepGame(k.dummy().shootDelay + 0.05);
        }
        EXPECT_EQ(sawFront, c.frontAllowed) << c.blocks;
    }
}

TEST(TrainingRoomMode, AShotPastThePlayerEndsTheRallyOnce) {
    Room k;
    k.room().AdvanceTraining();
    k.room().AdvanceTraining();
    k.room().blockCount = 4;
    int returnsBefore = k.dummy().returnsFired();
    // Spawned on the player itself, so the contact reported below is one that could happen in
    // play.
    GameObject* shot = PoolManager::Instance(k.world)->SpawnFromPool("ReflectedBullet", k.Player().transform.position(), Quat(1, 0, 0, 0));
    ASSERT_NE(shot, nullptr);
    // The shot's own contact and the training shot's both report it, in one frame.
    for (Component* c : shot->GetComponents<Component>()) c->OnTriggerEnter(*k.Player().GetComponent<Collider>());
    EXPECT_EQ(k.world.log().CountText("ResetBlocking", LogLevel::Info), 1);
    EXPECT_EQ(k.Posts("Rally_Fail"), 1);
    // The hand-set 4 is wiped by the reset, while the longest rally stays 0 because no block was
    // counted by the room.
    EXPECT_EQ(k.room().blockCount, 0);
    EXPECT_EQ(k.room().longestRally(), 0) << "set by hand, not counted";
    k.StepGame(TrainingDummyController::kStartDelay + 0.1);
    EXPECT_EQ(k.dummy().returnsFired(), returnsBefore + 1) << "the dummy serves again, once";
}

TEST(TrainingRoomMode, LeavingInAFrozenMomentDoesNotFreezeTheMenus) {
    // The two scales are those of the blocking moment, stopped and slowed. They are set by hand,
    // which spares playing up to each.
    for (float scale : {0.0f, 0.1f}) {
        Room k;
        k.room().AdvanceTraining();
        k.Step();
        k.world.time().timeScale = scale;
        k.Tap("Menu Button");
        k.Step();
        EXPECT_EQ(k.world.scenes().ActiveSceneName(), "MainMenu");
        EXPECT_EQ(k.TimeScale(), 1.0f) << scale;
    }
}

TEST(TrainingRoomMode, TheHudShowsNoPointsRowAndTheFirstPromptSaysToLineUp) {
    Room k;
    int pointsShown = 0;
    // A row counts as shown only if it and its parents are active. The `rfind` from position 0 is
    // a test for the prefix "Win ".
    for (GameObject* go : k.world.objects())
        if (go->name.rfind("Win ", 0) == 0 && go->activeInHierarchy()) ++pointsShown;
    EXPECT_EQ(pointsShown, 0);
    EXPECT_NE(std::string_view(k.room().instructionText->text).find("LINE"), std::string_view::npos) << k.room().instructionText->text;
}

TEST(MainMenu, TrainingOpensTheTrainingRoom) {
    MatchKit k("MainMenu");
    k.Step();
    k.Tap("Training Button");
    // The room is awaited over several frames, as the tap need not load the scene at once.
    EXPECT_TRUE(StepUntilActive(k.world, "TrainingRoom"));
}

}  // namespace td::test
