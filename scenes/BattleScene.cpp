// The battle scenes' content: the arena and its target points, the two players
// (controller, health, effects, sound set, shield, gun, wrist and animators) in
// their loadout colours, the pools with every projectile and effect template,
// both HUDs and both cameras. "BattleScene" adds the persistent objects first
// and the match flow's content last; "AIBattleScene" reuses BuildBattleArena
// with the computer opponent flag.
//
// Objects the match content may look up (all scene roots unless noted):
//   "PlayerOne", "PlayerTwo"       players, tag "Player": PlayerMovement (built
//                                  disabled: the round cards enable it), PlayerHealth,
//                                  VFXController, PlayerAudioController; children
//                                  "Body" (body animator), "Gun" (GunWindUp, and
//                                  "Barrel End" with the wind-up glow), "Gun Tip",
//                                  "Wrist", "Shield", "Shield Bubble", "Indicator Ring"
//   "HUD Canvas"                   screen-space canvas of both HUDs, with children
//     "P1 HUD", "P2 HUD"           each a UIController on its own half ("P2 HUD" is
//                                  turned 180 degrees to read from the top edge)
//   "Main Camera"                  lower half, behind PlayerOne (depth 0)
//   "Flipped Camera"               upper half for PlayerTwo, CameraFlip (depth 1)
//   "Arena"                        the arena root: "Arena Base" (dark plinth under
//                                  the match's floors) and the target point discs
//   "Pool Manager"                 PoolManager with the pools "Bullet", "MediumBullet",
//                                  "HeavyBullet", "ReflectedBullet", "MuzzleFlash",
//                                  "FreezeVFX", "BlockFX", "Impact"
//   "Dialog Audio"                 DialogAudioController (emitter of the sudden-death bell)
//   "Sun"                          the directional light
// Target points carry the tags "PlayerOneTargets" / "PlayerTwoTargets".
#include "scenes/BattleScene.h"

#include "battle/BlockController.h"
#include "battle/CameraFlip.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "battle/BulletScript.h"
#include "battle/PoolManager.h"
#include "battle/UIController.h"
#include "battle/VFXController.h"
#include "audio/DialogAudioController.h"
#include "audio/PlayerAudioController.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "scenes/BattleSceneHud.h"
#include "scenes/BattleTemplates.h"
#include "scenes/GunWindUp.h"
#include "scenes/MatchContent.h"
#include "scenes/Persistent.h"
#include "scenes/SceneKit.h"

#include <string>

