// The renderer's set-up and tear-down: its programs (those the first frame needs at
// once, the rest right after it), the primitives' meshes and the frame's targets.
#include "platform/gl/GlRenderer.h"

#include "platform/core/Log.h"
#include "platform/gl/GlShaders.h"
#include "platform/gl/GlUtil.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace td {

// Shutdown returns at once when log_ is null, so destroying a renderer that was never set up, or
// was already shut down, makes no GL calls. Otherwise the GL context must still be current here.
GlRenderer::~GlRenderer() { Shutdown(); }

// Gives a style from 0 to 6, the range that indexes the sky program arrays. A set value is cut to
// a whole number and clamped, so 6.9 gives 6 and 9 gives 6; without one, the material's name picks
// the style.
int GlRenderer::SkyStyleOf(const Material& sky) {
    if (sky.HasFloat("_SkyStyle")) return std::clamp(static_cast<int>(sky.GetFloat("_SkyStyle")), 0, 6);
    // An FNV-1a hash: the 32-bit product wraps on purpose, and the same name gives the same style
    // on every run. Reading bytes as unsigned keeps non-ASCII characters from being sign-extended.
    uint32_t h = 2166136261u;
    for (unsigned char c : sky.name) h = (h ^ c) * 16777619u;
    return static_cast<int>(h % 7);
}

bool GlRenderer::BuildMeshPrograms(int glowPass) {
    // Both are built before the results are combined; a && between the calls would skip the second
    // after a failure of the first.
    bool plain = BuildMeshProgram(glowPass, 0), dissolving = BuildMeshProgram(glowPass, 1);
    return plain && dissolving;
}

// Builds one variant at most once: g selects the glow pass, d the dissolving look. The try is
// recorded before building, so a shader that fails is not compiled again on later calls, which
// just report failure.
bool GlRenderer::BuildMeshProgram(int g, int d) {
    if (meshTried_[g][d]) return meshPrograms_[g][d] != 0;
    meshTried_[g][d] = true;
    const char* variants[2][2] = {{"", "#define DISSOLVE\n"}, {"#define GLOW\n", "#define GLOW\n#define DISSOLVE\n"}};
    std::string fragment = WithDefines(shaders::kMeshFragment, variants[g][d]);
    GLuint p = BuildProgram("mesh", shaders::kMeshVertex, fragment.c_str(), *log_);
    meshPrograms_[g][d] = p;
    // Filled by position: the order must follow the field order of the uniform struct.
    mu_[g][d] = {glGetUniformLocation(p, "uViewProj"), glGetUniformLocation(p, "uAmbient"), glGetUniformLocation(p, "uCameraPosition"),
                 glGetUniformLocation(p, "uLightCount"), glGetUniformLocation(p, "uLightVector"), glGetUniformLocation(p, "uLightColor")};
    return p != 0;
}

// DrawSky calls this on every draw from the panorama, so after the first try it must cost nothing.
// A failed build leaves skyProgram_ at 0, which DrawSky checks before drawing.
void GlRenderer::EnsureSkyProgram() {
    if (skyTried_) return;
    skyTried_ = true;
    skyProgram_ = BuildProgram("sky", shaders::kQuadLayout, shaders::kSkyVertex, shaders::kSkyFragment, *log_);
    skyViewProj_ = glGetUniformLocation(skyProgram_, "uViewProjNoTranslation");
    skySampler_ = glGetUniformLocation(skyProgram_, "uSky");
}

void GlRenderer::EnsureParticleProgram() {
    if (particleTried_) return;
    particleTried_ = true;
    particleProgram_ = BuildProgram("particle", shaders::kQuadLayout, shaders::kParticleVertex, shaders::kParticleFragment, *log_);
    puViewProj_ = glGetUniformLocation(particleProgram_, "uViewProj");
    puRight_ = glGetUniformLocation(particleProgram_, "uRight");
    puUp_ = glGetUniformLocation(particleProgram_, "uUp");
    puBrightness_ = glGetUniformLocation(particleProgram_, "uBrightness");
}

