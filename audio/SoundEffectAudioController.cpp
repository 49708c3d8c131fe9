/*
 * Plays interface and event sounds from one object per world and clears all sound whenever a scene
 * loads. Awake settles which copy survives, and Start subscribes only that one. Posts made through
 * this class go through Post, which ties the sound to the controller's object rather than to the
 * caller's.
 */
#include "audio/SoundEffectAudioController.h"

#include "platform/core/World.h"
#include "platform/sound/SoundEngine.h"

namespace td {

SoundEffectAudioController* SoundEffectAudioController::Instance(const World& world) {
    return world.services().Get<SoundEffectAudioController>();
}

void SoundEffectAudioController::Awake() { ClaimInstance(*this); }

void SoundEffectAudioController::Start() {
    // A copy already marked for destruction must not subscribe, or each load would be handled
    // twice.
    if (gameObject().isDestroying()) return;
    Scenes().sceneLoaded.AddListener(*this, [this](const Scene& s, LoadSceneMode m) { OnSceneLoaded(s, m); });
}

PlayingId SoundEffectAudioController::Post(const SoundEvent& ev) { return ev.Post(Sound(), gameObject()); }

void SoundEffectAudioController::OnSceneLoaded(const Scene& scene, LoadSceneMode) {
    Log().Info("Scene loaded: " + scene.name);
    // Has to come before the stinger is posted, since StopAll would cut that off too. Loading
    // "LoadScreen" therefore gives silence first, then the stinger; other scenes get only the
    // silence.
    Sound().StopAll();
    if (scene.name == "LoadScreen") {
        Post(Play_Stinger);
        Log().Info("Playing event: Play_Stinger");
    }
}

void SoundEffectAudioController::PlayBackButtonAudio() {
    // Post on an empty event just returns 0, so this check is what makes a missing setup show up
    // in the log.
    if (Play_Back_Button.empty()) {
        Log().Error("Play_Back_Button event is null");
        return;
    }
    Post(Play_Back_Button);
    Log().Info("Playing event: Play_Back_Button");
}

void SoundEffectAudioController::UseDefaultEvents() {
    // The text on the right is the name looked up in the sound bank; renaming a field does not
    // require changing it, but a renamed bank event does.
    Play_Stinger = "Play_Stinger";
    Play_Bell_1x = "Play_Bell_1x";
    Play_Bell_2x = "Play_Bell_2x";
    Play_Bell_4x = "Play_Bell_4x";
    Play_Bell_6x = "Play_Bell_6x";
    ThumbsDown_1x = "ThumbsDown_1x";
    ThumbsDown_2x = "ThumbsDown_2x";
    ThumbsDown_4x = "ThumbsDown_4x";
    Countdown_Beep = "Countdown_Beep";
    Play_Primary_Button = "Play_Primary_Button";
    Play_Secondary_Button = "Play_Secondary_Button";
    Play_Primary_Button_BattleMenu = "Play_Primary_Button_BattleMenu";
    Play_Secondary_Button_BattleMenu = "Play_Secondary_Button_BattleMenu";
    Play_Bellybutton = "Play_Bellybutton";
    Play_Back_Button = "Play_Back_Button";
    Play_Box_Glow = "Play_Box_Glow";
    Play_Page_Slider = "Play_Page_Slider";
    Play_Boom_Box_Open = "Play_Boom_Box_Open";
    Play_Bubble_Dialogue = "Play_Bubble_Dialogue";
    Stop_Bubble_Dialogue = "Stop_Bubble_Dialogue";
    Rally_Fail = "Rally_Fail";
}

}  // namespace td
