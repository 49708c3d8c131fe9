// The persistent match state: one instance across scene loads, the mode flags,
// the match reset when a two-player battle is left for the play menu, the battle
// music choice, and the advert requested before the first frame.
#include "battle/GameManager.h"

#include "match/LoadOutManager.h"
#include "audio/MusicAudioController.h"
#include "platform/core/World.h"
#include "platform/sound/SoundEngine.h"
#include "platform/store/LocalStore.h"
#include "scenes/Persistent.h"
#include "services/AdsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace td;

namespace {

// Follows the one GameManager through scene loads and checks which parts of its state a load, a
// reset or a music request changes. The Scenes fixture fills every scene with the persistent
// objects alone, so each further load also brings a new copy of the manager that must give way to
// the first. A test opens its first scene with LoadSceneNow, may plant a match in progress with
// Play, and moves on with Load before comparing fields, log lines or recorded sounds. Planting has
// to follow the first load, which is what creates the manager.
constexpr double kDt = 1.0 / 60.0;

// Every scene of the game's scene table, each holding only the persistent objects.
struct Scenes {
    World world;
    Scenes() {
        world.log().echo = false;
        for (const char* name : {"BattleScene", "AIBattleScene", "ShootingRange", "TrainingRoom", "Play Menu", "MainMenu", "LoadScreen"})
            world.scenes().Register(name, [](World& w) { AddPersistentObjects(w); });
    }
    // Requests the scene and lets frames carry the change out, whereas LoadSceneNow takes effect
    // before any Step.
    void Load(const char* name) {
        world.scenes().LoadScene(name);
        world.Step(kDt);
        world.Step(kDt);
    }
    // Dereferences the instance unchecked, so call it only once a scene has been loaded.
    GameManager& gm() { return *GameManager::Instance(world); }
    RecordingSoundEngine& sound() { return dynamic_cast<RecordingSoundEngine&>(world.sound()); }
};

// Plants a match in progress. For a reset to be visible, pass points other than 0 and a round
// other than 1; both flags are set to true because a reset clears them.
void Play(GameManager& gm, int p1, int p2, int round) {
    gm.p1Points = p1;
    gm.p2Points = p2;
    gm.roundCount = round;
    gm.isSuddenDeath = true;
    gm.readiedUp = true;
}

}  // namespace

TEST(GameManager, LeavingATwoPlayerBattleForThePlayMenuResetsTheMatchAndNothingElseDoes) {
    struct Case {
        const char* from;
        const char* to;
        bool reset;
    };
    // Only the pair BattleScene to Play Menu resets. The other rows change one end of that pair at
    // a time, and the last is a reload of the battle, which must keep the score.
    for (const Case& c : {Case{"BattleScene", "Play Menu", true}, Case{"AIBattleScene", "Play Menu", false},
                          Case{"ShootingRange", "Play Menu", false}, Case{"BattleScene", "MainMenu", false},
                          Case{"BattleScene", "BattleScene", false}}) {
        Scenes s;
        s.world.scenes().LoadSceneNow(c.from);
        s.world.Step(kDt);
        Play(s.gm(), 2, 1, 3);
        s.Load(c.to);
        EXPECT_EQ(s.gm().previousScene, c.from);
        EXPECT_EQ(s.gm().currentScene, c.to);
        // With 2, 1 and round 3 planted, the resetting row ends at 0, 0 and round 1, while the
        // others still hold 2, 1 and 3.
        EXPECT_EQ(s.gm().p1Points, c.reset ? 0 : 2) << c.from << " -> " << c.to;
        EXPECT_EQ(s.gm().p2Points, c.reset ? 0 : 1) << c.from << " -> " << c.to;
        EXPECT_EQ(s.gm().roundCount, c.reset ? 1 : 3) << c.from << " -> " << c.to;
        EXPECT_EQ(s.gm().isSuddenDeath, !c.reset) << c.from << " -> " << c.to;
        EXPECT_EQ(s.gm().readiedUp, !c.reset) << c.from << " -> " << c.to;
    }
}

TEST(GameManager, ModeFlagsFollowEveryLoadIncludingTheFirst) {
    Scenes s;
    // Opened straight on the computer battle (the first load is heard in Awake).
    s.world.scenes().LoadSceneNow("AIBattleScene");
    EXPECT_TRUE(s.gm().isAIMode);
    EXPECT_FALSE(s.gm().isTargetPractice);
    s.world.Step(kDt);
    // The order switches each flag on and off again, and TrainingRoom and BattleScene must leave
    // both false.
    for (const char* name : {"ShootingRange", "MainMenu", "AIBattleScene", "TrainingRoom", "BattleScene"}) {
        s.Load(name);
        EXPECT_EQ(s.gm().isAIMode, std::string(name) == "AIBattleScene") << name;
        EXPECT_EQ(s.gm().isTargetPractice, std::string(name) == "ShootingRange") << name;
    }
    // Additive loads count too.
    s.world.scenes().LoadScene("LoadScreen", LoadSceneMode::Additive);
    s.world.Step(kDt);
    EXPECT_EQ(s.gm().currentScene, "LoadScreen");
    // BattleScene was the last scene in the loop, so an additive load moves the current name to
    // the previous one just as a single load does.
    EXPECT_EQ(s.gm().previousScene, "BattleScene");
}