void GlRenderer::WarmUp() {
    // The plain variant (0, 0) was already built by Init; this adds the dissolving one ahead of
    // its first use.
    BuildMeshProgram(0, 1);
    EnsureSkyProgram();
    EnsureParticleProgram();
    ui_.WarmUp();
}

bool GlRenderer::EnsureBloomPrograms() {
    // Later calls repeat the first try's verdict from the program names, without building
    // anything.
    if (bloomTried_) return blurProgram_ && compositeProgram_ && meshPrograms_[1][0] && meshPrograms_[1][1];
    bloomTried_ = true;
    bool ok = BuildMeshPrograms(1);
    blurProgram_ = BuildProgram("glow blur", shaders::kQuadLayout, shaders::kFullscreenVertex, shaders::kBlurFragment, *log_);
    compositeProgram_ = BuildProgram("glow add", shaders::kQuadLayout, shaders::kFullscreenVertex, shaders::kCompositeFragment, *log_);
    blSource_ = glGetUniformLocation(blurProgram_, "uSource");
    blStep_ = glGetUniformLocation(blurProgram_, "uStep");
    coGlow_ = glGetUniformLocation(compositeProgram_, "uGlow");
    coStrength_ = glGetUniformLocation(compositeProgram_, "uGlowStrength");
    coTurned_ = glGetUniformLocation(compositeProgram_, "uTurned");
    return ok && blurProgram_ && compositeProgram_;
}

