// The desktop renderer: draws a world's render data with OpenGL 3.3 at step 6 of
// each frame. Order of one frame:
//   1. the particle simulation advances by the frame's game time;
//   2. the sky cameras' backdrops, with the ground drawn over them, copied from the
//      sky layer (drawn again once a camera, the sky or the ground changed and held
//      still; see PrepareSkyLayer): where the frame's target kept the last frame's
//      pixels, only where the last frame drew over the layer (see FrameDamage);
//   3. into the frame's framebuffer (the window's, or frameTarget), every active
//      camera in ascending depth, each into its
//      viewport: clear, opaque meshes (one batch, each round body at a level of
//      detail for its size on screen; the ground only when not copied), the
//      backdrop at the far plane when it was not copied (only where nothing was
//      drawn; in the very first frame straight from the sky's function, see
//      DrawSky), particles (additive), then transparent meshes back to front;
//   4. glow, one of two ways: halos (soft additive discs and tubes around each
//      glowing body, drawn with the transparent pass; the default on software
//      rasterisers, where a full-screen blur costs more than the frame) or bloom
//      (where something glows, the cameras draw again into a quarter-size target,
//      emission only, blurred both ways and added over the glowing area);
//   5. the UI canvases on top.
// Into the window with the players seated side by side (see Seating.h), steps 2 to 5
// draw each screen half straight into its side of the window, the upper one turned
// half a turn (its clip space negated in x and y, which keeps the winding): a
// camera inside one half is drawn once, anything across the middle once per half.
// A projection (or model matrix) of negative determinant mirrors the picture and so
// the winding: the front face is flipped for exactly those draws.
#pragma once

#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/gl/FrameDamage.h"
#include "platform/gl/GlMeshes.h"
#include "platform/gl/GlUtil.h"
#include "platform/gl/ParticleField.h"
#include "platform/gl/Seating.h"
#include "platform/gl/UiRenderer.h"

#include "platform/gl/GlApi.h"

#include <array>
#include <string_view>
#include <vector>

namespace td {

class LogBook;
class TextSystem;

struct RenderStats {
    int cameras = 0;
    int meshDraws = 0;      // draw calls of the mesh batch
    int instances = 0;      // meshes drawn, summed over cameras and passes
    int triangles = 0;      // of those meshes
    int particles = 0;
    int uiDrawCalls = 0;
    bool glowDrawn = false;
    int skyLayerDraws = 0;  // frames the sky layer was redrawn (0 or 1 per frame)
    long layerPixelsCopied = 0;  // backdrop pixels put back from the sky layer
    int uiQuads = 0, uiQuadsKept = 0;  // of the canvases; kept: left as the window held them
};

class GlRenderer final : public Renderer {
public:
    GlRenderer() = default;
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs the GL context current. False (with the reason logged) when a shader fails.
    // `deviceName` names the device when the backend knows it better than GL_RENDERER
    // (a browser answers "WebKit WebGL" there); software rasterisers glow with halos.
    bool Init(LogBook& log, TextSystem& text, std::string_view deviceName = {});
    void Shutdown();

    void Render(World& world) override;

    UiRenderer& ui() { return ui_; }
    const RenderStats& stats() const { return stats_; }
    enum class GlowMode { Off, Halo, Bloom };
    // Chosen at Init from the GL renderer (bloom on graphics hardware); may be changed.
    GlowMode glowMode = GlowMode::Halo;
    float glowStrength = 1.3f;
    // The framebuffer each frame is drawn into, at the game's screen size: 0 is the window.
    GLuint frameTarget = 0;
    // How the game's screen lies in the window, set by the session before each frame.
    // Side by side (with the screen at its size) the halves are placed as Seating says.
    Seating seating;
    // Times each pass when on (a measuring run); the session marks its own passes on it.
    PassClock passClock;
    // For measuring only: passes left out of the frame (a bit per FramePass), to
    // see what each one costs.
    uint32_t passesOff = 0;
    // True when the GL driver rasterises on the CPU (llvmpipe, softpipe).
    bool softwareRasterizer() const { return software_; }
    // Off, the backdrop is copied whole every frame (to compare the two ways).
    bool putBackOnlyDrawnOver = true;
    // Whether the window was found to keep its pixels from one frame to the next
    // (then only what changed is put back); false until a frame has found out.
    bool windowKeepsPixels() const { return windowKeeps_ == Kept::Yes; }

