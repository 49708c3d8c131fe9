// Geometry of the primitive meshes.
#include "platform/gl/GlMeshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace td {

namespace {
// Builds the renderer's primitive shapes as indexed triangle lists on the CPU. BuildPrimitive
// picks a shape and a level of detail, then composes it from small builders: flat faces, discs,
// and a profile of rings turned about the y axis. The builders append to the MeshData they are
// given, adding vertices first and then triangles that index them. Triangles go through AddTri,
// which reads the normals of vertices already stored, so builders need correct normals but need
// not care about corner order.
constexpr float kPi = std::numbers::pi_v<float>;

// Appends a triangle, turning it so it winds counter-clockwise on a left-handed
// screen when seen from the side its normals face (cross product away from them).
void AddTri(MeshData& m, uint16_t a, uint16_t b, uint16_t c) {
    const Vec3& pa = m.vertices[a].position;
    Vec3 cross = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
    Vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    // The summed normals stand for the side the triangle faces. A cross product pointing the same
    // way means the wrong winding, and swapping two corners reverses it.
    if (glm::dot(cross, n) > 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Indices are 16 bits, so a mesh must stay within 65536 vertices. The largest here, the finest
// sphere, has 11 rings of 15, which is 165.
uint16_t AddVertex(MeshData& m, Vec3 p, Vec3 n) {
    m.vertices.push_back({p, n});
    return static_cast<uint16_t>(m.vertices.size() - 1);
}

// u and v are half edges from the centre, so the face measures 2u by 2v. Its four vertices share
// n, which keeps the lighting flat across it.
void AddQuadFace(MeshData& m, Vec3 center, Vec3 u, Vec3 v, Vec3 n) {
    uint16_t i0 = AddVertex(m, center - u - v, n), i1 = AddVertex(m, center + u - v, n);
    uint16_t i2 = AddVertex(m, center + u + v, n), i3 = AddVertex(m, center - u + v, n);
    AddTri(m, i0, i1, i2);
    AddTri(m, i0, i2, i3);
}

// Faces share no vertices, since each corner needs a different normal per face: 6 faces of 4 give
// 24 vertices and 36 indices.
MeshData Cube() {
    MeshData m;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n = axes[a] * s;
            AddQuadFace(m, n * 0.5f, axes[(a + 1) % 3] * 0.5f, axes[(a + 2) % 3] * 0.5f, n);
        }
    return m;
}

// A surface of revolution about y: rings of (radius, y, normal) profile points.
struct ProfilePoint {
    float radius, y;
    Vec2 normal;  // (radial, y)
};

void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    // Indices count from here, so a surface can be appended to a mesh that already holds vertices.
    auto base = static_cast<uint16_t>(m.vertices.size());
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vec3 radial(std::cos(a), 0, std::sin(a));
            AddVertex(m, radial * p.radius + Vec3(0, p.y, 0),
                      glm::normalize(radial * p.normal.x + Vec3(0, p.normal.y, 0)));
        }
    // Each ring repeats its first position at the end, so the last segment needs no wrap-around:
    // 14 segments make 15 vertices per ring.
    int stride = segments + 1;
    for (size_t r = 0; r + 1 < profile.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            auto i0 = static_cast<uint16_t>(base + r * stride + s), i1 = static_cast<uint16_t>(i0 + 1);
            auto i2 = static_cast<uint16_t>(i0 + stride), i3 = static_cast<uint16_t>(i2 + 1);
            // Degenerate triangles at the poles are skipped.
            if (profile[r].radius > 1e-6f) AddTri(m, i0, i1, i3);
            // This triangle has its short edge on the next ring, the other one on the current
            // ring. At a pole that edge shrinks to a point, leaving one triangle per segment.
            if (profile[r + 1].radius > 1e-6f) AddTri(m, i0, i3, i2);
        }
}

// A fan around its own centre vertex. The sign of ny alone decides which way the disc faces,
// because AddTri winds the triangles to match it.
void AddDisc(MeshData& m, float y, float radius, float ny, int segments) {
    uint16_t center = AddVertex(m, {0, y, 0}, {0, ny, 0});
    auto first = static_cast<uint16_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        AddVertex(m, {std::cos(a) * radius, y, std::sin(a) * radius}, {0, ny, 0});
    }
    for (int s = 0; s < segments; ++s)
        AddTri(m, center, static_cast<uint16_t>(first + s), static_cast<uint16_t>(first + s + 1));
}

