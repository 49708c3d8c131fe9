// Pools: filled before the first frame, handed out in strict ring order with a
// reset each time, a warning for a tag that no pool has; hiding after a delay.
#include "battle/PoolManager.h"
#include "battle/PoolableObject.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace td;

namespace {

struct Built {
    World world;
    PoolManager* pools = nullptr;
    Built() {
        world.log().echo = false;
        world.scenes().Register("Pools", [](World& w) {
            auto& pm = w.CreateObject("Pool Manager").AddComponent<PoolManager>();
            pm.pools.push_back({"Spark", Prefab{"Spark", [](GameObject& root) {
                                                   root.AddComponent<PoolableObject>();
                                                   root.AddComponent<ParticleSystem>();
                                               }},
                                3});
        });
        world.scenes().LoadSceneNow("Pools");
        world.Step(1.0 / 60);
        pools = PoolManager::Instance(world);
    }
};

}  // namespace

TEST(PoolManager, FillsEachPoolInactiveBeforeTheFirstFrame) {
    Built b;
    ASSERT_NE(b.pools, nullptr);
    auto it = b.pools->poolDictionary.find("Spark");
    ASSERT_NE(it, b.pools->poolDictionary.end());
    EXPECT_EQ(it->second.size(), 3u);
    int inactive = 0;
    for (GameObject* go : b.world.objects()) inactive += go->name == "Spark" && !go->activeSelf();
    EXPECT_EQ(inactive, 3);
}

TEST(PoolManager, TheFourthSpawnOfAPoolOfThreeReturnsTheFirstAgainResetEvenInFlight) {
    Built b;
    GameObject* first = b.pools->SpawnFromPool("Spark", {1, 0, 0}, Quat(1, 0, 0, 0));
    GameObject* second = b.pools->SpawnFromPool("Spark", {2, 0, 0}, Quat(1, 0, 0, 0));
    GameObject* third = b.pools->SpawnFromPool("Spark", {3, 0, 0}, Quat(1, 0, 0, 0));
    ASSERT_TRUE(first && second && third);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    auto* ps = first->GetComponent<ParticleSystem>();
    uint32_t playsBefore = ps->playSerial(), clearsBefore = ps->clearSerial();
    // The first is still in use (active) when the ring comes back to it.
    GameObject* fourth = b.pools->SpawnFromPool("Spark", {4, 5, 6}, EulerToQuat({0, 180, 0}));
    EXPECT_EQ(fourth, first);
    EXPECT_TRUE(fourth->activeSelf());
    EXPECT_FLOAT_EQ(fourth->transform.position().y, 5);
    EXPECT_NEAR(fourth->transform.eulerAngles().y, 180, 0.01);
    // Reset: its effect stopped, cleared and played again.
    EXPECT_GT(ps->playSerial(), playsBefore);
    EXPECT_GT(ps->clearSerial(), clearsBefore);
    EXPECT_EQ(b.pools->SpawnFromPool("Spark", Vec3(0), Quat(1, 0, 0, 0)), second);
    // Nothing new was made.
    int sparks = 0;
    for (GameObject* go : b.world.objects()) sparks += go->name == "Spark";
    EXPECT_EQ(sparks, 3);
}