    // The backdrop pattern of a sky material: its "_SkyStyle" float when set, else
    // one of the seven picked by its name.
    static int SkyStyleOf(const Material& sky);

private:
    struct Item {
        const Material* material;
        Mat4 model;
        PrimitiveMesh mesh;
        bool mirrored;
        bool transparent;
        bool glows;
        bool dissolving;
        bool ground;
        uint8_t coat;  // the renderer's material slot: further ones draw over the first
        // Read once a frame from the material: base colour (alpha 1 when opaque),
        // emission (a is 1), and (dissolve progress, 1 when unlit, smoothness, 0).
        Vec4 baseColor, emission, params;
        // The model's inverse transpose: normals keep their directions under uneven scale.
        Mat3 normalMatrix;
        // The lengths of the model's three axes: the body's scale in the world.
        Vec3 axisLengths;
        // Per camera: depth along its view, the level of detail it is drawn at, and
        // for a cylinder whether its side is too thin on screen to draw.
        float viewDepth;
        int detail;
        bool capsOnly;
        // Wholly outside the camera's view: not drawn by it.
        bool outside;
    };
    struct View {
        int x, y, w, h;  // the viewport on the game's screen
        Mat4 view, projection, viewProj;
        bool mirrored;
        // Its backdrop and ground come from the sky layer, copied in before any camera draws.
        bool skyFromLayer;
        const Camera* camera;
        // The two viewports share a pixel.
        bool Overlaps(const View& o) const { return o.x < x + w && x < o.x + o.w && o.y < y + h && y < o.y + o.h; }
    };
    static bool RunOrder(const Item* a, const Item* b);
    void PrepareItemsForView(const View& view);
    // Whether the item's mesh bounds reach into the view; `clip` gets their 8 corners in clip space.
    bool BoundsInView(const View& view, const Item& item, Vec4* clip) const;
    bool BuildMeshPrograms(int glowPass);
    // Mesh program [glowPass][dissolving], built once (0 when it fails, logged).
    bool BuildMeshProgram(int glowPass, int dissolving);
    bool EnsureBloomPrograms();
    // Programs the first frame, which the player waits for, may do without (the
    // dissolve, the panorama's reader, particles, the interface's flat fills) are built
    // right after it, or at once by a frame that needs one first.
    void EnsureSkyProgram();
    void EnsureParticleProgram();
    void WarmUp();
    void EnsureTargets(int w, int h);
    void CollectScene(World& world);
    void AddItem(const MeshRenderer& r, const Material* m, uint8_t coat, const Mat4& model, Vec3 axisLengths);
    bool MakeView(const Camera& camera, int w, int h, View& out) const;
    // What a camera draws: everything; only the ground and the backdrop (into the
    // sky layer); or all but those (over the copied layer).
    enum class Pass { All, Ground, AboveGround };
    void DrawCamera(const View& view, bool depthIsClear, Pass pass);
    // Where a screen rectangle is drawn in the frame's framebuffer: where it is, or
    // placed into the window half being drawn (see placing_).
    PixelRect Placed(int x, int y, int w, int h) const;
    // The viewport and the scissor box of a screen rectangle, placed.
    void PlaceViewport(int x, int y, int w, int h);
    // A clip-space matrix as the half being drawn needs it: negated in x and y when
    // that half is turned.
    Mat4 Placed(const Mat4& clip) const;
    bool TurnedNow() const { return placing_ && seated_->Turned(half_); }
    // How many halves a draw into the frame's framebuffer is made in: two while
    // placing side by side, else one.
    int HalvesNow() const { return placing_ ? seated_->Halves() : 1; }
    bool PassOn(FramePass pass) const { return !(passesOff & (1u << static_cast<int>(pass))); }
    void DrawGlow(int w, int h);
    void DrawItems(const std::vector<const Item*>& items, const View& view, bool glowPass);
    void SetMeshUniforms(const View& view, bool glowPass);
    void BakeSky(const Material& sky);
    void DrawSky(const Material& sky, const Mat4& view, const Mat4& projection);
    // True when the sky cameras' backdrops come from the layer this frame (their
    // views are marked skyFromLayer); redraws the layer first if it is stale.
    bool PrepareSkyLayer(int w, int h);
    void AppendGroundKey();
    bool MakeSkyLayer(int w, int h);
    void CopySkyLayer();
    // Puts the layer back inside the boxes, in one draw.
    void RestoreSkyLayer(const std::vector<FrameDamage::Box>& boxes);
    void DestroySkyLayer();
    // What this frame draws over the layer: the screen box of points in the world.
    void NoteDrawnPoints(const View& view, const Vec3* points, int count);
    // A halo's quad, made as its vertex shader makes it.
    void NoteDrawnHalo(const View& view, size_t halo);
    // The screen box of points in the view's clip space.
    void NoteDrawnClip(const View& view, const Vec4* clip, int count);
    // Everything the cameras will draw this frame (before they draw).
    void NoteCameras();
    void NoteDrawnView(const View& view) {
        drawn_.Add(static_cast<float>(view.x), static_cast<float>(view.y), static_cast<float>(view.x + view.w),
                   static_cast<float>(view.y + view.h));
    }
    // The window's pixels after a swap: a marker pixel written before one swap and
    // read back after it tells whether the window keeps them.
    void ReadKeepMarker();
    void WriteKeepMarker();
    void DrawParticles(const Mat4& view, const Mat4& viewProj, float brightness);
    void GrowGlowBounds(const View& view, const Item& item);
    void CollectHalos();
    void AddHalo(const Item& item);
    // Halos [first, first + count) of the frame's list.
    void DrawHalos(const View& view, size_t first, size_t count);
    void DestroyTargets();
    void BuildSkySphere();

