// Pools: filled before the first frame, handed out in strict ring order with a
// reset each time, a warning for a tag that no pool has; hiding after a delay.
#include "battle/PoolManager.h"
#include "battle/PoolableObject.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"

#include <gtest/gtest.h>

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
