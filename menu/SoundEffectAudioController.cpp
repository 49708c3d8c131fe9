/*
 * Plays menu sounds through one shared instance and resets the sound at scene loads. Start
 * subscribes to those loads and OnDestroy ends the subscription, because the callback uses this
 * object.
 */
#include "menu/SoundEffectAudioController.h"

#include "platform/core/World.h"
#include "platform/sound/SoundEngine.h"

namespace td {

Ref<SoundEffectAudioController> SoundEffectAudioController::Instance;

void SoundEffectAudioController::Awake() { ClaimInstance(Instance, *this); }

void SoundEffectAudioController::Start() {
    listener_.Listen(*this, [this](const Scene& s, LoadSceneMode m) { OnSceneLoaded(s, m); });
}

void SoundEffectAudioController::OnDestroy() { listener_.Stop(); }

PlayingId SoundEffectAudioController::Post(const SoundEvent& ev) { return ev.Post(Sound(), gameObject()); }

void SoundEffectAudioController::OnSceneLoaded(const Scene& scene, LoadSceneMode) {
    Log().Info("Scene loaded: " + scene.name);
    // Stopping comes first; after the post it would silence the stinger as well.
    Sound().StopAll();
    if (scene.name == "LoadScreen") {
        Post(Play_Stinger);
        Log().Info("Playing event: Play_Stinger");
    }
}

void SoundEffectAudioController::PlayBackButtonAudio() {
    // An unset event is logged and not posted.
    if (Play_Back_Button.empty()) {
        Log().Error("Play_Back_Button event is null");
        return;
    }
    Post(Play_Back_Button);
    Log().Info("Playing event: Play_Back_Button");
}

}  // namespace td
