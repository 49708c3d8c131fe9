/*
 * Runs a scene change as a chain of coroutines on shared members. StartPreloading brings in the
 * loading screen on top of the current scene, then PreloadScene loads the target with its
 * activation held back. ActivatePreloadedScene may come before or after the target is ready;
 * either way it leads to PlayStingerAndActivateScene, which releases the target and closes the
 * hand-over.
 */
#include "menu/ScenePreloader.h"

#include "menu/SceneHandOver.h"
#include "platform/core/World.h"

namespace td {

void ScenePreloader::StartPreloading(const std::string& sceneName) {
    Log().Info("StartPreloading called with scene name: " + sceneName);
    // A refused hand-over returns before the stored name is touched, so the one under way keeps
    // its target.
    if (!SceneHandOver::Of(world()).Begin(*this, sceneName)) return;
    preloadedSceneName_ = sceneName;
    StartCoroutine(LoadStingerAndPreloadScene());
}

Routine ScenePreloader::LoadStingerAndPreloadScene() {
    std::shared_ptr<AsyncSceneLoad> stinger = Scenes().LoadSceneAsync(kLoadScreenScene, LoadSceneMode::Additive);
    while (!stinger->isDone) {
        Log().Info("Loading stinger scene...");
        co_await NextFrame();
    }
    Log().Info("Stinger scene loaded");
    StartCoroutine(PreloadScene(preloadedSceneName_));
}

// The name is taken by value because the coroutine outlives the call that started it.
Routine ScenePreloader::PreloadScene(std::string sceneName) {
    Log().Info("Preloading scene: " + sceneName);
    asyncOperation_ = Scenes().LoadSceneAsync(sceneName, LoadSceneMode::Single);
    // Without this the target would replace the menu as soon as it had loaded, cutting the stinger
    // short.
    asyncOperation_->allowSceneActivation = false;
    while (!asyncOperation_->isDone) {
        if (asyncOperation_->progress >= 0.9f) {
            // The message names the battle whatever the target is.
            Log().Info("BattleScene preloaded. Waiting for stinger to complete.");
            // Carries out a request that came too early, say at progress 0.4, which only set the
            // flag.
            if (activationWanted_) ActivatePreloadedScene();
            co_return;
        }
        co_await NextFrame();
    }
}

bool ScenePreloader::TargetReady() const { return asyncOperation_ && asyncOperation_->progress >= 0.9f; }

void ScenePreloader::ActivatePreloadedScene() {
    Log().Info("ActivatePreloadedScene called");
    if (activating_) return;
    if (!TargetReady()) {
        // Kept while the target loads; before any preloading there is nothing to keep.
        activationWanted_ = !preloadedSceneName_.empty();
        return;
    }
    activationWanted_ = false;
    // Further calls return early from here on, so the stinger wait is not started twice.
    activating_ = true;
    StartCoroutine(PlayStingerAndActivateScene());
}

Routine ScenePreloader::PlayStingerAndActivateScene() {
    Log().Info("Playing stinger scene");
    co_await WaitForSecondsRealtime(kStingerSeconds);
    Log().Info("Stinger scene completed. Activating preloaded scene.");
    Scenes().UnloadScene(kLoadScreenScene);
    while (Scenes().IsLoaded(kLoadScreenScene)) co_await NextFrame();
    Log().Info("Stinger scene unloaded. Activating BattleScene.");
    asyncOperation_->allowSceneActivation = true;
    // Only a preloader that outlives the menu (a persistent one) gets here: it
    // takes the next hand-over.
    while (!asyncOperation_->isDone) co_await NextFrame();
    activating_ = false;
    preloadedSceneName_.clear();
    SceneHandOver::Of(world()).End();
}

}  // namespace td
