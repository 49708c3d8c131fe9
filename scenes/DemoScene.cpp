/*
 * Fills a world with a fixed showcase: camera, sun and sky first, then a floor with a row of five
 * spinning, glowing shapes, and a title on a canvas.
 */
#include "scenes/DemoScene.h"

#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "scenes/SceneKit.h"

#include <string>

namespace td {

void BuildDemoScene(World& world) {
    // Pitched down 30 degrees from height 6, the view's centre reaches height 1 about 8.7 units
    // ahead, at z near -0.3, close to the row at z 0.
    kit::AddCamera(world, "Main Camera", nullptr, {.position = {0, 6, -9}, .euler = {30, 0, 0}});
    kit::AddSun(world, "Sun", {.euler = {50, -30, 0}});
    kit::UseSky(world, kit::Sky("Cosmos", {.top = Color(0.02f, 0.0f, 0.08f), .horizon = Color(0.2f, 0.05f, 0.35f), .bottom = Color(0.0f, 0.0f, 0.02f)}));

    auto& ground = kit::AddObject(world, "Floor", nullptr, {.scale = {12, 1, 12}});
    kit::AddMesh(ground, PrimitiveMesh::Plane, kit::Lit("Floor", {.base = Color(0.08f, 0.08f, 0.12f)}));

    for (int i = 0; i < 5; ++i) {
        // Centres run from x -4 to 4 in steps of 2.
        auto& cube = kit::AddObject(world, "Cube " + std::to_string(i), nullptr, {.position = {-4.0f + 2.0f * static_cast<float>(i), 1, 0}});
        // Odd indices become spheres, though still named "Cube". The glow shifts from (31, 254,
        // 254) at 0 to (191, 134, 254) at 4; from index 6 red would pass 255.
        kit::AddMesh(cube, i % 2 ? PrimitiveMesh::Sphere : PrimitiveMesh::Cube,
                     kit::Lit("Neon", {.base = Color(0.1f, 0.1f, 0.1f), .glow = Color::FromBytes(31 + 40 * i, 254 - 30 * i, 254)}));
        cube.AddComponent<kit::Spinner>().degreesPerSecond = 30.0f + 15.0f * static_cast<float>(i);
    }

    GameObject& canvas = kit::AddCanvas(world, "Canvas", {.referenceResolution = {1280, 720}});
    kit::AddLabel(world, canvas, "Title", kit::Anchor{.at = {0.5f, 1}, .size = {800, 80}, .offset = {0, -30}, .pivot = {0.5f, 1}},
                  "THUMB <color=#1FFEFE>DUEL</color>", {.size = 56});
}

}  // namespace td
