#include "menu/LoadScreenController.h"

#include "audio/SoundEffectAudioController.h"
#include "menu/MenuSceneManager.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"

namespace td {

void LoadScreenController::Start() { StartCoroutine(EndLoadScreen()); }

Routine LoadScreenController::EndLoadScreen() {
    if (SoundEffectAudioController* effects = SoundEffectAudioController::Instance(world())) effects->Post(effects->Play_Stinger);
    if (!animator) {
        Log().Error("LoadScreenController: no animator; the loading screen does not end by itself.");
        co_return;
    }
    // The engine's transitions take no time, so a state at its end has none under way.
    while (Animator* a = animator.get()) {
        if (a->normalizedTime() >= 1) {
            MenuSceneManager::LoadNextScene(world());
            co_return;
        }
        co_await NextFrame();
    }
}

}  // namespace td
