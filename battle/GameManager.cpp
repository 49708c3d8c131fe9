/*
 * Carries the match state from scene to scene and picks the battle music. Awake and the scene
 * loads heard afterwards send the scene name through SetModeFromScene, so the two mode flags
 * follow the scene. PlayMusicSelection reads one of those flags with the round state, so it
 * belongs after they are set.
 */
#include "battle/GameManager.h"

#include "battle/BattleEvents.h"
#include "audio/MusicAudioController.h"
#include "platform/core/World.h"
#include "platform/sound/SoundEngine.h"
#include "platform/store/LocalStore.h"

namespace td {

GameManager* GameManager::Instance(const World& world) { return world.services().Get<GameManager>(); }

void GameManager::Awake() {
    if (ClaimInstance(*this)) {
        // The first scene's load notification comes before this component listens:
        // take the battle kind from it now, so a battle opened directly (as from
        // the command line) is in the right mode.
        SetModeFromScene(Scenes().ActiveSceneName());
    }
    currentScene = Scenes().ActiveSceneName();
}

void GameManager::Start() {
    // A duplicate on its way out must not add a second scene listener or request another
    // interstitial.
    if (gameObject().isDestroying()) return;
    world().app().sleepTimeout = SleepTimeout::NeverSleep;
    // Heard while this component is enabled.
    Scenes().sceneLoaded.AddListener(*this, [this](const Scene& s, LoadSceneMode m) { OnSceneLoaded(s, m); });
    // Handed to the listeners to set; still false afterwards means nobody took the request.
    bool requested = false;
    BattleEvents::Of(world()).interstitialWanted.Invoke(requested);
    if (!requested) Log().Warning("GameManager: no advertising component; no interstitial was requested.");
}

void GameManager::SetModeFromScene(const std::string& name) {
    isAIMode = name == "AIBattleScene";
    isTargetPractice = name == "ShootingRange";
}

void GameManager::OnSceneLoaded(const Scene& scene, LoadSceneMode) {
    // Saved before the overwrite, since the test below needs both the scene left and the one
    // entered.
    previousScene = currentScene;
    currentScene = scene.name;
    // Leaving a two-player battle for the play menu ends the match.
    if (previousScene == "BattleScene" && currentScene == "Play Menu") {
        Sound().StopAll();
        ResetScores();
    }
    SetModeFromScene(currentScene);
}

void GameManager::ResetScores() {
    p2Points = 0;
    isSuddenDeath = false;
    readiedUp = false;
    roundCount = 1;
    p1Points = 0;
}

void GameManager::PlayMusicSelection() {
    Sound().StopAll();
    std::string chosen = Store().GetString("MusicName");
    // Round 3 against the computer counts as climactic even without sudden death; outside that
    // mode round 3 alone does not.
    bool climactic = isSuddenDeath || (isAIMode && roundCount == 3);
    MusicAudioController* music = MusicAudioController::Instance(world());
    if (!music) {
        Log().Warning("GameManager: no music controller; the battle starts without music.");
        return;
    }
    // This stored name wins over the loadout's choice.
    if (chosen == "Groove Horns") {
        (climactic ? music->Play_Battle_SuddenDeath : music->Play_Battle_GrooveHorns_Unlocked).Post(Sound(), music->gameObject());
        return;
    }
    if (climactic) {
        music->Play_Battle_SuddenDeath.Post(Sound(), music->gameObject());
        return;
    }
    std::string code;
    if (!BattleEvents::Of(world()).ChosenMusic(code)) {
        Log().Warning("GameManager: no battle music is chosen; the battle starts without music.");
        return;
    }
    // This code means silence was chosen, so it is not posted as an event.
    if (code == "None") {
        Sound().StopAll();
        return;
    }
    SoundEvent(code).Post(Sound(), music->gameObject());
}

}  // namespace td