    LogBook* log_ = nullptr;
    bool ready_ = false;
    // This frame's seating when the screen is drawn into the window side by side
    // (else null); while placing_, draws land in window half half_ of it. Off while
    // drawing into the renderer's own screen-sized targets (the sky layer, glow).
    const Seating* seated_ = nullptr;
    bool placing_ = false;
    int half_ = 0;
    SeatingLayout lastLayout_ = SeatingLayout::Across;
    bool software_ = false;
    bool bloomTried_ = false;
    GLuint haloProgram_ = 0;
    QuadStream haloStream_, particleStream_;
    GLint huViewProj_ = -1, huCameraPosition_ = -1, huCameraUp_ = -1;
    struct Halo {
        Vec4 startRadius, end, color;
    };
    std::vector<Halo> halos_;
    size_t groundHalos_ = 0;  // the ground's halos come first in halos_
    // Mesh programs: [glow pass][dissolving].
    GLuint meshPrograms_[2][2] = {{0, 0}, {0, 0}};
    GLuint skyProgram_ = 0, particleProgram_ = 0, blurProgram_ = 0, compositeProgram_ = 0;
    // The backdrop baked into a panorama, what it was baked from, and the sphere it is drawn on.
    GLuint skyTexture_ = 0, skyBakeFbo_ = 0, skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
    GLsizei skyIndexCount_ = 0;
    std::array<float, 13> skyKey_{};
    bool skyBaked_ = false;
    // The sky layer: the backdrop as the sky cameras see it, screen-sized, redrawn
    // only when what it shows changes (see PrepareSkyLayer).
    CopyTarget skyLayer_;
    bool skyLayerFailed_ = false;
    long framesRendered_ = 0;
    // What this frame drew over the layer (the UI and the session's overlays
    // add theirs), and what the last frame did, which is put back first.
    FrameDamage drawn_, drawnLast_;
    // What this frame puts back: drawnLast_, and where the interface changes.
    FrameDamage restore_;
    // Pixels outside drawnLast_ hold the layer as it is now: the last frame copied
    // it (whole or where needed) into this target at this size, and it has not
    // been redrawn since.
    bool layerUnderLastFrame_ = false;
    GLuint lastTarget_ = 0;
    int lastW_ = 0, lastH_ = 0;
    enum class Kept { Unknown, Yes, No };
    Kept windowKeeps_ = Kept::Unknown;
    bool markerPending_ = false;
    long lastProbeFrame_ = 0;
    GLuint restoreProgram_ = 0;
    GLint ruScreen_ = -1, ruLayer_ = -1, ruTurned_ = -1;
    QuadStream restoreStream_;
    std::vector<Vec4> restoreBoxes_;
    std::vector<FrameDamage::Box> skyViewBoxes_;
    // Each primitive's box in its own space, from its finest mesh.
    std::array<std::array<Vec3, 2>, 7> meshBounds_{};
    // What the layer holds, what the last frame showed, and this frame's.
    std::vector<float> skyLayerKey_, skyLayerKeyLast_, skyLayerKeyNext_;
    GLuint emptyVao_ = 0;
    // [primitive][level of detail], kept on the CPU: each frame's batch is built from them.
    std::array<std::array<MeshData, kMeshDetails>, 7> meshes_{};
    std::array<MeshData, kMeshDetails> cylinderCaps_{};
    GLuint batchVao_ = 0, batchVertexBuffer_ = 0, batchIndexBuffer_ = 0;
    size_t batchVertexCapacity_ = 0, batchIndexCapacity_ = 0;
    // Quarter-size glow targets: [0] is drawn into (with its own depth), [1] is the blur's other half.
    GLuint glowFbo_[2] = {0, 0}, glowTex_[2] = {0, 0}, glowDepth_ = 0;
    int targetW_ = 0, targetH_ = 0;

