// Timed routines: timing under time scales, game versus unscaled waits, ownership.
#include "platform/core/World.h"

#include <gtest/gtest.h>

using namespace td;

namespace {

class Host : public Component {
public:
    int steps = 0;
    // -1 means the wait has not ended yet; it can't be mistaken for a frame number, which counts
    // up from 0.
    int64_t resumedAtFrame = -1;
    Routine WaitGame(float s) {
        co_await WaitForSeconds(s);
        resumedAtFrame = Time().frameCount;
    }
    Routine WaitReal(float s) {
        co_await WaitForSecondsRealtime(s);
        resumedAtFrame = Time().frameCount;
    }
    // Counts one step inside StartCoroutine and one more per frame, so after n uninterrupted
    // frames steps has grown by n + 1.
    Routine Forever() {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    }
};

struct Routines : ::testing::Test {
    World world;
    Ref<Host> host;
    void SetUp() override {
        // LoadSceneNow runs this builder before it returns, so host is set by the time a test body
        // begins.
        world.scenes().Register("S", [this](World& w) { host = &w.CreateObject("Host").AddComponent<Host>(); });
        world.scenes().LoadSceneNow("S");
    }
    void Run(int frames, double dt = 0.1) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
};

}  // namespace

TEST_F(Routines, GameSecondWaitFollowsTheTimeScale) {
    struct Case {
        float scale;
        int64_t expectedFrame;  // frame of the resume, waiting 1 s at 0.1 s per frame from frame 0
    };
    // Each frame adds 0.1 s times the scale to game time: 1 / 0.1 gives frame 10, 1 / 0.05 gives
    // frame 20. Each case has its own world, so its frame count starts afresh.
    for (Case c : {Case{1.0f, 10}, Case{0.5f, 20}}) {
        World w;
        Ref<Host> h;
        w.scenes().Register("S", [&](World& ww) { h = &ww.CreateObject("H").AddComponent<Host>(); });
        w.scenes().LoadSceneNow("S");
        w.time().timeScale = c.scale;
        h->StartCoroutine(h->WaitGame(1.0f));
        // The cap of 40 frames ends the loop even if the wait never does; resumedAtFrame then
        // stays -1 and the check below fails.
        for (int i = 0; i < 40 && h->resumedAtFrame < 0; ++i) w.Step(0.1);
        EXPECT_EQ(h->resumedAtFrame, c.expectedFrame) << "time scale " << c.scale;
    }
}

TEST_F(Routines, TimeScaleZeroHoldsGameWaitsButNotUnscaledOnes) {
    world.time().timeScale = 0;
    Ref<Host> other = &world.CreateObject("Other").AddComponent<Host>();
    host->StartCoroutine(host->WaitGame(0.5f));
    other->StartCoroutine(other->WaitReal(0.5f));
    // Twenty frames are 2 s of unscaled time, four times either wait. Game time gains 0.1 * 0 per
    // frame and never gets there, while the unscaled wait ends at 0.5 / 0.1 = frame 5.
    Run(20);
    EXPECT_EQ(host->resumedAtFrame, -1);
    EXPECT_EQ(other->resumedAtFrame, 5);
}

TEST_F(Routines, FirstStepRunsInsideStart) {
    host->StartCoroutine(host->Forever());
    EXPECT_EQ(host->steps, 1);
    Run(3);
    EXPECT_EQ(host->steps, 4);
}

TEST_F(Routines, DroppedOnDeactivateAndDestroyButNotOnDisable) {
    host->StartCoroutine(host->Forever());
    host->SetEnabled(false);
    Run(2);
    EXPECT_EQ(host->steps, 3) << "disabling the component alone keeps its routines";
    host->SetEnabled(true);
    // Off and on again with no frame between: the deactivation itself drops the routine, and
    // switching the object back on does not revive it.
    host->gameObject().SetActive(false);
    host->gameObject().SetActive(true);
    Run(2);
    EXPECT_EQ(host->steps, 3) << "deactivating the object drops them";

    host->StartCoroutine(host->Forever());
    world.Destroy(host->gameObject());
    Run(1);
    EXPECT_EQ(world.liveRoutineCount(), 0u);
}

