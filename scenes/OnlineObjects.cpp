#include "scenes/OnlineObjects.h"

#include "platform/core/World.h"
#include "platform/net/NetServices.h"
#include "scenes/SceneKit.h"
#include "services/CloudSaveManager.h"
#include "services/GameServiceManager.h"
#include "services/PushMessagingService.h"
#include "services/VersionNumber.h"
#include "services/VersionUpdateManager.h"

namespace td {

void AddOnlineObjects(World& world) {
    const NetSettings& settings = NetServices::Of(world).settings();
    // The installed app's version is the build's.
    world.app().version = AppVersionText();

    GameObject& online = world.CreateObject("Online Services");
    world.DontDestroyOnLoad(online);
    online.AddComponent<GameServiceManager>();
    online.AddComponent<SocialServiceManager>();
    online.AddComponent<NotificationManager>();
    online.AddComponent<PushMessagingService>();
    online.AddComponent<CloudSaveManager>();

    // Above every menu, so the question is seen whatever scene is up by then.
    GameObject& canvas = kit::AddCanvas(world, "Update Canvas", {.sortOrder = 60});
    world.DontDestroyOnLoad(canvas);
    kit::Prompt popup = kit::AddPrompt(world, canvas, "Update Popup",
                                       {.question = "A new version is out!", .yes = "Update", .no = "Later"});
    auto& opener = canvas.AddComponent<AppStoreOpener>();
    opener.googlePlayUrl = settings.googlePlayUrl;
    opener.appStoreUrl = settings.appStoreUrl;
    auto& check = canvas.AddComponent<VersionUpdateManager>();
    check.updatePopup = popup.panel;
    // Without an endpoint the check compares with its fixed version and sends nothing.
    check.testingMode = settings.versionUrl.empty();
    VersionUpdateManager::baseURL = settings.versionUrl;
    Ref<GameObject> panel(popup.panel);
    popup.yes->onClick.AddListener([opener = Ref<AppStoreOpener>(&opener), panel] {
        if (opener) opener->OpenAppStore();
        if (panel) panel->SetActive(false);
    });
}

}  // namespace td
