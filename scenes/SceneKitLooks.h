// The scene kit's 3D part: lit and glowing materials, backdrops, primitive mesh
// bodies, particle effects, the sun, and cameras with a viewport. Positions,
// turns (Euler degrees) and scales are local to the parent.
//
//   auto metal = kit::Lit("Crate", {.base = Color(0.16f, 0.14f, 0.2f), .glow = Color(0.02f, 0.01f, 0.04f)});
//   kit::AddBody(world, root, "Crate", {.mesh = PrimitiveMesh::Cube, .material = metal, .position = {0, 0.42f, 0}});
//   kit::AddCamera(world, "Shop Camera", nullptr, {.position = {0, 2, -6}, .euler = {10, 0, 0}, .fieldOfView = 50});
#pragma once

#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "scenes/SceneKitObjects.h"

#include <optional>
#include <string>

namespace td::kit {

// `c`'s red, green and blue times `k`, with alpha `alpha`.
constexpr Color Dim(Color c, float k, float alpha = 1) { return {c.r * k, c.g * k, c.b * k, alpha}; }

// A lit material. Only the properties given are set: a material without a
// dissolve never takes part in one.
struct LitLook {
    Color base = Color::White();
    std::optional<Color> glow{};        // "_EmissionColor"
    std::optional<float> smoothness{};  // "_Smoothness"
    std::optional<float> dissolve{};    // "_progress", 0 whole .. 1 gone
    bool seeThrough = false;           // drawn blended, after the opaque bodies
};

// What glows in `color`: a dim base of the same hue; below alpha 1, see-through.
constexpr LitLook GlowLook(Color color, float alpha = 1) {
    return {.base = Dim(color, 0.3f, alpha), .glow = color, .seeThrough = alpha < 1};
}

MaterialPtr Lit(std::string name, const LitLook& look);
inline MaterialPtr Glow(std::string name, Color color, float alpha = 1) { return Lit(std::move(name), GlowLook(color, alpha)); }

// A backdrop: three bands, and optionally the accent and the style of its details
// (stars, peaks, bubbles, ...); without them the renderer picks its own.
struct SkyLook {
    Color top, horizon, bottom;
    std::optional<Color> accent{};
    std::optional<int> style{};
};

MaterialPtr Sky(std::string name, const SkyLook& look);
// Makes `sky` the scene's backdrop, with the ambient light taken from it.
void UseSky(World& world, MaterialPtr sky);

// A primitive mesh child. A ground body lies under everything else: a floor, or
// a line or a disc on one (see MeshRenderer::ground).
struct Body {
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    MaterialPtr material{};
    Vec3 position{0};
    Vec3 euler{0};
    Vec3 scale{1};
    bool ground = false;
};

GameObject& AddBody(World& world, GameObject& parent, std::string name, const Body& body);
// The mesh on an object that already exists (one that an animator moves, say).
MeshRenderer& AddMesh(GameObject& go, PrimitiveMesh mesh, MaterialPtr material);

// Glowing billboards from a point or a sphere: a burst when it starts, then
// `rate` a second; a looping effect cycles every second, a single one lasts one
// lifetime.
struct ParticleLook {
    Color color = Color::White();
    float size = 0.2f;
    float speed = 1.5f;
    float lifetime = 0.6f;
    int burst = 0;
    float rate = 0;
    bool loop = false;
    float radius = 0.1f;   // of the sphere they leave from
    float gravity = 0;     // upward pull, units per second squared (negative falls)
};

ParticleSystem& AddParticles(GameObject& go, const ParticleLook& look);

struct SunLook {
    Vec3 euler{0};
    float intensity = 1;
};

Light& AddSun(World& world, std::string name, const SunLook& look);

// Viewports in screen fractions from the bottom left.
inline constexpr Rect kFullScreen{0, 0, 1, 1};
inline constexpr Rect kLowerHalf{0, 0, 1, 0.5f};

// A camera; cameras draw in ascending depth, later ones over earlier ones.
struct CameraView {
    Vec3 position{0};
    Vec3 euler{0};
    Rect viewport = kFullScreen;
    float fieldOfView = 60;  // vertical, degrees
    int depth = 0;
};

Camera& AddCamera(World& world, std::string name, Transform* parent, const CameraView& view);

// Euler angles (degrees) that look from `from` toward `to`, without roll.
Vec3 LookAt(Vec3 from, Vec3 to);

}  // namespace td::kit
