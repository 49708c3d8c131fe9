#include "tests/practice/RangeKit.h"

#include "match/MatchEvents.h"
#include "progression/AchievementsManager.h"
#include "platform/store/LocalStore.h"

#include <gtest/gtest.h>

#include <cmath>

namespace td::test {
namespace {

const std::vector<Vec3> kSixSpots = {{-2, 0, 2}, {0, 0, 2}, {2, 0, 2}, {-2, 0, 4}, {0, 0, 4}, {2, 0, 4}};
constexpr const char* kBoxLog = "Not all items are unlocked. Showing BoomBoxModal.";

// Some cosmetic is still locked, as the loadout screen would answer.
void SomethingLocked(RangeKit& kit) {
    MatchEvents::Of(kit.world).checkItems.AddListener(*kit.manager, [](bool& locked) { locked = true; });
}

TEST(TargetManager, RingsOneBellTwoBellsOrTheChimeByCount) {
    struct Case {
        int count;
        const char* sound;
    };
    const Case cases[] = {{1, "Play_Bell_1x"}, {4, "Play_Bell_1x"}, {5, "Play_Bell_2x"}, {10, "Play_Bingbong"}, {15, "Play_Bell_2x"}, {20, "Play_Bingbong"}};
    RangeKit kit(kSixSpots);
    int destroyed = 0;
    for (const Case& c : cases) {
        while (destroyed < c.count - 1) {
            kit.DestroyOne();
            ++destroyed;
        }
        kit.sound().ClearRecord();
        kit.DestroyOne();
        ++destroyed;
        int bells = kit.sound().CountPosts("Play_Bell_1x") + kit.sound().CountPosts("Play_Bell_2x") + kit.sound().CountPosts("Play_Bingbong");
        EXPECT_EQ(bells, 1) << "target " << c.count;
        EXPECT_EQ(kit.sound().CountPosts(c.sound), 1) << "target " << c.count;
    }
    EXPECT_EQ(kit.manager->destroyedCount, cases[std::size(cases) - 1].count);
}

TEST(Target, TurnsYellowThenRedByHealthLeft) {
    struct Case {
        float damage;
        int state;
    };
    // 12 health: anything below full is yellow, 4 or less (twice the yellow damage) red.
    const Case cases[] = {{0, 0}, {2, 1}, {7, 1}, {7.9f, 1}, {8, 2}, {11, 2}};
    for (const Case& c : cases) {
        RangeKit kit(kSixSpots);
        Target* t = kit.LiveTarget();
        ASSERT_NE(t, nullptr);
        if (c.damage > 0) t->TakeDamage(c.damage);
        kit.Step();
        EXPECT_EQ(t->currentState, c.state) << "damage " << c.damage;
        Color want = c.state == 2 ? t->red : c.state == 1 ? t->yellow : t->blue;
        Color shown = t->targetMaterial->GetColor("_EmissionColor");
        EXPECT_FLOAT_EQ(shown.r, want.r * 1.5f) << "damage " << c.damage;
        EXPECT_FLOAT_EQ(shown.b, want.b * 1.5f) << "damage " << c.damage;
        EXPECT_TRUE(t->targetMaterial->IsKeywordEnabled("_EMISSION"));
        // The colour is the target's own: the template and the renderer's coat differ.
        auto* mesh = t->gameObject().GetComponentInChildren<MeshRenderer>();
        EXPECT_EQ(mesh->sharedMaterialAt(1), t->targetMaterial);
        EXPECT_NE(t->targetMaterial, kit.coat);
    }
}

TEST(Target, HealsAfterSixtySecondsOfGameTimeAndKeepsItsColour) {
    RangeKit kit(kSixSpots);
    Target* t = kit.LiveTarget();
    ASSERT_NE(t, nullptr);
    t->TakeDamage(8);
    // At half speed, 60 real seconds are only 30 of game time.
    kit.world.time().timeScale = 0.5f;
    kit.StepSeconds(60);
    EXPECT_FLOAT_EQ(t->currentHealth, 4);
    kit.world.time().timeScale = 1;
    kit.StepSeconds(29);
    EXPECT_FLOAT_EQ(t->currentHealth, 4);
    kit.sound().ClearRecord();
    kit.StepSeconds(1.5);
    EXPECT_FLOAT_EQ(t->currentHealth, t->maxHealth);
    EXPECT_EQ(t->currentState, 2);
    EXPECT_EQ(kit.sound().CountPosts("Rally_Fail"), 1);
}

TEST(TargetManager, NeverSpawnsOnAnOccupiedOrTheLastDestroyedSpot) {
    // Three spots and two targets: a destroyed target's replacement has one spot left.
    const std::vector<Vec3> spots = {{-2, 0, 3}, {0, 0, 3}, {2, 0, 3}};
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        RangeKit kit(spots, seed, [](RangeKit& k) { k.manager->initialTargets = 2; });
        ASSERT_EQ(kit.manager->liveTargetCount(), 2);
        Vec3 standing = kit.LiveTarget(1)->transform().position();
        Vec3 fallen = kit.LiveTarget(0)->transform().position();
        kit.DestroyOne();
        ASSERT_EQ(kit.manager->liveTargetCount(), 2) << "seed " << seed;
        Vec3 fresh = kit.LiveTarget(1)->transform().position();
        EXPECT_FALSE(TargetManager::SameSpot(fresh, standing)) << "seed " << seed;
        EXPECT_FALSE(TargetManager::SameSpot(fresh, fallen)) << "seed " << seed;
        EXPECT_EQ(kit.world.counters().Get(TargetManager::kClashCounter), 0) << "seed " << seed;
    }
}

TEST(TargetManager, WarnsAndSpawnsNothingWhenNoSpotQualifies) {
    struct Case {
        const char* what;
        std::vector<Vec3> spots;
        int initialTargets;
        bool destroyFirst;
    };
    const Case cases[] = {
        {"no spots at all", {}, 1, false},
        {"more targets than spots", {{0, 0, 3}}, 2, false},
        {"only the last destroyed spot", {{0, 0, 3}}, 1, true},
    };
    for (const Case& c : cases) {
        int initial = c.initialTargets;
        RangeKit kit(c.spots, 1, [initial](RangeKit& k) { k.manager->initialTargets = initial; });
        if (c.destroyFirst) kit.DestroyOne();
        kit.StepSeconds(61);
        EXPECT_LE(kit.manager->liveTargetCount(), static_cast<int>(c.spots.size())) << c.what;
        if (c.destroyFirst) {
            EXPECT_EQ(kit.manager->liveTargetCount(), 0) << c.what;
        }
        EXPECT_GE(kit.world.log().CountText("No available positions left for a new target.", LogLevel::Warning), 1) << c.what;
        EXPECT_EQ(kit.world.log().Count(LogLevel::Error), 0) << c.what;
    }
}

TEST(TargetManager, SpawnIntervalShortensEveryFiveTargetsDownToFifteen) {
    struct Case {
        int destroyed;
        float interval;
    };
    // 60 seconds until five have fallen, 5 less per five more, never below 15.
    const Case cases[] = {{0, 60}, {4, 60}, {5, 55}, {9, 55}, {10, 50}, {44, 20}, {45, 15}, {300, 15}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(TargetManager::SpawnIntervalFor(60, c.destroyed), c.interval) << c.destroyed;

    // The routine applies it when its wait ends.
    RangeKit kit(kSixSpots);
    kit.manager->destroyedCount = 45;
    kit.StepSeconds(60.5);
    EXPECT_FLOAT_EQ(kit.manager->currentSpawnInterval, 15);
    EXPECT_EQ(kit.manager->liveTargetCount(), 2);
}

TEST(TargetManager, MoveIntervalFollowsTheDestroyedCountDownToItsCap) {
    struct Case {
        int destroyed;
        float interval;
    };
    const Case cases[] = {{0, 10}, {25, 8}, {100, 5}, {900, 1}, {5000, 1}};
    for (const Case& c : cases)
        EXPECT_NEAR(TargetManager::MoveIntervalFor(10, 1, 0.01f * static_cast<float>(c.destroyed) + 1), c.interval, 1e-5f) << c.destroyed;

    // A target jumps after the interval in force, to another spot, and the next
    // interval comes from the count at that moment.
    RangeKit kit(kSixSpots);
    Target* t = kit.LiveTarget();
    Vec3 before = t->transform().position();
    kit.manager->destroyedCount = 100;
    kit.StepSeconds(9.9);
    EXPECT_TRUE(TargetManager::SameSpot(t->transform().position(), before));
    kit.StepSeconds(0.2);
    EXPECT_FALSE(TargetManager::SameSpot(t->transform().position(), before));
    EXPECT_FLOAT_EQ(kit.manager->currentMoveInterval, 5);
}

TEST(TargetManager, FirstTenRewardComesOncePerStore) {
    // The milestones hear a fallen target before the range counts it and set the
    // same store key, so with them the first-ten box is theirs; without them the
    // range's own rule gives it. One box either way.
    for (bool milestones : {false, true}) {
        SCOPED_TRACE(milestones ? "with the milestones" : "the range alone");
        RangeKit::Setup setup = [milestones](RangeKit& k) {
            SomethingLocked(k);
            if (AchievementsManager* a = AchievementsManager::Instance(k.world)) a->SetEnabled(milestones);
        };
        RangeKit kit(kSixSpots, 1, setup);
        // Keep this visit's random box away from the counts played here.
        kit.manager->randomTargetReward = 99;
        for (int i = 0; i < 12; ++i) kit.DestroyOne();
        EXPECT_EQ(kit.world.log().CountText(kBoxLog), 1);
        EXPECT_EQ(kit.manager->boxAwarded, !milestones);
        EXPECT_EQ(kit.world.store().GetInt(TargetManager::kFirstTenKey), 1);

        // The next visit: ten more give no box; its random count gives one.
        kit.Visit(kSixSpots, setup);
        kit.manager->randomTargetReward = 11;
        for (int i = 0; i < 10; ++i) kit.DestroyOne();
        EXPECT_EQ(kit.world.log().CountText(kBoxLog), 1);
        kit.DestroyOne();
        EXPECT_EQ(kit.world.log().CountText(kBoxLog), 2);
        EXPECT_FALSE(kit.manager->boxAwarded);
    }
}

TEST(TargetManager, FirstTenWithEverythingUnlockedOpensNothingButIsSpent) {
    RangeKit kit(kSixSpots);
    for (int i = 0; i < 10; ++i) kit.DestroyOne();
    EXPECT_EQ(kit.world.log().CountText(kBoxLog), 0);
    EXPECT_EQ(kit.world.store().GetInt(TargetManager::kFirstTenKey), 1);
}

TEST(Target, HitTwiceInOneFrameIsDestroyedCountedAndRewardedOnce) {
    RangeKit kit(kSixSpots, 1, SomethingLocked);
    for (int i = 0; i < 9; ++i) kit.DestroyOne();
    kit.sound().ClearRecord();
    Target* t = kit.LiveTarget();
    // Two shots touch it in the same frame.
    t->TakeDamage(12);
    t->TakeDamage(12);
    kit.Step();
    EXPECT_EQ(kit.manager->destroyedCount, 10);
    EXPECT_EQ(kit.sound().CountPosts("Play_DummySound1"), 1);
    EXPECT_EQ(kit.sound().CountPosts("Play_Bingbong"), 1);
    EXPECT_EQ(kit.world.log().CountText(kBoxLog), 1);
    EXPECT_EQ(kit.manager->liveTargetCount(), 1);
    // Called twice by hand, the manager counts a target once too.
    GameObject& same = kit.LiveTarget()->gameObject();
    kit.manager->TargetDestroyed(same);
    kit.manager->TargetDestroyed(same);
    EXPECT_EQ(kit.manager->destroyedCount, 11);
}

TEST(TargetManager, DestroyedTargetsMoveRoutineEnds) {
    RangeKit kit(kSixSpots);
    size_t withOne = kit.world.liveRoutineCount();
    kit.DestroyOne();
    // The replacement's routine took the fallen one's place; none is left over.
    EXPECT_EQ(kit.world.liveRoutineCount(), withOne);
    for (int i = 0; i < 20; ++i) kit.DestroyOne();
    kit.StepSeconds(30);
    EXPECT_EQ(kit.world.liveRoutineCount(), withOne + static_cast<size_t>(kit.manager->liveTargetCount() - 1));
}

TEST(Target, WithoutItsMaterialLogsAnErrorAndStillFallsButNeverHeals) {
    RangeKit kit(kSixSpots, 1, [](RangeKit&) {});
    kit.withMaterial = false;
    kit.Visit(kSixSpots);
    EXPECT_TRUE(kit.world.log().Has("Original material is not assigned!", LogLevel::Error));
    Target* t = kit.LiveTarget();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->targetMaterial, nullptr);
    t->TakeDamage(8);
    kit.StepSeconds(61);
    EXPECT_FLOAT_EQ(t->currentHealth, 4);
    t->TakeDamage(4);
    kit.Step();
    EXPECT_EQ(kit.manager->destroyedCount, 1);
}

}  // namespace
}  // namespace td::test
