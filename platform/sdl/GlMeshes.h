// The primitive meshes the renderer draws, built once on the CPU and uploaded.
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

#include <GL/glew.h>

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

// CPU geometry of a primitive (empty for PrimitiveMesh::None).
MeshData BuildPrimitive(PrimitiveMesh mesh);

// One primitive on the GPU; its vertex array also reads the per-instance buffer
// bound at attribute locations 2..11 (model matrix, base colour, emission, params,
// normal matrix).
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

// Per-instance data of the lit shader, matching attribute locations 2..11.
struct InstanceData {
    Mat4 model;
    Vec4 baseColor;
    Vec4 emission;
    Vec4 params;   // x: dissolve progress, y: 1 for unlit, z: smoothness, w: unused
    Vec4 normal[3];  // inverse transpose of the model's 3x3, one column each (w unused)
};
constexpr int kInstanceVec4s = static_cast<int>(sizeof(InstanceData) / sizeof(Vec4));

GpuMesh UploadMesh(const MeshData& data, GLuint instanceBuffer);
void DestroyMesh(GpuMesh& mesh);

}  // namespace td
