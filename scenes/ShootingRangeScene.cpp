// The shooting range: the player's three columns of points, six target spots in
// two rows on the same columns across the floor (so every spot is in a lane the
// player can shoot down), the target template, its destruction burst, the
// counter panel (hidden while a reward box is open) with a menu button in its
// corner, one camera over the whole screen.
//
// Objects (scene roots): "PlayerOne" (as in a battle, its controller enabled,
// invincible), "Range" (floor, points, "Target Spot <i>"), "Target Manager"
// (TargetManager, PracticeExit), "Game Controller" (GameController), "Range Canvas"
// with "Range Panel" ("Counter Text", "Menu Button"). Targets are named "Target"
// and tagged "Target".
#include "scenes/ShootingRangeScene.h"

#include "battle/BulletScript.h"
#include "battle/DestroyObject.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "battle/PoolManager.h"
#include "battle/UIController.h"
#include "audio/PlayerAudioController.h"
#include "audio/SoundEffectAudioController.h"
#include "match/GameController.h"
#include "practice/Target.h"
#include "practice/TargetManager.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "scenes/BattleScene.h"
#include "scenes/BattleSceneHud.h"
#include "scenes/BattleTemplates.h"
#include "scenes/Persistent.h"
#include "scenes/PracticeScene.h"
#include "scenes/ProgressionContent.h"
#include "scenes/SceneKit.h"

#include <nlohmann/json.hpp>

#include <string>

