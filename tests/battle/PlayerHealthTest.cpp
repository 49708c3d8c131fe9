// Damage by hit class, the freeze, the shield charge for the other player, the
// starting health of each kind of round, and death one frame later.
#include "tests/battle/BattleKit.h"

#include "battle/RainbowColors.h"
#include "match/GameController.h"
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

using namespace td;
using namespace td::test;

// Every class, even the unknown "Strange", takes the full 5 points (30 - 5 = 25) and earns the
// other player a charge; the class decides only the sound, the animator trigger and the isHit and
// isFrozen flags. The kit is rebuilt for each case, so the sound counts start from nothing.
TEST(PlayerHealth, EachHitClassHasItsReaction) {
    struct Case {
        const char* type;
        const char* sound;
        const char* trigger;
        bool hit, frozen;
    };
    for (const Case& c : {Case{"Light", "Play_Player_LowHit", "", false, false},
                          Case{"Medium", "Play_Player_MedHit", "DamageLight", true, false},
                          Case{"Large", "Play_Player_HighHit", "DamageHeavy", true, false},
                          Case{"Max", "Play_Player_Gold_Hit", "Freeze", true, true},
                          Case{"Strange", "", "", false, false}}) {
        BattleKit kit;
        // Hits give charges back only up to three, so the count is lowered to 1 first; from a full
        // shield the gain to 2 could not be seen.
        kit.p2->blockAmount = 1;
        kit.h1->TakeDamage(5, c.type);
        EXPECT_FLOAT_EQ(kit.h1->currentHealth, 25) << c.type;
        EXPECT_EQ(kit.p1->isHit, c.hit) << c.type;
        EXPECT_EQ(kit.p1->isFrozen, c.frozen) << c.type;
        if (*c.sound) {
            EXPECT_EQ(kit.Posts(c.sound), 1) << c.type;
        } else {
            EXPECT_EQ(kit.sound().posts().size(), 0u) << c.type;
        }
        if (*c.trigger) {
            EXPECT_TRUE(kit.h1->animator->IsTriggerSet(c.trigger)) << c.type;
        }
        // The other player gains a shield charge for every hit.
        EXPECT_EQ(kit.p2->blockAmount, 2) << c.type;
        EXPECT_FLOAT_EQ(kit.p1->uiController->healthSlider->value(), 25) << c.type;
    }
}

TEST(PlayerHealth, ALightHitLeavesAChargeRunningAHeavierOneCancelsItAtTheNextTouchFrame) {
    for (const char* type : {"Light", "Medium", "Large"}) {
        BattleKit kit;
        int id = kit.nextId++;
        // The touch goes down and is not lifted yet, so the charge is still running when the hit
        // lands.
        kit.world.touches().Down(id, kit.Low());
        kit.StepSeconds(1.6);
        ASSERT_TRUE(kit.p1->isCharging);
        kit.h1->TakeDamage(2, type);
        kit.Step();
        // Comparing through string_view compares the text; == on two const char pointers would
        // compare addresses.
        bool light = std::string_view(type) == "Light";
        // After 1.6 seconds of holding the charge is above 1 second. It stays there after a light
        // hit, while a medium or large one has reset it within this one step.
        EXPECT_EQ(kit.p1->chargeTime > 1.0f, light) << type;
        kit.world.touches().Up(id, kit.Low());
        kit.Step(2);
        // The release shows the same from outside: the surviving charge still fires a MidShot,
        // while after a heavier hit too little charge is left for one.
        EXPECT_EQ(kit.ActiveWithTag("MidShot"), light ? 1 : 0) << type;
    }
}

