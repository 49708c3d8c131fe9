/*
 * Builds what a battle arena can look like: a floor and a backdrop for each theme, the box
 * template, and rows of empty objects marking where boxes may stand. BuildMatchArena walks
 * ArenaThemes() once for the floors and once for the backdrops, so one index means the same theme
 * in both lists, and the caller relies on that. A floor is one parent object with its slabs and
 * props beneath it, switched off whole once it is filled. The box is only described here: its
 * parts are made when the prefab's function runs on a root object.
 */
#include "scenes/MatchArena.h"

#include "scenes/ArenaThemes.h"
#include "scenes/SceneKit.h"

#include <string>

namespace td {

namespace {

// The floor covers the arena's plinth (7.5 x 10.5); grid lines every metre.
constexpr float kHalfWidth = 3.7f;
// Doubled, the halves give 7.4 x 10.4, so the slab stops 0.05 short of the plinth's edge on each
// side.
constexpr float kHalfLength = 5.2f;
// The surface lies just under the target point discs and the centre line.
constexpr float kSurfaceY = -0.02f;
// Heights are slab centres: the surface tops out at -0.01, a tile at -0.006 and a line at -0.001,
// so lines show over tiles, tiles over the surface, and all stay below y = 0.
constexpr float kLineY = -0.006f;

// A ground slab of the floor: surface, line, tile or crack.
GameObject& AddSlab(World& world, GameObject& floor, std::string name, const MaterialPtr& material, Vec3 position, Vec3 scale,
                    Vec3 euler = Vec3(0)) {
    // A ground body may be kept with the backdrop instead of being drawn each frame, so a slab
    // must hold still and lie behind the rest.
    return kit::AddBody(world, floor, std::move(name),
                        {.mesh = PrimitiveMesh::Cube, .material = material, .position = position, .euler = euler, .scale = scale, .ground = true});
}

void BuildGrid(World& world, GameObject& floor, const ArenaTheme& theme) {
    const FloorLook& look = theme.floor;
    std::string skin = theme.skinName;
    AddSlab(world, floor, "Surface", kit::Lit(skin + " Surface", SurfaceLook(look.surface, look.surfaceGlow)), {0, kSurfaceY, 0},
            {2 * kHalfWidth, 0.02f, 2 * kHalfLength});
    auto line = kit::Glow(skin + " Line", look.line);
    // Eight lines, x = -3.5 to 3.5, bound seven columns; the eleven across, z = -5 to 5, bound ten
    // rows.
    for (int i = 0; i <= 7; ++i) {
        float x = -3.5f + static_cast<float>(i);
        AddSlab(world, floor, "Line X " + std::to_string(i), line, {x, kLineY, 0}, {look.lineWidth, 0.01f, 2 * kHalfLength});
    }
    for (int i = 0; i <= 10; ++i) {
        float z = -5.0f + static_cast<float>(i);
        AddSlab(world, floor, "Line Z " + std::to_string(i), line, {0, kLineY, z}, {2 * kHalfWidth, 0.01f, look.lineWidth});
    }
    if (look.checker) {
        auto tile = kit::Lit(skin + " Tile", SurfaceLook(*look.checker, kit::Dim(*look.checker, 0.15f)));
        // Tile centres fall midway between lines (-3.0 lies between -3.5 and -2.5). The even sums
        // fill 35 of the 70 cells, and the 0.96 size leaves 0.02 free at each edge.
        for (int ix = 0; ix < 7; ++ix)
            for (int iz = 0; iz < 10; ++iz)
                if ((ix + iz) % 2 == 0)
                    AddSlab(world, floor, "Tile", tile, {-3.0f + static_cast<float>(ix), kSurfaceY + 0.004f, -4.5f + static_cast<float>(iz)},
                            {0.96f, 0.02f, 0.96f});
    }
}

// Six cracks running slantwise across the floor.
void BuildCracks(World& world, GameObject& floor, const CrackLook& look) {
    auto glow = kit::Glow(look.name, look.glow);
    for (int i = 0; i < 6; ++i)
        AddSlab(world, floor, std::string(look.name) + " Crack", glow, {-2.5f + static_cast<float>(i), kLineY, -4.0f + 1.6f * static_cast<float>(i)},
                {0.05f, 0.01f, 1.6f}, {0, 35.0f + 20.0f * static_cast<float>(i % 3), 0});
}

// Small props along the long edges give each floor its own character.
void BuildEdgeProps(World& world, GameObject& floor, const EdgePropLook& props) {
    auto material = kit::Lit(props.name, props.look);
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 6; ++i) {
            float z = -4.5f + 1.8f * static_cast<float>(i);
            // Props alternate between 4.05 and 4.2 from the middle, both beyond the floor's edge
            // at 3.7; the side's sign also mirrors their tilt.
            float x = static_cast<float>(side) * (kHalfWidth + 0.35f + 0.15f * static_cast<float>(i % 2));
            kit::AddBody(world, floor, props.name,
                         {.mesh = props.mesh,
                          .material = material,
                          .position = {x, props.height, z},
                          .euler = {props.tilt * static_cast<float>(side), 37.0f * static_cast<float>(i), 0},
                          .scale = props.scale});
        }
}

GameObject& BuildFloor(World& world, const ArenaTheme& theme) {
    GameObject& floor = world.CreateObject(std::string("Floor ") + theme.skinName);
    BuildGrid(world, floor, theme);
    if (theme.cracks) BuildCracks(world, floor, *theme.cracks);
    if (theme.props) BuildEdgeProps(world, floor, *theme.props);
    floor.SetActive(false);
    return floor;
}

}  // namespace