namespace td {

namespace {

// The player's columns, which the target spots stand on too.
constexpr const float (&kColumns)[3] = kPracticeColumns;
// Target rows: a near one and a far one, both well inside a shot's flight.
constexpr float kSpotRows[2] = {2.0f, 4.0f};
// Where a target's bullseye floats: at the height a shot flies.
constexpr float kTargetHeight = 0.9f;

constexpr Color kBlue{0.15f, 0.45f, 1.0f, 1};
constexpr Color kYellow{1.0f, 0.8f, 0.1f, 1};
constexpr Color kRed{1.0f, 0.12f, 0.08f, 1};
constexpr Color kPanelBack{0.02f, 0.03f, 0.1f, 0.82f};

constexpr kit::SkyLook kRangeSky{.top = Color(0.03f, 0.02f, 0.08f), .horizon = Color(0.2f, 0.1f, 0.25f), .bottom = Color(0.0f, 0.0f, 0.02f)};

void BuildFloor(World& world, std::vector<Vec3>& spots) {
    GameObject& range = BuildPracticeFloor(world, {.root = "Range",
                                                   .floorMaterial = "Range Floor",
                                                   .floor = Color(0.08f, 0.07f, 0.1f),
                                                   .centerZ = 0.5f,
                                                   .floorLength = 11.5f,
                                                   .laneMaterial = "Range Lane",
                                                   .lane = kit::Dim(kRed, 0.4f),
                                                   .laneGlow = 0.5f,
                                                   .laneLength = 10.5f,
                                                   .pointMaterial = "Range Point"});
    int index = 0;
    auto pad = kit::Glow("Target Spot", kit::Dim(kBlue, 0.35f), 0.3f);
    for (float z : kSpotRows)
        for (float x : kColumns) {
            kit::AddBody(world, range, "Target Spot " + std::to_string(index++),
                         {.mesh = PrimitiveMesh::Cylinder, .material = pad, .position = {x, 0.01f, z}, .scale = {0.9f, 0.01f, 0.9f}, .ground = true});
            spots.push_back({x, 0, z});
        }
}

Prefab DestroyBurstPrefab() {
    return {"Target Burst", [](GameObject& root) {
                kit::AddParticles(root, {.color = Color(1, 0.55f, 0.15f), .size = 0.22f, .speed = 3.5f, .lifetime = 0.9f, .burst = 40,
                                         .radius = 0.35f, .gravity = -2});
                root.AddComponent<DestroyObject>().waitTime = 1.5f;
            }};
}

// A bullseye on a post, facing the player. Its face draws twice: a dark lit disc,
// then the glowing coat (the second material) whose colour tells its health.
Prefab TargetPrefab() {
    // Light enough to read as a target on the dark floor before its coat is drawn.
    auto face = kit::Lit("Target Face", {.base = Color(0.45f, 0.48f, 0.6f), .glow = Color(0.05f, 0.08f, 0.2f)});
    auto coat = kit::Glow("Target Coat", kBlue, 0.7f);
    auto post = kit::Lit("Target Post", {.base = Color(0.25f, 0.25f, 0.3f)});
    auto centre = kit::Glow("Target Centre", Color(1, 1, 1), 0.9f);
    Prefab burst = DestroyBurstPrefab();
    return {"Target", [face, coat, post, centre, burst](GameObject& root) {
                root.tag = "Target";
                World& world = root.world();
                GameObject& disc = kit::AddBody(world, root, "Face",
                                                {.mesh = PrimitiveMesh::Cylinder, .material = face, .position = {0, kTargetHeight, 0},
                                                 .euler = {90, 0, 0}, .scale = {1.2f, 0.08f, 1.2f}});
                disc.GetComponent<MeshRenderer>()->SetSharedMaterialAt(1, coat);
                kit::AddBody(world, root, "Bull",
                             {.mesh = PrimitiveMesh::Cylinder, .material = centre, .position = {0, kTargetHeight, -0.1f},
                              .euler = {90, 0, 0}, .scale = {0.4f, 0.02f, 0.4f}});
                kit::AddBody(world, root, "Post",
                             {.mesh = PrimitiveMesh::Cylinder, .material = post, .position = {0, kTargetHeight * 0.5f, 0.05f},
                              .scale = {0.08f, kTargetHeight * 0.5f, 0.08f}});
                auto& hitBox = root.AddComponent<SphereCollider>();
                hitBox.radius = 0.6f;
                hitBox.center = {0, kTargetHeight, 0};
                auto& target = root.AddComponent<Target>();
                target.originalMaterial = coat;
                target.destroyParticleEffect = burst;
                target.blue = kBlue;
                target.yellow = kYellow;
                target.red = kRed;
            }};
}

struct RangeUi {
    Ref<GameObject> panel;
    Ref<Text> counter;
};

RangeUi BuildRangeUi(World& world, PracticeExit& exit) {
    RangeUi ui;
    GameObject& canvas = kit::AddCanvas(world, "Range Canvas", {.sortOrder = 5});
    GameObject& panel = kit::AddUiObject(world, canvas, "Range Panel", kit::Fill{});
    ui.panel = &panel;

    Image& counter = kit::AddPanel(world, panel, "Counter Background", kit::Anchor{.at = {1, 1}, .size = {300, 190}, .offset = {-190, -130}},
                                   {.color = kPanelBack, .shape = ImageShape::Rounded, .cornerRadius = 28, .takesTouches = false});
    kit::AddLabel(world, counter.gameObject(), "Counter Caption", kit::Fill{.from = {0, 0.62f}}, "TARGETS",
                  {.size = 40, .color = kit::kNeonCyan, .bold = true});
    ui.counter = &kit::AddLabel(world, counter.gameObject(), "Counter Text", kit::Fill{.to = {1, 0.7f}}, "0",
                                {.size = 96, .color = kYellow, .bold = true});

    AddPracticeMenuButton(world, panel, exit);
    return ui;
}

}  // namespace

void BuildShootingRange(World& world) {
    AddPersistentObjects(world);
    kit::AddSun(world, "Sun", {.euler = {55, -30, 0}, .intensity = 1.1f});
    kit::UseSky(world, kit::Sky("Range Sky", kRangeSky));
    std::vector<Vec3> spots;
    BuildFloor(world, spots);

    GameObject& pools = world.CreateObject("Pool Manager");
    pools.AddComponent<PoolManager>().pools = battle_look::BattlePools();
    BulletScript::LetProjectilesPassEachOther(world);

    GameObject& player = BuildBattlePlayer(world, 1, true);
    auto* movement = player.GetComponent<PlayerMovement>();
    movement->SetEnabled(true);
    auto* health = player.GetComponent<PlayerHealth>();
    health->isInvinsible = true;

    GameObject& hudCanvas = BuildPracticeHud(world, player);
    auto* hud = kit::FindComponent<UIController>(&hudCanvas.transform, "P1 HUD");

    // One camera over the whole screen, high behind the player, the far row in view.
    kit::AddCamera(world, "Main Camera", nullptr, {.position = {0, 7.2f, -9.8f}, .euler = {33, 0, 0}, .fieldOfView = 52, .depth = 0});

    GameObject& host = world.CreateObject("Target Manager");
    auto& exit = host.AddComponent<PracticeExit>();
    RangeUi ui = BuildRangeUi(world, exit);
    auto& manager = host.AddComponent<TargetManager>();
    manager.targetPrefab = TargetPrefab();
    manager.allSpheres = spots;
    manager.counterText = ui.counter;
    manager.playerAudioController = player.GetComponent<PlayerAudioController>();

    // No clock and no rounds; the range's panel steps aside for a reward box.
    GameObject& controllerHost = world.CreateObject("Game Controller");
    auto& gc = controllerHost.AddComponent<GameController>();
    gc.isTraining = false;
    gc.playerHealthP1 = health;
    gc.p1UiController = hud;
    gc.mainCam = world.Find("Main Camera");
    gc.targetPracticePanel = ui.panel;
    AddProgressionContent(world, gc, false);
}

void AddRangeToReport(World& world, nlohmann::json& report) {
    TargetManager* manager = world.FindObjectOfType<TargetManager>(true);
    if (!manager) return;
    nlohmann::json range;
    range["destroyedCount"] = manager->destroyedCount;
    range["currentSpawnInterval"] = manager->currentSpawnInterval;
    range["currentMoveInterval"] = manager->currentMoveInterval;
    range["liveTargets"] = manager->liveTargetCount();
    range["randomTargetReward"] = manager->randomTargetReward;
    report["range"] = range;
}

}  // namespace td
