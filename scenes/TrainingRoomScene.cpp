// The training room: a floor with the player's three columns of points, the
// dummy box (teal when ready, yellow when hit) with its six spots across the
// floor on the player's columns, the glow tile that shows where to stand, a
// "FadeWall" behind the player that ends a rally when a shot gets past, the
// shield lesson's panel with its two thumb images, the instruction and rally
// labels on their backgrounds, and a menu button in the top corner.
//
// Objects (scene roots): "PlayerOne" (as in a battle, training flags set),
// "Training Dummy", "Glow Tile", "FadeWall", "Training Room" (TrainingRoomMode),
// "Game Controller" (GameController, training), "Training Canvas" with
// "Instruction Background", "Counter Background", "Shield Touch Panel" (children
// "P1 Pad Left Thumb" and "P1 Pad Right Thumb") and "Menu Button".
#include "scenes/TrainingRoomScene.h"

#include "battle/BulletScript.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "battle/PoolManager.h"
#include "battle/UIController.h"
#include "battle/VFXController.h"
#include "audio/PlayerAudioController.h"
#include "audio/SoundEffectAudioController.h"
#include "match/GameController.h"
#include "practice/TrainingBullet.h"
#include "practice/TrainingDummyController.h"
#include "practice/TrainingRoomMode.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "scenes/BattleScene.h"
#include "scenes/BattleSceneHud.h"
#include "scenes/BattleTemplates.h"
#include "scenes/MatchContent.h"
#include "scenes/Persistent.h"
#include "scenes/PracticeScene.h"
#include "scenes/ProgressionContent.h"
#include "scenes/SceneKit.h"

#include <nlohmann/json.hpp>

