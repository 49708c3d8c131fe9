// Builds progression's objects into the scenes (see ProgressionContent.h).
// Objects: "LoadOut Controller" (LoadOutController), "Loot Box" (LootBoxUnlocker),
// "Box Camera" ("Box View", "Box View Across") over "Reward Box" far below the arena, and "Reward Box Canvas"
// with "Reward Box Panel" ("Reward Title", "Unlocked Item Text", "Tap To Close").
#include "scenes/ProgressionContent.h"

#include "match/GameController.h"
#include "match/LoadOutManager.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/UI.h"
#include "progression/AchievementsManager.h"
#include "progression/LoadOutController.h"
#include "progression/LootBoxUnlocker.h"
#include "progression/MilestoneThresholds.h"
#include "progression/ProgressKeys.h"
#include "progression/ProgressRecord.h"
#include "scenes/ArenaThemes.h"
#include "scenes/SceneKit.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace td {

namespace {

// The box and its camera stand far below the arena, out of every other camera's view.
constexpr Vec3 kBoxSpot{0, -80, 0};
constexpr Color kBoxBack{0.05f, 0.01f, 0.12f, 1};
constexpr Color kPanelBack{0.03f, 0.02f, 0.1f, 0.88f};
constexpr Color kGold{1.0f, 0.82f, 0.2f, 1};
// The band of the first player's half where the box shows, in screen fractions;
// the panel sits below it.
constexpr float kBandLow = 0.25f, kBandHigh = 0.49f;

// The box: a glowing chest with a lid and a band, turning slowly.
void BuildBox(World& world) {
    GameObject& box = kit::AddObject(world, "Reward Box", nullptr, {.position = kBoxSpot, .euler = {0, 30, 0}});
    box.AddComponent<kit::Spinner>().degreesPerSecond = 40;
    MaterialPtr body = kit::Lit("Reward Box Body", {.base = Color(0.25f, 0.08f, 0.45f), .glow = Color(0.45f, 0.12f, 0.8f), .smoothness = 0.5f});
    MaterialPtr band = kit::Glow("Reward Box Band", kGold);
    kit::AddBody(world, box, "Box Body", {.material = body, .scale = {1.4f, 0.9f, 1.0f}});
    kit::AddBody(world, box, "Box Lid", {.material = body, .position = {0, 0.6f, 0}, .scale = {1.5f, 0.3f, 1.1f}});
    kit::AddBody(world, box, "Box Band", {.material = band, .position = {0, 0.1f, 0}, .scale = {0.25f, 1.25f, 1.12f}});
    kit::AddBody(world, box, "Box Lock", {.material = band, .position = {0, 0.25f, -0.56f}, .scale = {0.3f, 0.3f, 0.1f}});
    GameObject& sparkle = kit::AddObject(world, "Box Sparkle", &box.transform, {.position = {0, 0.9f, 0}});
    kit::AddParticles(sparkle, {.color = kGold, .size = 0.08f, .speed = 1.2f, .lifetime = 1.2f, .rate = 30, .loop = true, .radius = 0.5f, .gravity = -0.5f});
}

}  // namespace

std::array<std::vector<std::string>, 6> DefaultCatalogue() {
    std::array<std::vector<std::string>, 6> c;
    // Player two's default comes first in its own list; the rest in table order.
    c[0].emplace_back(LoadOutManager::kFirstP1Color);
    c[1].emplace_back(LoadOutManager::kFirstP2Color);
    for (const auto& colour : LoadOutManager::PlayerColors()) {
        if (colour.name != LoadOutManager::kFirstP1Color) c[0].emplace_back(colour.name);
        if (colour.name != LoadOutManager::kFirstP2Color) c[1].emplace_back(colour.name);
    }
    for (const ArenaTheme& theme : ArenaThemes()) {
        c[2].emplace_back(theme.skinName);
        c[3].emplace_back(theme.backdropName);
    }
    for (std::string_view name : LoadOutManager::DefaultMusicNames()) c[4].emplace_back(name);
    for (std::string_view name : LoadOutManager::WarDanceNames()) c[5].emplace_back(name);
    return c;
}

LoadOutController& AddLoadOutController(World& world) {
    auto& loadout = world.CreateObject("LoadOut Controller").AddComponent<LoadOutController>();
    auto catalogue = DefaultCatalogue();
    for (int c = 0; c < kCategoryCount; ++c) loadout.Items(c) = catalogue[static_cast<size_t>(c)];
    return loadout;
}

