/*
 * Keeps one music controller per world and lets it silence the game at certain scene changes.
 * Awake claims the instance, Start then subscribes the survivor to scene loads, and the listener
 * stops playback for two scene names. UseDefaultEvents fills the fields that PlayLobbyMusic and
 * outside posters read, so it has to run before they post.
 */
#include "audio/MusicAudioController.h"

#include "platform/core/World.h"
#include "platform/sound/SoundEngine.h"

namespace td {

MusicAudioController* MusicAudioController::Instance(const World& world) { return world.services().Get<MusicAudioController>(); }

// A copy that came with a reloaded scene removes itself; the first instance stays.
void MusicAudioController::Awake() { ClaimInstance(*this); }

// Heard while this component is enabled.
void MusicAudioController::Start() {
    // A copy that lost the claim in Awake may still reach Start; without this check it would add a
    // second listener.
    if (gameObject().isDestroying()) return;
    Scenes().sceneLoaded.AddListener(*this, [this](const Scene& s, LoadSceneMode m) { OnSceneLoaded(s, m); });
}

void MusicAudioController::OnSceneLoaded(const Scene& scene, LoadSceneMode) {
    // Stops sound effects as well as music; a scene with another name leaves everything playing.
    if (scene.name == "MainMenu" || scene.name == "LoadScreen") Sound().StopAll();
}

void MusicAudioController::PlayLobbyMusic() {
    // Stopping first keeps a repeated call from layering a second lobby track over the first.
    Sound().StopAll();
    Play_Lobby_Music.Post(Sound(), gameObject());
}

void MusicAudioController::UseDefaultEvents() {
    // Assigning here replaces an event set earlier, so custom choices must come after this call.
    Play_Lobby_Music = "Play_Lobby_Music";
    Play_Battle_GrooveHorns_Unlocked = "Play_Battle_GrooveHorns_Unlocked";
    Play_Battle_SuddenDeath = "Play_Battle_SuddenDeath";
    Play_ReadyUpScreen = "Play_ReadyUpScreen";
    Play_Battle_Music = "Play_Battle_Music";
    Play_Battle_Drip_Unlocked = "Play_Battle_Drip_Unlocked";
    Play_Battle_ElectroCloud_Unlocked = "Play_Battle_ElectroCloud_Unlocked";
    Play_Battle_Spelunker_Unlocked = "Play_Battle_Spelunker_Unlocked";
    Play_Battle_Shopaholic_Unlocked = "Play_Battle_Shopaholic_Unlocked";
    Play_Battle_LoneCowboy_Unlocked = "Play_Battle_LoneCowboy_Unlocked";
    Play_Battle_VectorsSector_Unlocked = "Play_Battle_VectorsSector_Unlocked";
    Play_Battle_HiddenLevel = "Play_Battle_HiddenLevel";
    Play_Battle_VideoGameMonster_Unlocked = "Play_Battle_VideoGameMonster_Unlocked";
    Play_Battle_HonkeytonkWhistle = "Play_Battle_HonkeytonkWhistle";
    Play_Menu_Music = "Play_Menu_Music";
    Play_Rules_Music = "Play_Rules_Music";
    Play_Training_Music = "Play_Training_Music";
    Play_Prebattle_Lobby_Music = "Play_Prebattle_Lobby_Music";
}

}  // namespace td
