// Ammunition, stall and refill, charge levels and the banked shot, the charged-shot
// cooldown, and the shield with its reflections.
#include "tests/battle/BattleKit.h"

#include <gtest/gtest.h>

#include <vector>

using namespace td;
using namespace td::test;

namespace {
// A held touch starts charging once it has lasted holdToFire: hold that much longer.
double HoldFor(const BattleKit& kit, double chargeSeconds) { return kit.p1->holdToFire + chargeSeconds + 1.5 * kDt; }
}  // namespace

TEST(PlayerMovementActions, SixTapsFireSixShotsThenADryTapOnlyAfterOneSecond) {
    BattleKit kit;
    for (int i = 0; i < 6; ++i) kit.Press(kit.Low(), 1);
    EXPECT_EQ(kit.p1->bulletCount, 0);
    // A seventh tap right away fires nothing and keeps the stall going.
    kit.Press(kit.Low(), 1);
    EXPECT_EQ(kit.p1->bulletCount, 0);
    EXPECT_TRUE(kit.p1->penalty);
    kit.StepSeconds(1.05);
    EXPECT_EQ(kit.ActiveWithTag("BasicShot"), 6);
    EXPECT_EQ(kit.Posts("Play_Blaster_Low"), 6);
    // More than a second after the last shot: a shot without a bullet, and the display flashes.
    GameObject* flasher = kit.p1->uiController->bulletFlasher.get();
    ASSERT_NE(flasher, nullptr);
    kit.Press(kit.Low(), 1);
    EXPECT_TRUE(flasher->activeSelf());
    EXPECT_EQ(kit.p1->bulletCount, 0);
    EXPECT_TRUE(kit.p1->penalty);
    kit.StepSeconds(1.05);
    EXPECT_EQ(kit.Posts("Play_Blaster_Low"), 7);
    // The shot showed the empty count again, which flashes once more.
    EXPECT_TRUE(flasher->activeSelf());
    kit.StepSeconds(1.05);
    EXPECT_FALSE(flasher->activeSelf());
}

TEST(PlayerMovementActions, ADryPlayerWaitsOutTheStallThenRefillsOneBulletAtATime) {
    BattleKit kit;
    for (int i = 0; i < 6; ++i) kit.Press(kit.Low(), 1);
    ASSERT_EQ(kit.p1->bulletCount, 0);
    double dry = kit.world.time().time;
    std::vector<double> arrivals;
    int last = 0;
    while (kit.world.time().time - dry < 10) {
        kit.Step();
        if (kit.p1->bulletCount != last) {
            last = kit.p1->bulletCount;
            arrivals.push_back(kit.world.time().time - dry);
        }
    }
    ASSERT_EQ(arrivals.size(), 6u);
    // The 2-second stall, then one bullet every 1.5 seconds up to six.
    EXPECT_NEAR(arrivals[0], 2.0, 0.05);
    for (size_t i = 1; i < arrivals.size(); ++i) EXPECT_NEAR(arrivals[i] - arrivals[i - 1], 1.5, 0.05) << i;
    EXPECT_EQ(kit.p1->bulletCount, 6);
    // Pips follow.
    EXPECT_TRUE(kit.p1->uiController->bulletCharge6->gameObject().activeSelf());
}

TEST(PlayerMovementActions, ReleasesFireTheShotOfTheirChargeLevel) {
    struct Case {
        double charge;
        const char* tag;
        const char* sound;
        int banked;
    };
    for (const Case& c : {Case{0.5, "BasicShot", "Play_Blaster_Low", 0}, Case{1.5, "MidShot", "Play_Blaster_Med", 0},
                          Case{3.0, "PowerShot", "Play_Blaster_High", 0}, Case{5.0, "PowerShot", "Play_Blaster_High", 1}}) {
        BattleKit kit;
        kit.Hold(kit.Low(), HoldFor(kit, c.charge));
        kit.Step(2);
        EXPECT_EQ(kit.ActiveWithTag(c.tag), 1) << c.charge;
        EXPECT_EQ(kit.ActiveWithTag("BasicShot") + kit.ActiveWithTag("MidShot") + kit.ActiveWithTag("PowerShot"), 1) << c.charge;
        EXPECT_GE(kit.Posts(c.sound), 1) << c.charge;
        EXPECT_EQ(kit.p1->bankedShot, c.banked) << c.charge;
        // Every release costs a bullet; charging itself needs none.
        EXPECT_EQ(kit.p1->bulletCount, 5) << c.charge;
        EXPECT_FALSE(kit.p1->isCharging);
        EXPECT_EQ(kit.ActiveWithTag("P1ChargeEffect"), 0) << c.charge;
        // The charge sound ran and was stopped by its id.
        EXPECT_EQ(kit.Posts("Play_ChargeUp_High"), 1);
        EXPECT_TRUE(kit.p1->activeChargeSoundIDs.empty());
        EXPECT_EQ(kit.sound().stopped().size(), 1u);
    }
}