// Sets log_ first, because the program builders write to it and Shutdown does nothing without it.
// An early false return leaves what was built so far in place for Shutdown to delete; ready_ is
// set only at the very end.
bool GlRenderer::Init(LogBook& log, TextSystem& text, std::string_view deviceName) {
    log_ = &log;
    // The result is acted on only further down, so the log still names the renderer when the mesh
    // shader fails.
    bool meshesOk = BuildMeshProgram(0, 0);
    haloProgram_ = BuildProgram("halo", shaders::kQuadLayout, shaders::kHaloVertex, shaders::kHaloFragment, log);
    if (!haloProgram_) return false;
    huViewProj_ = glGetUniformLocation(haloProgram_, "uViewProj");
    huCameraPosition_ = glGetUniformLocation(haloProgram_, "uCameraPosition");
    huCameraUp_ = glGetUniformLocation(haloProgram_, "uCameraUp");
    const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // A name passed in wins over the driver's own. If neither exists the name is empty, matches no
    // software rasteriser and so selects bloom.
    std::string name = !deviceName.empty() ? std::string(deviceName) : rendererName ? rendererName : "";
    // Software rasterisers: Mesa's on the desktop, SwiftShader under a browser's ANGLE.
    software_ = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                name.find("Software") != std::string::npos || name.find("SwiftShader") != std::string::npos;
    glowMode = software_ ? GlowMode::Halo : GlowMode::Bloom;
    SetStreamUploadsInPlace(software_);
    log.Info("Drawing with " + (name.empty() ? std::string("an unnamed renderer") : name) + (software_ ? " (software: glow as halos)." : " (glow as bloom)."));
    // Bloom's programs are built when bloom is first drawn: a start-up on a software
    // rasteriser (halos) does not pay for them.
    if (glowMode == GlowMode::Bloom && !EnsureBloomPrograms()) return false;
    if (!meshesOk) return false;
    if (!ui_.Init(log, text)) return false;
    BuildSkySphere();

    // Slot 0 of meshes_ stays empty. Primitives without detail levels fill level 0 only.
    for (int m = 1; m < 7; ++m) {
        auto mesh = static_cast<PrimitiveMesh>(m);
        for (int d = 0; d < (HasDetailLevels(mesh) ? kMeshDetails : 1); ++d)
            meshes_[static_cast<size_t>(m)][static_cast<size_t>(d)] = BuildPrimitive(mesh, d);
    }
    for (int d = 0; d < kMeshDetails; ++d) cylinderCaps_[static_cast<size_t>(d)] = BuildCylinderCaps(d);
    // Over every level of detail: a coarser ring's corners can reach past the finest one's.
    for (size_t m = 1; m < meshes_.size(); ++m) {
        // Starts inside out, so the first vertex sets both corners.
        Vec3 lo(1e30f), hi(-1e30f);
        for (const MeshData& level : meshes_[m])
            for (const MeshVertex& mv : level.vertices) {
                lo = glm::min(lo, mv.position);
                hi = glm::max(hi, mv.position);
            }
        meshBounds_[m] = {lo, hi};
    }
    glGenVertexArrays(1, &batchVao_);
    // The vertex array records the index buffer binding and, through the attribute calls, the
    // vertex buffer. Both must therefore be bound while it is bound, and it is unbound before
    // anything else binds an index buffer.
    glBindVertexArray(batchVao_);
    glGenBuffers(1, &batchVertexBuffer_);
    glGenBuffers(1, &batchIndexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIndexBuffer_);
    FloatAttribute(0, 3, sizeof(BatchVertex), offsetof(BatchVertex, position));
    FloatAttribute(1, 3, sizeof(BatchVertex), offsetof(BatchVertex, normal));
    FloatAttribute(2, 4, sizeof(BatchVertex), offsetof(BatchVertex, baseColor));
    FloatAttribute(3, 4, sizeof(BatchVertex), offsetof(BatchVertex, emission));
    FloatAttribute(4, 4, sizeof(BatchVertex), offsetof(BatchVertex, params));
    FloatAttribute(5, 3, sizeof(BatchVertex), offsetof(BatchVertex, local));
    glBindVertexArray(0);

    particleStream_.Create(2);
    haloStream_.Create(3);
    restoreStream_.Create(1);
    // The UI keeps the address of drawn_, the same record the NoteDrawn methods add to; Shutdown
    // takes it back.
    ui_.damage = &drawn_;
    // Full-screen passes (blur, glow add, sky bake) draw three vertices without any attributes,
    // but core-profile GL still requires a bound vertex array.
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);

    // Starting capacities, not limits: they spare the first frames repeated reallocation.
    items_.reserve(512);
    halos_.reserve(256);
    particleStream_.corners.reserve(1024 * 4 * 10);
    haloStream_.corners.reserve(256 * 4 * 14);
    batchVertices_.reserve(16384);
    batchIndices_.reserve(32768);
    ready_ = true;
    return true;
}

