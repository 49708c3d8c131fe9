// The sound controllers: one live instance each, every scene load stops all
// sounds, the loading screen's stinger, the back button, and the lobby music.
#include "audio/MusicAudioController.h"
#include "audio/SceneAudioController.h"
#include "audio/SoundEffectAudioController.h"
#include "platform/core/World.h"
#include "platform/sound/SoundEngine.h"
#include "scenes/Persistent.h"

#include <gtest/gtest.h>

using namespace td;

namespace {
// Checks the persistent sound controllers by loading scenes and reading the results from the
// recording sound engine and the world's log. The Audio fixture registers three small scenes,
// opens the menu and plays one frame, so each test starts with the lobby music already posted.
// Later loads go through its Load helper, which requests the scene and steps a frame, after which
// stops and posts can be counted. Since those counts run on from the fixture's own load, tests
// compare them before and after.
constexpr double kDt = 1.0 / 60.0;

struct Audio {
    World world;
    Audio() {
        // With echo off the log still keeps its lines, which the tests search with Has.
        world.log().echo = false;
        world.scenes().Register("MainMenu", [](World& w) {
            AddPersistentObjects(w);
            w.CreateObject("Scene Audio").AddComponent<SceneAudioController>();
        });
        // Empty on purpose: what sounds on this load comes from objects already in the world.
        world.scenes().Register("LoadScreen", [](World&) {});
        world.scenes().Register("BattleScene", [](World& w) { AddPersistentObjects(w); });
        world.scenes().LoadSceneNow("MainMenu");
        world.Step(kDt);
    }
    // The cast to a reference throws std::bad_cast if the world runs another kind of engine.
    RecordingSoundEngine& sound() { return dynamic_cast<RecordingSoundEngine&>(world.sound()); }
    void Load(const char* name, LoadSceneMode mode = LoadSceneMode::Single) {
        world.scenes().LoadScene(name, mode);
        world.Step(kDt);
    }
};
}  // namespace

TEST(AudioControllers, TheLobbyMusicStartsWhereASceneAudioControllerSits) {
    Audio a;
    EXPECT_EQ(a.sound().CountPosts("Play_Lobby_Music"), 1);
    EXPECT_EQ(a.sound().posts()[0].emitterName, "MusicAudioController");
}

TEST(AudioControllers, LoadingTheLoadScreenStopsEverythingAndPlaysTheStingerOnce) {
    Audio a;
    int stopsBefore = a.sound().stopAllCount();
    a.Load("LoadScreen", LoadSceneMode::Additive);
    EXPECT_GT(a.sound().stopAllCount(), stopsBefore);
    EXPECT_EQ(a.sound().CountPosts("Play_Stinger"), 1);
    EXPECT_TRUE(a.world.log().Has("Scene loaded: LoadScreen", LogLevel::Info));
    EXPECT_TRUE(a.world.log().Has("Playing event: Play_Stinger", LogLevel::Info));
    // The stinger comes after the stop.
    EXPECT_FALSE(a.sound().IsPlaying(a.sound().posts()[0].id));
    // The first post is the fixture's lobby music and the last is the stinger. Had the stop run
    // after the stinger was posted, this one would be silent too.
    EXPECT_TRUE(a.sound().IsPlaying(a.sound().posts().back().id));
}

TEST(AudioControllers, EverySceneLoadStopsAllSounds) {
    Audio a;
    // BattleScene comes twice so that reloading the open scene is covered as well.
    for (const char* name : {"BattleScene", "BattleScene", "MainMenu"}) {
        a.sound().PostEvent("Play_Battle_Music", nullptr);
        // The id is taken before the load, because a load can post sounds of its own and change
        // which post is last.
        PlayingId music = a.sound().posts().back().id;
        a.Load(name);
        EXPECT_FALSE(a.sound().IsPlaying(music)) << name;
        EXPECT_TRUE(a.world.log().Has(std::string("Scene loaded: ") + name, LogLevel::Info));
    }
}

// BattleScene's builder adds the persistent objects again on each load, so every reload brings
// rival copies. The instances found first must outlive them.
TEST(AudioControllers, EachControllerStaysSingleAcrossReloads) {
    Audio a;
    MusicAudioController* music = MusicAudioController::Instance(a.world);
    SoundEffectAudioController* effects = SoundEffectAudioController::Instance(a.world);
    a.Load("BattleScene");
    a.Load("BattleScene");
    a.world.Step(kDt);
    EXPECT_EQ(MusicAudioController::Instance(a.world), music);
    EXPECT_EQ(SoundEffectAudioController::Instance(a.world), effects);
    EXPECT_EQ(a.world.FindObjectsOfType<MusicAudioController>().size(), 1u);
    EXPECT_EQ(a.world.FindObjectsOfType<SoundEffectAudioController>().size(), 1u);
    // One stop per load, not one per copy that came and went.
    int stops = a.sound().stopAllCount();
    a.Load("BattleScene");
    // This one stop is the effects controller's; the music controller's handler adds none for
    // BattleScene.
    EXPECT_EQ(a.sound().stopAllCount() - stops, 1);
}

TEST(AudioControllers, TheBackButtonPostsAndLogsOrReportsAMissingEvent) {
    Audio a;
    SoundEffectAudioController& fx = *SoundEffectAudioController::Instance(a.world);
    fx.PlayBackButtonAudio();
    EXPECT_EQ(a.sound().CountPosts("Play_Back_Button"), 1);
    EXPECT_TRUE(a.world.log().Has("Playing event: Play_Back_Button", LogLevel::Info));
    // A default SoundEvent counts as missing: the next press logs an error and the post count
    // stays at 1.
    fx.Play_Back_Button = SoundEvent();
    fx.PlayBackButtonAudio();
    EXPECT_EQ(a.sound().CountPosts("Play_Back_Button"), 1);
    EXPECT_TRUE(a.world.log().Has("Play_Back_Button event is null", LogLevel::Error));
}

TEST(AudioControllers, TheMusicControllerStopsForTheLobbyAndTheLoadScreenOnly) {
    Audio a;
    MusicAudioController& music = *MusicAudioController::Instance(a.world);
    // Its own handler, without the effects controller's stop on every load.
    for (const char* name : {"BattleScene", "MainMenu"}) {
        int stops = a.sound().stopAllCount();
        // Calling the handler directly loads nothing, so only this controller can raise the stop
        // count: by 0 for BattleScene, by 1 for MainMenu.
        music.OnSceneLoaded(Scene{name, 0}, LoadSceneMode::Single);
        EXPECT_EQ(a.sound().stopAllCount() - stops, std::string(name) == "MainMenu" ? 1 : 0) << name;
    }
    music.PlayLobbyMusic();
    EXPECT_EQ(a.sound().posts().back().eventName, "Play_Lobby_Music");
}