TEST(PlayerHealth, AMaxHitFreezesForThreeAndAHalfSecondsEvenWithHealthLeft) {
    BattleKit kit;
    // Only the difference is checked later, so vibrations from setting up the kit do not matter.
    int vibrationsBefore = kit.world.input().vibrationCount();
    kit.h1->TakeDamage(5, "Max");
    EXPECT_TRUE(kit.p1->isFrozen);
    EXPECT_FALSE(kit.p1->canMove);
    // This reads the front object of the FreezeVFX pool, so it relies on the freeze having
    // activated that one.
    GameObject* ice = PoolManager::Instance(kit.world)->poolDictionary.at("FreezeVFX").objects.front().get();
    EXPECT_TRUE(ice->activeSelf());
    EXPECT_NEAR(ice->transform.position().z, kit.p1->transform().position().z, 0.01f);
    EXPECT_EQ(kit.world.input().vibrationCount() - vibrationsBefore, 2);
    EXPECT_EQ(kit.world.counters().Get("freezes"), 1);
    // Frozen: taps do nothing and nothing refills.
    kit.p1->bulletCount = 3;
    kit.Press(kit.Low());
    EXPECT_EQ(kit.p1->bulletCount, 3);
    // An unfrozen player refills a bullet every 1.5 seconds, so 3.3 seconds is long enough to
    // reveal a refill that kept running, yet still short of the 3.5-second freeze.
    kit.StepSeconds(3.3);
    EXPECT_TRUE(kit.p1->isFrozen);
    EXPECT_EQ(kit.p1->bulletCount, 3);
    // 3.3 + 0.25 = 3.55 seconds, just past the end of the freeze.
    kit.StepSeconds(0.25);
    EXPECT_FALSE(kit.p1->isFrozen);
    EXPECT_TRUE(kit.p1->canMove);
    kit.Press(kit.Low());
    EXPECT_EQ(kit.p1->bulletCount, 2);
}

TEST(PlayerHealth, ASecondFreezeLastsItsFullTimeFromTheLastHit) {
    BattleKit kit;
    kit.h1->TakeDamage(1, "Max");
    kit.StepSeconds(2);
    kit.h1->TakeDamage(1, "Max");
    double last = kit.world.time().time;
    // The first freeze's time runs out: still frozen by the second.
    kit.StepSeconds(1.6);
    EXPECT_TRUE(kit.p1->isFrozen);
    EXPECT_FALSE(kit.p1->canMove);
    while (kit.p1->isFrozen) kit.Step();
    // The loop notices the thaw only on whole frames, hence a tolerance of one and a half frames.
    EXPECT_NEAR(kit.world.time().time - last, PlayerHealth::kFreezeSeconds, 1.5 * kDt);
    EXPECT_TRUE(kit.p1->canMove);
}

TEST(PlayerHealth, TheFreezeLastsTwiceAsLongInSlowMotion) {
    BattleKit kit;
    kit.world.time().timeScale = 0.5f;
    kit.h1->TakeDamage(5, "Max");
    double start = kit.world.time().unscaledTime;
    while (kit.p1->isFrozen) kit.Step();
    // The freeze counts scaled time: 3.5 seconds at a time scale of 0.5 take 3.5 / 0.5 = 7
    // unscaled seconds.
    EXPECT_NEAR(kit.world.time().unscaledTime - start, 7.0, 0.05);
}

TEST(PlayerHealth, AnInvincibleTargetLosesNothingAndOnlyAMaxHitSounds) {
    BattleKit kit([](BattleKit& k) { k.h1->isInvinsible = true; });
    kit.h1->TakeDamage(5, "Large");
    kit.h1->TakeDamage(5, "Max");
    EXPECT_FLOAT_EQ(kit.h1->currentHealth, 30);
    EXPECT_FALSE(kit.p1->isFrozen);
    EXPECT_EQ(kit.Posts("Play_Player_Gold_Hit_Training"), 1);
    // Two hits but one sound in total, so the large hit was silent; the max hit posts the training
    // sound in place of its usual one.
    EXPECT_EQ(kit.sound().posts().size(), 1u);
}

