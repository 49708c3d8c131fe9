// The start-up scene's online objects: they outlive the scene, sign the player in,
// and the update popup shows for an older app and answers Update and Later.
#include "platform/ui/UI.h"
#include "scenes/Scenes.h"
#include "services/CloudSaveManager.h"
#include "services/GameServiceManager.h"
#include "tests/services/OnlineKit.h"
#include "tests/services/VersionServer.h"

using namespace td;

TEST(StartupOnline, TheUpdatePopupAnswersUpdateAndLater) {
    for (const char* answer : {"Update Popup Yes", "Update Popup No"}) {
        // The reply names version 99.0, meant to be above the app's own so that the popup appears.
        // Server and world are rebuilt for each answer, so the first round's opened link cannot
        // count in the second.
        VersionServer server({{200, R"({"version":"99.0"})"}});
        NetSettings settings;
        settings.versionUrl = server.baseUrl();
        settings.googlePlayUrl = "https://play.example/td";
        OnlineWorld online(settings);
        RegisterScenes(online.world.scenes());
        online.world.scenes().LoadSceneNow(kStartupScene);
        GameObject* popup = nullptr;
        // The lambda assigns popup and tests it in one go, so the wait ends on the first check
        // that finds the object.
        ASSERT_TRUE(online.StepUntil([&] { return (popup = online.world.Find("Update Popup")) != nullptr; })) << answer;
        EXPECT_EQ(online.world.scenes().ActiveSceneName(), "MainMenu");
        EXPECT_FALSE(GameServiceManager::Instance(online.world)->userId.empty());
        EXPECT_TRUE(online.world.FindObjectOfType<CloudSaveManager>()->isCloudInitialized);
        online.world.Find(answer)->GetComponent<Button>()->onClick.Invoke();
        EXPECT_FALSE(popup->activeSelf()) << answer;
        bool opened = !online.world.app().openedUrls().empty();
        // Holds in both rounds: Update must have opened a link (true == true), Later must have
        // opened none (false == false).
        EXPECT_EQ(opened, std::string(answer) == "Update Popup Yes");
    }
}