namespace td {

namespace {

// The player's columns (x) and rows (z); the dummy's spots stand on the same
// columns across the floor, so lining up is stepping onto a point.
constexpr const float (&kColumns)[3] = kPracticeColumns;
constexpr const float (&kPlayerRows)[2] = kPracticePlayerRows;
constexpr float kDummyFrontRow = 2.5f, kDummyBackRow = 3.5f;
// The lesson's spots: the back row.
constexpr float kLessonRow = kDummyBackRow;

constexpr Color kTeal{0.1f, 0.85f, 0.8f, 1};
constexpr Color kYellow{1.0f, 0.82f, 0.1f, 1};
constexpr Color kLabelBack{0.02f, 0.03f, 0.1f, 0.82f};

constexpr kit::SkyLook kRoomSky{.top = Color(0.01f, 0.04f, 0.06f), .horizon = Color(0.04f, 0.16f, 0.2f), .bottom = Color(0.0f, 0.01f, 0.02f)};

void BuildFloor(World& world) {
    GameObject& room = BuildPracticeFloor(world, {.root = "Room",
                                                  .floorMaterial = "Training Floor",
                                                  .floor = Color(0.07f, 0.09f, 0.11f),
                                                  .centerZ = 0,
                                                  .floorLength = 10.5f,
                                                  .laneMaterial = "Lane Line",
                                                  .lane = kit::Dim(kTeal, 0.5f),
                                                  .laneGlow = 0.6f,
                                                  .laneLength = 9.5f,
                                                  .pointMaterial = "Training Point"});
    int index = 0;
    auto spot = kit::Glow("Dummy Spot", kit::Dim(kYellow, 0.4f), 0.3f);
    for (float z : {kDummyFrontRow, kDummyBackRow})
        for (float x : kColumns)
            kit::AddBody(world, room, "Dummy Spot " + std::to_string(index++),
                         {.mesh = PrimitiveMesh::Cube, .material = spot, .position = {x, 0.01f, z}, .scale = {0.9f, 0.01f, 0.9f}, .ground = true});
}

// Every projectile of the room is a training shot.
std::vector<PoolManager::Pool> TrainingPools() {
    std::vector<PoolManager::Pool> pools = battle_look::BattlePools();
    for (PoolManager::Pool& pool : pools) {
        auto build = pool.prefab.build;
        pool.prefab.build = [build](GameObject& root) {
            build(root);
            if (auto* bullet = root.GetComponent<BulletScript>()) {
                bullet->isTrainingMode = true;
                root.AddComponent<TrainingBullet>();
            }
        };
    }
    return pools;
}

GameObject& BuildDummy(World& world) {
    GameObject& dummy = kit::AddObject(world, "Training Dummy", nullptr, {.position = {kColumns[0], 0, kLessonRow}, .euler = {0, 180, 0}});
    auto box = kit::Lit("Dummy Box", {.base = kTeal, .glow = kTeal});
    kit::AddBody(world, dummy, "Box", {.mesh = PrimitiveMesh::Cube, .material = box, .position = {0, 0.8f, 0}, .scale = {1.1f, 1.6f, 1.1f}});
    // A dark face band, so the box reads as a dummy looking at the player.
    kit::AddBody(world, dummy, "Face", {.mesh = PrimitiveMesh::Cube, .material = kit::Lit("Dummy Face", {.base = Color(0.03f, 0.03f, 0.05f)}),
                                        .position = {0, 1.2f, 0.56f}, .scale = {0.8f, 0.22f, 0.02f}});
    auto& collider = dummy.AddComponent<BoxCollider>();
    collider.center = {0, 0.8f, 0};
    collider.size = {1.1f, 1.6f, 1.1f};
    GameObject& gunTip = kit::AddObject(world, "Dummy Gun Tip", &dummy.transform, {.position = {0, 0.86f, 0.9f}});

    auto& audio = dummy.AddComponent<PlayerAudioController>();
    audio.UseDefaultEvents();
    auto& vfx = dummy.AddComponent<VFXController>();
    vfx.isTraining = true;
    vfx.playerTwoVFX.gun = &gunTip;
    vfx.playerTwoVFX.barrelEnd = &gunTip;
    auto& controller = dummy.AddComponent<TrainingDummyController>();
    controller.boxColor = box;
    controller.teal = kTeal;
    controller.yellow = kYellow;
    return dummy;
}

struct RoomUi {
    Ref<GameObject> instructionBackground, counterBackground, shieldTouchPanel;
    Ref<Text> instructionText, counterText;
    Ref<Image> leftThumb, rightThumb;
    Ref<Canvas> canvas;
};

Image& AddThumb(World& world, GameObject& panel, const char* name, const char* caption, float x) {
    Image& thumb = kit::AddPanel(world, panel, name, kit::Anchor{.at = {x, 0.5f}, .size = {330, 330}},
                                 {.color = Color(kTeal.r, kTeal.g, kTeal.b, 0.45f), .shape = ImageShape::Circle});
    kit::AddEdge(world, thumb.gameObject(), {.color = kit::kNeonCyan, .outset = 6, .cornerRadius = 165, .thickness = 6});
    kit::AddLabel(world, thumb.gameObject(), std::string(name) + " Caption", kit::Fill{}, caption, {.size = 46, .color = Color::White(), .bold = true});
    return thumb;
}

RoomUi BuildRoomUi(World& world) {
    RoomUi ui;
    GameObject& canvasObject = kit::AddCanvas(world, "Training Canvas", {.sortOrder = 5});
    ui.canvas = canvasObject.GetComponent<Canvas>();

    // The instruction near the top, read from the player's end of the table.
    Image& back = kit::AddPanel(world, canvasObject, "Instruction Background", kit::Anchor{.at = {0.5f, 0.86f}, .size = {1000, 200}},
                                {.color = kLabelBack, .shape = ImageShape::Rounded, .cornerRadius = 28, .takesTouches = false});
    ui.instructionBackground = &back.gameObject();
    ui.instructionText = &kit::AddLabel(world, back.gameObject(), "Instruction Text", kit::Fill::Inset(24), "",
                                        {.size = 50, .color = Color::White(), .bold = true});
    // The longest instruction takes two lines.
    ui.instructionText->wrap = true;

    Image& counter = kit::AddPanel(world, canvasObject, "Counter Background", kit::Anchor{.at = {1, 0.7f}, .size = {300, 190}, .offset = {-190, 0}},
                                   {.color = kLabelBack, .shape = ImageShape::Rounded, .cornerRadius = 28, .takesTouches = false});
    ui.counterBackground = &counter.gameObject();
    kit::AddLabel(world, counter.gameObject(), "Counter Caption", kit::Fill{.from = {0, 0.62f}}, "RALLY", {.size = 40, .color = kit::kNeonCyan, .bold = true});
    ui.counterText = &kit::AddLabel(world, counter.gameObject(), "Counter Text", kit::Fill{.to = {1, 0.7f}}, "0", {.size = 96, .color = kYellow, .bold = true});
    counter.gameObject().SetActive(false);

    // The shield lesson: one thumb image on each side of the player's half.
    GameObject& panel = kit::AddUiObject(world, canvasObject, "Shield Touch Panel", kit::Fill{.from = {0, 0.08f}, .to = {1, 0.42f}});
    ui.leftThumb = &AddThumb(world, panel, "P1 Pad Left Thumb", "LEFT\nTHUMB", 0.24f);
    ui.rightThumb = &AddThumb(world, panel, "P1 Pad Right Thumb", "RIGHT\nTHUMB", 0.76f);
    ui.shieldTouchPanel = &panel;
    panel.SetActive(false);
    return ui;
}

}  // namespace

void BuildTrainingRoom(World& world) {
    AddPersistentObjects(world);
    kit::AddSun(world, "Sun", {.euler = {55, -30, 0}, .intensity = 1.1f});
    kit::UseSky(world, kit::Sky("Training Sky", kRoomSky));
    BuildFloor(world);

    GameObject& pools = world.CreateObject("Pool Manager");
    pools.AddComponent<PoolManager>().pools = TrainingPools();
    BulletScript::LetProjectilesPassEachOther(world);

    GameObject& player = BuildBattlePlayer(world, 1, true);
    auto* movement = player.GetComponent<PlayerMovement>();
    movement->isTraining = true;
    movement->SetEnabled(true);
    player.GetComponent<PlayerHealth>()->isInvinsible = true;
    player.GetComponent<VFXController>()->isTraining = true;

    BuildPracticeHud(world, player);

    GameObject& dummy = BuildDummy(world);

    // Where to stand for the shield lesson: shown while time waits for the player.
    GameObject& markers = world.CreateObject("Markers");
    GameObject& tile = kit::AddBody(world, markers, "Glow Tile",
                                    {.mesh = PrimitiveMesh::Cube, .material = kit::Glow("Glow Tile", kYellow, 0.8f),
                                     .position = {kColumns[2], 0.04f, kPlayerRows[1]}, .scale = {1.0f, 0.02f, 1.0f}, .ground = true});
    tile.SetActive(false);
    // Behind the player: a shot that reaches it got past them.
    GameObject& wall = kit::AddBody(world, markers, TrainingBullet::kFadeWallName,
                                    {.mesh = PrimitiveMesh::Cube, .material = kit::Glow("Fade Wall", kit::Dim(kTeal, 0.5f), 0.25f),
                                     .position = {0, 0.08f, -5.2f}, .scale = {7.5f, 0.16f, 0.1f}});
    // A low strip to see; its trigger stands as tall as a shot flies (1.8 units).
    auto& wallTrigger = wall.AddComponent<BoxCollider>();
    wallTrigger.center = {0, 5, 0};
    wallTrigger.size = {1, 11.25f, 4};

    // One camera over the whole screen, high behind the player.
    kit::AddCamera(world, "Main Camera", nullptr, {.position = {0, 7.0f, -9.8f}, .euler = {34, 0, 0}, .fieldOfView = 52, .depth = 0});

    RoomUi ui = BuildRoomUi(world);
    GameObject& host = world.CreateObject("Training Room");
    auto& room = host.AddComponent<TrainingRoomMode>();
    room.player = &player;
    room.dummy = &dummy;
    room.glowTile = &tile;
    room.leftPos = {kColumns[0], 0, kLessonRow};
    room.midPos = {kColumns[1], 0, kLessonRow};
    room.rightPos = {kColumns[2], 0, kLessonRow};
    for (float x : kColumns) {
        room.dummyFrontSpheres.push_back({x, 0, kDummyFrontRow});
        room.dummyBackSpheres.push_back({x, 0, kDummyBackRow});
    }
    room.shieldTouchPanel = ui.shieldTouchPanel;
    room.instructionBackground = ui.instructionBackground;
    room.counterBackground = ui.counterBackground;
    room.instructionText = ui.instructionText;
    room.counterText = ui.counterText;
    room.leftThumb = ui.leftThumb;
    room.rightThumb = ui.rightThumb;
    room.graphicRaycaster = ui.canvas;
    auto& exit = host.AddComponent<PracticeExit>();
    AddPracticeMenuButton(world, ui.canvas->gameObject(), exit);

    // No clock, no rounds: the match controller only counts the rallies.
    GameObject& controllerHost = world.CreateObject("Game Controller");
    auto& gc = controllerHost.AddComponent<GameController>();
    gc.isTraining = true;
    gc.playerHealthP1 = player.GetComponent<PlayerHealth>();
    gc.mainCam = world.Find("Main Camera");
    // Rally milestones open the reward box here.
    AddProgressionContent(world, gc, false);
}

void AddTrainingToReport(World& world, nlohmann::json& report) {
    TrainingRoomMode* room = world.FindObjectOfType<TrainingRoomMode>(true);
    if (!room) return;
    nlohmann::json training;
    training["step"] = TrainingRoomMode::StepName(room->currentStep);
    training["blockCount"] = room->blockCount;
    training["longestRally"] = room->longestRally();
    training["playerAligned"] = room->playerAligned;
    training["bothTouched"] = room->bothTouched;
    training["timeScale"] = world.time().timeScale;
    if (GameObject* d = room->dummy.get())
        if (auto* controller = d->GetComponent<TrainingDummyController>()) {
            training["returnsFired"] = controller->returnsFired();
            training["shootDelay"] = controller->shootDelay;
        }
    report["training"] = training;
}

}  // namespace td