void AddProgressionContent(World& world, GameController& gc, bool twoPlayers) {
    AddLoadOutController(world);
    BuildBox(world);
    // Each player sees the box in their own half (seated side by side on a desktop
    // the halves are shown apart): a view of it in the band above the lower panel
    // and, with two players, a turned one below the upper panel. One object holds
    // both, so the match controller switches them together.
    GameObject& cameras = kit::AddObject(world, "Box Camera");
    auto boxView = [&](const char* name, Rect viewport, float roll) {
        Vec3 at = kBoxSpot + Vec3(0, 0.15f, -7.5f);
        Camera& view = kit::AddCamera(world, name, &cameras.transform,
                                      {.position = at, .euler = {0, 0, roll}, .viewport = viewport, .fieldOfView = 20, .depth = 20});
        view.clear = CameraClear::SolidColor;
        view.background = kBoxBack;
    };
    boxView("Box View", {0, kBandLow, 1, kBandHigh - kBandLow}, 0);
    if (twoPlayers) boxView("Box View Across", {0, 1 - kBandHigh, 1, kBandHigh - kBandLow}, 180);
    cameras.SetActive(false);

    // Above every other canvas, the pause screen's included.
    GameObject& canvas = kit::AddCanvas(world, "Reward Box Canvas", {.sortOrder = 50});
    // Opaque but where the box shows, and taking every touch: what the scene shows
    // under the modal is neither seen nor pressed through it.
    struct Veil {
        const char* name;
        float from, to, alpha;
    };
    std::vector<Veil> veils = {{"Veil Bottom", 0, kBandLow, 1}, {"Veil Band", kBandLow, kBandHigh, 0}};
    if (twoPlayers) {
        veils.push_back({"Veil Middle", kBandHigh, 1 - kBandHigh, 1});
        veils.push_back({"Veil Band Across", 1 - kBandHigh, 1 - kBandLow, 0});
        veils.push_back({"Veil Top", 1 - kBandLow, 1, 1});
    } else {
        veils.push_back({"Veil Top", kBandHigh, 1, 1});
    }
    for (const Veil& v : veils)
        kit::AddPanel(world, canvas, v.name, kit::Fill{.from = {0, v.from}, .to = {1, v.to}}, {.color = kit::Dim(kBoxBack, 1, v.alpha)});
    constexpr kit::Fill kPanelSpot{.from = {0.05f, 0.02f}, .to = {0.95f, kBandLow - 0.01f}};
    // The panel: the title, the unlocked item and the hint; `across` turns a copy
    // (title and item) for the player at the top edge.
    auto buildPanel = [&](const char* name, const kit::UiRect& spot) {
        Image& back = kit::AddPanel(world, canvas, name, spot, {.color = kPanelBack, .shape = ImageShape::Rounded, .cornerRadius = 40});
        kit::AddEdge(world, back.gameObject(), {.color = kGold, .outset = 6, .cornerRadius = 44, .thickness = 5});
        kit::AddLabel(world, back.gameObject(), "Reward Title", kit::Anchor{.at = {0.5f, 0.8f}, .size = {900, 100}}, "REWARD BOX!",
                      {.size = 72, .color = kGold, .bold = true});
        Text& text = kit::AddLabel(world, back.gameObject(), "Unlocked Item Text", kit::Anchor{.at = {0.5f, 0.45f}, .size = {900, 170}}, "",
                                   {.size = 54, .bold = true});
        text.wrap = true;
        return std::pair<GameObject*, Text*>{&back.gameObject(), &text};
    };
    auto [panelObject, itemText] = buildPanel("Reward Box Panel", kPanelSpot);
    GameObject& panel = *panelObject;
    Text& item = *itemText;
    Text& hint = kit::AddLabel(world, panel, "Tap To Close", kit::Anchor{.at = {0.5f, 0.12f}, .size = {900, 70}}, "Tap to close",
                               {.size = 42, .color = kit::kNeonCyan});
    hint.gameObject().SetActive(false);
    if (twoPlayers) {
        // The player across the table reads the same news from their side.
        auto [across, copy] = buildPanel("Reward Box Panel Across", kit::Turned(kPanelSpot));
        auto& copier = across->AddComponent<kit::CopyText>();
        copier.source = &item;
        copier.target = copy;
    }
    panel.SetActive(false);
    canvas.SetActive(false);

    auto& unlocker = world.CreateObject("Loot Box").AddComponent<LootBoxUnlocker>();
    unlocker.unlockedItemText = &item;
    unlocker.tapToCloseText = &hint;
    unlocker.boomBoxModal = &panel;
    unlocker.doubleUnlockEnabled = false;
    unlocker.unlockWaitTime = 2.5f;

    gc.modalCanvas = &canvas;
    gc.boxModal = &panel;
    gc.boxCamera = &cameras;
    gc.tapToCloseText = &hint;
}

