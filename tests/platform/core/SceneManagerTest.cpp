// Scene loads of every kind, the scene-loaded notification, persistent objects.
#include "platform/core/World.h"

#include <gtest/gtest.h>

using namespace td;

namespace {

// A single-instance object of the kind the game keeps across scenes.
class Keeper : public Component {
public:
    // Static, so shared by every World in the process, unlike the objects it refers to; the
    // fixture clears it before each test.
    static Ref<Keeper> Instance;
    int value = 0;
    // The first copy to wake claims Instance and leaves its scene's lifetime. A later copy must
    // return before the claim, or it would replace the survivor and then be destroyed itself.
    void Awake() override {
        if (Instance) {
            Destroy(gameObject());
            return;
        }
        Instance = this;
        world().DontDestroyOnLoad(gameObject());
    }
};
Ref<Keeper> Keeper::Instance;

struct Scenes : ::testing::Test {
    World world;
    std::vector<std::pair<std::string, LoadSceneMode>> loads;
    void SetUp() override {
        Keeper::Instance = nullptr;
        for (const char* name : {"A", "B", "Loading"}) {
            // The pointer is captured by value and points to a string literal, so it is still
            // valid when the builder runs long after this loop.
            world.scenes().Register(name, [name](World& w) {
                w.CreateObject(std::string(name) + " thing");
                w.CreateObject("Keeper").AddComponent<Keeper>();
            });
        }
        // Records each load in order, whatever its kind, so a test can check both how many
        // notifications came and with which mode.
        world.scenes().sceneLoaded.AddListener([this](const Scene& s, LoadSceneMode m) { loads.push_back({s.name, m}); });
    }
    // Counts whatever world.objects() lists, with no check for objects that are inactive or about
    // to be destroyed.
    int CountNamed(const std::string& n) {
        int c = 0;
        for (GameObject* go : world.objects()) c += go->name == n;
        return c;
    }
};

}  // namespace

TEST_F(Scenes, SingleLoadReplacesTheSceneAtEndOfFrame) {
    world.scenes().LoadSceneNow("A");
    world.scenes().LoadScene("B");
    EXPECT_TRUE(world.Find("A thing")) << "a load waits for the end of the frame";
    world.Step(0.1);
    EXPECT_FALSE(world.Find("A thing"));
    EXPECT_TRUE(world.Find("B thing"));
    EXPECT_EQ(world.scenes().ActiveSceneName(), "B");
    ASSERT_EQ(loads.size(), 2u);
    // Entry 0 is the immediate load of A, entry 1 the deferred load of B.
    EXPECT_EQ(loads[1], std::make_pair(std::string("B"), LoadSceneMode::Single));
}

TEST_F(Scenes, PersistentObjectSurvivesAndASecondCopyRemovesItself) {
    world.scenes().LoadSceneNow("A");
    // A mark that a fresh copy, whose value starts at 0, would not carry: it shows that the first
    // Keeper is the one left.
    Keeper::Instance->value = 42;
    world.scenes().LoadScene("B");
    world.Step(0.1);  // B loads; its Keeper destroys itself at the end of the next frame
    world.Step(0.1);
    EXPECT_EQ(CountNamed("Keeper"), 1);
    ASSERT_TRUE(Keeper::Instance);
    EXPECT_EQ(Keeper::Instance->value, 42);
}

TEST_F(Scenes, AdditiveLoadKeepsTheActiveSceneAndUnloadRemovesIt) {
    world.scenes().LoadSceneNow("A");
    world.scenes().LoadScene("Loading", LoadSceneMode::Additive);
    world.Step(0.1);
    EXPECT_TRUE(world.Find("A thing"));
    EXPECT_TRUE(world.Find("Loading thing"));
    EXPECT_EQ(world.scenes().ActiveSceneName(), "A");
    EXPECT_EQ(loads.back(), std::make_pair(std::string("Loading"), LoadSceneMode::Additive));
    world.scenes().UnloadScene("Loading");
    world.Step(0.1);
    EXPECT_FALSE(world.Find("Loading thing"));
    EXPECT_TRUE(world.Find("A thing"));
}

TEST_F(Scenes, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    world.scenes().LoadSceneNow("A");
    auto op = world.scenes().LoadSceneAsync("B");
    // Cleared before the first step, so that no frame can finish the load while activation is
    // still allowed.
    op->allowSceneActivation = false;
    // Several frames rather than one, to show that the load stays held: progress stops at 0.9 and
    // scene A remains in place.
    for (int i = 0; i < 5; ++i) world.Step(0.1);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(world.Find("A thing"));
    op->allowSceneActivation = true;
    // One frame is enough once activation is allowed: B replaces A, and the operation, still held
    // here, reads as done.
    world.Step(0.1);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(world.Find("B thing"));
    EXPECT_FALSE(world.Find("A thing"));
    EXPECT_EQ(loads.back(), std::make_pair(std::string("B"), LoadSceneMode::Single));
}

