#include "scenes/MatchArena.h"

#include "scenes/BattleTemplates.h"

#include <cmath>
#include <string>

namespace td {

using battle_look::AddGround;
using battle_look::AddMesh;
using battle_look::Glow;

namespace {

// The floor covers the arena's plinth (7.5 x 10.5); grid lines every metre.
constexpr float kHalfWidth = 3.7f;
constexpr float kHalfLength = 5.2f;
// The surface lies just under the target point discs and the centre line.
constexpr float kSurfaceY = -0.02f;
constexpr float kLineY = -0.006f;

struct FloorLook {
    const char* name;
    Color surface;      // base colour of the floor
    Color surfaceGlow;  // faint glow of the floor
    Color line;         // glow of the grid lines
    float lineWidth;
    // Every second tile of a checker in this colour (alpha 0: no checker).
    Color checker;
};

MaterialPtr Surface(const std::string& name, Color base, Color glow) {
    auto m = MakeMaterial(name, base);
    m->SetColor("_EmissionColor", glow);
    m->SetFloat("_Smoothness", 0.4f);
    return m;
}

GameObject& BuildGrid(World& world, const FloorLook& look) {
    GameObject& floor = world.CreateObject(std::string("Floor ") + look.name);
    auto surface = Surface(std::string(look.name) + " Surface", look.surface, look.surfaceGlow);
    AddGround(world, floor, "Surface", PrimitiveMesh::Cube, surface, {0, kSurfaceY, 0}, {2 * kHalfWidth, 0.02f, 2 * kHalfLength});
    auto line = Glow(std::string(look.name) + " Line", look.line);
    for (int i = 0; i <= 7; ++i) {
        float x = -3.5f + static_cast<float>(i);
        AddGround(world, floor, "Line X " + std::to_string(i), PrimitiveMesh::Cube, line, {x, kLineY, 0},
                {look.lineWidth, 0.01f, 2 * kHalfLength});
    }
    for (int i = 0; i <= 10; ++i) {
        float z = -5.0f + static_cast<float>(i);
        AddGround(world, floor, "Line Z " + std::to_string(i), PrimitiveMesh::Cube, line, {0, kLineY, z},
                {2 * kHalfWidth, 0.01f, look.lineWidth});
    }
    if (look.checker.a > 0) {
        auto tile = Surface(std::string(look.name) + " Tile", look.checker, Color(look.checker.r * 0.15f, look.checker.g * 0.15f,
                                                                                  look.checker.b * 0.15f));
        for (int ix = 0; ix < 7; ++ix)
            for (int iz = 0; iz < 10; ++iz)
                if ((ix + iz) % 2 == 0)
                    AddGround(world, floor, "Tile", PrimitiveMesh::Cube, tile,
                            {-3.0f + static_cast<float>(ix), kSurfaceY + 0.004f, -4.5f + static_cast<float>(iz)},
                            {0.96f, 0.02f, 0.96f});
    }
    return floor;
}

// Small props along the long edges give each floor its own character.
void EdgeProps(World& world, GameObject& floor, const char* name, PrimitiveMesh mesh, MaterialPtr material, Vec3 scale,
               float height, float tilt) {
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 6; ++i) {
            float z = -4.5f + 1.8f * static_cast<float>(i);
            float x = static_cast<float>(side) * (kHalfWidth + 0.35f + 0.15f * static_cast<float>(i % 2));
            AddMesh(world, floor, name, mesh, material, {x, height, z}, scale,
                    {tilt * static_cast<float>(side), 37.0f * static_cast<float>(i), 0});
        }
}

GameObject& BuildFloor(World& world, int which) {
    static const FloorLook looks[7] = {
        {"Classic", Color(0.03f, 0.03f, 0.07f), Color(0.0f, 0.01f, 0.03f), Color(0.12f, 0.85f, 1.0f), 0.035f, Color(0, 0, 0, 0)},
        {"Ice", Color(0.28f, 0.42f, 0.55f), Color(0.02f, 0.05f, 0.09f), Color(0.7f, 0.92f, 1.0f), 0.03f, Color(0.36f, 0.52f, 0.66f, 1)},
        {"Candy", Color(0.55f, 0.22f, 0.4f), Color(0.06f, 0.01f, 0.04f), Color(1.0f, 0.75f, 0.9f), 0.05f, Color(0.72f, 0.45f, 0.6f, 1)},
        {"Fire", Color(0.07f, 0.02f, 0.01f), Color(0.08f, 0.01f, 0.0f), Color(1.0f, 0.35f, 0.05f), 0.045f, Color(0, 0, 0, 0)},
        {"Water", Color(0.02f, 0.12f, 0.3f), Color(0.0f, 0.04f, 0.1f), Color(0.2f, 0.8f, 1.0f), 0.03f, Color(0.03f, 0.18f, 0.4f, 1)},
        {"Sand", Color(0.45f, 0.34f, 0.2f), Color(0.04f, 0.025f, 0.01f), Color(0.95f, 0.7f, 0.35f), 0.025f, Color(0, 0, 0, 0)},
        {"Grass", Color(0.07f, 0.28f, 0.08f), Color(0.0f, 0.03f, 0.0f), Color(0.45f, 0.95f, 0.3f), 0.03f, Color(0.1f, 0.34f, 0.1f, 1)},
    };
    const FloorLook& look = looks[which];
    GameObject& floor = BuildGrid(world, look);
    switch (which) {
        case 1:  // ice shards
            EdgeProps(world, floor, "Ice Shard", PrimitiveMesh::Cube, Glow("Ice Shard", Color(0.6f, 0.9f, 1.0f), 0.7f),
                      {0.25f, 0.9f, 0.25f}, 0.35f, 18);
            break;
        case 2:  // candy balls
            EdgeProps(world, floor, "Candy Ball", PrimitiveMesh::Sphere, Glow("Candy Ball", Color(1.0f, 0.35f, 0.7f)),
                      Vec3(0.45f), 0.22f, 0);
            break;
        case 3: {  // lava cracks across the floor, glowing embers at the edges
            auto lava = Glow("Lava", Color(1.0f, 0.25f, 0.0f));
            for (int i = 0; i < 6; ++i)
                AddGround(world, floor, "Lava Crack", PrimitiveMesh::Cube, lava,
                        {-2.5f + static_cast<float>(i), kLineY, -4.0f + 1.6f * static_cast<float>(i)}, {0.05f, 0.01f, 1.6f},
                        {0, 35.0f + 20.0f * static_cast<float>(i % 3), 0});
            EdgeProps(world, floor, "Ember", PrimitiveMesh::Sphere, Glow("Ember", Color(1.0f, 0.45f, 0.05f)), Vec3(0.22f), 0.12f, 0);
            break;
        }
        case 4:  // wave bars
            EdgeProps(world, floor, "Wave", PrimitiveMesh::Capsule, Glow("Wave", Color(0.2f, 0.75f, 1.0f), 0.6f),
                      {0.18f, 0.35f, 0.18f}, 0.18f, 90);
            break;
        case 5:  // dunes
            EdgeProps(world, floor, "Dune", PrimitiveMesh::Sphere, Surface("Dune", Color(0.5f, 0.38f, 0.22f), Color(0.03f, 0.02f, 0.0f)),
                      {0.9f, 0.3f, 1.2f}, 0.0f, 0);
            break;
        case 6:  // grass tufts
            EdgeProps(world, floor, "Tuft", PrimitiveMesh::Cylinder, Glow("Tuft", Color(0.35f, 0.9f, 0.25f)), {0.12f, 0.25f, 0.12f},
                      0.2f, 12);
            break;
        default: break;
    }
    floor.SetActive(false);
    return floor;
}

MaterialPtr Sky(const char* name, Color top, Color horizon, Color bottom, Color accent, int style) {
    auto sky = MakeMaterial(name, Color(0, 0, 0, 1), ShaderKind::Sky);
    sky->SetColor("_SkyTop", top);
    sky->SetColor("_SkyHorizon", horizon);
    sky->SetColor("_SkyBottom", bottom);
    sky->SetColor("_SkyAccent", accent);
    sky->SetFloat("_SkyStyle", static_cast<float>(style));
    return sky;
}

}  // namespace

