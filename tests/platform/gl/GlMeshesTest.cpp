// The primitive meshes at every level of detail: the same size, closed the same
// way, wound outward, and coarser as the level goes up.
#include "platform/gl/GlMeshes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace td;

TEST(GlMeshes, LevelsOfDetailKeepTheShapeWithFewerTriangles) {
    struct Case {
        PrimitiveMesh mesh;
        const char* name;
        float halfHeight;
    };
    const Case cases[] = {{PrimitiveMesh::Sphere, "sphere", 0.5f}, {PrimitiveMesh::Capsule, "capsule", 1.0f},
                          {PrimitiveMesh::Cylinder, "cylinder", 1.0f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(HasDetailLevels(c.mesh)) << c.name;
        size_t previous = SIZE_MAX;
        for (int detail = 0; detail < kMeshDetails; ++detail) {
            MeshData m = BuildPrimitive(c.mesh, detail);
            SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(detail));
            ASSERT_FALSE(m.indices.empty());
            size_t triangles = m.indices.size() / 3;
            EXPECT_LT(triangles, previous) << "a coarser level should have fewer triangles";
            previous = triangles;
            float radius = 0, top = -1e9f, bottom = 1e9f;
            for (const MeshVertex& v : m.vertices) {
                radius = std::max(radius, std::hypot(v.position.x, v.position.z));
                top = std::max(top, v.position.y);
                bottom = std::min(bottom, v.position.y);
                EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            }
            EXPECT_NEAR(radius, 0.5f, 1e-4f);
            EXPECT_NEAR(top, c.halfHeight, 1e-4f);
            EXPECT_NEAR(bottom, -c.halfHeight, 1e-4f);
            // Every triangle faces the way its normals point (the cross product of its
            // edges runs against them: counter-clockwise on a left-handed screen).
            int inward = 0;
            for (size_t i = 0; i < m.indices.size(); i += 3) {
                const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
                Vec3 cross = glm::cross(b.position - a.position, d.position - a.position);
                inward += glm::dot(cross, a.normal + b.normal + d.normal) > 1e-6f;
            }
            EXPECT_EQ(inward, 0);
        }
    }
    // The cube, plane and quad have one form.
    for (PrimitiveMesh flat : {PrimitiveMesh::Cube, PrimitiveMesh::Plane, PrimitiveMesh::Quad}) {
        EXPECT_FALSE(HasDetailLevels(flat));
        EXPECT_EQ(BuildPrimitive(flat, 0).indices, BuildPrimitive(flat, 2).indices);
    }
}

TEST(GlMeshes, CylinderCapsAreTheCylinderWithoutItsSide) {
    for (int detail = 0; detail < kMeshDetails; ++detail) {
        MeshData caps = BuildCylinderCaps(detail), whole = BuildPrimitive(PrimitiveMesh::Cylinder, detail);
        SCOPED_TRACE("level " + std::to_string(detail));
        // The side is half of the whole cylinder's triangles; the caps are the rest.
        EXPECT_EQ(caps.indices.size() * 2, whole.indices.size());
        int up = 0, down = 0;
        for (const MeshVertex& v : caps.vertices) {
            EXPECT_NEAR(std::abs(v.position.y), 1.0f, 1e-6f) << "a cap vertex off the ends";
            EXPECT_NEAR(std::abs(v.normal.y), 1.0f, 1e-6f) << "a cap facing sideways";
            (v.normal.y > 0 ? up : down) += 1;
        }
        EXPECT_EQ(up, down);
    }
}
