// Builds the main menu's island and its stations from primitives: opaque lit and
// glowing bodies, one small particle effect, nothing large and see-through. The
// island, farthest and still, lies with the backdrop; only the stations, which
// bob, are drawn again each frame. Few bodies glow (each glow is a halo drawn
// again every frame): the players' visors, the shots, the shield, the robot's
// eye and the pool.
#include "scenes/MainMenuWorld.h"

#include "match/PlayerColors.h"
#include "scenes/SceneKit.h"

#include <string>

namespace td::menu_world {

namespace {

using Point = MenuCamera::SnapPoint;

// Where each station floats: in front of its snap point, a little below the eye.
constexpr std::array<Vec3, MenuCamera::kSnapPointCount> kStationAt{{
    {0, 0, 13},                                     // centre: the island, behind the others
    {0, kCentre.y + kVerticalRadius - 0.6f, 8.5f},  // top: the shooting range
    {-kHorizontalRadius, 1.0f, 9},                  // left: against the computer
    {kHorizontalRadius, 1.0f, 9},                   // right: two players
    {0, kCentre.y - kVerticalRadius - 0.1f, 9},     // bottom: the training room, under the island's edge
}};

struct Looks {
    MaterialPtr grass, rock, wood, leaves, stone, metal, white, red, brightRed, pad;
    MaterialPtr p1, p2, p1Glow, p2Glow, cyanGlow, redGlow, gold;
};

Looks MakeLooks(World& world) {
    Color p1 = PlayerColors::OnScreen(world, 1), p2 = PlayerColors::OnScreen(world, 2);
    return {
        .grass = kit::Lit("Menu Grass", {.base = Color(0.32f, 0.62f, 0.36f)}),
        .rock = kit::Lit("Menu Rock", {.base = Color(0.36f, 0.28f, 0.32f)}),
        .wood = kit::Lit("Menu Wood", {.base = Color(0.45f, 0.3f, 0.18f)}),
        .leaves = kit::Lit("Menu Leaves", {.base = Color(0.2f, 0.5f, 0.3f)}),
        .stone = kit::Lit("Menu Stone", {.base = Color(0.55f, 0.55f, 0.65f)}),
        .metal = kit::Lit("Menu Metal", {.base = Color(0.3f, 0.32f, 0.4f), .smoothness = 0.6f}),
        .white = kit::Lit("Menu White", {.base = Color(0.92f, 0.92f, 0.95f)}),
        .red = kit::Lit("Menu Red", {.base = Color(0.85f, 0.15f, 0.2f)}),
        // The bulls and the dummy's mark: bright and glossy rather than glowing, so
        // the menu draws no halo for each (a halo is drawn again every frame).
        .brightRed = kit::Lit("Menu Bright Red", {.base = Color(1.0f, 0.3f, 0.3f), .smoothness = 0.8f}),
        .pad = kit::Lit("Menu Pad", {.base = Color(0.18f, 0.16f, 0.3f)}),
        .p1 = kit::Lit("Menu Player One", {.base = p1}),
        .p2 = kit::Lit("Menu Player Two", {.base = p2}),
        .p1Glow = kit::Glow("Menu Player One Glow", p1),
        .p2Glow = kit::Glow("Menu Player Two Glow", p2),
        .cyanGlow = kit::Glow("Menu Cyan Glow", kit::kNeonCyan),
        .redGlow = kit::Glow("Menu Red Glow", Color(1, 0.2f, 0.2f)),
        // Bright but not glowing: the chest's band and lock need no halo of their own.
        .gold = kit::Lit("Menu Gold", {.base = Color(1.0f, 0.8f, 0.25f), .smoothness = 0.7f}),
    };
}

// `ground`: the body lies behind every other one and holds still (the island), so
// the renderer may keep it with the backdrop instead of drawing it each frame.
void Body(World& world, GameObject& parent, const std::string& name, PrimitiveMesh mesh, const MaterialPtr& m, Vec3 at,
          Vec3 scale = Vec3(1), Vec3 euler = Vec3(0), bool ground = false) {
    kit::AddBody(world, parent, name, {.mesh = mesh, .material = m, .position = at, .euler = euler, .scale = scale, .ground = ground});
}

// A floating rock platform: a flat top and a rough underside, one deep rock
// leaning a little to one side (a rock and a tip under it would be two bodies
// drawn again each frame for one shape).
void Platform(World& world, GameObject& station, const Looks& l, float radius, const MaterialPtr& top) {
    Body(world, station, "Platform Top", PrimitiveMesh::Cylinder, top, {0, 0, 0}, {radius * 2, 0.15f, radius * 2});
    Body(world, station, "Platform Rock", PrimitiveMesh::Sphere, l.rock, {0.08f * radius, -0.6f, 0}, {radius * 1.9f, 1.3f, radius * 1.85f},
         {0, 0, 7});
}

// A player: a capsule body with a glowing visor, turned to face `yaw`.
void Player(World& world, GameObject& station, const std::string& name, const MaterialPtr& body, const MaterialPtr& glow, Vec3 at, float yaw) {
    GameObject& p = kit::AddObject(world, name, &station.transform, {.position = at, .euler = {0, yaw, 0}});
    Body(world, p, "Body", PrimitiveMesh::Capsule, body, {0, 0.6f, 0}, {0.55f, 0.6f, 0.55f});
    Body(world, p, "Visor", PrimitiveMesh::Cube, glow, {0, 0.9f, 0.24f}, {0.34f, 0.1f, 0.1f});
}

void TwoPlayers(World& world, GameObject& s, const Looks& l) {
    Platform(world, s, l, 1.7f, l.pad);
    Player(world, s, "Player One", l.p1, l.p1Glow, {-0.9f, 0.08f, 0}, 90);
    Player(world, s, "Player Two", l.p2, l.p2Glow, {0.9f, 0.08f, 0}, -90);
    // Shots in flight between them, and a raised shield.
    Body(world, s, "Shot One", PrimitiveMesh::Sphere, l.p1Glow, {-0.2f, 0.85f, 0.1f}, Vec3(0.16f));
    Body(world, s, "Shot Two", PrimitiveMesh::Sphere, l.p2Glow, {0.3f, 0.7f, -0.1f}, Vec3(0.16f));
    Body(world, s, "Shield", PrimitiveMesh::Cylinder, l.p2Glow, {0.55f, 0.7f, 0}, {0.05f, 0.45f, 0.9f}, {0, 0, 0});
}

void AgainstTheComputer(World& world, GameObject& s, const Looks& l) {
    Platform(world, s, l, 1.7f, l.pad);
    Player(world, s, "Player One", l.p1, l.p1Glow, {0.9f, 0.08f, 0}, -90);
    // The computer: a boxy robot with one red eye.
    GameObject& bot = kit::AddObject(world, "Robot", &s.transform, {.position = {-0.9f, 0.08f, 0}, .euler = {0, 90, 0}});
    Body(world, bot, "Legs", PrimitiveMesh::Cube, l.metal, {0, 0.3f, 0}, {0.5f, 0.6f, 0.35f});
    Body(world, bot, "Chest", PrimitiveMesh::Cube, l.metal, {0, 0.85f, 0}, {0.7f, 0.5f, 0.45f});
    Body(world, bot, "Head", PrimitiveMesh::Cube, l.stone, {0, 1.3f, 0}, {0.42f, 0.36f, 0.4f});
    Body(world, bot, "Eye", PrimitiveMesh::Sphere, l.redGlow, {0, 1.32f, 0.2f}, Vec3(0.14f));
    Body(world, bot, "Antenna", PrimitiveMesh::Cylinder, l.metal, {0, 1.6f, 0}, {0.04f, 0.14f, 0.04f});
    Body(world, bot, "Antenna Tip", PrimitiveMesh::Sphere, l.red, {0, 1.76f, 0}, Vec3(0.1f));
}

void ShootingRange(World& world, GameObject& s, const Looks& l) {
    Platform(world, s, l, 1.8f, l.pad);
    // Three targets on posts, their faces to the camera.
    for (int i = 0; i < 3; ++i) {
        float x = -1.1f + 1.1f * static_cast<float>(i);
        float h = i == 1 ? 1.25f : 0.95f;
        GameObject& t = kit::AddObject(world, "Target " + std::to_string(i + 1), &s.transform, {.position = {x, 0, 0.2f}});
        Body(world, t, "Post", PrimitiveMesh::Cylinder, l.wood, {0, h / 2, 0.05f}, {0.08f, h / 2, 0.08f});
        Body(world, t, "Face", PrimitiveMesh::Cylinder, l.white, {0, h + 0.3f, 0}, {0.7f, 0.04f, 0.7f}, {-90, 0, 0});
        Body(world, t, "Ring", PrimitiveMesh::Cylinder, l.red, {0, h + 0.3f, -0.03f}, {0.46f, 0.04f, 0.46f}, {-90, 0, 0});
        Body(world, t, "Bull", PrimitiveMesh::Cylinder, l.brightRed, {0, h + 0.3f, -0.06f}, {0.18f, 0.04f, 0.18f}, {-90, 0, 0});
    }
}

void TrainingRoom(World& world, GameObject& s, const Looks& l) {
    Platform(world, s, l, 1.8f, l.pad);
    // The training dummy on its spring, and the trainee facing it.
    GameObject& dummy = kit::AddObject(world, "Dummy", &s.transform, {.position = {0.7f, 0.08f, 0.2f}, .euler = {0, -60, 0}});
    Body(world, dummy, "Base", PrimitiveMesh::Cylinder, l.wood, {0, 0.08f, 0}, {0.7f, 0.08f, 0.7f});
    Body(world, dummy, "Spring", PrimitiveMesh::Cylinder, l.metal, {0, 0.35f, 0}, {0.12f, 0.2f, 0.12f});
    Body(world, dummy, "Body", PrimitiveMesh::Capsule, l.stone, {0, 0.95f, 0}, {0.6f, 0.45f, 0.6f});
    Body(world, dummy, "Mark", PrimitiveMesh::Sphere, l.brightRed, {0, 1.0f, 0.27f}, Vec3(0.16f));
    Player(world, s, "Trainee", l.p1, l.p1Glow, {-0.8f, 0.08f, -0.2f}, 60);
}

// The island at the centre: grass, trees, the loadout's chest and a glowing pool.
// It is the farthest of all (every station floats in front of it) and never
// moves: all of it lies with the backdrop (see Body).
void Island(World& world, GameObject& s, const Looks& l) {
    constexpr bool kStill = true;
    Body(world, s, "Island Top", PrimitiveMesh::Cylinder, l.grass, {0, 0, 0}, {9, 0.3f, 5.5f}, Vec3(0), kStill);
    Body(world, s, "Island Rock", PrimitiveMesh::Sphere, l.rock, {0, -0.9f, 0}, {8.6f, 2.0f, 5.2f}, Vec3(0), kStill);
    struct Tree {
        Vec3 at;
        float size;
    };
    for (const Tree& t : {Tree{{-3.1f, 0.3f, 1.2f}, 1.1f}, Tree{{-2.2f, 0.3f, 2.0f}, 0.8f}, Tree{{3.2f, 0.3f, 1.4f}, 1.0f}}) {
        GameObject& tree = kit::AddObject(world, "Tree", &s.transform, {.position = t.at, .scale = Vec3(t.size)});
        Body(world, tree, "Trunk", PrimitiveMesh::Cylinder, l.wood, {0, 0.5f, 0}, {0.22f, 0.5f, 0.22f}, Vec3(0), kStill);
        Body(world, tree, "Crown", PrimitiveMesh::Sphere, l.leaves, {0, 1.35f, 0}, {1.1f, 1.2f, 1.1f}, Vec3(0), kStill);
    }
    // The chest of the loadout: where the players pick what they play with.
    GameObject& chest = kit::AddObject(world, "Loadout Chest", &s.transform, {.position = {0, 0.3f, -0.6f}, .euler = {0, 8, 0}});
    Body(world, chest, "Box", PrimitiveMesh::Cube, l.wood, {0, 0.35f, 0}, {1.3f, 0.7f, 0.8f}, Vec3(0), kStill);
    Body(world, chest, "Lid", PrimitiveMesh::Cube, l.wood, {0, 0.8f, -0.05f}, {1.36f, 0.22f, 0.86f}, {-12, 0, 0}, kStill);
    Body(world, chest, "Band", PrimitiveMesh::Cube, l.gold, {0, 0.45f, 0.41f}, {1.32f, 0.12f, 0.04f}, Vec3(0), kStill);
    Body(world, chest, "Lock", PrimitiveMesh::Cube, l.gold, {0, 0.62f, 0.43f}, {0.2f, 0.24f, 0.06f}, Vec3(0), kStill);
    GameObject& sparkle = kit::AddObject(world, "Chest Sparkle", &chest.transform, {.position = {0, 0.9f, 0.2f}});
    kit::AddParticles(sparkle, {.color = Color(1, 0.85f, 0.4f), .size = 0.08f, .speed = 0.5f, .lifetime = 1.2f, .rate = 10,
                                .loop = true, .radius = 0.5f, .gravity = 0.4f});
    // A glowing pool and stepping stones.
    Body(world, s, "Pool", PrimitiveMesh::Cylinder, l.cyanGlow, {2.1f, 0.32f, -0.4f}, {1.4f, 0.02f, 0.9f}, Vec3(0), kStill);
    for (int i = 0; i < 4; ++i)
        Body(world, s, "Stone", PrimitiveMesh::Cylinder, l.stone, {-0.9f - 0.55f * static_cast<float>(i), 0.33f, -1.3f + 0.25f * static_cast<float>(i)},
             {0.4f, 0.03f, 0.32f}, Vec3(0), kStill);
}

}  // namespace

Stations BuildIsland(World& world) {
    Looks looks = MakeLooks(world);
    Stations out;
    struct Build {
        Point point;
        const char* name;
        void (*fill)(World&, GameObject&, const Looks&);
    };
    for (const Build& b : {Build{Point::Center, "Island", Island}, Build{Point::Top, "Shooting Range Station", ShootingRange},
                           Build{Point::Left, "Computer Station", AgainstTheComputer},
                           Build{Point::Right, "Two Players Station", TwoPlayers},
                           Build{Point::Bottom, "Training Station", TrainingRoom}}) {
        auto i = static_cast<size_t>(b.point);
        // The island a little smaller than built: less of the screen to draw each frame.
        float scale = b.point == Point::Center ? 0.8f : 1.0f;
        GameObject& station = kit::AddObject(world, b.name, nullptr, {.position = kStationAt[i], .scale = Vec3(scale)});
        b.fill(world, station, looks);
        out.at[i] = &station;
        Vec3 snap = kCentre;
        if (b.point == Point::Top) snap.y += kVerticalRadius;
        if (b.point == Point::Bottom) snap.y -= kVerticalRadius;
        if (b.point == Point::Left) snap.x -= kHorizontalRadius;
        if (b.point == Point::Right) snap.x += kHorizontalRadius;
        out.snapPoints[i] = &kit::AddObject(world, std::string(b.name) + " Snap Point", nullptr, {.position = snap});
    }
    return out;
}

}  // namespace td::menu_world
