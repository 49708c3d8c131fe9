// The lobby music at the menu's start, on the music controller, at full speed.
#include "menu/MainMenuController.h"

#include "tests/menu/HandOverMenu.h"

namespace td::test {

TEST(MainMenuController, StartsTheLobbyMusicAtFullSpeed) {
    for (float scale : {0.0f, 0.5f}) {
        World world;
        world.log().echo = false;
        world.time().timeScale = scale;
        AddSoundControllers(world);
        world.CreateObject("Menu").AddComponent<MainMenuController>();
        world.Step(kHandOverDt);
        auto& sound = dynamic_cast<RecordingSoundEngine&>(world.sound());
        ASSERT_EQ(sound.CountPosts("Play_Lobby_Music"), 1) << scale;
        EXPECT_EQ(sound.posts().back().emitterName, "MusicAudioController");
        EXPECT_EQ(world.time().timeScale, 1.0f);
    }
}

}  // namespace td::test
