// The frame order and lifecycle that the game's "one frame later" rules rely on.
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace td;

namespace {

std::vector<std::string>* gTrace = nullptr;
void Trace(const std::string& s) { gTrace->push_back(s); }

class Recorder : public Component {
public:
    std::string id = "r";
    void Awake() override { Trace(id + ".Awake"); }
    void OnEnable() override { Trace(id + ".OnEnable"); }
    void Start() override { Trace(id + ".Start"); }
    void Update() override { Trace(id + ".Update"); }
    void LateUpdate() override { Trace(id + ".LateUpdate"); }
    void OnDisable() override { Trace(id + ".OnDisable"); }
    void OnDestroy() override { Trace(id + ".OnDestroy"); }
};

// Starts a routine in Update that logs each resume point.
class Waiter : public Component {
public:
    bool started = false;
    void Update() override {
        if (started) return;
        started = true;
        StartCoroutine(Run());
    }
    Routine Run() {
        Trace("routine.first");
        co_await NextFrame();
        Trace("routine.nextFrame");
        co_await EndOfFrame();
        Trace("routine.endOfFrame");
    }
};

struct FrameOrder : ::testing::Test {
    std::vector<std::string> trace;
    World world;
    void SetUp() override { gTrace = &trace; }
    void TearDown() override { gTrace = nullptr; }
    // Builds a scene named `name` with the given builder and loads it now.
    void Load(const char* name, SceneBuilder b) {
        world.scenes().Register(name, std::move(b));
        world.scenes().LoadSceneNow(name);
    }
};

}  // namespace

TEST_F(FrameOrder, BuildWakesAfterFieldsAreSetThenStartsBeforeFirstUpdate) {
    Load("S", [](World& w) {
        auto& a = w.CreateObject("A").AddComponent<Recorder>();
        a.id = "a";  // set after AddComponent: Awake must already see it
        w.CreateObject("B").AddComponent<Recorder>().id = "b";
    });
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    trace.clear();
    world.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(FrameOrder, ObjectMadeDuringAFrameFirstUpdatesOnTheNext) {
    struct Spawner : Component {
        void Update() override {
            Prefab late{"late", [](GameObject& root) { root.AddComponent<Recorder>().id = "late"; }};
            if (Time().frameCount == 1) Instantiate(late, Vec3(0), Quat(1, 0, 0, 0));
        }
    };
    Load("S", [](World& w) { w.CreateObject("S").AddComponent<Spawner>(); });
    world.Step(0.1);
    // Awake and OnEnable at once (after the prefab's fields are set), Start and Update next frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    trace.clear();
    world.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(FrameOrder, RoutinesResumeAfterUpdateAndAtEndOfFrame) {
    Load("S", [](World& w) {
        w.CreateObject("W").AddComponent<Waiter>();
        w.CreateObject("R").AddComponent<Recorder>();
    });
    trace.clear();
    world.Step(0.1);
    // The first step runs inside StartCoroutine, during Update.
    EXPECT_EQ(trace, (std::vector<std::string>{"r.Start", "routine.first", "r.Update", "r.LateUpdate"}));
    trace.clear();
    world.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"r.Update", "routine.nextFrame", "r.LateUpdate", "routine.endOfFrame"}));
}

TEST_F(FrameOrder, DestroyTakesEffectAtEndOfFrame) {
    struct Killer : Component {
        Ref<GameObject> target;
        void Update() override {
            if (target) {
                Destroy(*target);
                EXPECT_TRUE(target) << "a destroyed object stays until the end of the frame";
            }
        }
    };
    Ref<GameObject> victim;
    Load("S", [&](World& w) {
        w.CreateObject("K").AddComponent<Killer>();
        auto& v = w.CreateObject("V");
        v.AddComponent<Recorder>().id = "v";
        victim = &v;
    });
    world.FindObjectOfType<Killer>()->target = victim;
    world.Step(0.1);
    EXPECT_FALSE(victim);
    EXPECT_EQ(trace.back(), "v.OnDestroy");
    EXPECT_EQ(world.Find("V"), nullptr);
}

TEST_F(FrameOrder, DeactivationRunsOnDisableAndActivationWakesLateAwake) {
    Ref<GameObject> parent;
    Load("S", [&](World& w) {
        auto& p = w.CreateObject("P");
        auto& child = w.CreateObject("C", &p.transform);
        child.AddComponent<Recorder>().id = "c";
        p.SetActive(false);  // made inactive during the build: no Awake yet
        parent = &p;
    });
    EXPECT_TRUE(trace.empty());
    parent->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(trace.back(), "c.OnDisable");
    EXPECT_FALSE(world.Find("C"));
}