TEST(PlayerHealth, NoHitCountsAfterTheClockRanOutOrOnceAPlayerIsDead) {
    // 0 is the expired clock, 1 the other player dead, 2 the target itself dead.
    for (int which : {0, 1, 2}) {
        BattleKit kit([&](BattleKit& k) {
            // A match controller whose clock has run out.
            if (which == 0) {
                auto& gc = k.world.CreateObject("Match").AddComponent<GameController>();
                gc.isTraining = true;
                gc.timerHasReachedZero = true;
            }
        });
        if (which == 1) kit.h2->isDead = true;
        if (which == 2) kit.h1->isDead = true;
        kit.p2->blockAmount = 1;
        float before = kit.h1->currentHealth;
        // A max hit would normally change health, freeze, sound and shield charge together, so one
        // call can show that each of them is held back.
        kit.h1->TakeDamage(5, "Max");
        EXPECT_FLOAT_EQ(kit.h1->currentHealth, before) << which;
        EXPECT_FALSE(kit.p1->isFrozen) << which;
        EXPECT_EQ(kit.p2->blockAmount, 1) << which;
        EXPECT_EQ(kit.sound().posts().size(), 0u) << which;
    }
}

TEST(PlayerHealth, StartingHealthFollowsTheKindOfRound) {
    struct Case {
        bool suddenDeath, ai;
        int round;
        float p1, p2;
        int p1Max;
    };
    // Against the computer only the human starts lower, by 5 a round: 30, 25, 20. Sudden death
    // gives both players 30 / 10 = 3 but leaves the maximum at 30, whereas the computer rounds
    // lower the maximum too.
    for (const Case& c : {Case{false, false, 1, 30, 30, 30}, Case{true, false, 3, 3, 3, 30}, Case{false, true, 1, 30, 30, 30},
                          Case{false, true, 2, 25, 30, 25}, Case{false, true, 3, 20, 30, 20}}) {
        // The round's settings go in through the setup callback because starting health depends on
        // them.
        BattleKit kit([&](BattleKit&) {
            GameManager::Instance(kit.world)->isSuddenDeath = c.suddenDeath;
            GameManager::Instance(kit.world)->isAIMode = c.ai;
            GameManager::Instance(kit.world)->roundCount = c.round;
        });
        EXPECT_FLOAT_EQ(kit.h1->currentHealth, c.p1) << c.suddenDeath << c.ai << c.round;
        EXPECT_FLOAT_EQ(kit.h2->currentHealth, c.p2) << c.suddenDeath << c.ai << c.round;
        EXPECT_EQ(kit.h1->maxHealth, c.p1Max);
        if (c.suddenDeath) {
            // A tenth of the health, and the indicator red from the start.
            EXPECT_EQ(kit.h1->healthIndicator->GetColor("_EmissionColor"), kit.h1->red);
            EXPECT_EQ(kit.h1->healthIndicator->color(), kit.h1->red);
        }
        EXPECT_FLOAT_EQ(kit.p1->uiController->healthSlider->value(), c.p1);
    }
}

TEST(PlayerHealth, ExactlyZeroKillsHalfAPointDoesNot) {
    for (float left : {0.0f, 0.5f, -3.0f}) {
        BattleKit kit;
        // The damage is chosen to leave the wanted rest: 30 for 0, 29.5 for 0.5, and 33 for an
        // overkill of -3.
        kit.h1->TakeDamage(30 - left, "Light");
        EXPECT_EQ(kit.h1->isDead, left <= 0) << left;
        // Red from 4 down.
        EXPECT_EQ(kit.h1->healthIndicator->color(), kit.h1->red) << left;
    }
}

