/*
 * Awake copies the current and previous scene names and starts listening for loaded scenes;
 * PutBack writes them back once the loading screen itself has loaded. Without a game state nothing
 * is noted and no listener is added.
 */
#include "menu/LoadScreenOverlay.h"

#include "battle/GameManager.h"
#include "menu/SceneHandOver.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace td {

void LoadScreenOverlay::Awake() {
    GameManager* state = GameManager::Instance(world());
    if (!state) return;
    covered_ = state->currentScene;
    before_ = state->previousScene;
    noted_ = true;
    Scenes().sceneLoaded.AddListener(*this, [this](const Scene& s, LoadSceneMode) { PutBack(s.name); });
}

void LoadScreenOverlay::PutBack(const std::string& loaded) {
    GameManager* state = GameManager::Instance(world());
    // Only over another scene: opened by itself, the loading screen is where the game is.
    if (loaded != kLoadScreenScene || !noted_ || !state || covered_.empty() || covered_ == kLoadScreenScene ||
        state->currentScene != kLoadScreenScene)
        return;
    // Makes the restoration happen once; later load notifications leave the record alone.
    noted_ = false;
    state->currentScene = covered_;
    state->previousScene = before_;
}

}  // namespace td