TEST(PlayerMovementActions, AChargePastFourSecondsBanksAPowerShotForTheNextTap) {
    BattleKit kit;
    kit.Hold(kit.Low(), HoldFor(kit, 5.0));
    // Banked while held, logged on every frame of the charging thumb past four seconds.
    EXPECT_GE(kit.world.log().CountText("Banked 2"), 2);
    ASSERT_EQ(kit.p1->bankedShot, 1);
    EXPECT_EQ(kit.ActiveWithTag("PlayerOneChargeAura"), 1);
    kit.Step(2);
    EXPECT_EQ(kit.ActiveWithTag("PowerShot"), 1);
    // The next tap, past the cooldown, fires the banked shot, removes the aura and spends no bullet.
    kit.StepSeconds(0.3);
    kit.Press(kit.Low(), 1);
    kit.Step();
    EXPECT_EQ(kit.p1->bankedShot, 0);
    EXPECT_EQ(kit.ActiveWithTag("PowerShot"), 2);
    EXPECT_EQ(kit.ActiveWithTag("PlayerOneChargeAura"), 0);
    EXPECT_EQ(kit.p1->bulletCount, 5);
    // The tap after that is an ordinary basic shot.
    kit.Press(kit.Low(), 1);
    EXPECT_EQ(kit.p1->bulletCount, 4);
}

TEST(PlayerMovementActions, AReleaseWithinTheCooldownFiresNothingButSpendsItsBullet) {
    BattleKit kit;
    kit.p1->ShootChargedShot(ChargedShot::Released(1.5f));
    kit.Step();
    ASSERT_EQ(kit.ActiveWithTag("MidShot"), 1);
    // A second release 0.1 s later.
    kit.StepSeconds(0.1);
    kit.p1->isCharging = true;
    kit.p1->hasFiredChargeShot = false;
    kit.p1->chargeTime = 1.5f;
    kit.p1->FireChargedBullet();
    kit.Step();
    EXPECT_EQ(kit.ActiveWithTag("MidShot"), 1);
    EXPECT_EQ(kit.p1->bulletCount, 5);
    EXPECT_FALSE(kit.p1->isCharging);
    EXPECT_TRUE(kit.p1->hasFiredChargeShot);
    // Past the cooldown a charged shot flies again.
    kit.StepSeconds(0.2);
    kit.p1->ShootChargedShot(ChargedShot::Released(1.5f));
    kit.Step();
    EXPECT_EQ(kit.ActiveWithTag("MidShot"), 2);
}

TEST(PlayerMovementActions, ChargingDryGoesBelowZeroAndTheHudKeepsItsLastDisplay) {
    BattleKit kit;
    for (int i = 0; i < 6; ++i) kit.Press(kit.Low(), 1);
    ASSERT_EQ(kit.p1->bulletCount, 0);
    kit.Hold(kit.Low(), HoldFor(kit, 1.5));
    kit.Step();
    EXPECT_EQ(kit.p1->bulletCount, -1);
    EXPECT_EQ(kit.ActiveWithTag("MidShot"), 1);
    // Still showing zero.
    UIController* hud = kit.p1->uiController.get();
    for (auto* pip : {&hud->bulletCharge1, &hud->bulletCharge6}) EXPECT_FALSE((*pip)->gameObject().activeSelf());
}