void AddPersistentProgressionObjects(World& world) {
    auto& manager = world.CreateObject("AchievementsManager").AddComponent<AchievementsManager>();
    // Only the first manager keeps its object; a later copy leaves when it wakes.
    if (AchievementsManager* first = AchievementsManager::Instance(world); first && first != &manager) return;
    const char* text = std::getenv(kMilestonesVariable);
    if (!text || !*text) return;
    MilestoneThresholds thresholds;
    std::string error;
    if (!ParseMilestoneThresholds(text, thresholds, error)) {
        world.log().Error(std::string(kMilestonesVariable) + ": " + error + "; the usual milestones hold.");
        return;
    }
    manager.battlesPlayedThresholds = thresholds.battles;
    manager.trainingModeRalliesThresholds = thresholds.rallies;
    manager.targetsDestroyedThreshold = thresholds.targets;
}

void AddProgressionToReport(World& world, nlohmann::json& report) {
    LocalStore& store = world.store();
    auto catalogue = DefaultCatalogue();
    nlohmann::json selections = nlohmann::json::object(), unlocked = nlohmann::json::object(), items = nlohmann::json::object();
    for (int c = 0; c < kCategoryCount; ++c) {
        const CategoryKeys& keys = kCategories[static_cast<size_t>(c)];
        const std::vector<std::string>& list = catalogue[static_cast<size_t>(c)];
        selections[std::string(keys.selectionKey)] = store.GetString(keys.selectionKey, list.front());
        int count = 0;
        // As the loadout screen shows them: the default without a key is unlocked.
        for (int i = 0; i < static_cast<int>(list.size()); ++i) count += store.GetInt(UnlockKey(keys.unlockBase, i), i == 0 ? 1 : 0) == 1;
        unlocked[std::string(keys.name)] = count;
        items[std::string(keys.name)] = list.size();
    }
    nlohmann::json counters = nlohmann::json::object();
    for (std::string_view key : {progress_keys::kBattlesPlayed, progress_keys::kTrainingModeRallies, progress_keys::kTargetsDestroyed})
        counters[std::string(key)] = store.GetInt(key, 0);
    nlohmann::json flags = nlohmann::json::object();
    AchievementsManager* manager = AchievementsManager::Instance(world);
    MilestoneThresholds defaults;
    auto addFlags = [&](std::string_view prefix, const std::vector<int>& thresholds) {
        for (int t : thresholds) flags[MilestoneKey(prefix, t)] = store.GetInt(MilestoneKey(prefix, t), 0);
    };
    addFlags(progress_keys::kBattlesPlayedPrefix, manager ? manager->battlesPlayedThresholds : defaults.battles);
    addFlags(progress_keys::kTrainingRallyPrefix, manager ? manager->trainingModeRalliesThresholds : defaults.rallies);
    addFlags(progress_keys::kTargetsDestroyedPrefix, {manager ? manager->targetsDestroyedThreshold : defaults.targets});
    flags[std::string(progress_keys::kAIBattleWin)] = store.GetInt(progress_keys::kAIBattleWin, 0);

    const ProgressRecord& record = ProgressRecord::Of(world);
    report["progression"] = {{"selections", selections},
                             {"unlocked", unlocked},
                             {"items", items},
                             {"counters", counters},
                             {"milestones", flags},
                             {"boxesOpened", record.boxesOpened},
                             {"boxFrames", record.boxFrames},
                             {"emptyBoxes", record.emptyBoxes},
                             {"unlockedThisRun", record.unlocked},
                             {"milestonesThisRun", record.milestones}};
}

}  // namespace td
