#include "scenes/Scenes.h"

#include "platform/core/World.h"
#include "scenes/DemoScene.h"

#include <nlohmann/json.hpp>

namespace td {

void RegisterScenes(SceneManager& scenes) {
    scenes.Register("Demo", BuildDemoScene);
    scenes.Register(kStartupScene, [](World& world) {
        // Until the menus exist the program opens on the demo.
        world.scenes().LoadScene("Demo");
    });
}

void AddGameStateToReport(World&, nlohmann::json&) {}

}  // namespace td
