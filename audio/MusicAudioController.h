// The persistent music controller: holds every music event of the game and
// stops the music when the lobby or the loading screen arrives. One live
// instance (a later copy destroys its own object); posters read a field of
// `Instance` and post it on the instance's object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Persistence.h"
#include "platform/sound/SoundEngine.h"

#include <string>

namespace td {

struct Scene;
enum class LoadSceneMode;

class MusicAudioController : public Component {
public:
    SoundEvent Play_Lobby_Music;
    SoundEvent Play_Battle_GrooveHorns_Unlocked;
    SoundEvent Play_Battle_SuddenDeath;
    SoundEvent Play_ReadyUpScreen;
    // Not posted through these fields: battle music goes by event name from the
    // loadout's music list. Kept so the scene can name every music event.
    SoundEvent Play_Battle_Music;
    SoundEvent Play_Battle_Drip_Unlocked;
    SoundEvent Play_Battle_ElectroCloud_Unlocked;
    SoundEvent Play_Battle_Spelunker_Unlocked;
    SoundEvent Play_Battle_Shopaholic_Unlocked;
    SoundEvent Play_Battle_LoneCowboy_Unlocked;
    SoundEvent Play_Battle_VectorsSector_Unlocked;
    SoundEvent Play_Battle_HiddenLevel;
    SoundEvent Play_Battle_VideoGameMonster_Unlocked;
    SoundEvent Play_Battle_HonkeytonkWhistle;
    SoundEvent Play_Menu_Music;
    SoundEvent Play_Rules_Music;
    SoundEvent Play_Training_Music;
    SoundEvent Play_Prebattle_Lobby_Music;
    // Not read by any behaviour.
    std::string musicEventName = "Play_Lobby_Music";

    // The world's instance, or nullptr.
    static MusicAudioController* Instance(const World& world);

    // Every event field set to the event of its own name (the game's sound bank).
    void UseDefaultEvents();
    // Stops all sounds, then posts Play_Lobby_Music.
    void PlayLobbyMusic();
    // Every scene load: "MainMenu" and "LoadScreen" stop all sounds.
    void OnSceneLoaded(const Scene& scene, LoadSceneMode mode);

    void Awake() override;
    void Start() override;

private:
};

}  // namespace td