TEST_F(Scenes, UnknownSceneLogsAnErrorAndLoadsNothing) {
    world.scenes().LoadSceneNow("A");
    world.scenes().LoadScene("Nowhere");
    world.Step(0.1);
    EXPECT_EQ(world.scenes().ActiveSceneName(), "A");
    EXPECT_EQ(world.log().Count(LogLevel::Error), 1);
}

TEST_F(Scenes, NotificationComesAfterTheNewObjectsWoke) {
    bool seenAwake = false;
    world.scenes().sceneLoaded.AddListener([&](const Scene&, LoadSceneMode) {
        // SetUp cleared Instance, so a non-null value here can only come from a Keeper that woke
        // during this load. The listener runs before LoadSceneNow returns.
        seenAwake = Keeper::Instance.get() != nullptr;
    });
    world.scenes().LoadSceneNow("A");
    EXPECT_TRUE(seenAwake);
}

TEST(Tags, ReturnedInCreationOrderActiveOnly) {
    World world;
    for (const char* n : {"t1", "x", "t2", "t3"}) {
        auto& go = world.CreateObject(n);
        if (n[0] == 't') go.tag = "Target";
    }
    // Looked up while still active, since Find does not return inactive objects. That leaves t1
    // and t3: x has no tag and t2 is off.
    world.Find("t2")->SetActive(false);
    std::vector<std::string> names;
    for (auto* go : world.FindGameObjectsWithTag("Target")) names.push_back(go->name);
    EXPECT_EQ(names, (std::vector<std::string>{"t1", "t3"}));
}

// The chain is root, mid, leaf with the Marker on mid, so one search goes down from root and the
// other up from leaf. Once mid is off, the searches from root and through the world find it only
// when passed true.
TEST(Queries, ByTypeInChildrenAndParents) {
    struct Marker : Component {};
    World world;
    auto& root = world.CreateObject("root");
    auto& mid = world.CreateObject("mid", &root.transform);
    auto& leaf = world.CreateObject("leaf", &mid.transform);
    auto& m = mid.AddComponent<Marker>();
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &m);
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &m);
    mid.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &m);
    EXPECT_EQ(world.FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Marker>(true), &m);
}

TEST(Transforms, WorldPoseThroughParents) {
    World world;
    auto& parent = world.CreateObject("p");
    parent.transform.localPosition = {1, 0, 0};
    parent.transform.SetEulerAngles({0, 90, 0});
    auto& child = world.CreateObject("c", &parent.transform);
    child.transform.localPosition = {0, 0, 2};
    // Yaw 90 turns the child's local (0, 0, 2) into (2, 0, 0); adding the parent's (1, 0, 0) gives
    // x = 3 and z = 0.
    Vec3 p = child.transform.position();
    EXPECT_NEAR(p.x, 3, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // Facing: yaw 180 turns forward to -z.
    parent.transform.SetEulerAngles({0, 180, 0});
    EXPECT_NEAR(parent.transform.forward().z, -1, 1e-5);
    Vec3 e = parent.transform.eulerAngles();
    EXPECT_NEAR(e.y, 180, 1e-3);
    // Re-parenting keeps the world position.
    child.transform.SetParent(nullptr);
    // With the parent now at yaw 180, the child's offset is (0, 0, -2), so its world position is
    // (1, 0, -2), and that must remain after it leaves the parent.
    EXPECT_NEAR(child.transform.position().x, 1, 1e-4);
    EXPECT_NEAR(child.transform.position().z, -2, 1e-4);
}

TEST(SceneUnload, DestroysAskedForWhileASceneGoesAreSafe) {
    // OnDestroy of an object in the old scene destroys a sibling that goes with
    // the scene anyway: nothing may be freed twice or touched after it is gone.
    struct Cleaner : Component {
        Ref<GameObject> other;
        void OnDestroy() override {
            if (other) Destroy(*other);
        }
    };
    World world;
    world.scenes().Register("Old", [](World& w) {
        // Both objects are made before either component, so each Cleaner can point at the other.
        // With the references mutual, the test does not depend on which object is destroyed first.
        auto& a = w.CreateObject("a");
        auto& b = w.CreateObject("b");
        a.AddComponent<Cleaner>().other = &b;
        b.AddComponent<Cleaner>().other = &a;
    });
    world.scenes().Register("New", [](World& w) { w.CreateObject("n"); });
    world.scenes().LoadSceneNow("Old");
    world.scenes().LoadScene("New");
    world.Step(0.1);
    // A second frame lets destroys requested during the scene change reach a frame end of their
    // own; only n may be left after it.
    world.Step(0.1);
    EXPECT_EQ(world.objectCount(), 1u);
    EXPECT_TRUE(world.Find("n"));
}