Prefab ArenaBoxPrefab() {
    static const auto crate = [] {
        auto m = MakeMaterial("Box", Color(0.16f, 0.14f, 0.2f));
        m->SetColor("_EmissionColor", Color(0.02f, 0.01f, 0.04f));
        return m;
    }();
    static const auto trim = Glow("Box Trim", Color(1.0f, 0.55f, 0.1f));
    return Prefab{"Arena Box", [](GameObject& root) {
                      World& world = root.world();
                      AddMesh(world, root, "Crate", PrimitiveMesh::Cube, crate, {0, 0.42f, 0}, Vec3(0.84f));
                      // Glowing bands so the crates read against any floor.
                      AddMesh(world, root, "Band Low", PrimitiveMesh::Cube, trim, {0, 0.12f, 0}, {0.88f, 0.05f, 0.88f});
                      AddMesh(world, root, "Band High", PrimitiveMesh::Cube, trim, {0, 0.72f, 0}, {0.88f, 0.05f, 0.88f});
                      AddMesh(world, root, "Face Mark", PrimitiveMesh::Cube, trim, {0, 0.42f, -0.43f}, {0.3f, 0.3f, 0.02f});
                  }};
}

MatchArena BuildMatchArena(World& world) {
    MatchArena out;
    Ref<GameObject>* floors[7] = {&out.floorClassic, &out.floorIce,  &out.floorCandy, &out.floorFire,
                                  &out.floorWater,   &out.floorSand, &out.floorGrass};
    for (int i = 0; i < 7; ++i) *floors[i] = &BuildFloor(world, i);

    out.skyCosmos = Sky("Cosmos", Color(0.02f, 0.0f, 0.08f), Color(0.16f, 0.04f, 0.3f), Color(0.0f, 0.0f, 0.02f),
                        Color(0.9f, 0.9f, 1.0f), 0);
    out.skyGlacier = Sky("Glacier", Color(0.05f, 0.12f, 0.25f), Color(0.45f, 0.65f, 0.8f), Color(0.1f, 0.15f, 0.22f),
                         Color(0.3f, 1.0f, 0.7f), 1);
    out.skyLolliLand = Sky("Lolli-Land", Color(0.35f, 0.1f, 0.4f), Color(1.0f, 0.55f, 0.75f), Color(0.25f, 0.05f, 0.2f),
                           Color(1.0f, 0.9f, 0.4f), 3);
    out.skyVolcanic = Sky("Volcanic", Color(0.05f, 0.0f, 0.0f), Color(0.55f, 0.1f, 0.02f), Color(0.1f, 0.01f, 0.0f),
                          Color(1.0f, 0.4f, 0.05f), 6);
    out.skyOcean = Sky("Ocean", Color(0.0f, 0.08f, 0.22f), Color(0.1f, 0.45f, 0.65f), Color(0.0f, 0.05f, 0.15f),
                       Color(0.6f, 0.95f, 1.0f), 4);
    out.skyDesert = Sky("Desert", Color(0.2f, 0.35f, 0.6f), Color(0.95f, 0.7f, 0.4f), Color(0.4f, 0.25f, 0.1f),
                        Color(1.0f, 0.95f, 0.7f), 2);
    out.skyGrassyGnoles = Sky("Grassy Gnoles", Color(0.15f, 0.4f, 0.75f), Color(0.6f, 0.85f, 0.6f), Color(0.1f, 0.25f, 0.08f),
                              Color(1.0f, 0.95f, 0.8f), 5);

    out.box = ArenaBoxPrefab();
    GameObject& spots = world.CreateObject("Box Spots");
    auto spot = [&](std::vector<Ref<GameObject>>& row, const std::string& name, Vec3 at) {
        GameObject& go = world.CreateObject(name, &spots.transform);
        go.transform.localPosition = at;
        row.emplace_back(&go);
    };
    // Row one: behind each player's back row.
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 5; ++i)
            spot(out.rowOne, "Box Spot 1." + std::to_string(out.rowOne.size()), {-3.0f + 1.5f * static_cast<float>(i), 0, side * 4.7f});
    // Row two: along both sides, level with the target points.
    for (float side : {-1.0f, 1.0f})
        for (float z : {-3.5f, -1.5f, 1.5f, 3.5f}) spot(out.rowTwo, "Box Spot 2." + std::to_string(out.rowTwo.size()), {side * 3.3f, 0, z});
    // Row three: the corners.
    for (float x : {-3.3f, 3.3f})
        for (float z : {-4.7f, 4.7f}) spot(out.rowThree, "Box Spot 3." + std::to_string(out.rowThree.size()), {x, 0, z});
    return out;
}

}  // namespace td
