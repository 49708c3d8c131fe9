// The primitive meshes the renderer draws, built once on the CPU, and the vertex
// of the batch they are drawn from.
// Sizes (object units, before the transform's scale):
//   Cube      1 x 1 x 1, centred
//   Sphere    diameter 1
//   Capsule   diameter 1, height 2 along y
//   Cylinder  diameter 1, height 2 along y, capped
//   Plane     1 x 1 in the x-z plane, facing +y
//   Quad      1 x 1 in the x-y plane, facing -z (towards a camera looking along +z)
// Triangles wind counter-clockwise on screen for a left-handed, y-up world seen
// through Camera::viewMatrix and a projection of positive determinant.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Render.h"

#include <cstdint>
#include <vector>

namespace td {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};

// Levels of detail of the round primitives (sphere, capsule, cylinder): 0 is the
// finest; a software rasteriser shades and sets up every vertex and triangle on
// one thread, so the renderer draws small bodies with a coarser level. The cube,
// plane and quad are the same at every level.
constexpr int kMeshDetails = 3;
bool HasDetailLevels(PrimitiveMesh mesh);

// CPU geometry of a primitive at a level of detail (empty for PrimitiveMesh::None).
MeshData BuildPrimitive(PrimitiveMesh mesh, int detail = 0);

// A cylinder's two caps without its side, at a level of detail: what a cylinder
// flattened into a disc (a target point, a ring) shows when its side is thinner
// than a pixel on screen.
MeshData BuildCylinderCaps(int detail);

// A vertex of the frame's mesh batch: primitives are turned into the world on the
// CPU and drawn together, one draw per shader, since a software rasteriser pays
// several microseconds for every instance of an instanced draw. Attribute
// locations 0..5 in this order.
struct BatchVertex {
    Vec3 position;   // world
    Vec3 normal;     // world, unit length
    Vec4 baseColor;
    Vec4 emission;   // rgb; a is 1
    Vec4 params;     // x: dissolve progress, y: 1 for unlit, z: smoothness, w: unused
    Vec3 local;      // the primitive's own position, so the dissolve pattern stays on the body
};

}  // namespace td
