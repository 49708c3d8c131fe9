// The battle scenes' content: the arena and its target points, the two players
// (controller, health, effects, sound set, shield, gun, wrist and animators),
// the pools with every projectile and effect template, both HUDs and both
// cameras. "BattleScene" adds the persistent objects first and the match
// flow's content last; "AIBattleScene" reuses BuildBattleArena with the
// computer opponent flag.
//
// Objects the match content may look up (all scene roots unless noted):
//   "PlayerOne", "PlayerTwo"       players, tag "Player": PlayerMovement (built
//                                  disabled: the round cards enable it), PlayerHealth,
//                                  VFXController, PlayerAudioController; children
//                                  "Body" (body animator), "Gun", "Gun Tip",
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
#include "scenes/MatchContent.h"
#include "scenes/Persistent.h"

#include <string>

namespace td {

using namespace battle_look;

namespace {

// Arena layout: three columns and two rows of target points per player.
constexpr float kColumns[3] = {-2, 0, 2};
constexpr float kRows[2] = {2.5f, 3.5f};
// Players start in the middle of their back row.
constexpr float kStartDepth = 3.5f;

void BuildArena(World& world) {
    GameObject& arena = world.CreateObject("Arena");
    // A dark plinth under the match flow's floors, so the arena stands on something
    // whatever floor is chosen.
    AddGround(world, arena, "Arena Base", PrimitiveMesh::Cube, MakeMaterial("Arena Base", Color(0.05f, 0.05f, 0.08f)), {0, -0.13f, 0},
            {7.5f, 0.2f, 10.5f});
    // Centre line between the two sides.
    AddGround(world, arena, "Centre Line", PrimitiveMesh::Cube, Glow("Centre Line", Color(0.6f, 0.3f, 1), 0.9f), {0, 0.0f, 0},
            {7.2f, 0.02f, 0.05f});
    for (int player = 1; player <= 2; ++player) {
        float side = player == 1 ? -1.0f : 1.0f;
        Color c = player == 1 ? Color(0.15f, 0.85f, 1) : Color(1, 0.3f, 0.75f);
        // Dim discs: the players standing on them must stand out.
        auto disc = Glow(player == 1 ? "P1 Point" : "P2 Point", Color(c.r * 0.45f, c.g * 0.45f, c.b * 0.45f), 0.35f);
        int index = 0;
        for (float row : kRows)
            for (float x : kColumns) {
                GameObject& point = AddGround(world, arena, (player == 1 ? "P1 Point " : "P2 Point ") + std::to_string(index++),
                                            PrimitiveMesh::Cylinder, disc, {x, 0.02f, side * row}, {0.75f, 0.01f, 0.75f});
                point.tag = player == 1 ? "PlayerOneTargets" : "PlayerTwoTargets";
            }
    }
}

GameObject& BuildPlayer(World& world, int playerNumber) {
    bool one = playerNumber == 1;
    Color tint = one ? Color(0.15f, 0.85f, 1) : Color(1, 0.3f, 0.75f);
    GameObject& p = world.CreateObject(one ? "PlayerOne" : "PlayerTwo");
    p.tag = "Player";
    p.transform.localPosition = {0, 0, one ? -kStartDepth : kStartDepth};
    p.transform.SetEulerAngles({0, one ? 0.0f : 180.0f, 0});

    // The body collider comes first: a fatal hit disables the first collider found.
    auto& body = p.AddComponent<SphereCollider>();
    body.radius = 0.5f;
    body.center = {0, 0.8f, 0};

    auto& audio = p.AddComponent<PlayerAudioController>();
    audio.UseDefaultEvents();

    auto bodyMat = MakeMaterial(one ? "P1 Body" : "P2 Body", Color(0.55f, 0.57f, 0.65f));
    bodyMat->SetColor("_EmissionColor", Color(tint.r * 0.12f, tint.g * 0.12f, tint.b * 0.12f));
    bodyMat->SetFloat("_progress", 0);
    auto indicator = Glow(one ? "P1 Indicator" : "P2 Indicator", tint);
    auto gunMat = MakeMaterial(one ? "P1 Gun" : "P2 Gun", Color(0.35f, 0.36f, 0.42f));
    gunMat->SetColor("_EmissionColor", Color(tint.r * 0.25f, tint.g * 0.25f, tint.b * 0.25f));

    GameObject& bodyRoot = world.CreateObject("Body", &p.transform);
    bodyRoot.AddComponent<Animator>().controller = BodyController();
    AddMesh(world, bodyRoot, "Torso", PrimitiveMesh::Capsule, bodyMat, {0, 0.78f, 0}, {0.62f, 0.42f, 0.5f});
    AddMesh(world, bodyRoot, "Head", PrimitiveMesh::Sphere, bodyMat, {0, 1.45f, 0}, Vec3(0.46f));
    AddMesh(world, bodyRoot, "Visor", PrimitiveMesh::Cube, indicator, {0, 1.49f, 0.19f}, {0.34f, 0.1f, 0.08f});
    AddMesh(world, bodyRoot, "Chest Light", PrimitiveMesh::Cube, indicator, {0, 0.95f, 0.26f}, {0.18f, 0.18f, 0.04f});

    AddMesh(world, p, "Indicator Ring", PrimitiveMesh::Cylinder, indicator, {0, 0.03f, 0}, {1.05f, 0.012f, 1.05f});

    // The gun swings (its animator) and carries the barrel end, where charge effects grow;
    // shots leave from "Gun Tip", fixed in front of the body collider.
    GameObject& gun = world.CreateObject("Gun", &p.transform);
    gun.transform.localPosition = {0.34f, 0.86f, 0.22f};
    gun.AddComponent<Animator>().controller = GunController();
    AddMesh(world, gun, "Barrel", PrimitiveMesh::Cylinder, gunMat, {0, 0, 0.22f}, {0.13f, 0.24f, 0.13f}, {90, 0, 0});
    GameObject& barrelEnd = world.CreateObject("Barrel End", &gun.transform);
    barrelEnd.transform.localPosition = {0, 0, 0.52f};
    GameObject& gunTip = world.CreateObject("Gun Tip", &p.transform);
    gunTip.transform.localPosition = {0.34f, 0.86f, 0.8f};

    GameObject& wrist = world.CreateObject("Wrist", &p.transform);
    wrist.transform.localPosition = {-0.36f, 0.82f, 0.18f};
    wrist.AddComponent<Animator>().controller = WristController();
    auto& wristMesh = wrist.AddComponent<MeshRenderer>();
    wristMesh.mesh = PrimitiveMesh::Cylinder;
    wristMesh.sharedMaterial = Glow("Wrist Shield", Color(0.3f, 0.75f, 1));

    // The shield emblem on the back: shown while charges remain.
    GameObject& shield = world.CreateObject("Shield", &p.transform);
    shield.transform.localPosition = {0, 1.0f, -0.3f};
    shield.AddComponent<BlockController>();
    shield.AddComponent<SphereCollider>().radius = 0.15f;
    AddMesh(world, shield, "Emblem", PrimitiveMesh::Cylinder, Glow("Shield Emblem", Color(0.3f, 0.75f, 1)), Vec3(0), {0.3f, 0.03f, 0.3f},
            {90, 0, 0});

    GameObject& bubble = world.CreateObject("Shield Bubble", &p.transform);
    bubble.transform.localPosition = {0, 0.85f, 0.55f};
    bubble.AddComponent<Animator>().controller = ShieldController();
    auto& bubbleMesh = bubble.AddComponent<MeshRenderer>();
    bubbleMesh.mesh = PrimitiveMesh::Sphere;
    bubbleMesh.sharedMaterial = Glow("Shield Bubble", Color(0.35f, 0.85f, 1), 0.35f);

    auto& movement = p.AddComponent<PlayerMovement>();
    movement.playerId = one ? PlayerMovement::PlayerId::PlayerOne : PlayerMovement::PlayerId::PlayerTwo;
    movement.holdToFire = 0.25f;
    movement.material = bodyMat;
    movement.shieldAnimator = bubble.GetComponent<Animator>();
    movement.gunAnimator = gun.GetComponent<Animator>();
    movement.wristAnimator = wrist.GetComponent<Animator>();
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
    set.playerFullCharge = ChargeAuraPrefab(playerNumber);
    set.barrelEnd = &barrelEnd;
    set.gun = &gunTip;
    return p;
}

void BuildCameras(World& world) {
    GameObject& main = world.CreateObject("Main Camera");
    // High behind PlayerOne, looking down on the middle of the arena: the own player
    // stands just above the HUD strip, the other one in the upper part of the half.
    main.transform.localPosition = {0, 7.5f, -9.5f};
    main.transform.SetEulerAngles({38, 0, 0});
    auto& cam = main.AddComponent<Camera>();
    cam.viewport = {0, 0, 1, 0.5f};
    cam.fieldOfView = 48;
    cam.depth = 0;

    GameObject& flipped = world.CreateObject("Flipped Camera");
    flipped.transform.localPosition = {0, 7.5f, 9.5f};
    flipped.transform.SetEulerAngles({38, 180, 0});
    auto& top = flipped.AddComponent<Camera>();
    top.fieldOfView = 48;
    top.depth = 1;
    flipped.AddComponent<CameraFlip>();
}

void BuildLightAndSky(World& world) {
    GameObject& sun = world.CreateObject("Sun");
    sun.transform.SetEulerAngles({55, -30, 0});
    sun.AddComponent<Light>().intensity = 1.1f;
    auto sky = MakeMaterial("Battle Sky", Color(0, 0, 0, 1), ShaderKind::Sky);
    sky->SetColor("_SkyTop", Color(0.02f, 0.0f, 0.08f));
    sky->SetColor("_SkyHorizon", Color(0.16f, 0.04f, 0.3f));
    sky->SetColor("_SkyBottom", Color(0.0f, 0.0f, 0.02f));
    world.renderSettings().skybox = sky;
    world.renderSettings().UpdateAmbientFromSkybox();
}

}  // namespace

void BuildBattleArena(World& world, bool againstComputer) {
    BuildLightAndSky(world);
    BuildArena(world);

    GameObject& pools = world.CreateObject("Pool Manager");
    pools.AddComponent<PoolManager>().pools = BattlePools();

    // Players before the HUDs: each HUD reads its player's health when it starts.
    // Against the computer PlayerTwo has the same body: its controller reads no
    // touches in that mode, and the computer opponent is added by that scene.
    (void)againstComputer;
    GameObject& one = BuildPlayer(world, 1);
    GameObject& two = BuildPlayer(world, 2);
    GameObject& canvas = BuildBattleHuds(world);
    for (GameObject* p : {&one, &two}) {
        bool isOne = p == &one;
        Transform* hud = canvas.transform.Find(isOne ? "P1 HUD" : "P2 HUD");
        auto* ui = hud ? hud->gameObject().GetComponent<UIController>() : nullptr;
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