TEST_F(FrameOrder, DisabledComponentGetsNoUpdateAndStartsWhenFirstEnabled) {
    Ref<Recorder> r;
    Load("S", [&](World& w) {
        auto& rec = w.CreateObject("R").AddComponent<Recorder>();
        rec.SetEnabled(false);
        r = &rec;
    });
    world.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake"}));
    trace.clear();
    r->SetEnabled(true);
    world.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(FrameOrder, ApplicationFocusReachesActiveComponents) {
    struct Focus : Component {
        std::vector<bool> seen;
        void OnApplicationFocus(bool f) override { seen.push_back(f); }
    };
    Load("S", [](World& w) { w.CreateObject("F").AddComponent<Focus>(); });
    world.NotifyApplicationFocus(false);
    world.NotifyApplicationFocus(true);
    EXPECT_EQ(world.FindObjectOfType<Focus>()->seen, (std::vector<bool>{false, true}));
}

// What a pass meets when components are switched on and off during it: the walk
// takes each as it stands when its turn comes.
TEST_F(FrameOrder, SwitchingDuringAPassFollowsCreationOrder) {
    // On its Update, switches other objects' activity.
    struct Switcher : Component {
        std::vector<std::pair<GameObject*, bool>> moves;
        void Update() override {
            Trace("switch.Update");
            for (auto [go, on] : moves) go->SetActive(on);
            moves.clear();
        }
    };
    Switcher* switcher = nullptr;
    GameObject *before = nullptr, *after = nullptr, *doomed = nullptr;
    Load("S", [&](World& w) {
        before = &w.CreateObject("Before");
        before->AddComponent<Recorder>().id = "before";
        switcher = &w.CreateObject("Switch").AddComponent<Switcher>();
        after = &w.CreateObject("After");
        after->AddComponent<Recorder>().id = "after";
        doomed = &w.CreateObject("Doomed");
        doomed->AddComponent<Recorder>().id = "doomed";
    });
    world.Step(0.1);  // everything started
    before->SetActive(false);
    after->SetActive(false);
    trace.clear();

    // Behind the walk: waits for the next frame's Update but meets this LateUpdate;
    // ahead of it: updated this frame; switched off ahead of it: not met.
    switcher->moves = {{before, true}, {after, true}, {doomed, false}};
    world.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"switch.Update", "before.OnEnable", "after.OnEnable", "doomed.OnDisable",
                                               "after.Update", "before.LateUpdate", "after.LateUpdate"}));
}

// A component with no Update (or LateUpdate) of its own still gets the other.
TEST_F(FrameOrder, AComponentWithoutAnUpdateStillGetsItsLateUpdate) {
    struct LateOnly : Component {
        void LateUpdate() override { Trace("late.LateUpdate"); }
    };
    struct UpdateOnly : Component {
        void Update() override { Trace("update.Update"); }
    };
    Load("S", [](World& w) {
        w.CreateObject("L").AddComponent<LateOnly>();
        w.CreateObject("U").AddComponent<UpdateOnly>();
    });
    for (int i = 0; i < 3; ++i) world.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"update.Update", "late.LateUpdate", "update.Update", "late.LateUpdate",
                                               "update.Update", "late.LateUpdate"}));
}

// Thousands of pooled objects toggled at random, destroyed and made mid-game: each
// frame's passes meet exactly the enabled components of active objects, in order.
TEST_F(FrameOrder, PassesMeetExactlyWhatIsRunningThroughChurn) {
    struct Counted : Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    std::vector<Ref<Counted>> all;
    Load("S", [&](World& w) {
        for (int i = 0; i < 600; ++i) all.push_back(&w.CreateObject("P" + std::to_string(i)).AddComponent<Counted>());
    });
    RandomSource random(5);
    std::vector<int> expected(all.size() * 2, 0);
    for (int frame = 0; frame < 200; ++frame) {
        // Between frames: switch some off and on, disable some, destroy and make a few.
        for (int k = 0; k < 40; ++k) {
            size_t i = static_cast<size_t>(random.Range(0, static_cast<int>(all.size())));
            if (!all[i]) continue;
            int what = random.Range(0, 10);
            if (what < 5) all[i]->gameObject().SetActive(!all[i]->gameObject().activeSelf());
            else if (what < 9) all[i]->SetEnabled(!all[i]->enabled());
            else world.Destroy(all[i]->gameObject());
        }
        if (frame % 20 == 0) all.push_back(&world.CreateObject("Late").AddComponent<Counted>());
        world.Step(0.1);  // destroys happen at its end: what was destroyed still updates this frame
        for (size_t i = 0; i < all.size(); ++i) {
            Counted* c = all[i].get();
            if (c && c->enabled() && c->gameObject().activeInHierarchy() && !c->gameObject().isDestroying()) ++expected[i];
        }
    }
    for (size_t i = 0; i < all.size(); ++i) {
        if (Counted* c = all[i].get()) {
            EXPECT_EQ(c->updates, expected[i]) << "component " << i;
        }
    }
}