    struct MeshUniforms {
        GLint viewProj, ambient, cameraPosition, lightCount, lightVector, lightColor;
    } mu_[2][2]{};
    GLint skyViewProj_ = -1, skySampler_ = -1;
    // The panorama bake, a program per sky style (a software rasteriser would run
    // every style's code for every texel), each built when its style is first baked.
    struct SkyBake {
        GLuint program = 0;
        GLint top = -1, horizon = -1, bottom = -1, accent = -1, viewProj = -1;
        bool tried = false;
    };
    std::array<SkyBake, 7> skyBakes_{};
    // The same function drawn straight onto the sky sphere, per style: the first
    // frame's backdrop (see DrawSky).
    std::array<SkyBake, 7> skyDirect_{};
    // The program of `style` in `set`, built on first use from `vertex` and the bake's
    // fragment stage; its program is 0 when it fails (logged once).
    SkyBake& SkyFunction(std::array<SkyBake, 7>& set, int style, const char* name, const char* vertex);
    GLint puViewProj_ = -1, puRight_ = -1, puUp_ = -1, puBrightness_ = -1;
    GLint blSource_ = -1, blStep_ = -1, coGlow_ = -1, coStrength_ = -1, coTurned_ = -1;

    // Per-frame lists, kept between frames so a frame allocates nothing once warm.
    std::vector<Item> items_;
    std::vector<const Camera*> cameras_;
    std::vector<View> views_;
    std::vector<const Item*> opaque_, transparent_;
    std::vector<BatchVertex> batchVertices_;
    std::vector<uint32_t> batchIndices_;
    // Runs of the batch drawn with one program: first index, index count, dissolving.
    struct BatchRun {
        size_t first, count;
        bool dissolving;
    };
    std::vector<BatchRun> batchRuns_;
    Vec4 lightVector_[4]{};
    Vec4 lightColor_[4]{};
    int lightCount_ = 0;
    Vec3 ambient_{0.25f};
    const Material* sky_ = nullptr;
    bool anyGlow_ = false;
    bool anyDissolving_ = false;
    bool meshTried_[2][2] = {{false, false}, {false, false}};
    bool skyTried_ = false, particleTried_ = false;
    // Screen pixels that glow this frame (x0, y0, x1, y1).
    Vec4 glowBounds_{0};

    ParticleField particles_;
    UiRenderer ui_;
    RenderStats stats_;
};

}  // namespace td