namespace td {

using namespace battle_look;

namespace {

// Arena layout: three columns and two rows of target points per player.
constexpr float kColumns[3] = {-2, 0, 2};
constexpr float kRows[2] = {2.5f, 3.5f};
// Players start in the middle of their back row.
constexpr float kStartDepth = 3.5f;

// The sky a battle opens with; the match flow puts the chosen backdrop up.
constexpr kit::SkyLook kBattleSky{.top = Color(0.02f, 0.0f, 0.08f), .horizon = Color(0.16f, 0.04f, 0.3f), .bottom = Color(0.0f, 0.0f, 0.02f)};

void BuildArena(World& world, bool againstComputer) {
    GameObject& arena = world.CreateObject("Arena");
    // A dark plinth under the match flow's floors, so the arena stands on something
    // whatever floor is chosen.
    kit::AddBody(world, arena, "Arena Base",
                 {.mesh = PrimitiveMesh::Cube, .material = kit::Lit("Arena Base", {.base = Color(0.05f, 0.05f, 0.08f)}),
                  .position = {0, -0.13f, 0}, .scale = {7.5f, 0.2f, 10.5f}, .ground = true});
    // Centre line between the two sides.
    kit::AddBody(world, arena, "Centre Line",
                 {.mesh = PrimitiveMesh::Cube, .material = kit::Glow("Centre Line", Color(0.6f, 0.3f, 1), 0.9f),
                  .position = {0, 0.0f, 0}, .scale = {7.2f, 0.02f, 0.05f}, .ground = true});
    for (int player = 1; player <= 2; ++player) {
        float side = player == 1 ? -1.0f : 1.0f;
        // Dim discs: the players standing on them must stand out.
        auto disc = kit::Glow(player == 1 ? "P1 Point" : "P2 Point", kit::Dim(SideColor(world, player, againstComputer), 0.45f), 0.35f);
        int index = 0;
        for (float row : kRows)
            for (float x : kColumns) {
                GameObject& point = kit::AddBody(world, arena, (player == 1 ? "P1 Point " : "P2 Point ") + std::to_string(index++),
                                                 {.mesh = PrimitiveMesh::Cylinder, .material = disc, .position = {x, 0.02f, side * row},
                                                  .scale = {0.75f, 0.01f, 0.75f}, .ground = true});
                point.tag = player == 1 ? "PlayerOneTargets" : "PlayerTwoTargets";
            }
    }
}

}  // namespace

GameObject& BuildBattlePlayer(World& world, int playerNumber, bool againstComputer) {
    bool one = playerNumber == 1;
    // The loadout's colour: the indicator gets it again when the loadout is applied.
    Color tint = SideColor(world, playerNumber, againstComputer);
    GameObject& p = kit::AddObject(world, one ? "PlayerOne" : "PlayerTwo", nullptr,
                                   {.position = {0, 0, one ? -kStartDepth : kStartDepth}, .euler = {0, one ? 0.0f : 180.0f, 0}});
    p.tag = "Player";

    // The body collider comes first: a fatal hit disables the first collider found.
    auto& body = p.AddComponent<SphereCollider>();
    body.radius = 0.5f;
    body.center = {0, 0.8f, 0};

    auto& audio = p.AddComponent<PlayerAudioController>();
    audio.UseDefaultEvents();

    auto bodyMat = kit::Lit(one ? "P1 Body" : "P2 Body", {.base = Color(0.55f, 0.57f, 0.65f), .glow = kit::Dim(tint, 0.12f), .dissolve = 0});
    auto indicator = kit::Glow(one ? "P1 Indicator" : "P2 Indicator", tint);
    auto gunMat = kit::Lit(one ? "P1 Gun" : "P2 Gun", {.base = Color(0.35f, 0.36f, 0.42f), .glow = kit::Dim(tint, 0.25f)});

    GameObject& bodyRoot = world.CreateObject("Body", &p.transform);
    kit::AddAnimator(bodyRoot, BodyController());
    kit::AddBody(world, bodyRoot, "Torso", {.mesh = PrimitiveMesh::Capsule, .material = bodyMat, .position = {0, 0.78f, 0}, .scale = {0.62f, 0.42f, 0.5f}});
    kit::AddBody(world, bodyRoot, "Head", {.mesh = PrimitiveMesh::Sphere, .material = bodyMat, .position = {0, 1.45f, 0}, .scale = Vec3(0.46f)});
    kit::AddBody(world, bodyRoot, "Visor", {.mesh = PrimitiveMesh::Cube, .material = indicator, .position = {0, 1.49f, 0.19f}, .scale = {0.34f, 0.1f, 0.08f}});
    kit::AddBody(world, bodyRoot, "Chest Light",
                 {.mesh = PrimitiveMesh::Cube, .material = indicator, .position = {0, 0.95f, 0.26f}, .scale = {0.18f, 0.18f, 0.04f}});

    kit::AddBody(world, p, "Indicator Ring",
                 {.mesh = PrimitiveMesh::Cylinder, .material = indicator, .position = {0, 0.03f, 0}, .scale = {1.05f, 0.012f, 1.05f}});

    // The gun swings (its animator) and carries the barrel end, where charge effects grow;
    // shots leave from "Gun Tip", fixed in front of the body collider.
    GameObject& gun = kit::AddObject(world, "Gun", &p.transform, {.position = {0.34f, 0.86f, 0.22f}});
    Animator& gunAnimator = kit::AddAnimator(gun, GunController());
    kit::AddBody(world, gun, "Barrel",
                 {.mesh = PrimitiveMesh::Cylinder, .material = gunMat, .position = {0, 0, 0.22f}, .euler = {90, 0, 0}, .scale = {0.13f, 0.24f, 0.13f}});
    GameObject& barrelEnd = kit::AddObject(world, "Barrel End", &gun.transform, {.position = {0, 0, 0.52f}});
    // Lit by a tap, growing until the shot leaves (GunWindUp).
    GameObject& windUpGlow = kit::AddBody(world, barrelEnd, kWindUpGlowName,
                                          {.mesh = PrimitiveMesh::Sphere, .material = kit::Glow("Wind-up Glow", ShotKinds()[0].color, 0.85f),
                                           .scale = Vec3(0.001f)});
    windUpGlow.SetActive(false);
    GameObject& gunTip = kit::AddObject(world, "Gun Tip", &p.transform, {.position = {0.34f, 0.86f, 0.8f}});

    GameObject& wrist = kit::AddObject(world, "Wrist", &p.transform, {.position = {-0.36f, 0.82f, 0.18f}});
    Animator& wristAnimator = kit::AddAnimator(wrist, WristController());
    kit::AddMesh(wrist, PrimitiveMesh::Cylinder, kit::Glow("Wrist Shield", kShieldColor));

    // The shield emblem on the back: shown while charges remain.
    GameObject& shield = kit::AddObject(world, "Shield", &p.transform, {.position = {0, 1.0f, -0.3f}});
    shield.AddComponent<BlockController>();
    shield.AddComponent<SphereCollider>().radius = 0.15f;
    kit::AddBody(world, shield, "Emblem",
                 {.mesh = PrimitiveMesh::Cylinder, .material = kit::Glow("Shield Emblem", kShieldColor), .euler = {90, 0, 0},
                  .scale = {0.3f, 0.03f, 0.3f}});

    // The raised shield: a bright bubble with a plate facing the other player, plain
    // to see from both ends of the table for the whole time it is up.
    GameObject& bubble = kit::AddObject(world, "Shield Bubble", &p.transform, {.position = {0, 0.85f, 0.55f}});
    Animator& bubbleAnimator = kit::AddAnimator(bubble, ShieldController());
    kit::AddMesh(bubble, PrimitiveMesh::Sphere, kit::Glow("Shield Bubble", Color(0.4f, 0.88f, 1), 0.5f));
    kit::AddBody(world, bubble, "Shield Plate",
                 {.mesh = PrimitiveMesh::Cylinder, .material = kit::Glow("Shield Plate", Color(0.75f, 0.97f, 1), 0.45f),
                  .position = {0, 0, 0.3f}, .euler = {90, 0, 0}, .scale = {1.05f, 0.06f, 1.05f}});

    auto& movement = p.AddComponent<PlayerMovement>();
    movement.playerId = one ? PlayerMovement::PlayerId::PlayerOne : PlayerMovement::PlayerId::PlayerTwo;
    movement.holdToFire = 0.25f;
    movement.material = bodyMat;
    movement.shieldAnimator = &bubbleAnimator;
    movement.gunAnimator = &gunAnimator;
    movement.wristAnimator = &wristAnimator;
    movement.shield = &shield;
    // The first shield needs no earlier touch.
    movement.canBlock = true;
    // The round cards enable the controller when the round opens.
    movement.SetEnabled(false);

    auto& health = p.AddComponent<PlayerHealth>();
    health.maxHealth = kMaxHealth;
    health.deathParticles = DeathParticlesPrefab();
    health.healthIndicator = indicator;
    health.red = Color(1, 0.08f, 0.05f);
    health.gray = Color(0.25f, 0.25f, 0.28f);
    health.isInvinsible = false;

    auto& vfx = p.AddComponent<VFXController>();
    VFXController::PlayerVFX& set = one ? vfx.playerOneVFX : vfx.playerTwoVFX;
    set.basicChargeEffect = ChargeEffectPrefab(playerNumber, 0);
    set.lightChargeEffect = ChargeEffectPrefab(playerNumber, 1);
    set.heavyChargeEffect = ChargeEffectPrefab(playerNumber, 2);
    set.playerFullCharge = ChargeAuraPrefab(playerNumber, tint);
    set.barrelEnd = &barrelEnd;
    set.gun = &gunTip;

    auto& windUp = gun.AddComponent<GunWindUp>();
    windUp.gunAnimator = &gunAnimator;
    windUp.movement = &movement;
    windUp.glow = &windUpGlow;
    return p;
}

namespace {

void BuildCameras(World& world) {
    // High behind PlayerOne, looking down on the middle of the arena: the own player
    // stands just above the HUD strip, the other one in the upper part of the half.
    kit::AddCamera(world, "Main Camera", nullptr,
                   {.position = {0, 7.5f, -9.5f}, .euler = {38, 0, 0}, .viewport = kit::kLowerHalf, .fieldOfView = 48, .depth = 0});
    // CameraFlip gives it the upper half, turned for PlayerTwo.
    Camera& top = kit::AddCamera(world, "Flipped Camera", nullptr, {.position = {0, 7.5f, 9.5f}, .euler = {38, 180, 0}, .fieldOfView = 48, .depth = 1});
    top.gameObject().AddComponent<CameraFlip>();
}

void BuildLightAndSky(World& world) {
    kit::AddSun(world, "Sun", {.euler = {55, -30, 0}, .intensity = 1.1f});
    kit::UseSky(world, kit::Sky("Battle Sky", kBattleSky));
}

}  // namespace

void BuildBattleArena(World& world, bool againstComputer) {
    // Each player on their own half: a desktop may seat them side by side.
    world.app().screenSharedByTwo = true;
    BuildLightAndSky(world);
    BuildArena(world, againstComputer);

    GameObject& pools = world.CreateObject("Pool Manager");
    pools.AddComponent<PoolManager>().pools = BattlePools();
    BulletScript::LetProjectilesPassEachOther(world);

    // Players before the HUDs: each HUD reads its player's health when it starts.
    // Against the computer PlayerTwo has the same body: its controller reads no
    // touches in that mode, and the computer opponent is added by that scene.
    GameObject& one = BuildBattlePlayer(world, 1, againstComputer);
    GameObject& two = BuildBattlePlayer(world, 2, againstComputer);
    GameObject& canvas = BuildBattleHuds(world, againstComputer);
    for (GameObject* p : {&one, &two}) {
        bool isOne = p == &one;
        auto* ui = kit::FindComponent<UIController>(&canvas.transform, isOne ? "P1 HUD" : "P2 HUD");
        p->GetComponent<PlayerMovement>()->uiController = ui;
        p->GetComponent<PlayerHealth>()->uIController = ui;
    }
    BuildCameras(world);
    world.CreateObject("Dialog Audio").AddComponent<DialogAudioController>();
}

void BuildBattleScene(World& world) {
    AddPersistentObjects(world);
    BuildBattleArena(world, false);
    AddMatchContent(world, false);
}

}  // namespace td
