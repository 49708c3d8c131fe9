// The desktop renderer: draws a world's render data with OpenGL 3.3 at step 6 of
// each frame. Order of one frame:
//   1. the particle simulation advances by the frame's game time;
//   2. into an offscreen target (picture + glow), every active camera in ascending
//      depth, each into its viewport: clear, opaque meshes (instanced per
//      primitive), the backdrop at the far plane, particles (additive), then
//      transparent meshes back to front;
//   3. the glow target is shrunk to a quarter, blurred both ways and added to the
//      picture on the window's framebuffer;
//   4. the UI canvases on top.
// A projection (or model matrix) of negative determinant mirrors the picture and so
// the winding: the front face is flipped for exactly those draws.
#pragma once

#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/sdl/GlMeshes.h"
#include "platform/sdl/ParticleField.h"
#include "platform/sdl/UiRenderer.h"

#include <GL/glew.h>

#include <array>
#include <vector>

namespace td {

class LogBook;
class TextSystem;

struct RenderStats {
    int cameras = 0;
    int meshDraws = 0;      // instanced draw calls of meshes
    int instances = 0;      // meshes drawn, summed over cameras
    int particles = 0;
    int uiDrawCalls = 0;
};

class GlRenderer final : public Renderer {
public:
    GlRenderer() = default;
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs the GL context current. False (with the reason logged) when a shader fails.
    bool Init(LogBook& log, TextSystem& text);
    void Shutdown();

    void Render(World& world) override;

    UiRenderer& ui() { return ui_; }
    const RenderStats& stats() const { return stats_; }
    // The glow passes can be switched off (they cost about one full-screen pass).
    bool glow = true;
    float glowStrength = 1.1f;

    // The backdrop pattern of a sky material: its "_SkyStyle" float when set, else
    // one of the seven picked by its name.
    static int SkyStyleOf(const Material& sky);

private:
    struct Item {
        const Material* material;
        Mat4 model;
        PrimitiveMesh mesh;
        bool mirrored;
        float viewDepth;
    };
    void EnsureTargets(int w, int h);
    void CollectScene(World& world);
    void DrawCamera(World& world, const Camera& camera, int w, int h);
    void DrawItems(const std::vector<const Item*>& items, bool cameraMirrored, const Mat4& viewProj, bool sortedRuns);
    void DrawSky(const Material& sky, const Mat4& view, const Mat4& projection, float time);
    void DrawParticles(const Mat4& view, const Mat4& viewProj);
    void PostProcess(int w, int h);
    void DestroyTargets();

    LogBook* log_ = nullptr;
    bool ready_ = false;
    GLuint meshProgram_ = 0, skyProgram_ = 0, particleProgram_ = 0;
    GLuint downsampleProgram_ = 0, blurProgram_ = 0, compositeProgram_ = 0;
    GLuint instanceBuffer_ = 0, particleVao_ = 0, particleBuffer_ = 0, emptyVao_ = 0;
    size_t instanceCapacity_ = 0, particleCapacity_ = 0;
    std::array<GpuMesh, 7> meshes_{};
    // Offscreen targets: picture and glow at full size, two quarter-size blur buffers.
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneGlow_ = 0, sceneDepth_ = 0;
    GLuint blurFbo_[2] = {0, 0}, blurTex_[2] = {0, 0};
    int targetW_ = 0, targetH_ = 0;

    struct MeshUniforms {
        GLint viewProj, ambient, cameraPosition, lightCount, lightVector, lightColor;
    } mu_{};
    struct SkyUniforms {
        GLint inverseViewProj, top, horizon, bottom, accent, rotation, style, time;
    } su_{};
    GLint puViewProj_ = -1, puRight_ = -1, puUp_ = -1;
    GLint dsSource_ = -1, dsTexel_ = -1, blSource_ = -1, blStep_ = -1, coScene_ = -1, coGlow_ = -1, coStrength_ = -1;

    // Per-frame lists, kept between frames so a frame allocates nothing once warm.
    std::vector<Item> items_;
    std::vector<const Camera*> cameras_;
    std::vector<const Item*> opaque_, transparent_;
    std::vector<InstanceData> instances_;
    Vec4 lightVector_[4]{};
    Vec4 lightColor_[4]{};
    int lightCount_ = 0;
    Vec3 ambient_{0.25f};
    const Material* sky_ = nullptr;

    ParticleField particles_;
    UiRenderer ui_;
    RenderStats stats_;
};

}  // namespace td
