/*
 * Start resets any other time scale, then posts the lobby music if a music controller exists.
 */
#include "menu/MainMenuController.h"

#include "audio/MusicAudioController.h"
#include "platform/core/World.h"

namespace td {

void MainMenuController::Start() {
    Time().timeScale = 1;
    if (MusicAudioController* music = MusicAudioController::Instance(world())) music->Play_Lobby_Music.Post(Sound(), music->gameObject());
}

}  // namespace td
