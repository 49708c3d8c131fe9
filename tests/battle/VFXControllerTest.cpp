// Charge effects growing on the gun, the aura, firing sounds, shot speeds and flight,
// reflections one kind stronger, and a missing pool.
#include "tests/battle/BattleKit.h"

#include "battle/BulletScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace td;
using namespace td::test;

namespace {
std::vector<std::string> ChargeEffectNames(BattleKit& kit) {
    std::vector<std::string> names;
    for (GameObject* go : kit.world.objects())
        if (go->activeInHierarchy() && go->tag == "P1ChargeEffect") names.push_back(go->name);
    return names;
}
}  // namespace

TEST(VFXController, ChargeLevelsFollowTheThresholds) {
    struct Case {
        float t;
        int level;
    };
    for (const Case& c : {Case{0, -1}, Case{0.0099f, -1}, Case{0.01f, 0}, Case{0.99f, 0}, Case{1, 1}, Case{2.49f, 1},
                          Case{2.5f, 2}, Case{3.99f, 2}, Case{4, 3}, Case{20, 3}})
        EXPECT_EQ(VFXController::ChargeLevel(c.t), c.level) << c.t;
}

TEST(VFXController, AFiveSecondChargeGrowsBasicLightHeavyThenBasicAgainWithTheAura) {
    BattleKit kit;
    int id = kit.nextId++;
    kit.world.touches().Down(id, kit.Low());
    int vibrations = kit.world.input().vibrationCount();
    std::vector<std::pair<double, size_t>> growth;
    size_t seen = 0;
    while (!kit.p1->isCharging) kit.Step();
    while (kit.p1->chargeTime < 5) {
        kit.Step();
        auto names = ChargeEffectNames(kit);
        if (names.size() != seen) {
            seen = names.size();
            growth.push_back({kit.p1->chargeTime, seen});
        }
    }
    auto names = ChargeEffectNames(kit);
    ASSERT_EQ(names, (std::vector<std::string>{"Charge Effect 0", "Charge Effect 1", "Charge Effect 2", "Charge Effect 0"}));
    ASSERT_EQ(growth.size(), 4u);
    EXPECT_NEAR(growth[0].first, 0.1, 0.03);
    EXPECT_NEAR(growth[1].first, 1.0, 0.03);
    EXPECT_NEAR(growth[2].first, 2.5, 0.03);
    EXPECT_NEAR(growth[3].first, 4.0, 0.03);
    // They sit on the barrel end.
    GameObject* barrel = kit.p1->vFXController->playerOneVFX.barrelEnd.get();
    for (GameObject* go : kit.world.objects()) {
        if (go->tag == "P1ChargeEffect") {
            EXPECT_EQ(go->transform.parent(), &barrel->transform);
        }
    }
    // One aura, around the player, with one vibration.
    EXPECT_EQ(kit.ActiveWithTag("PlayerOneChargeAura"), 1);
    EXPECT_EQ(kit.world.input().vibrationCount() - vibrations, 1);
    EXPECT_EQ(kit.p1->vFXController->playerOneVFX.playerEmptyCharge->transform.parent(), &kit.p1->transform());
    // All gone at release; the next charge may spawn the aura again.
    kit.world.touches().Up(id, kit.Low());
    kit.Step();
    EXPECT_TRUE(ChargeEffectNames(kit).empty());
    EXPECT_FALSE(kit.p1->vFXController->playerChargeStarted);
}

TEST(VFXController, AHalfSecondReleasePlaysTheLowBlasterTwiceAndFiresOneBasicShot) {
    BattleKit kit;
    kit.Hold(kit.Low(), kit.p1->holdToFire + 0.5 + 2 * kDt);
    kit.Step();
    EXPECT_EQ(kit.Posts("Play_Blaster_Low"), 2);
    EXPECT_EQ(kit.ActiveWithTag("BasicShot"), 1);
    // The body plays the charge-shot recoil.
    const auto& fired = kit.p1->animator->firedTriggers();
    EXPECT_NE(std::find(fired.begin(), fired.end(), "ChargeShot"), fired.end());
}

