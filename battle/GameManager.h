// The persistent match state: round, points, sudden death, ready-up, pause and
// the kind of battle the loaded scene is. Lives for the whole run (one instance;
// a later copy destroys its own object), follows every scene load, and chooses
// and starts the battle music.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Persistence.h"

#include <string>

namespace td {

struct Scene;
enum class LoadSceneMode;

class GameManager : public Component {
public:
    int roundCount = 1;
    int p1Points = 0;
    int p2Points = 0;
    // Drawn rounds; nothing changes it.
    int draws = 0;
    bool isSuddenDeath = false;
    bool readiedUp = false;
    bool isAIMode = false;
    bool isTargetPractice = false;
    std::string previousScene;
    std::string currentScene;
    // PlayerOne's health after a won round against the computer; nothing reads it back.
    float storedHealth = 30;
    // While set the player controllers ignore all input.
    bool isPaused = false;

    // The world's instance, or nullptr.
    static GameManager* Instance(const World& world);

    // Scene-loaded handler: scene names, the match reset when a two-player battle
    // is left for "Play Menu", and the mode flags.
    void OnSceneLoaded(const Scene& scene, LoadSceneMode mode);
    // Stops all sounds and starts the music of the battle about to be played.
    void PlayMusicSelection();
    // Back to round 1 with no points and no flags.
    void ResetScores();

    void Awake() override;
    void Start() override;

private:
    void SetModeFromScene(const std::string& name);
};

}  // namespace td
