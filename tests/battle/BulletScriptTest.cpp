// Projectile contacts: a raised shield reflects without damage, otherwise the
// touched player takes the projectile's damage; other contacts let it fly on.
#include "tests/battle/BattleKit.h"

#include "battle/BulletScript.h"

#include <gtest/gtest.h>

using namespace td;
using namespace td::test;

namespace {
// A projectile of `pool` placed right on `target`, so the contact comes this frame.
GameObject* ShotAt(const char* pool, PlayerMovement* target, int owner) {
    Vec3 at = target->transform().position() + Vec3(0, 0.8f, 0);
    GameObject* shot = PoolManager::Instance(target->world())->SpawnFromPool(pool, at, Quat(1, 0, 0, 0));
    if (shot) shot->GetComponent<BulletScript>()->playerNumber = owner;
    return shot;
}
}  // namespace

TEST(BulletScript, AShotOnARaisedShieldCostsNoHealthAndComesBackOneKindStronger) {
    struct Case {
        const char* pool;
        const char* returned;
    };
    for (const Case& c : {Case{"Bullet", "MidShot"}, Case{"MediumBullet", "PowerShot"}, Case{"HeavyBullet", "ReflectedShot"},
                          Case{"ReflectedBullet", "ReflectedShot"}}) {
        BattleKit kit;
        kit.Shield(false);
        ASSERT_TRUE(kit.p2->isBlocking);
        GameObject* shot = ShotAt(c.pool, kit.p2, 1);
        ASSERT_NE(shot, nullptr);
        int before = kit.ActiveWithTag(c.returned);
        kit.Step();
        EXPECT_FLOAT_EQ(kit.h2->currentHealth, 30) << c.pool;
        EXPECT_TRUE(kit.p2->blockSuccess);
        EXPECT_EQ(kit.Posts("Play_Shield_Riccochet"), 1) << c.pool;
        EXPECT_EQ(kit.sound().posts().front().emitterName, "PlayerTwo");
        EXPECT_EQ(kit.Posts("Play_Blaster_High"), 1) << c.pool;
        // The returned shot leaves PlayerTwo's gun, owned by PlayerTwo.
        EXPECT_EQ(kit.ActiveWithTag(c.returned), before + 1) << c.pool;
        int owned = 0;
        for (GameObject* go : kit.world.objects())
            if (go->activeInHierarchy() && go->tag == c.returned && go != shot)
                if (auto* b = go->GetComponent<BulletScript>(); b && b->playerNumber == 2) ++owned;
        EXPECT_EQ(owned, 1) << c.pool;
        // The incoming shot is hidden 0.01 s later.
        kit.Step(2);
        EXPECT_FALSE(shot->activeSelf()) << c.pool;
        EXPECT_EQ(kit.world.counters().Get("reflections"), 1);
    }
}

TEST(BulletScript, ShieldAndImpactEffectsComeFromTheirPools) {
    BattleKit kit;
    auto& pools = PoolManager::Instance(kit.world)->poolDictionary;
    GameObject* nextBlock = pools.at("BlockFX").Peek();
    GameObject* nextImpact = pools.at("Impact").Peek();
    kit.Shield(false);
    ShotAt("Bullet", kit.p2, 1);
    kit.Step();
    EXPECT_TRUE(nextBlock->activeSelf());
    EXPECT_TRUE(nextImpact->activeSelf());
    EXPECT_NEAR(nextImpact->transform.position().z, kit.p2->transform().position().z, 0.5f);
}

TEST(BulletScript, AShotArrivingAfterTheShieldWindowDealsFullDamage) {
    BattleKit kit;
    kit.Shield(false);
    kit.StepSeconds(0.7);
    ASSERT_FALSE(kit.p2->isBlocking);
    GameObject* shot = ShotAt("HeavyBullet", kit.p2, 1);
    kit.Step();
    EXPECT_FLOAT_EQ(kit.h2->currentHealth, 24);
    EXPECT_EQ(kit.Posts("Play_Shield_Riccochet"), 0);
    EXPECT_EQ(kit.Posts("Play_Player_HighHit"), 1);
    // The shot and its trail are hidden.
    kit.Step(2);
    EXPECT_FALSE(shot->activeSelf());
    EXPECT_EQ(kit.world.counters().Get("hits"), 1);
}

TEST(BulletScript, AShotHurtsWhoeverItTouchesItsOwnerIncluded) {
    BattleKit kit;
    ShotAt("Bullet", kit.p1, 1);
    kit.Step();
    EXPECT_FLOAT_EQ(kit.h1->currentHealth, 28);
    // The other player is rewarded all the same (already at the cap of three).
    EXPECT_EQ(kit.p2->blockAmount, 3);
}

TEST(BulletScript, TouchingAnythingButAPlayerOrTargetLetsTheShotFlyOn) {
    BattleKit kit;
    // Straight onto a target point disc and the other projectiles: nothing happens.
    GameObject* a = PoolManager::Instance(kit.world)->SpawnFromPool("Bullet", {2, 0.8f, 0}, Quat(1, 0, 0, 0));
    GameObject* b = PoolManager::Instance(kit.world)->SpawnFromPool("Bullet", {2, 0.8f, 0}, Quat(1, 0, 0, 0));
    kit.Step(3);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(kit.world.counters().Get("hits"), 0);
}

TEST(BulletScript, AResetClearsTheOwner) {
    BattleKit kit;
    GameObject* shot = ShotAt("Bullet", kit.p2, 1);
    auto* bullet = shot->GetComponent<BulletScript>();
    bullet->playerNumber = 2;
    bullet->ResetObject();
    EXPECT_EQ(bullet->playerNumber, 0);
}
