#include "menu/MusicAudioController.h"

#include "platform/core/World.h"
#include "platform/sound/SoundEngine.h"

namespace td {

Ref<MusicAudioController> MusicAudioController::Instance;

// A copy that came with a reloaded scene removes itself; the first instance stays.
void MusicAudioController::Awake() { ClaimInstance(Instance, *this); }

void MusicAudioController::Start() { Listen(); }

// Listening follows the enabled state once the component has started.
void MusicAudioController::OnEnable() {
    if (hasStarted()) Listen();
}

void MusicAudioController::OnDisable() { listener_.Stop(); }
void MusicAudioController::OnDestroy() { listener_.Stop(); }

void MusicAudioController::Listen() {
    listener_.Listen(*this, [this](const Scene& s, LoadSceneMode m) { OnSceneLoaded(s, m); });
}

void MusicAudioController::OnSceneLoaded(const Scene& scene, LoadSceneMode) {
    if (scene.name == "MainMenu" || scene.name == "LoadScreen") Sound().StopAll();
}

void MusicAudioController::PlayLobbyMusic() {
    Sound().StopAll();
    Play_Lobby_Music.Post(Sound(), gameObject());
}

}  // namespace td