// Either half is returned from equator to pole, the top one by reversing its points at the end.
std::vector<ProfilePoint> HemisphereProfile(float yCenter, bool top, int rings) {
    std::vector<ProfilePoint> out;
    for (int i = 0; i <= rings; ++i) {
        // From the pole to the equator (top) or from the equator to the pole (bottom).
        float t = static_cast<float>(i) / static_cast<float>(rings);
        // With 4 rings and i = 1, phi is 67.5 degrees for the top and -22.5 for the bottom.
        float phi = top ? (kPi * 0.5f) * (1 - t) : -(kPi * 0.5f) * t;
        float c = std::cos(phi), s = std::sin(phi);
        out.push_back({0.5f * c, yCenter + 0.5f * s, {c, s}});
    }
    if (!top) return out;
    std::vector<ProfilePoint> reversed(out.rbegin(), out.rend());
    return reversed;
}
}  // namespace

bool HasDetailLevels(PrimitiveMesh mesh) {
    return mesh == PrimitiveMesh::Sphere || mesh == PrimitiveMesh::Capsule || mesh == PrimitiveMesh::Cylinder;
}

namespace {
// Low-poly on purpose, coarser still at the lower levels: segments around the
// vertical, latitude steps of the sphere, and of each of the capsule's caps.
constexpr int kSegments[kMeshDetails] = {14, 10, 8};

// Keeps table lookups in bounds: -1 becomes 0 and 7 becomes 2.
int ClampDetail(int detail) { return std::clamp(detail, 0, kMeshDetails - 1); }
}  // namespace

MeshData BuildCylinderCaps(int detail) {
    MeshData m;
    int segments = kSegments[ClampDetail(detail)];
    AddDisc(m, 1, 0.5f, 1, segments);
    AddDisc(m, -1, 0.5f, -1, segments);
    return m;
}

MeshData BuildPrimitive(PrimitiveMesh mesh, int detail) {
    MeshData m;
    constexpr int kSphereRings[kMeshDetails] = {10, 8, 6};  // even: a ring on the equator keeps the full width
    constexpr int kCapRings[kMeshDetails] = {4, 3, 2};
    int d = ClampDetail(detail);
    int segments = kSegments[d];
    switch (mesh) {
        case PrimitiveMesh::None: break;
        case PrimitiveMesh::Cube: m = Cube(); break;
        case PrimitiveMesh::Sphere: {
            std::vector<ProfilePoint> profile;
            int rings = kSphereRings[d];
            for (int i = 0; i <= rings; ++i) {
                float phi = -kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(rings);
                profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}});
            }
            Revolve(m, profile, segments);
            break;
        }
        case PrimitiveMesh::Capsule: {
            auto profile = HemisphereProfile(-0.5f, false, kCapRings[d]);
            // Reversed to run from the lower pole up to its equator at y = -0.5. The top half
            // follows from y = 0.5, and Revolve bridges the two equal rings into the straight
            // side.
            std::reverse(profile.begin(), profile.end());
            auto top = HemisphereProfile(0.5f, true, kCapRings[d]);
            profile.insert(profile.end(), top.begin(), top.end());
            Revolve(m, profile, segments);
            break;
        }
        case PrimitiveMesh::Cylinder:
            // The side has purely radial normals and the caps bring their own vertices, so the rim
            // stays a hard edge in the lighting.
            Revolve(m, {{0.5f, -1, {1, 0}}, {0.5f, 1, {1, 0}}}, segments);
            AddDisc(m, 1, 0.5f, 1, segments);
            AddDisc(m, -1, 0.5f, -1, segments);
            break;
        case PrimitiveMesh::Plane: {
            // A grid: lighting is per vertex, so point lights need some vertices.
            constexpr int kCells = 6;
            for (int z = 0; z <= kCells; ++z)
                for (int x = 0; x <= kCells; ++x)
                    AddVertex(m, {static_cast<float>(x) / kCells - 0.5f, 0, static_cast<float>(z) / kCells - 0.5f}, {0, 1, 0});
            for (int z = 0; z < kCells; ++z)
                for (int x = 0; x < kCells; ++x) {
                    // Rows are 7 vertices long: cell x = 2, z = 1 has corners 9, 10, 16 and 17.
                    auto i0 = static_cast<uint16_t>(z * (kCells + 1) + x), i1 = static_cast<uint16_t>(i0 + 1);
                    auto i2 = static_cast<uint16_t>(i0 + kCells + 1), i3 = static_cast<uint16_t>(i2 + 1);
                    AddTri(m, i0, i1, i3);
                    AddTri(m, i0, i3, i2);
                }
            break;
        }
        case PrimitiveMesh::Quad: AddQuadFace(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1}); break;
    }
    return m;
}

}  // namespace td