TEST(PlayerHealth, DeathIsProcessedOneFrameLaterWithSlowMotion) {
    BattleKit kit;
    // The survivor is given a charge and its effect by hand, so that the check after the step can
    // show that the other player's death clears them away.
    kit.p1->isCharging = true;
    kit.world.Instantiate(kit.p1->vFXController->playerOneVFX.basicChargeEffect, Vec3(0), Quat(1, 0, 0, 0));
    kit.h2->TakeDamage(30, "Large");
    // The fatal frame: dead, not yet processed; shots pass through from now on.
    EXPECT_TRUE(kit.h2->isDead);
    EXPECT_FALSE(kit.h2->hasDied);
    EXPECT_FALSE(kit.p2->gameObject().GetComponent<SphereCollider>()->enabled());
    EXPECT_EQ(kit.h2->healthIndicator->GetColor("_EmissionColor"), kit.h2->gray);
    int bursts = 0;
    // The comparison yields a bool, which adds 1 for each object with that name.
    for (GameObject* go : kit.world.objects()) bursts += go->name == "Death Particles";
    EXPECT_EQ(bursts, 3);
    // Slow motion belongs to the processing step, so time still runs at full speed in the fatal
    // frame.
    EXPECT_FLOAT_EQ(kit.world.time().timeScale, 1);
    kit.Step();
    EXPECT_TRUE(kit.h2->hasDied);
    EXPECT_EQ(kit.Posts("Play_Player_Death"), 1);
    EXPECT_TRUE(kit.h2->animator->GetBool("Dead"));
    EXPECT_FLOAT_EQ(kit.world.time().timeScale, 0.5f);
    EXPECT_EQ(GameManager::Instance(kit.world)->roundCount, 2);
    EXPECT_EQ(kit.ActiveWithTag("P1ChargeEffect"), 0);
    EXPECT_EQ(kit.world.counters().Get("knockOuts"), 1);
    // Processed once.
    kit.Step(5);
    EXPECT_EQ(kit.Posts("Play_Player_Death"), 1);
    EXPECT_EQ(GameManager::Instance(kit.world)->roundCount, 2);
    // The survivor can no longer be hurt.
    kit.h1->TakeDamage(10, "Light");
    EXPECT_FLOAT_EQ(kit.h1->currentHealth, 30);
}

TEST(PlayerHealth, AgainstTheComputerTheOpponentCyclesTheRainbowFromTheSecondColour) {
    BattleKit kit([](BattleKit& k) { GameManager::Instance(k.world)->isAIMode = true; });
    Color start = kit.h2->healthIndicator->GetColor("_EmissionColor");
    Color human = kit.h1->healthIndicator->GetColor("_EmissionColor");
    kit.StepSeconds(0.2);
    // The index starts at 0 and moves on before a colour is applied, so entry 1 is the first one
    // shown.
    EXPECT_EQ(kit.h2->currentColorIndex, 1);
    EXPECT_EQ(kit.h2->healthIndicator->GetColor("_EmissionColor"), kRainbowColors[1]);
    // Unscaled: the same pace in slow motion. The human's indicator stays.
    kit.world.time().timeScale = 0.5f;
    kit.StepSeconds(0.1);
    EXPECT_EQ(kit.h2->currentColorIndex, 2);
    EXPECT_NE(kit.h2->healthIndicator->GetColor("_EmissionColor"), start);
    EXPECT_EQ(kit.h1->currentColorIndex, 0);
    EXPECT_EQ(kit.h1->healthIndicator->GetColor("_EmissionColor"), human);
}

TEST(PlayerHealth, SetPlayerColorKeepsTheColourForTheCelebration) {
    BattleKit kit;
    // The three channels differ, so a mix-up between them would show. The colour must reach the
    // stored setColor as well as both the base and the emission colour of the indicator.
    kit.h1->SetPlayerColor(255, 51, 0);
    EXPECT_EQ(kit.h1->setColor, Color::FromBytes(255, 51, 0));
    EXPECT_EQ(kit.h1->healthIndicator->color(), Color::FromBytes(255, 51, 0));
    EXPECT_EQ(kit.h1->healthIndicator->GetColor("_EmissionColor"), Color::FromBytes(255, 51, 0));
}
