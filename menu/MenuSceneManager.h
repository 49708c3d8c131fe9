// The menus' way into another scene. A hand-over covers the menu with the fade
// panel, lays the loading screen over it, loads the target in the background
// with its activation held back, keeps the loading screen up for a minimum
// time, uncovers, unloads the loading screen and lets the target in (which then
// replaces every scene). Also a direct load behind the panel, the menu's reveal
// when its scene starts, and the menu buttons' sounds.
//
// A menu scene starts at time scale 1 (a practice room or a celebration may
// have left it at 0 or 0.5), and the fades and the loading waits count
// unscaled seconds, so nothing stalls on the way through.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <functional>
#include <memory>
#include <string>

namespace td {

class Image;
struct AsyncSceneLoad;
struct SoundEvent;
class SoundEffectAudioController;

class MenuSceneManager : public Component {
public:
    // Full-screen panel whose opacity is faded; its red, green and blue stay.
    Ref<Image> fadePanel;
    float fadeInDuration = 1;              // seconds, the reveal when the scene starts
    float fadeOutDuration = 1;             // seconds, each fade of a hand-over
    float minimumLoadScreenDuration = 5;   // seconds, from the start of the target's load

    // Target of the hand-over under way, shared by every instance of the world and
    // kept across scene changes.
    static std::string& nextSceneToLoad(World& world);
    // Loads `nextSceneToLoad` by name at once, replacing every scene.
    static void LoadNextScene(World& world);

    // Through the loading screen.
    void LoadScene(const std::string& sceneName);
    // Behind the fade panel, without loading screen.
    void LoadSceneDirectly(const std::string& sceneName);

    // Each posts one event of the sound-effects controller, on its object.
    void PlayPrimaryButtonAudio();
    void PlaySecondaryButtonAudio();
    void PlayPrimaryButtonAudioBattleMenu();
    void PlaySecondaryButtonAudioBattleMenu();
    void PlayBellyButtonAudio();
    void PlayPageSliderButtonAudio();
    void PlayBackButtonAudio();
    void PlayBellButtonAudio();

    // The held-back load of the target (none before a hand-over reaches it).
    const std::shared_ptr<AsyncSceneLoad>& asyncOperation() const { return asyncOperation_; }

    void Start() override;

private:
    // Moves the panel's opacity to `targetAlpha` at one unit per `duration`
    // unscaled seconds, then calls `onComplete` (at once when already there).
    Routine Fade(float targetAlpha, float duration, std::function<void()> onComplete);
    Routine FadeOutAndPreload(std::string loadScreenScene, std::string sceneToPreload);
    Routine FadeOutAndActivate();
    Routine FadeOutAndDirectLoad();
    // Claims the hand-over and covers the menu; false when one is under way.
    bool BeginHandOver(const std::string& sceneName);
    void PostEffect(SoundEvent SoundEffectAudioController::*event);

    std::shared_ptr<AsyncSceneLoad> asyncOperation_;
    // The reveal at scene start; a hand-over stops it so the two never fight.
    RoutineHandle reveal_;
};

}  // namespace td