TEST(VFXController, ShotsFlyAlongTheShootersFacingAtTheirKindsSpeedForTwoSeconds) {
    struct Case {
        ChargedShot shot;
        const char* tag;
        float speed;
    };
    for (const Case& c : {Case{ChargedShot::Released(0.5f), "BasicShot", 4}, Case{ChargedShot::Released(1.5f), "MidShot", 6.5f},
                          Case{ChargedShot::Released(3), "PowerShot", 9}, Case{ChargedShot::Banked(), "PowerShot", 9}}) {
        BattleKit kit;
        // PlayerTwo faces -z: its shots fly toward PlayerOne.
        kit.p2->ShootChargedShot(c.shot);
        GameObject* shot = kit.FirstActiveWithTag(c.tag);
        ASSERT_NE(shot, nullptr) << c.tag << (c.shot.banked ? " banked" : "");
        // Out of PlayerOne's way, so nothing stops it.
        kit.p1->transform().SetPosition({2, 0, -3.5f});
        Vec3 start = shot->transform.position();
        kit.StepSeconds(1);
        Vec3 moved = shot->transform.position() - start;
        EXPECT_NEAR(moved.z, -c.speed, c.speed * 0.04f) << c.tag << (c.shot.banked ? " banked" : "");
        EXPECT_NEAR(moved.x, 0, 1e-4) << c.tag << (c.shot.banked ? " banked" : "");
        // Two seconds of flight, then hidden half a second later.
        kit.StepSeconds(1.2);
        Vec3 end = shot->transform.position() - start;
        EXPECT_NEAR(end.z, -2 * c.speed, c.speed * 0.04f) << c.tag << (c.shot.banked ? " banked" : "");
        EXPECT_TRUE(shot->activeSelf());
        kit.StepSeconds(0.4);
        EXPECT_FALSE(shot->activeSelf()) << c.tag << (c.shot.banked ? " banked" : "");
    }
}

TEST(VFXController, AReflectionReturnsOneKindStrongerAtThatKindsSpeed) {
    struct Case {
        const char* type;
        const char* tag;
        float speed;
    };
    for (const Case& c : {Case{"Light", "MidShot", 6.5f}, Case{"Medium", "PowerShot", 9}, Case{"Large", "ReflectedShot", 7},
                          Case{"Max", "ReflectedShot", 7}}) {
        BattleKit kit;
        VFXController* vfx = kit.p2->vFXController.get();
        vfx->StartCoroutine(vfx->FireReflectedShot(vfx->playerTwoVFX, c.type));
        GameObject* shot = kit.FirstActiveWithTag(c.tag);
        ASSERT_NE(shot, nullptr) << c.type;
        EXPECT_EQ(shot->GetComponent<BulletScript>()->playerNumber, 2);
        EXPECT_EQ(kit.Posts("Play_Blaster_High"), 1);
        kit.p1->transform().SetPosition({2, 0, -3.5f});
        Vec3 start = shot->transform.position();
        kit.StepSeconds(0.5);
        EXPECT_NEAR((shot->transform.position() - start).z, -c.speed * 0.5f, c.speed * 0.03f) << c.type;
    }
    // Anything else fires nothing.
    BattleKit kit;
    VFXController* vfx = kit.p2->vFXController.get();
    vfx->StartCoroutine(vfx->FireReflectedShot(vfx->playerTwoVFX, "Wobbly"));
    EXPECT_EQ(kit.world.counters().Get("shotsFired"), 0);
}

// A reflected shot's speed is chosen again each frame from its projectile's hit
// class: a class changed in flight changes the speed; one that names no kind flies basic.
TEST(VFXController, AReflectedShotsSpeedFollowsItsHitClassInFlight) {
    BattleKit kit;
    VFXController* vfx = kit.p2->vFXController.get();
    vfx->StartCoroutine(vfx->FireReflectedShot(vfx->playerTwoVFX, "Light"));
    GameObject* shot = kit.FirstActiveWithTag("MidShot");
    ASSERT_NE(shot, nullptr);
    auto* bullet = shot->GetComponent<BulletScript>();
    kit.p1->transform().SetPosition({2, 0, -3.5f});
    struct Leg {
        const char* type;
        float speed;
    };
    for (const Leg& leg : {Leg{"Medium", vfx->chargedLightSpeed}, Leg{"Max", vfx->reflectedBulletSpeed}, Leg{"Wobbly", vfx->bulletSpeed},
                           Leg{"Large", vfx->chargedHeavySpeed}}) {
        bullet->bulletType = leg.type;
        Vec3 start = shot->transform.position();
        kit.StepSeconds(0.25);
        EXPECT_NEAR(-(shot->transform.position() - start).z, leg.speed * 0.25f, leg.speed * 0.03f) << leg.type;
    }
}

