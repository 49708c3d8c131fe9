// What a world's menus share about handing over to another scene: the target of
// the hand-over under way (kept across scene changes, like the persistent
// objects) and who is running it. One hand-over at a time: a second press while
// one runs (two loading screens, two held-back loads) is turned away.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

namespace td {

class World;

// The scene shown while a target loads; added over the menu, then unloaded.
inline constexpr const char* kLoadScreenScene = "LoadScreen";

struct SceneHandOver {
    // Target of the hand-over under way (or of the last one).
    std::string nextSceneToLoad;
    // The component running it; it reads as none once that component is gone
    // (the menu scene is replaced when the target comes in).
    Ref<Component> runner;

    static SceneHandOver& Of(World& world);
    bool UnderWay() const { return static_cast<bool>(runner); }
    // Claims the hand-over for `who`; false (and a note in the log) when one runs.
    bool Begin(Component& who, const std::string& sceneName);
    void End() { runner = nullptr; }
};

}  // namespace td
