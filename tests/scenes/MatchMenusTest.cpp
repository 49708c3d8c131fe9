// The stand-in menus and the end-of-match menu: every button leads somewhere real.
#include "tests/match/MatchKit.h"

#include "scenes/SceneKit.h"
#include "tests/menu/HandOverKit.h"

namespace td::test {

TEST(MatchMenus, TheGameOpensOnTheMainMenu) {
    MatchKit k(kStartupScene);
    k.Step(2);
    EXPECT_EQ(k.world.scenes().ActiveSceneName(), "MainMenu");
    EXPECT_TRUE(GameManager::Instance(k.world));
    EXPECT_TRUE(LoadOutManager::Instance(k.world));
    EXPECT_EQ(k.Posts("Play_Lobby_Music"), 1);
}

TEST(MatchMenus, MainMenuStartsAFreshTwoPlayerBattle) {
    MatchKit k("MainMenu");
    k.Step();
    k.gm().roundCount = 4;
    k.gm().p2Points = 2;
    k.gm().isSuddenDeath = true;
    k.gm().readiedUp = true;
    k.Tap("Two Players Button");
    // Through the loading screen.
    EXPECT_TRUE(StepUntilActive(k.world, "BattleScene"));
    EXPECT_EQ(k.gm().roundCount, 1);
    EXPECT_EQ(k.gm().p2Points, 0);
    EXPECT_FALSE(k.gm().isSuddenDeath);
    EXPECT_FALSE(k.gm().readiedUp);
    k.Step();
    EXPECT_TRUE(k.Active("Ready Up Panel"));
}

TEST(MatchMenus, PlayMenuAndMainMenuLeadToEachOther) {
    MatchKit k("MainMenu");
    k.Step();
    k.Tap("Play Menu Button");
    ASSERT_TRUE(StepUntilActive(k.world, "Play Menu"));
    k.Tap("Main Menu Button");
    k.Step();
    EXPECT_EQ(k.world.scenes().ActiveSceneName(), "MainMenu");
}

TEST(MatchMenus, TheLoadoutScreenOpensTheShopAndItsEndButtonClosesIt) {
    MatchKit k("Play Menu");
    k.Step();
    ASSERT_FALSE(k.Active("Shop Modal"));
    k.Tap("Shop Button");
    k.Step();
    EXPECT_TRUE(k.Active("Shop Modal"));
    // The end button comes once the box has landed; it closes the window.
    k.StepReal(6);
    ASSERT_TRUE(k.Active("Shop End Button"));
    k.Tap("Shop End Button");
    k.StepReal(2);
    EXPECT_FALSE(k.Active("Shop Modal"));
    EXPECT_TRUE(k.Active("Two Players Button"));
}

TEST(MatchMenus, QuitAsksOnceMoreByTouchAndByKeys) {
    MatchKit k("MainMenu");
    k.Step();
    // By touch: Quit only asks; Stay goes back to the menu, Quit then quits.
    k.Tap("Quit Button");
    EXPECT_FALSE(k.world.app().quitRequested());
    ASSERT_TRUE(k.Active("Quit Prompt"));
    k.Tap("Quit Prompt No");
    EXPECT_FALSE(k.Active("Quit Prompt"));
    EXPECT_FALSE(k.world.app().quitRequested());
    // By keys: Escape asks, the first key shows the focus on the safe answer, Enter there stays.
    k.world.touches().Back();
    k.Step();
    ASSERT_TRUE(k.Active("Quit Prompt"));
    k.StepReal(Button::kFreshSeconds);
    k.world.touches().Submit();
    k.Step();
    EXPECT_TRUE(k.Active("Quit Prompt")) << "the first key only shows where the focus is";
    k.world.touches().Submit();
    k.Step();
    EXPECT_FALSE(k.Active("Quit Prompt"));
    EXPECT_FALSE(k.world.app().quitRequested());
    // Asked again, the focus moved to Quit and pressed: the game quits.
    k.world.touches().Back();
    k.Step();
    k.StepReal(Button::kFreshSeconds);
    k.world.touches().Navigate(1, 0);
    k.Step();
    k.world.touches().Navigate(1, 0);
    k.Step();
    k.world.touches().Submit();
    k.Step();
    EXPECT_TRUE(k.world.app().quitRequested());
}

TEST(MatchMenus, EndOfMatchButtonsLeadToTheLobbyOrTheMainMenu) {
    for (const char* button : {"Play Again Button", "Main Menu Button"}) {
        SCOPED_TRACE(button);
        MatchKit k;
        k.PlayToTheEnd(1);
        k.StepReal(1.05);
        ASSERT_TRUE(k.Active("Match Menu"));
        k.Tap(button);
        k.StepReal(0.6);
        bool again = std::string(button) == "Play Again Button";
        EXPECT_EQ(k.world.scenes().ActiveSceneName(), again ? "Play Menu" : "MainMenu");
        // Either way the menus run at full speed after the celebration's slow motion.
        EXPECT_EQ(k.world.time().timeScale, 1.0f);
        if (again) {
            // Leaving the two-player battle for the lobby ends the match.
            EXPECT_EQ(k.gm().p1Points, 0);
            EXPECT_EQ(k.gm().roundCount, 1);
            // The lobby leads to a new match.
            k.Tap("Two Players Button");
            k.Step(2);
            EXPECT_EQ(k.world.scenes().ActiveSceneName(), "BattleScene");
            EXPECT_TRUE(k.Active("Ready Up Panel"));
        }
    }
}

TEST(MatchMenus, EitherPlayersRowOfButtonsLeadsOn) {
    for (size_t row : {0u, 1u}) {
        SCOPED_TRACE(row);
        MatchKit k;
        k.PlayToTheEnd(1);
        k.StepReal(1.05);
        Vec2 at = k.CentreOf(k.wc().menuPanel->transform.Find(row == 0 ? "Match Menu Buttons" : "Match Menu Buttons Turned")
                                 ->Find("Play Again Button")->gameObject());
        // The winner's own row along their edge, the other player's along theirs.
        EXPECT_EQ(at.y < k.world.input().screenHeight / 2, row == 0);
        k.StepReal(Button::kFreshSeconds);
        k.TapAt(at);
        k.StepReal(0.6);
        EXPECT_EQ(k.world.scenes().ActiveSceneName(), "Play Menu");
    }
}

TEST(MatchMenus, SecondPlayersMenuButtonsWorkTurnedRound) {
    MatchKit k;
    k.PlayToTheEnd(2);
    k.StepReal(1.05);
    // Turned half a turn, the menu's buttons sit in the second player's half.
    Vec2 at = k.CentreOf(k.Object("Play Again Button"));
    EXPECT_GT(at.y, k.world.input().screenHeight / 2);
    k.StepReal(Button::kFreshSeconds);
    k.TapAt(at);
    k.StepReal(0.6);
    EXPECT_EQ(k.world.scenes().ActiveSceneName(), "Play Menu");
}

}  // namespace td::test