TEST(VFXController, ABasicShotLeavesTheGunAfterTheShootDelayWithAMuzzleFlash) {
    BattleKit kit;
    GameObject* flash = PoolManager::Instance(kit.world)->poolDictionary.at("MuzzleFlash").Peek();
    kit.Press(kit.Low(), 1);
    EXPECT_EQ(kit.ActiveWithTag("BasicShot"), 0);
    EXPECT_TRUE(kit.p1->isShooting);
    kit.StepSeconds(1.0);
    GameObject* shot = kit.FirstActiveWithTag("BasicShot");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetComponent<BulletScript>()->playerNumber, 1);
    EXPECT_TRUE(flash->activeSelf());
    EXPECT_NEAR(flash->transform.position().z, kit.p1->vFXController->playerOneVFX.gun->transform.position().z, 1e-4);
    kit.StepSeconds(0.55);
    EXPECT_FALSE(flash->activeSelf());
}

TEST(VFXController, AMissingPoolEndsTheFiringRoutineWithoutAProjectile) {
    BattleKit kit([](BattleKit& k) {
        auto& pools = PoolManager::Instance(k.world)->pools;
        std::erase_if(pools, [](const PoolManager::Pool& p) { return p.tag == "MediumBullet"; });
        EXPECT_EQ(&k.p1->gameObject().world(), &k.world);
    });
    kit.p1->ShootChargedShot(ChargedShot::Released(1.5f));
    kit.Step();
    EXPECT_TRUE(kit.world.log().Has("Pool with tag MediumBullet doesn't exist.", LogLevel::Warning));
    EXPECT_EQ(kit.world.counters().Get("shotsFired"), 0);
    EXPECT_EQ(kit.Posts("Play_Blaster_Med"), 0);
}

TEST(VFXController, TheFreezePlaysTheTrainingSoundInTraining) {
    BattleKit kit([](BattleKit& k) { k.p1->gameObject().GetComponent<VFXController>()->isTraining = true; });
    kit.p1->vFXController->Freeze();
    EXPECT_EQ(kit.Posts("Play_Player_Gold_Hit_Training"), 1);
    EXPECT_EQ(kit.Posts("Play_Player_Gold_Hit"), 0);
}

TEST(VFXController, AShotWhoseProjectileIsHandedOutAgainIsNoLongerFlown) {
    // One basic projectile only: the second tap's shot takes the first one's object.
    BattleKit kit([](BattleKit& k) {
        for (auto& pool : PoolManager::Instance(k.world)->pools)
            if (pool.tag == "Bullet") pool.size = 1;
        // Out of the line of fire, so the shots fly their whole way.
        k.p2->transform().SetPosition(Vec3(10, 0, 3.5f));
    });
    kit.Press(kit.Low());
    kit.StepSeconds(0.5);
    kit.Press(kit.Low());
    GameObject* shot = nullptr;
    while (!shot) {
        kit.Step();
        shot = kit.FirstActiveWithTag("BasicShot");
    }
    // Wait for the second shot to leave the gun: the object jumps back.
    float z = shot->transform.position().z;
    for (int i = 0; i < 120; ++i) {
        kit.Step();
        float now = shot->transform.position().z;
        if (now < z) break;
        z = now;
    }
    ASSERT_LT(shot->transform.position().z, z) << "the second shot never took the projectile";
    // From now on one flight moves it: the basic shot's speed, not twice that.
    for (int i = 0; i < 30; ++i) {
        float before = shot->transform.position().z;
        kit.Step();
        EXPECT_NEAR(shot->transform.position().z - before, 4 * kDt, 1e-3) << "frame " << i;
    }
    // The first flight's end (2 s after it left, hidden 0.5 s later) does not hide the
    // second shot, which flies on until its own end.
    kit.StepSeconds(1.6);
    EXPECT_TRUE(shot->activeSelf());
}