TEST(PoolManager, AnUnknownTagWarnsWithTheTagAndGivesNothing) {
    Built b;
    EXPECT_EQ(b.pools->SpawnFromPool("Confetti", Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(b.world.log().Has("Pool with tag Confetti doesn't exist.", LogLevel::Warning));
}

TEST(PoolManager, DeactivateAfterDelayLogsTheNameAndWaitsUnscaledSeconds) {
    Built b;
    GameObject* spark = b.pools->SpawnFromPool("Spark", Vec3(0), Quat(1, 0, 0, 0));
    b.world.time().timeScale = 0.5f;
    b.pools->StartCoroutine(b.pools->DeactivateAfterDelay(spark, 0.5f));
    EXPECT_TRUE(b.world.log().Has("Spark", LogLevel::Info));
    // 0.5 real seconds even in slow motion.
    for (int i = 0; i < 28; ++i) b.world.Step(1.0 / 60);
    EXPECT_TRUE(spark->activeSelf());
    for (int i = 0; i < 4; ++i) b.world.Step(1.0 / 60);
    EXPECT_FALSE(spark->activeSelf());
}

TEST(PoolManager, AnObjectHandedOutAgainIsNotHiddenByItsEarlierUse) {
    Built b;
    GameObject* spark = b.pools->SpawnFromPool("Spark", Vec3(0), Quat(1, 0, 0, 0));
    EXPECT_EQ(b.pools->HandOutCount(*spark), 1u);
    b.pools->StartCoroutine(b.pools->DeactivateAfterDelay(spark, 0.5f));
    for (int i = 0; i < 18; ++i) b.world.Step(1.0 / 60);
    // The ring comes round to it while its first hiding is still due.
    b.pools->SpawnFromPool("Spark", Vec3(0), Quat(1, 0, 0, 0));
    b.pools->SpawnFromPool("Spark", Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_EQ(b.pools->SpawnFromPool("Spark", Vec3(0), Quat(1, 0, 0, 0)), spark);
    EXPECT_EQ(b.pools->HandOutCount(*spark), 2u);
    b.pools->StartCoroutine(b.pools->DeactivateAfterDelay(spark, 0.5f));
    for (int i = 0; i < 18; ++i) b.world.Step(1.0 / 60);
    EXPECT_TRUE(spark->activeSelf()) << "the first use's hiding took the second use away";
    for (int i = 0; i < 14; ++i) b.world.Step(1.0 / 60);
    EXPECT_FALSE(spark->activeSelf());
}

TEST(PoolManager, ObjectsDestroyedOutrightAreSkippedNotReplaced) {
    Built b;
    GameObject* first = b.pools->SpawnFromPool("Spark", Vec3(0), Quat(1, 0, 0, 0));
    GameObject* second = b.pools->SpawnFromPool("Spark", Vec3(0), Quat(1, 0, 0, 0));
    GameObject* third = b.pools->SpawnFromPool("Spark", Vec3(0), Quat(1, 0, 0, 0));
    b.world.Destroy(*first);
    b.world.Step(1.0 / 60);
    EXPECT_EQ(b.pools->SpawnFromPool("Spark", Vec3(0), Quat(1, 0, 0, 0)), second);
    EXPECT_EQ(b.pools->SpawnFromPool("Spark", Vec3(0), Quat(1, 0, 0, 0)), third);
    EXPECT_EQ(b.pools->SpawnFromPool("Spark", Vec3(0), Quat(1, 0, 0, 0)), second);
}

// The ring a pool hands its objects out from keeps their order when it grows: while
// it is first filled (in order) and once it has turned (its front past the start).
TEST(PoolManager, ARingThatGrowsKeepsItsOrder) {
    World world;
    std::vector<GameObject*> made;
    for (int i = 0; i < 6; ++i) made.push_back(&world.CreateObject("Object " + std::to_string(i)));
    for (int turned : {0, 2}) {
        SCOPED_TRACE("turned by " + std::to_string(turned));
        PoolManager::Queue ring;
        for (int i = 0; i < 3; ++i) ring.Enqueue(made[static_cast<size_t>(i)]);
        // Handed out and back: the front moves on, the order goes round.
        std::vector<GameObject*> expected = {made[0], made[1], made[2]};
        for (int k = 0; k < turned; ++k) {
            Ref<GameObject> out = ring.Dequeue();
            ring.Enqueue(out);
            std::rotate(expected.begin(), expected.begin() + 1, expected.end());
        }
        // Full, it takes three more.
        for (int i = 3; i < 6; ++i) {
            ring.Enqueue(made[static_cast<size_t>(i)]);
            expected.push_back(made[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(ring.size(), 6u);
        for (GameObject* want : expected) {
            ASSERT_EQ(ring.Peek(), want);
            EXPECT_EQ(ring.Dequeue().get(), want);
        }
        EXPECT_EQ(ring.Dequeue().get(), nullptr) << "an empty ring gives nothing";
    }
}