namespace td::test {

TEST(MatchMenus, QuitOnEachSideOfTheEndOfMatchAsksOnThatSide) {
    struct Side {
        const char* row;
        const char* prompt;
        bool upperHalf;
    };
    for (const Side& side : {Side{"Match Menu Buttons", "Quit Prompt", false}, Side{"Match Menu Buttons Turned", "Quit Prompt Turned", true}}) {
        SCOPED_TRACE(side.row);
        MatchKit k;
        k.PlayToTheEnd(1);
        k.StepReal(1.05 + Button::kFreshSeconds);
        GameObject* quit = nullptr;
        for (GameObject* go : k.world.objects())
            if (go->name == side.row && !go->isDestroying()) quit = &kit::FindPath(&go->transform, "Quit Button")->gameObject();
        ASSERT_NE(quit, nullptr);
        Vec2 at = k.CentreOf(*quit);
        EXPECT_EQ(at.y > k.world.input().screenHeight / 2, side.upperHalf);
        k.TapAt(at);
        EXPECT_FALSE(k.world.app().quitRequested()) << "Quit asks once more";
        ASSERT_TRUE(k.Active(side.prompt));
        // The question sits on the asker's side.
        Vec2 box = k.CentreOf(k.Object(std::string(side.prompt) + " Box"));
        EXPECT_EQ(box.y > k.world.input().screenHeight / 2, side.upperHalf);
        k.StepReal(Button::kFreshSeconds);
        k.Tap(std::string(side.prompt) + " Yes");
        EXPECT_TRUE(k.world.app().quitRequested());
    }
}

}  // namespace td::test

namespace td::test {

// In a browser tab the game cannot close itself: no menu offers Quit, and the match
// menu keeps its two other buttons.
TEST(MatchMenus, WhereTheGameCannotCloseItselfNoMenuOffersQuit) {
    for (const char* scene : {"MainMenu", "BattleScene", "AIBattleScene"}) {
        World world;
        world.log().echo = false;
        world.app().canQuit = false;
        RegisterScenes(world.scenes());
        world.scenes().LoadSceneNow(scene);
        world.Step(kMatchDt);
        int mainMenuButtons = 0;
        for (GameObject* go : world.objects()) {
            EXPECT_NE(go->name, "Quit Button") << scene;
            EXPECT_NE(go->name, "Quit Prompt") << scene;
            if (go->name == "Main Menu Button") ++mainMenuButtons;
        }
        if (std::string_view(scene) != "MainMenu") {
            EXPECT_GE(mainMenuButtons, 1) << scene;
        }
    }
}

}  // namespace td::test
