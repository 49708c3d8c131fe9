#include "match/LoadOutManager.h"
#include "platform/core/Persistence.h"

#include "battle/BattleEvents.h"
#include "battle/PlayerHealth.h"
#include "match/GameController.h"
#include "match/WinnerController.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

#include <array>

namespace td {

LoadOutManager* LoadOutManager::Instance(const World& world) { return world.services().Get<LoadOutManager>(); }

namespace {
constexpr std::array<LoadOutManager::PlayerColor, 13> kColors = {{
    {"Default", 31, 254, 254},
    {"Green", 38, 254, 31},
    {"Yellow", 221, 254, 31},
    {"Light Orange", 254, 111, 31},
    {"Dark Orange", 254, 75, 31},
    {"Fusia", 254, 31, 68},
    {"Pink", 254, 31, 95},
    {"Purple", 254, 31, 240},
    {"Violet", 110, 31, 254},
    {"Blue", 31, 32, 254},
    {"Light Blue", 31, 135, 254},
    {"White Knight", 255, 255, 255},
    {"Blackout", 0, 0, 0},
}};

// One trigger per war dance on the dance model; the first is the free default.
constexpr std::array<std::string_view, 6> kWarDances = {"Thumb Pump", "Robot", "Spin Cycle",
                                                        "Floss", "Moonwalk", "Haka"};

// The battle music options as sound-bank events; the first is the free default.
constexpr std::array<std::string_view, 12> kMusic = {
    "Play_Battle_Music",
    "Play_Battle_Drip_Unlocked",
    "Play_Battle_ElectroCloud_Unlocked",
    "Play_Battle_Spelunker_Unlocked",
    "Play_Battle_Shopaholic_Unlocked",
    "Play_Battle_LoneCowboy_Unlocked",
    "Play_Battle_VectorsSector_Unlocked",
    "Play_Battle_HiddenLevel",
    "Play_Battle_VideoGameMonster_Unlocked",
    "Play_Battle_HonkeytonkWhistle",
    "Play_Battle_GrooveHorns_Unlocked",
    "None",
};

// The name the loadout screen shows for each music option, in the same order;
// "Groove Horns" and "None" are also matched by name when the music starts.
constexpr std::array<std::string_view, 12> kMusicNames = {
    "Thumb Duel",   "Drip",         "Electro Cloud",      "Spelunker",          "Shopaholic",   "Lone Cowboy",
    "Vectors Sector", "Hidden Level", "Video Game Monster", "Honkeytonk Whistle", "Groove Horns", "None",
};
}  // namespace

std::span<const LoadOutManager::PlayerColor> LoadOutManager::PlayerColors() { return kColors; }
std::span<const std::string_view> LoadOutManager::WarDanceNames() { return kWarDances; }
std::span<const std::string_view> LoadOutManager::DefaultMusicCodes() { return kMusic; }
std::span<const std::string_view> LoadOutManager::DefaultMusicNames() { return kMusicNames; }

const LoadOutManager::PlayerColor* LoadOutManager::FindColor(std::string_view name) {
    for (auto& c : kColors)
        if (c.name == name) return &c;
    return nullptr;
}

bool LoadOutManager::IsBattleScene(std::string_view sceneName) {
    return sceneName == "AIBattleScene" || sceneName == "BattleScene" || sceneName == "TrainingRoom" ||
           sceneName == "ShootingRange";
}

LoadOutManager::LoadOutManager() : wardanceName(kWarDances[0]) {
    for (auto code : kMusic) musicCodes.emplace_back(code);
}

void LoadOutManager::Awake() {
    // A copy that came with a reloaded scene: the first instance stays.
    if (!ClaimInstance(*this)) return;
    // Listen from creation on, so the very scene that brought this holder (a battle
    // started directly) is dressed too; its notification comes before any Start.
    Scenes().sceneLoaded.AddListener(*this, [this](const Scene& s, LoadSceneMode m) { OnSceneLoaded(s, m); });
    // The battle music the game state starts: the event at musicIndex, if there is one.
    BattleEvents::Of(world()).chosenMusicAsked.AddListener(*this, [this](std::string& code) {
        if (musicIndex >= 0 && musicIndex < static_cast<int>(musicCodes.size())) code = musicCodes[static_cast<size_t>(musicIndex)];
    });
}

void LoadOutManager::Start() {}

void LoadOutManager::OnSceneLoaded(const Scene& scene, LoadSceneMode) {
    if (IsBattleScene(scene.name)) SetLoadoutSetting();
}

void LoadOutManager::ColourPlayer(std::string_view objectName, const std::string& colorName) {
    const PlayerColor* colour = FindColor(colorName);
    if (!colour) {
        Log().Warning("Color name '" + colorName + "' not recognized. Default color applied.");
        colour = &kColors[0];
    }
    GameObject* player = Find(objectName);
    PlayerHealth* health = player ? player->GetComponent<PlayerHealth>() : nullptr;
    if (!health) {
        Log().Error("LoadOutManager: no PlayerHealth on '" + std::string(objectName) + "'; its colour is not set.");
        return;
    }
    health->SetPlayerColor(colour->r, colour->g, colour->b);
}

void LoadOutManager::SetLoadoutSetting() {
    ColourPlayer("PlayerOne", p1ColorName);
    // Against the computer the opponent cycles its own colours.
    if (Scenes().ActiveSceneName() == "BattleScene") ColourPlayer("PlayerTwo", p2ColorName);
    if (GameController* gc = FindObjectOfType<GameController>()) {
        gc->SetPlatform(gridSkinName);
        gc->SetSkybox(backDropName);
    }
}

void LoadOutManager::GetPlayerDance() {
    if (WinnerController* wc = FindObjectOfType<WinnerController>()) wc->SetPlayerDance(wardanceName);
}

}  // namespace td