TEST(PlayerMovementActions, ATapUnderTheShieldSpendsABulletAndFiresNothing) {
    BattleKit kit;
    kit.Shield(true);
    ASSERT_TRUE(kit.p1->isBlocking);
    // The shield gave a bullet: 7.
    EXPECT_EQ(kit.p1->bulletCount, 7);
    kit.Press(kit.Low(), 1);
    EXPECT_EQ(kit.p1->bulletCount, 6);
    kit.StepSeconds(1.2);
    EXPECT_EQ(kit.ActiveWithTag("BasicShot"), 0);
    EXPECT_EQ(kit.Posts("Play_Blaster_Low"), 0);
}

TEST(PlayerMovementActions, TheShieldBulletStaysAboveSixUntilSpent) {
    BattleKit kit;
    kit.Shield(true);
    ASSERT_EQ(kit.p1->bulletCount, 7);
    kit.StepSeconds(4);
    EXPECT_EQ(kit.p1->bulletCount, 7);
    EXPECT_FLOAT_EQ(kit.p1->bulletChargeTime, 0);
    // The HUD shows six (seven is outside its range).
    EXPECT_TRUE(kit.p1->uiController->bulletCharge6->gameObject().activeSelf());
}

TEST(PlayerMovementActions, TheShieldIsUpForSevenTenthsOfASecondAndCostsACharge) {
    BattleKit kit;
    int x = kit.nextId++, y = kit.nextId++;
    kit.world.touches().Down(x, kit.Low());
    kit.world.touches().Down(y, kit.Low(-300));
    kit.Step();
    double raised = kit.world.time().time;
    EXPECT_TRUE(kit.p1->isBlocking);
    EXPECT_EQ(kit.p1->blockAmount, 2);
    // Taps are off under the shield until a touch ends.
    EXPECT_FALSE(kit.p1->canShoot);
    EXPECT_FALSE(kit.p1->canBlock);
    kit.world.touches().Up(x, kit.Low());
    kit.world.touches().Up(y, kit.Low(-300));
    kit.Step();
    EXPECT_TRUE(kit.p1->canShoot);
    EXPECT_TRUE(kit.p1->shieldAnimator->GetBool("ShieldUp"));
    EXPECT_TRUE(kit.p1->wristAnimator->GetBool("WristShield"));
    while (kit.p1->isBlocking) kit.Step();
    EXPECT_NEAR(kit.world.time().time - raised, 0.7, 1.5 * kDt);
    EXPECT_TRUE(kit.p1->canShoot);
    EXPECT_TRUE(kit.p1->canBlock);
    EXPECT_FALSE(kit.p1->shieldAnimator->GetBool("ShieldUp"));
    // Thumbs that land one after the other raise nothing but make the touch no tap.
    int a = kit.nextId++, b = kit.nextId++;
    kit.world.touches().Down(a, kit.Low());
    kit.Step();
    kit.world.touches().Down(b, kit.Low(-300));
    kit.Step();
    EXPECT_FALSE(kit.p1->isBlocking);
    kit.world.touches().Up(a, kit.Low());
    kit.world.touches().Up(b, kit.Low(-300));
    kit.Step();
    EXPECT_EQ(kit.p1->bulletCount, 7);
}

TEST(PlayerMovementActions, AShieldRaisedAgainWhileUpKeepsItsFullTime) {
    BattleKit kit;
    // Two thumbs land, lift, and land again 0.4 s after the first raise.
    auto raise = [&] {
        int a = kit.nextId++, b = kit.nextId++;
        kit.world.touches().Down(a, kit.Low());
        kit.world.touches().Down(b, kit.Low(-300));
        kit.Step();
        double at = kit.world.time().time;
        kit.world.touches().Up(a, kit.Low());
        kit.world.touches().Up(b, kit.Low(-300));
        kit.Step();
        return at;
    };
    double first = raise();
    kit.StepSeconds(0.4);
    double second = raise();
    ASSERT_EQ(kit.p1->blockAmount, 1);
    // Past the first raise's 0.7 s the second one still holds the shield up.
    while (kit.world.time().time < first + 0.8) kit.Step();
    EXPECT_TRUE(kit.p1->isBlocking);
    EXPECT_TRUE(kit.p1->shieldAnimator->GetBool("ShieldUp"));
    // A shot arriving now is sent back, not taken.
    float healthBefore = kit.h1->currentHealth;
    Vec3 at = kit.p1->transform().position() + Vec3(0, 0.8f, 0);
    ASSERT_NE(PoolManager::Instance(kit.world)->SpawnFromPool("Bullet", at, Quat(1, 0, 0, 0)), nullptr);
    kit.Step();
    EXPECT_FLOAT_EQ(kit.h1->currentHealth, healthBefore);
    EXPECT_TRUE(kit.p1->blockSuccess);
    while (kit.p1->isBlocking) kit.Step();
    EXPECT_NEAR(kit.world.time().time - second, 0.7, 1.5 * kDt);
    EXPECT_TRUE(kit.p1->canShoot);
    EXPECT_TRUE(kit.p1->canBlock);
}

