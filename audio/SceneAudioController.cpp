/*
 * Looks up the music controller as the scene starts; without one, nothing is restarted.
 */
#include "audio/SceneAudioController.h"

#include "audio/MusicAudioController.h"
#include "platform/core/World.h"

namespace td {

void SceneAudioController::Start() {
    if (auto* music = FindObjectOfType<MusicAudioController>()) music->PlayLobbyMusic();
}

}  // namespace td
