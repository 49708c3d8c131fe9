// The hand-over through the loading screen in two calls: StartPreloading shows
// the loading screen and loads the target in the background up to its held-back
// point; ActivatePreloadedScene lets the stinger run its 5 seconds, unloads the
// loading screen and lets the target in. An activation asked for while the
// target is still loading is kept and carried out once it is ready, so the
// player is never left on the loading screen; one hand-over at a time.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <memory>
#include <string>

namespace td {

struct AsyncSceneLoad;

class ScenePreloader : public Component {
public:
    // Length of the stinger before the target comes in, in unscaled seconds.
    static constexpr float kStingerSeconds = 5;

    void StartPreloading(const std::string& sceneName);
    void ActivatePreloadedScene();

    const std::shared_ptr<AsyncSceneLoad>& asyncOperation() const { return asyncOperation_; }
    const std::string& preloadedSceneName() const { return preloadedSceneName_; }

private:
    Routine LoadStingerAndPreloadScene();
    Routine PreloadScene(std::string sceneName);
    Routine PlayStingerAndActivateScene();
    bool TargetReady() const;

    std::shared_ptr<AsyncSceneLoad> asyncOperation_;
    std::string preloadedSceneName_;
    // An activation asked for before the target was ready.
    bool activationWanted_ = false;
    bool activating_ = false;
};

}  // namespace td
