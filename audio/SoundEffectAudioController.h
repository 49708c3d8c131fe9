// The persistent sound-effects controller: holds the interface and event sound
// effects, stops all sounds on every scene load and plays the stinger when the
// loading screen arrives. One live instance (a later copy destroys its own
// object); every event is posted on this controller's object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Persistence.h"
#include "platform/sound/SoundEngine.h"

namespace td {

struct Scene;
enum class LoadSceneMode;

class SoundEffectAudioController : public Component {
public:
    SoundEvent Play_Stinger;
    SoundEvent Play_Bell_1x;
    SoundEvent Play_Bell_2x;
    SoundEvent Play_Bell_4x;
    SoundEvent Play_Bell_6x;
    SoundEvent ThumbsDown_1x;
    SoundEvent ThumbsDown_2x;
    SoundEvent ThumbsDown_4x;
    SoundEvent Countdown_Beep;
    SoundEvent Play_Primary_Button;
    SoundEvent Play_Secondary_Button;
    SoundEvent Play_Primary_Button_BattleMenu;
    SoundEvent Play_Secondary_Button_BattleMenu;
    SoundEvent Play_Bellybutton;
    SoundEvent Play_Back_Button;
    SoundEvent Play_Box_Glow;
    SoundEvent Play_Page_Slider;
    SoundEvent Play_Boom_Box_Open;
    SoundEvent Play_Bubble_Dialogue;
    SoundEvent Stop_Bubble_Dialogue;
    SoundEvent Rally_Fail;

    // The world's instance, or nullptr.
    static SoundEffectAudioController* Instance(const World& world);

    // Every event field set to the event of its own name (the game's sound bank).
    void UseDefaultEvents();
    // Posts `ev` on this controller's object (0 when the event is empty).
    PlayingId Post(const SoundEvent& ev);
    // Posts Play_Back_Button and logs it; an empty field logs an error instead.
    void PlayBackButtonAudio();
    // Logs the scene, stops all sounds; "LoadScreen" also plays the stinger.
    void OnSceneLoaded(const Scene& scene, LoadSceneMode mode);

    void Awake() override;
    void Start() override;

private:
};

}  // namespace td