// Returns every handle and flag to its starting state so that Init can run again. It needs the GL
// context current, and a second call does nothing.
void GlRenderer::Shutdown() {
    if (!log_) return;
    passClock.Destroy();
    ui_.Shutdown();
    for (auto& levels : meshes_)
        for (auto& m : levels) m = {};
    for (auto& m : cylinderCaps_) m = {};
    for (GLuint* p : {&meshPrograms_[0][0], &meshPrograms_[0][1], &meshPrograms_[1][0], &meshPrograms_[1][1], &skyProgram_,
                      &particleProgram_, &blurProgram_, &compositeProgram_, &haloProgram_, &restoreProgram_})
        if (*p) { glDeleteProgram(*p); *p = 0; }
    // Cleared together with the programs: with a flag left set and its program at 0,
    // BuildMeshProgram would report failure without trying, and the next Init would fail.
    for (auto& tried : meshTried_) tried[0] = tried[1] = false;
    skyTried_ = particleTried_ = false;
    for (auto* set : {&skyBakes_, &skyDirect_})
        for (SkyBake& b : *set) {
            if (b.program) glDeleteProgram(b.program);
            // Resets the tried flag as well as the handles. BakeSky may already have deleted the
            // direct programs while leaving them marked as tried, and SkyFunction would then never
            // rebuild them.
            b = {};
        }
    DestroySkyLayer();
    skyLayerFailed_ = false;
    if (skyTexture_) glDeleteTextures(1, &skyTexture_);
    if (skyBakeFbo_) glDeleteFramebuffers(1, &skyBakeFbo_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    for (GLuint* b : {&skyVbo_, &skyIbo_})
        if (*b) { glDeleteBuffers(1, b); *b = 0; }
    // BakeSky creates its texture and framebuffer only when skyTexture_ is 0.
    skyTexture_ = skyBakeFbo_ = skyVao_ = 0;
    skyBaked_ = false;
    for (GLuint* b : {&batchVertexBuffer_, &batchIndexBuffer_})
        if (*b) { glDeleteBuffers(1, b); *b = 0; }
    for (GLuint* a : {&batchVao_, &emptyVao_})
        if (*a) { glDeleteVertexArrays(1, a); *a = 0; }
    // These described the buffers just deleted; the ones Init generates start without storage.
    batchVertexCapacity_ = batchIndexCapacity_ = 0;
    particleStream_.Destroy();
    haloStream_.Destroy();
    restoreStream_.Destroy();
    DestroyTargets();
    ui_.damage = nullptr;
    windowKeeps_ = Kept::Unknown;
    markerPending_ = layerUnderLastFrame_ = false;
    particles_.Clear();
    ready_ = false;
    // Left set, it would make EnsureBloomPrograms return false after a new Init, since its
    // programs are now 0.
    bloomTried_ = false;
    // A renderer set up again starts as new: its first frame is the one the player waits for.
    framesRendered_ = lastProbeFrame_ = 0;
    // Cleared last, as it marks the renderer as shut down.
    log_ = nullptr;
}

void GlRenderer::DestroyTargets() {
    for (int i = 0; i < 2; ++i) {
        if (glowFbo_[i]) glDeleteFramebuffers(1, &glowFbo_[i]);
        if (glowTex_[i]) glDeleteTextures(1, &glowTex_[i]);
        glowFbo_[i] = glowTex_[i] = 0;
    }
    if (glowDepth_) glDeleteRenderbuffers(1, &glowDepth_);
    glowDepth_ = 0;
    // A size of 0 x 0 matches no real frame, so the next EnsureTargets builds afresh.
    targetW_ = targetH_ = 0;
}

void GlRenderer::EnsureTargets(int w, int h) {
    // The quarter-size glow targets only serve bloom.
    bool bloom = glowMode == GlowMode::Bloom;
    // The last test catches a change of glow mode at an unchanged size: going from halos to bloom
    // at 1280 x 720, the sizes match but glowFbo_[0] is still 0, so the targets are made.
    if (w == targetW_ && h == targetH_ && (glowFbo_[0] != 0) == bloom) return;
    DestroyTargets();
    // Recorded even without bloom, because RestoreSkyLayer takes the screen size from here.
    targetW_ = w;
    targetH_ = h;
    if (!bloom) return;
    // Must match the sizes DrawGlow computes. 1280 x 720 gives 320 x 180; a side under 4 pixels
    // would divide to 0, hence the minimum of 1.
    int qw = std::max(1, w / 4), qh = std::max(1, h / 4);
    glGenRenderbuffers(1, &glowDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, glowDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, qw, qh);
    for (int i = 0; i < 2; ++i) {
        glowTex_[i] = MakeTexture(GL_RGBA8, qw, qh);
        glGenFramebuffers(1, &glowFbo_[i]);
        glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glowTex_[i], 0);
        // Only the first target needs depth: DrawGlow draws the bodies into it, then blurs from it
        // into the second and back with depth testing off.
        if (i == 0) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, glowDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) log_->Error("The glow target is incomplete.");
    }
    // The loop left a glow framebuffer bound; later drawing expects the frame's own.
    glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
}

}  // namespace td