Prefab ArenaBoxPrefab() {
    // Static, so all boxes share two materials made on the first call, and the builder below can
    // use them without a capture after this function has returned.
    static const auto crate = kit::Lit("Box", {.base = Color(0.16f, 0.14f, 0.2f), .glow = Color(0.02f, 0.01f, 0.04f)});
    static const auto trim = kit::Glow("Box Trim", Color(1.0f, 0.55f, 0.1f));
    return Prefab{"Arena Box", [](GameObject& root) {
                      World& world = root.world();
                      auto part = [&](const char* name, const MaterialPtr& material, Vec3 position, Vec3 scale) {
                          kit::AddBody(world, root, name, {.mesh = PrimitiveMesh::Cube, .material = material, .position = position, .scale = scale});
                      };
                      // Half the crate's height, so it stands on the root's y = 0. The bands are
                      // 0.04 wider and stand out 0.02 on each side.
                      part("Crate", crate, {0, 0.42f, 0}, Vec3(0.84f));
                      // Glowing bands so the crates read against any floor.
                      part("Band Low", trim, {0, 0.12f, 0}, {0.88f, 0.05f, 0.88f});
                      part("Band High", trim, {0, 0.72f, 0}, {0.88f, 0.05f, 0.88f});
                      part("Face Mark", trim, {0, 0.42f, -0.43f}, {0.3f, 0.3f, 0.02f});
                  }};
}

MatchArena BuildMatchArena(World& world) {
    MatchArena out;
    for (const ArenaTheme& theme : ArenaThemes()) out.floors.emplace_back(&BuildFloor(world, theme));
    for (const ArenaTheme& theme : ArenaThemes()) out.backdrops.push_back(kit::Sky(theme.backdropName, theme.backdrop));

    out.box = ArenaBoxPrefab();
    GameObject& spots = world.CreateObject("Box Spots");
    auto spot = [&](std::vector<Ref<GameObject>>& row, const std::string& name, Vec3 at) {
        // The caller builds the name from the row's size before this append, so numbering starts
        // at 0: "Box Spot 1.0" to "Box Spot 1.9".
        row.emplace_back(&kit::AddObject(world, name, &spots.transform, {.position = at}));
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
    // The rows now hold 10, 8 and 4 spots.
    return out;
}

}  // namespace td
