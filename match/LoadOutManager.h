// The battle loadout holder: survives scene changes (one instance; a later copy
// destroys its own object) and, whenever a battle, training or range scene has
// loaded, colours the players and sets the arena floor and backdrop. It also
// supplies the war dance of the celebration and the music selection that the
// game state plays. Until the loadout screen writes them, the fields hold the
// scene's defaults, so a battle started directly is fully dressed.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace td {

struct Scene;
enum class LoadSceneMode;

class LoadOutManager : public Component {
public:
    // The players' colours until the loadout screen writes them.
    static constexpr std::string_view kFirstP1Color = "Default";
    static constexpr std::string_view kFirstP2Color = "Blue";

    std::string p1ColorName{kFirstP1Color};
    std::string p2ColorName{kFirstP2Color};
    std::string gridSkinName = "Classic";
    std::string backDropName = "Cosmos";
    std::string musicName;  // not used
    // The dance model's animation trigger of the chosen war dance.
    std::string wardanceName;
    // Sound event of each music option; "None" means silence.
    std::vector<std::string> musicCodes;
    int musicIndex = 0;

    // The world's instance, or nullptr.
    static LoadOutManager* Instance(const World& world);

    LoadOutManager();

    // Colours the players and sets the floor and backdrop of the loaded scene.
    void SetLoadoutSetting();
    // Hands the chosen war dance to the scene's winner sequence.
    void GetPlayerDance();
    void OnSceneLoaded(const Scene& scene, LoadSceneMode mode);

    // A named player colour in 8-bit channels.
    struct PlayerColor {
        std::string_view name;
        int r, g, b;
    };
    // The thirteen player colours in table order ("Default" ... "Blackout").
    static std::span<const PlayerColor> PlayerColors();
    // The colour of that exact name (letter case included), or nullptr.
    static const PlayerColor* FindColor(std::string_view name);
    // The war dances the dance model knows, in catalogue order; the first is the default.
    static std::span<const std::string_view> WarDanceNames();
    // The battle music events of the sound bank, in catalogue order, ending with "None".
    static std::span<const std::string_view> DefaultMusicCodes();
    // What the loadout screen calls each of those, in the same order.
    static std::span<const std::string_view> DefaultMusicNames();
    // True for the scenes whose loads dress the players.
    static bool IsBattleScene(std::string_view sceneName);

    void Awake() override;
    void Start() override;

private:
    void ColourPlayer(std::string_view objectName, const std::string& colorName);
};

}  // namespace td
