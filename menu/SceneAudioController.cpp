/*
 * Starts the lobby music when its scene starts, if a music controller exists.
 */
#include "menu/SceneAudioController.h"

#include "menu/MusicAudioController.h"
#include "platform/core/World.h"

namespace td {

void SceneAudioController::Start() {
    if (auto* music = FindObjectOfType<MusicAudioController>()) music->PlayLobbyMusic();
}

}  // namespace td
