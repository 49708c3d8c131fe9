// The world's single instances and listeners bound to their component: each world
// keeps its own, a later copy loses its claim, a destroyed one reads as none, and a
// bound listener is heard only while its owner is active and enabled.
#include "platform/core/Persistence.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

using namespace td;

namespace {

class Keeper : public Component {
public:
    int heard = 0;
    static Keeper* Instance(const World& world) { return world.services().Get<Keeper>(); }
    void Awake() override { ClaimInstance(*this); }
    void Start() override {
        if (gameObject().isDestroying()) return;
        Scenes().sceneLoaded.AddListener(*this, [this](const Scene&, LoadSceneMode) { ++heard; });
    }
};

void Boot(World& world) {
    world.log().echo = false;
    world.scenes().Register("A", [](World& w) { w.CreateObject("Keeper").AddComponent<Keeper>(); });
    world.scenes().Register("B", [](World& w) { w.CreateObject("Keeper").AddComponent<Keeper>(); });
    world.scenes().LoadSceneNow("A");
    world.Step(0.1);
}

}  // namespace

TEST(ServiceRegistry, TwoWorldsKeepTheirOwnInstances) {
    World one, two;
    Boot(one);
    Boot(two);
    Keeper* a = Keeper::Instance(one);
    Keeper* b = Keeper::Instance(two);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(&a->world(), &one);
    EXPECT_EQ(&b->world(), &two);
}

TEST(ServiceRegistry, ALaterCopyLosesTheClaimAndADestroyedInstanceReadsAsNone) {
    World world;
    Boot(world);
    Keeper* first = Keeper::Instance(world);
    world.scenes().LoadSceneNow("B");
    world.Step(0.1);
    EXPECT_EQ(Keeper::Instance(world), first);
    int keepers = 0;
    for (GameObject* go : world.objects()) keepers += go->name == "Keeper" && !go->isDestroying();
    EXPECT_EQ(keepers, 1);
    world.Destroy(first->gameObject());
    world.Step(0.1);
    EXPECT_EQ(Keeper::Instance(world), nullptr);
    // The registry keeps no stale claim: the next one to come takes it.
    world.scenes().LoadSceneNow("A");
    world.Step(0.1);
    EXPECT_NE(Keeper::Instance(world), nullptr);
}

TEST(ServiceRegistry, ABoundListenerIsHeardOnlyWhileItsOwnerIsEnabledAndGoesWithIt) {
    World world;
    Boot(world);
    Keeper& keeper = *Keeper::Instance(world);
    world.scenes().LoadSceneNow("B");
    EXPECT_EQ(keeper.heard, 1);
    keeper.SetEnabled(false);
    world.scenes().LoadSceneNow("B");
    EXPECT_EQ(keeper.heard, 1);
    keeper.SetEnabled(true);
    world.scenes().LoadSceneNow("B");
    EXPECT_EQ(keeper.heard, 2);
    keeper.gameObject().SetActive(false);
    world.scenes().LoadSceneNow("B");
    EXPECT_EQ(keeper.heard, 2);
    // Destroyed: the listener is dropped at the next notification.
    world.Destroy(keeper.gameObject());
    world.Step(0.1);
    int before = world.scenes().sceneLoaded.ListenerCount();
    world.scenes().LoadSceneNow("A");
    EXPECT_LT(world.scenes().sceneLoaded.ListenerCount(), before);
}