TEST(PlayerMovementActions, ALaterReflectionOrReleaseKeepsItsFlagForItsOwnSecond) {
    struct Case {
        const char* what;
        bool PlayerMovement::*flag;
        void (*again)(PlayerMovement&);
    };
    for (const Case& c : {Case{"blockSuccess", &PlayerMovement::blockSuccess,
                               [](PlayerMovement& pm) { pm.BlockCheck("Unknown"); }},
                          Case{"chargeFireDetected", &PlayerMovement::chargeFireDetected, [](PlayerMovement& pm) {
                                   pm.chargeFireDetected = true;
                                   pm.StartCoroutine(pm.ResetBulletDetect());
                               }}}) {
        BattleKit kit;
        c.again(*kit.p1);
        kit.StepSeconds(0.6);
        c.again(*kit.p1);
        kit.StepSeconds(0.6);
        EXPECT_TRUE(kit.p1->*c.flag) << c.what << " went out with the earlier one";
        kit.StepSeconds(0.5);
        EXPECT_FALSE(kit.p1->*c.flag) << c.what;
    }
}

TEST(PlayerMovementActions, AShieldWithNoChargesLeftStillRisesAndTheCountGoesNegative) {
    BattleKit kit;
    kit.p1->blockAmount = 0;
    kit.Shield(true);
    EXPECT_TRUE(kit.p1->isBlocking);
    EXPECT_EQ(kit.p1->blockAmount, -1);
    kit.StepSeconds(0.8);
    // Used up: the emblem goes and the shield display flashes.
    EXPECT_FALSE(kit.p1->shield->activeSelf());
    EXPECT_TRUE(kit.p1->uiController->blockFlasher->activeSelf());
    // Each hit on the opponent gives one back, up to three.
    for (int i = 0; i < 5; ++i) kit.h2->TakeDamage(1, "Light");
    EXPECT_EQ(kit.p1->blockAmount, 3);
    EXPECT_TRUE(kit.p1->shield->activeSelf());
}

TEST(PlayerMovementActions, InTrainingTheShieldCostsNoCharge) {
    BattleKit kit([](BattleKit& k) { k.p1->isTraining = true; });
    kit.Shield(true);
    EXPECT_TRUE(kit.p1->isBlocking);
    EXPECT_EQ(kit.p1->blockAmount, 3);
}

TEST(PlayerMovementActions, AHitDuringAChargeDropsTheChargeTheAuraAndTheBankedShot) {
    BattleKit kit;
    int id = kit.nextId++;
    kit.world.touches().Down(id, kit.Low());
    kit.StepSeconds(HoldFor(kit, 4.3));
    ASSERT_EQ(kit.p1->bankedShot, 2);
    ASSERT_EQ(kit.ActiveWithTag("PlayerOneChargeAura"), 1);
    kit.h1->TakeDamage(4, "Medium");
    EXPECT_TRUE(kit.p1->isHit);
    kit.Step();
    EXPECT_FALSE(kit.p1->isHit);
    EXPECT_EQ(kit.p1->bankedShot, 0);
    EXPECT_EQ(kit.ActiveWithTag("PlayerOneChargeAura"), 0);
    EXPECT_EQ(kit.ActiveWithTag("P1ChargeEffect"), 0);
    // Still held: a new charge starts from zero.
    kit.Step();
    EXPECT_TRUE(kit.p1->isCharging);
    EXPECT_LT(kit.p1->chargeTime, 0.05f);
    kit.world.touches().Up(id, kit.Low());
    kit.Step(2);
    EXPECT_EQ(kit.ActiveWithTag("BasicShot"), 1);
}