TEST_F(Routines, WaitingForAnotherRoutineAndStopping) {
    struct Chain : Component {
        std::vector<int> order;
        RoutineHandle inner;
        Routine Inner() {
            order.push_back(1);
            co_await WaitForSeconds(0.25f);
            order.push_back(2);
        }
        Routine Outer() {
            // Inner runs up to its first wait inside this call, so 1 is recorded before Outer
            // begins to wait. The handle is kept in a field so that the test can stop Inner from
            // outside.
            inner = StartCoroutine(Inner());
            co_await inner;
            order.push_back(3);
        }
    };
    auto& c = world.CreateObject("C").AddComponent<Chain>();
    c.StartCoroutine(c.Outer());
    // The inner wait of 0.25 s is still short after two frames (0.2 s) and over in the third (0.3
    // s).
    Run(3);
    EXPECT_EQ(c.order, (std::vector<int>{1, 2, 3})) << "the outer routine goes on in the frame the inner one ends";

    // Stopping the inner routine lets the waiter carry on.
    c.order.clear();
    c.StartCoroutine(c.Outer());
    // Inner has already recorded 1 and is stopped in its wait, so 2 never appears; Outer finds the
    // routine ended and records 3 within the next frame.
    c.StopCoroutine(c.inner);
    EXPECT_FALSE(c.inner.IsRunning());
    Run(1);
    EXPECT_EQ(c.order, (std::vector<int>{1, 3}));
}

TEST_F(Routines, RoutineThatDeactivatesItsOwnObjectStopsCleanly) {
    struct Self : Component {
        int after = 0;
        Routine Run() {
            co_await NextFrame();
            gameObject().SetActive(false);
            ++after;  // still runs to the next wait, then the frame is dropped
            co_await NextFrame();
            ++after;
        }
    };
    auto& s = world.CreateObject("S").AddComponent<Self>();
    s.StartCoroutine(s.Run());
    // The first resume deactivates the object and counts once; the further frames would expose a
    // routine that was resumed again, as after would then be 2.
    Run(3);
    EXPECT_EQ(s.after, 1);
    EXPECT_EQ(world.liveRoutineCount(), 0u);
}

TEST_F(Routines, WaitUntilAndStopAll) {
    struct Cond : Component {
        bool flag = false;
        bool done = false;
        Routine Run() {
            co_await WaitUntil([this] { return flag; });
            done = true;
        }
    };
    auto& c = world.CreateObject("C").AddComponent<Cond>();
    c.StartCoroutine(c.Run());
    Run(3);
    EXPECT_FALSE(c.done);
    c.flag = true;
    Run(1);
    EXPECT_TRUE(c.done);

    c.flag = false;
    c.done = false;
    c.StartCoroutine(c.Run());
    // Stopped before the flag is raised: a routine still waiting would see it and set done during
    // the two frames that follow.
    c.StopAllCoroutines();
    c.flag = true;
    Run(2);
    EXPECT_FALSE(c.done);
}

TEST_F(Routines, CannotStartOnInactiveObject) {
    host->gameObject().SetActive(false);
    // Calling Forever only makes the routine; its body first runs in StartCoroutine. The start is
    // refused here, so no step is counted and the returned handle tests false.
    RoutineHandle h = host->StartCoroutine(host->Forever());
    EXPECT_FALSE(h);
    EXPECT_EQ(host->steps, 0);
    EXPECT_EQ(world.log().Count(LogLevel::Warning), 1);
}

namespace {
// A routine that is no component's method belongs to whoever starts it.
Routine CountFrames(int& frames) {
    // The counter is held by reference, so the caller's variable must outlive the routine's last
    // resume.
    for (;;) {
        ++frames;
        co_await NextFrame();
    }
}
}  // namespace

TEST_F(Routines, AComponentsMethodRunsOnThatComponentAndOtherRoutinesOnTheStarter) {
    GameObject& other = world.CreateObject("Other");
    Host& caller = other.AddComponent<Host>();
    int frames = 0;
    host->StartCoroutine(host->Forever());
    caller.StartCoroutine(CountFrames(frames));
    Run(2);
    ASSERT_EQ(host->steps, 3);
    ASSERT_EQ(frames, 3);
    // The free routine dies with its starter's object; the method with its own.
    other.SetActive(false);
    Run(2);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(host->steps, 5);
}

#ifdef NDEBUG
TEST_F(Routines, AMethodStartedOnAnotherComponentStillRunsOnItsOwn) {
    GameObject& other = world.CreateObject("Other");
    Host& caller = other.AddComponent<Host>();
    caller.StartCoroutine(host->Forever());
    Run(1);
    // The caller's object goes; the routine, being the host's, goes on.
    world.Destroy(other);
    Run(2);
    // One step at the start, one in the frame before the destroy and two after it make 4.
    EXPECT_EQ(host->steps, 4);
    host->gameObject().SetActive(false);
    Run(1);
    EXPECT_EQ(host->steps, 4);
}
#else
TEST_F(Routines, AMethodStartedOnAnotherComponentStopsDebugBuildsWithHowToWriteIt) {
    GameObject& other = world.CreateObject("Other");
    Host& caller = other.AddComponent<Host>();
    // EXPECT_DEATH runs the statement in a child process and matches its error output against a
    // regular expression, hence the escaped parentheses.
    EXPECT_DEATH(caller.StartCoroutine(host->Forever()), "start it on its own component, as other->StartCoroutine\\(other->Method\\(\\)\\)");
}
#endif