TEST(GameManager, ALaterCopyRemovesItselfAndLeavesTheFirstUntouched) {
    Scenes s;
    s.world.scenes().LoadSceneNow("BattleScene");
    s.world.Step(kDt);
    GameManager* first = GameManager::Instance(s.world);
    // These values differ from a fresh match, so a new copy taking over, or resetting the first,
    // would show in the checks below.
    Play(s.gm(), 1, 2, 2);
    s.Load("BattleScene");
    EXPECT_EQ(GameManager::Instance(s.world), first);
    EXPECT_EQ(s.world.FindObjectsOfType<GameManager>().size(), 1u);
    EXPECT_EQ(s.world.FindObjectsOfType<MusicAudioController>().size(), 1u);
    EXPECT_EQ(first->p2Points, 2);
    EXPECT_EQ(first->roundCount, 2);
}

TEST(GameManager, AsksForAnAdvertAndKeepsTheScreenAwakeBeforeItsFirstFrame) {
    Scenes s;
    s.world.scenes().LoadSceneNow("MainMenu");
    // Right after the load the setting is still the system's; the first Step changes it, which
    // places the change in the manager's start-up rather than in the load.
    EXPECT_EQ(s.world.app().sleepTimeout, SleepTimeout::SystemSetting);
    s.world.Step(kDt);
    EXPECT_EQ(s.world.app().sleepTimeout, SleepTimeout::NeverSleep);
    EXPECT_EQ(s.world.log().CountText("interstitial load requested", LogLevel::Info, true), 1);
    // Showing with nothing loaded does no harm: it asks for the next one.
    AdsManager::Instance(s.world)->ShowInterstitial();
    // The count is a running total: one request from start-up and one from the call to show.
    EXPECT_EQ(s.world.log().CountText("interstitial load requested", LogLevel::Info, true), 2);
}

// Sudden death outranks the player's choice, and a computer battle in round 3 counts as sudden
// death even with the flag off. The rows for round 2 against the computer and round 3 between two
// players mark the edges of that rule: both play the chosen track.
TEST(GameManager, BattleMusicFollowsTheChoiceAndTheKindOfRound) {
    struct Case {
        const char* stored;
        bool suddenDeath, ai;
        int round;
        const char* expected;  // "" = silence
    };
    for (const Case& c : {Case{"Groove Horns", true, false, 1, "Play_Battle_SuddenDeath"},
                          Case{"Groove Horns", false, true, 3, "Play_Battle_SuddenDeath"},
                          Case{"Groove Horns", false, true, 2, "Play_Battle_GrooveHorns_Unlocked"},
                          Case{"Groove Horns", false, false, 3, "Play_Battle_GrooveHorns_Unlocked"},
                          Case{"Drip", true, false, 1, "Play_Battle_SuddenDeath"},
                          Case{"Drip", false, false, 1, "Play_Battle_Drip_Unlocked"},
                          Case{"Silence", false, false, 1, ""}}) {
        Scenes s;
        s.world.scenes().LoadSceneNow("BattleScene");
        s.world.Step(kDt);
        s.world.store().SetString("MusicName", c.stored);
        LoadOutManager* loadout = LoadOutManager::Instance(s.world);
        ASSERT_NE(loadout, nullptr);
        loadout->musicCodes = {"Play_Battle_Drip_Unlocked", "None"};
        // Index 0 is the Drip code and index 1 is "None", which plays nothing. The Groove Horns
        // rows also use index 0 yet expect their own track, so the stored name is what selects it.
        loadout->musicIndex = std::string(c.stored) == "Silence" ? 1 : 0;
        s.gm().isSuddenDeath = c.suddenDeath;
        // Set after the load, because each load rewrites this flag from the scene's name and
        // BattleScene would turn it off.
        s.gm().isAIMode = c.ai;
        s.gm().roundCount = c.round;
        // Drops what the load itself posted, so that exactly one post below means one from
        // PlayMusicSelection.
        s.sound().ClearRecord();
        s.gm().PlayMusicSelection();
        EXPECT_GE(s.sound().stopAllCount(), 1) << c.stored;
        // An empty expected name starts with the terminating zero, so this is false for the silent
        // row.
        if (*c.expected) {
            ASSERT_EQ(s.sound().posts().size(), 1u) << c.stored << c.round;
            EXPECT_EQ(s.sound().posts()[0].eventName, c.expected) << c.stored << c.round;
            // The manager picks the track, but it must sound from the music controller's object.
            EXPECT_EQ(s.sound().posts()[0].emitterName, "MusicAudioController");
        } else {
            EXPECT_TRUE(s.sound().posts().empty());
        }
    }
}

TEST(GameManager, ResetScoresGoesBackToTheFirstRound) {
    Scenes s;
    s.world.scenes().LoadSceneNow("BattleScene");
    // No frame is stepped here: the load alone creates the manager, and ResetScores works at once.
    Play(s.gm(), 2, 2, 5);
    s.gm().isAIMode = true;
    s.gm().ResetScores();
    EXPECT_EQ(s.gm().p1Points, 0);
    EXPECT_EQ(s.gm().p2Points, 0);
    EXPECT_EQ(s.gm().roundCount, 1);
    EXPECT_FALSE(s.gm().isSuddenDeath);
    EXPECT_FALSE(s.gm().readiedUp);
    // Not part of the match score.
    EXPECT_TRUE(s.gm().isAIMode);
}
