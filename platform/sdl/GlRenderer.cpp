/*
 * Draws the world once per frame: meshes, sky and particles go into an offscreen target with a
 * colour and a glow texture, the glow is shrunk and blurred, and both are combined into
 * framebuffer 0 before the UI is drawn. Render gathers the scene once into shared lists, which
 * DrawCamera then splits, sorts and draws for each camera in depth order. The passes rely on GL
 * state left by the one before (program, depth mask, culling, scissor), so their order matters.
 * Init must succeed before Render does anything, and a current GL context is needed from Init
 * through Shutdown.
 */
#include "platform/sdl/GlRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/sdl/GlShaders.h"
#include "platform/sdl/GlUtil.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>

namespace td {

namespace {
Vec4 ToVec4(Color c) { return {c.r, c.g, c.b, c.a}; }

// Allocates storage without filling it, so the contents are undefined until something is drawn
// into the texture. The new texture stays bound to the active unit.
GLuint MakeTexture(GLenum internalFormat, int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, so the minifying filter must be one without mipmaps; GL's default would
    // leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping makes reads past the border repeat the edge pixel, where wrapping would bring in
    // light from the opposite side of the screen.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

Vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }
}  // namespace

// After an explicit Shutdown this does nothing; otherwise the GL context must still be current
// here.
GlRenderer::~GlRenderer() { Shutdown(); }

int GlRenderer::SkyStyleOf(const Material& sky) {
    if (sky.HasFloat("_SkyStyle")) return std::clamp(static_cast<int>(sky.GetFloat("_SkyStyle")), 0, 6);
    uint32_t h = 2166136261u;
    // FNV-1a hash: the unsigned product wraps at 32 bits by design, and reading the characters as
    // unsigned keeps bytes above 127 from being sign-extended.
    for (unsigned char c : sky.name) h = (h ^ c) * 16777619u;
    return static_cast<int>(h % 7);
}

// On failure returns false with ready_ still unset, so Render stays idle; whatever was created by
// then is released by Shutdown.
bool GlRenderer::Init(LogBook& log, TextSystem& text) {
    // Set before anything can fail, because Shutdown takes a non-null log_ as the sign that there
    // may be something to release.
    log_ = &log;
    meshProgram_ = BuildProgram("mesh", shaders::kMeshVertex, shaders::kMeshFragment, log);
    skyProgram_ = BuildProgram("sky", shaders::kSkyVertex, shaders::kSkyFragment, log);
    particleProgram_ = BuildProgram("particle", shaders::kParticleVertex, shaders::kParticleFragment, log);
    downsampleProgram_ = BuildProgram("glow downsample", shaders::kFullscreenVertex, shaders::kDownsampleFragment, log);
    blurProgram_ = BuildProgram("glow blur", shaders::kFullscreenVertex, shaders::kBlurFragment, log);
    compositeProgram_ = BuildProgram("composite", shaders::kFullscreenVertex, shaders::kCompositeFragment, log);
    // All six builds are attempted before this test, so one failing program does not keep the
    // others from being tried.
    if (!meshProgram_ || !skyProgram_ || !particleProgram_ || !downsampleProgram_ || !blurProgram_ || !compositeProgram_) return false;
    if (!ui_.Init(log, text)) return false;

    // The initialisers are positional and must follow the field order of the struct. A uniform
    // that the linker dropped yields location -1, which the glUniform calls silently ignore.
    mu_ = {glGetUniformLocation(meshProgram_, "uViewProj"), glGetUniformLocation(meshProgram_, "uAmbient"),
           glGetUniformLocation(meshProgram_, "uCameraPosition"), glGetUniformLocation(meshProgram_, "uLightCount"),
           glGetUniformLocation(meshProgram_, "uLightVector"), glGetUniformLocation(meshProgram_, "uLightColor")};
    su_ = {glGetUniformLocation(skyProgram_, "uInverseViewProj"), glGetUniformLocation(skyProgram_, "uTop"),
           glGetUniformLocation(skyProgram_, "uHorizon"), glGetUniformLocation(skyProgram_, "uBottom"),
           glGetUniformLocation(skyProgram_, "uAccent"), glGetUniformLocation(skyProgram_, "uRotation"),
           glGetUniformLocation(skyProgram_, "uStyle"), glGetUniformLocation(skyProgram_, "uTime")};
    puViewProj_ = glGetUniformLocation(particleProgram_, "uViewProj");
    puRight_ = glGetUniformLocation(particleProgram_, "uRight");
    puUp_ = glGetUniformLocation(particleProgram_, "uUp");
    dsSource_ = glGetUniformLocation(downsampleProgram_, "uSource");
    dsTexel_ = glGetUniformLocation(downsampleProgram_, "uTexel");
    blSource_ = glGetUniformLocation(blurProgram_, "uSource");
    blStep_ = glGetUniformLocation(blurProgram_, "uStep");
    coScene_ = glGetUniformLocation(compositeProgram_, "uScene");
    coGlow_ = glGetUniformLocation(compositeProgram_, "uGlow");
    coStrength_ = glGetUniformLocation(compositeProgram_, "uGlowStrength");

    // Must exist before the meshes are uploaded, since UploadMesh is handed this buffer for the
    // per-instance attributes.
    glGenBuffers(1, &instanceBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Capacities count elements, not bytes: 256 instances of 160 bytes each reserve 40960 bytes.
    instanceCapacity_ = 256;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(InstanceData)), nullptr, GL_STREAM_DRAW);
    // The enum value doubles as the array index, and DrawItems looks meshes up the same way.
    for (int m = 1; m < 7; ++m) meshes_[static_cast<size_t>(m)] = UploadMesh(BuildPrimitive(static_cast<PrimitiveMesh>(m)), instanceBuffer_);

    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    particleCapacity_ = 1024;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_ * sizeof(ParticleBillboard)), nullptr, GL_STREAM_DRAW);
    // Both attributes advance once per instance, so the four corners of a billboard read the same
    // two Vec4s. The pointers refer to the buffer by name and stay valid when DrawParticles gives
    // it new storage.
    for (GLuint loc = 0; loc < 2; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleBillboard), reinterpret_cast<void*>(sizeof(Vec4) * loc));
        glVertexAttribDivisor(loc, 1);
    }
    // A core profile refuses to draw with no vertex array bound, so the full-screen passes, which
    // read no attributes, bind this empty one.
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);

    items_.reserve(512);
    instances_.reserve(512);
    ready_ = true;
    return true;
}

// Can be called repeatedly and after a partly failed Init: handles are tested and zeroed as they
// are deleted, and log_ is cleared at the end.
void GlRenderer::Shutdown() {
    // Tests log_ and not ready_, since an Init that failed halfway leaves objects behind with
    // ready_ still false.
    if (!log_) return;
    ui_.Shutdown();
    for (auto& m : meshes_) DestroyMesh(m);
    for (GLuint* p : {&meshProgram_, &skyProgram_, &particleProgram_, &downsampleProgram_, &blurProgram_, &compositeProgram_})
        if (*p) { glDeleteProgram(*p); *p = 0; }
    for (GLuint* b : {&instanceBuffer_, &particleBuffer_})
        if (*b) { glDeleteBuffers(1, b); *b = 0; }
    for (GLuint* v : {&particleVao_, &emptyVao_})
        if (*v) { glDeleteVertexArrays(1, v); *v = 0; }
    DestroyTargets();
    particles_.Clear();
    ready_ = false;
    log_ = nullptr;
}

// Resets the stored size along with the handles, so the next EnsureTargets is bound to rebuild.
void GlRenderer::DestroyTargets() {
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    for (GLuint* t : {&sceneColor_, &sceneGlow_, &blurTex_[0], &blurTex_[1]})
        if (*t) { glDeleteTextures(1, t); *t = 0; }
    for (GLuint& f : blurFbo_)
        if (f) { glDeleteFramebuffers(1, &f); f = 0; }
    sceneFbo_ = sceneDepth_ = 0;
    targetW_ = targetH_ = 0;
}

// Rebuilds the targets only when the size changes; otherwise it costs three comparisons per frame.
// Expects a width and height above zero, which Render has checked.
void GlRenderer::EnsureTargets(int w, int h) {
    if (w == targetW_ && h == targetH_ && sceneFbo_) return;
    DestroyTargets();
    targetW_ = w;
    targetH_ = h;
    sceneColor_ = MakeTexture(GL_RGBA8, w, h);
    sceneGlow_ = MakeTexture(GL_RGBA8, w, h);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, sceneGlow_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    // An incomplete target is only logged; the frame goes on.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) log_->Error("The offscreen render target is incomplete.");
    // A 1280 x 720 frame gets 320 x 180 blur targets. The lower bound of 1 matters for sizes under
    // 4 pixels, where the division gives 0. PostProcess computes the same size for its viewport,
    // so the two must change together.
    int qw = std::max(1, w / 4), qh = std::max(1, h / 4);
    // Framebuffer i writes texture i; PostProcess counts on this pairing when it alternates
    // between them.
    for (int i = 0; i < 2; ++i) {
        blurTex_[i] = MakeTexture(GL_RGBA8, qw, qh);
        glGenFramebuffers(1, &blurFbo_[i]);
        glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blurTex_[i], 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Rebuilds the draw lists from the world's live, enabled components. The lists hold raw pointers
// to materials and cameras, so they are good only for the frame being drawn and must be refilled
// before the next.
void GlRenderer::CollectScene(World& world) {
    items_.clear();
    cameras_.clear();
    lightCount_ = 0;
    for (auto& goPtr : world.objects()) {
        const GameObject& go = *goPtr;
        if (!go.activeInHierarchy() || go.isDestroying()) continue;
        for (auto& c : go.components()) {
            if (!c->enabled()) continue;
            Component* comp = c.get();
            if (auto* r = dynamic_cast<MeshRenderer*>(comp)) {
                if (!r->visible || r->mesh == PrimitiveMesh::None) continue;
                Mat4 model = go.transform.LocalToWorldMatrix();
                // A negative determinant means the scale mirrors the object and reverses its
                // triangles' winding: (-1, 1, 1) does, (-1, -1, 1) does not. The trailing 0 is the
                // view depth, which DrawCamera fills in for transparent items.
                items_.push_back({r->sharedMaterial.get(), model, r->mesh, glm::determinant(Mat3(model)) < 0, 0});
            } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
                cameras_.push_back(cam);
            } else if (auto* light = dynamic_cast<Light*>(comp)) {
                // The first four lights in world order win and later ones are ignored. The limit
                // must match the four entries DrawCamera uploads.
                if (lightCount_ >= 4) continue;
                Color col = light->color;
                float k = light->intensity;
                // The w component tells the kinds apart: 0 marks a direction, pointing from the
                // surface back towards the light, and 1 marks a position.
                if (light->type == LightType::Directional)
                    lightVector_[lightCount_] = Vec4(-go.transform.forward(), 0);
                else
                    lightVector_[lightCount_] = Vec4(go.transform.position(), 1);
                // Intensity is multiplied in here, so colour 0.5 at intensity 2 becomes 1.0; the
                // free fourth component carries the range.
                lightColor_[lightCount_] = Vec4(col.r * k, col.g * k, col.b * k, light->range);
                ++lightCount_;
            }
        }
    }
    if (lightCount_ == 0) {
        // A scene without lights still gets a soft key light, so shapes keep their form.
        lightVector_[0] = Vec4(glm::normalize(Vec3(0.3f, 0.8f, -0.5f)), 0);
        lightColor_[0] = Vec4(0.8f, 0.8f, 0.8f, 0);
        lightCount_ = 1;
    }
    // Lower depth draws first, so higher cameras end up on top where viewports overlap. The stable
    // sort keeps cameras of equal depth in world order from frame to frame.
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    Color amb = world.renderSettings().ambient;
    ambient_ = Vec3(amb.r, amb.g, amb.b);
    const MaterialPtr& sky = world.renderSettings().skybox;
    // A skybox material with another shader counts as no sky, and DrawCamera then falls back to
    // the camera's background colour.
    sky_ = sky && sky->shader == ShaderKind::Sky ? sky.get() : nullptr;
}

// Does nothing before a successful Init or while the screen has no area, as a zero-sized target
// could not be rendered to.
void GlRenderer::Render(World& world) {
    if (!ready_) return;
    int w = world.input().screenWidth, h = world.input().screenHeight;
    if (w <= 0 || h <= 0) return;
    stats_ = {};
    EnsureTargets(w, h);
    // Particles advance once per frame here, not per camera, so a second view does not make them
    // run faster.
    particles_.Update(world, world.time().deltaTime);
    CollectScene(world);

    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // The draw buffer choice belongs to the framebuffer object, and one freshly made after a
    // resize writes only attachment 0 until this is set.
    glDrawBuffers(2, buffers);
    glViewport(0, 0, w, h);
    // Clears respect the scissor, so a rectangle left enabled would leave part of the target
    // uncleared.
    glDisable(GL_SCISSOR_TEST);
    const float black[4] = {0, 0, 0, 1};
    // Clears the whole target first, because the cameras' viewports need not cover all of it.
    glClearBufferfv(GL_COLOR, 0, black);
    glClearBufferfv(GL_COLOR, 1, black);
    for (const Camera* cam : cameras_) DrawCamera(world, *cam, w, h);
    // The last camera leaves its scissor rectangle on, which would crop the full-screen passes.
    glDisable(GL_SCISSOR_TEST);
    PostProcess(w, h);
    // Comes after the composite, so the UI takes no part in the glow.
    ui_.DrawWorld(world, w, h);
    stats_.uiDrawCalls = ui_.drawCalls();
}

// Draws one camera in the order opaque, sky, particles, transparent; blended layers need
// everything behind them to be in the colour buffer already.
void GlRenderer::DrawCamera(World& world, const Camera& cam, int w, int h) {
    const Rect& vp = cam.viewport;
    // Rounds the edges rather than the width, so neighbouring viewports meet without gap or
    // overlap: at 1281 pixels, a left half spans 0 to 641 and a right half 641 to 1281.
    int x0 = static_cast<int>(std::lround(Clamp01(vp.x) * static_cast<float>(w)));
    int y0 = static_cast<int>(std::lround(Clamp01(vp.y) * static_cast<float>(h)));
    int x1 = static_cast<int>(std::lround(Clamp01(vp.x + vp.width) * static_cast<float>(w)));
    int y1 = static_cast<int>(std::lround(Clamp01(vp.y + vp.height) * static_cast<float>(h)));
    // A viewport that is empty or wholly off screen clamps to zero area and is neither drawn nor
    // counted.
    if (x1 <= x0 || y1 <= y0) return;
    ++stats_.cameras;
    glViewport(x0, y0, x1 - x0, y1 - y0);
    // The viewport does not limit clears, only the scissor does; without it this camera's clear
    // would wipe the views drawn earlier.
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glEnable(GL_SCISSOR_TEST);
    const float black[4] = {0, 0, 0, 1};
    float depthOne = 1;
    // With a usable sky the colour is left alone here, as DrawSky comes later. Other clear modes
    // keep what earlier cameras drew.
    if (cam.clear == CameraClear::SolidColor || (cam.clear == CameraClear::Skybox && !sky_)) {
        const float bg[4] = {cam.background.r, cam.background.g, cam.background.b, 1};
        glClearBufferfv(GL_COLOR, 0, bg);
        glClearBufferfv(GL_COLOR, 1, black);
    }
    glClearBufferfv(GL_DEPTH, 0, &depthOne);

    Mat4 projection = cam.projectionMatrix(cam.Aspect(w, h));
    Mat4 view = cam.viewMatrix();
    Mat4 viewProj = projection * view;
    // A mirroring projection reverses the winding of everything on screen; DrawItems weighs this
    // against each item's own mirroring.
    bool mirrored = glm::determinant(projection) < 0;

    // Both lists point into items_, which no longer grows once CollectScene is done, so the
    // pointers hold for the frame.
    opaque_.clear();
    transparent_.clear();
    for (Item& it : items_) {
        bool transparent = it.material && (it.material->transparent || it.material->shader == ShaderKind::Particle);
        if (transparent) {
            // Column 3 of the model matrix is its translation, so the depth is that of the
            // object's origin, not its nearest point. It is overwritten for each camera.
            Vec4 eye = view * it.model[3];
            it.viewDepth = eye.z;
            transparent_.push_back(&it);
        } else {
            opaque_.push_back(&it);
        }
    }

    glUseProgram(meshProgram_);
    // Uniform values stay with the program, so the transparent pass below only has to select it
    // again.
    glUniformMatrix4fv(mu_.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3fv(mu_.ambient, 1, &ambient_[0]);
    Vec3 eyePos = cam.transform().position();
    glUniform3fv(mu_.cameraPosition, 1, &eyePos[0]);
    glUniform1i(mu_.lightCount, lightCount_);
    glUniform4fv(mu_.lightVector, 4, &lightVector_[0][0]);
    glUniform4fv(mu_.lightColor, 4, &lightColor_[0][0]);

    glEnable(GL_DEPTH_TEST);
    // Letting equal depth pass allows a fragment exactly at the far value 1 to draw over the
    // cleared buffer.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    // Group opaque meshes by primitive and winding: one instanced draw each.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item* a, const Item* b) {
        return a->mesh != b->mesh ? a->mesh < b->mesh : a->mirrored < b->mirrored;
    });
    DrawItems(opaque_, mirrored, viewProj, false);

    if (cam.clear == CameraClear::Skybox && sky_) DrawSky(*sky_, view, projection, static_cast<float>(world.time().unscaledTime));

    glEnable(GL_BLEND);
    // Blended surfaces are tested against depth but do not write it, so they cannot hide one
    // another.
    glDepthMask(GL_FALSE);
    // Plain addition gives the same sum in any order, so the particles need no sorting.
    glBlendFunc(GL_ONE, GL_ONE);
    DrawParticles(view, viewProj);

    // Transparent meshes: far to near, blended, depth tested but not written.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // View z grows away from the camera, so depths 2, 9, 5 are drawn as 9, 5, 2. Equal depths keep
    // world order, which avoids flicker.
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const Item* a, const Item* b) { return a->viewDepth > b->viewDepth; });
    glUseProgram(meshProgram_);
    DrawItems(transparent_, mirrored, viewProj, true);
    // Must be on again before the next camera, since a depth clear writes nothing while the mask
    // is off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

// Packs the items into the instance buffer in the given order, then issues one instanced draw per
// run of alike neighbours. The caller must have selected the mesh program and set its uniforms and
// blend state.
void GlRenderer::DrawItems(const std::vector<const Item*>& items, bool cameraMirrored, const Mat4&, bool sortedRuns) {
    if (items.empty()) return;
    instances_.clear();
    for (const Item* it : items) {
        const Material* m = it->material;
        InstanceData d;
        d.model = it->model;
        Color base = m ? m->GetColor("_BaseColor") : Color(0.7f, 0.7f, 0.7f, 1);
        // A missing material and one without a base colour both end up light grey.
        if (m && !m->HasColor("_BaseColor")) base = Color(0.7f, 0.7f, 0.7f, 1);
        bool transparent = m && (m->transparent || m->shader == ShaderKind::Particle);
        // Opaque items ignore the material's alpha and write 1.
        if (!transparent) base.a = 1;
        d.baseColor = ToVec4(base);
        Color e = m && m->HasColor("_EmissionColor") ? m->GetColor("_EmissionColor") : Color(0, 0, 0, 0);
        d.emission = Vec4(e.r, e.g, e.b, 1);
        bool unlit = m && (m->shader == ShaderKind::Unlit || m->shader == ShaderKind::Particle);
        d.params = Vec4(m ? Clamp01(m->GetFloat("_progress")) : 0.0f, unlit ? 1.0f : 0.0f,
                        m ? Clamp01(m->GetFloat("_Smoothness")) : 0.0f, 0);
        instances_.push_back(d);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    size_t bytes = instances_.size() * sizeof(InstanceData);
    // Grows to at least double, so repeated small increases do not reallocate each time: from 256,
    // a need of 300 gives 512, while 600 gives 600.
    if (instances_.size() > instanceCapacity_) {
        instanceCapacity_ = std::max(instances_.size(), instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(InstanceData)), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan last frame's data instead of waiting for it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(InstanceData)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

    // Runs of the same primitive and winding; transparent items keep their sorted order.
    size_t start = 0;
    // Only adjacent items merge: a sorted transparent list of cube, cube, sphere, cube takes three
    // draws, since joining the last cube to the first two would break the depth order.
    while (start < items.size()) {
        size_t end = start + 1;
        while (end < items.size() && items[end]->mesh == items[start]->mesh && items[end]->mirrored == items[start]->mirrored) ++end;
        (void)sortedRuns;
        const GpuMesh& mesh = meshes_[static_cast<size_t>(items[start]->mesh)];
        // A primitive without a vertex array is skipped, yet the loop still moves past its run.
        if (mesh.vao) {
            glBindVertexArray(mesh.vao);
            for (int i = 0; i < 7; ++i)
                glVertexAttribPointer(static_cast<GLuint>(2 + i), 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                      reinterpret_cast<void*>(start * sizeof(InstanceData) + sizeof(Vec4) * static_cast<size_t>(i)));
            // Two mirrorings cancel out, so the winding flips only when exactly one of camera and
            // item is mirrored. Otherwise back-face culling would remove the visible side.
            glFrontFace((cameraMirrored != items[start]->mirrored) ? GL_CW : GL_CCW);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(end - start));
            ++stats_.meshDraws;
            stats_.instances += static_cast<int>(end - start);
        }
        start = end;
    }
    glBindVertexArray(0);
    // Back to GL's default, so a mirrored last run does not affect later draws.
    glFrontFace(GL_CCW);
}

void GlRenderer::DrawSky(const Material& sky, const Mat4& view, const Mat4& projection, float time) {
    // Direction only: the backdrop is infinitely far away.
    Mat4 rotationOnly = Mat4(Mat3(view));
    // The inverse turns a point on the screen back into a world direction, from which the sky can
    // be coloured.
    Mat4 inv = glm::inverse(projection * rotationOnly);
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(su_.inverseViewProj, 1, GL_FALSE, &inv[0][0]);
    Color horizon = sky.GetColor("_SkyHorizon");
    // Without an accent colour one is derived from the horizon and pulled slightly towards the
    // middle: 0 becomes 0.05, 0.5 stays 0.5 and 1 becomes 0.95.
    Vec3 accent = sky.HasColor("_SkyAccent") ? Rgb(sky.GetColor("_SkyAccent")) : Rgb(horizon) * 0.9f + Vec3(0.05f);
    // The temporary vector lives until the end of the full statement, so its address is valid
    // during the call.
    glUniform3fv(su_.top, 1, &Rgb(sky.GetColor("_SkyTop"))[0]);
    glUniform3fv(su_.horizon, 1, &Rgb(horizon)[0]);
    glUniform3fv(su_.bottom, 1, &Rgb(sky.GetColor("_SkyBottom"))[0]);
    glUniform3fv(su_.accent, 1, &accent[0]);
    glUniform1f(su_.rotation, glm::radians(sky.GetFloat("_Rotation")));
    glUniform1i(su_.style, SkyStyleOf(sky));
    glUniform1f(su_.time, time);
    // The backdrop must not write depth, or it could hide the particles and transparent meshes
    // that follow.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Culling and depth writes go back to what DrawCamera had set up before the call.
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

// Draws all billboards in one instanced call, using the blend and depth state DrawCamera has set.
void GlRenderer::DrawParticles(const Mat4& view, const Mat4& viewProj) {
    const auto& bb = particles_.billboards();
    if (bb.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    if (bb.size() > particleCapacity_) particleCapacity_ = std::max(bb.size(), particleCapacity_ * 2);
    // Runs even when the size is unchanged: fresh storage lets the GPU finish reading the previous
    // camera's data without a wait.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_ * sizeof(ParticleBillboard)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bb.size() * sizeof(ParticleBillboard)), bb.data());
    glUseProgram(particleProgram_);
    glUniformMatrix4fv(puViewProj_, 1, GL_FALSE, &viewProj[0][0]);
    // The rows of the view rotation are the camera's right and up axes in world space. Matrices
    // here are indexed column first, hence the changing first index. Spanning the quads along
    // these axes turns them to face the camera.
    Vec3 right(view[0][0], view[1][0], view[2][0]), up(view[0][1], view[1][1], view[2][1]);
    glUniform3fv(puRight_, 1, &right[0]);
    glUniform3fv(puUp_, 1, &up[0]);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleVao_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(bb.size()));
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    // Adds up over cameras, so a particle set drawn in two views counts twice.
    stats_.particles += static_cast<int>(bb.size());
}

// Full-screen passes from the offscreen textures to framebuffer 0. Each draws three vertices with
// no vertex data, so depth test, blending and culling are switched off first.
void GlRenderer::PostProcess(int w, int h) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    int qw = std::max(1, w / 4), qh = std::max(1, h / 4);
    if (glow) {
        // Shrink: each quarter-size texel averages a 4x4 block through four bilinear reads.
        glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_[0]);
        glViewport(0, 0, qw, qh);
        glUseProgram(downsampleProgram_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, sceneGlow_);
        glUniform1i(dsSource_, 0);
        // The step is one texel of the full-size source, not of the quarter-size target.
        glUniform2f(dsTexel_, 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glUseProgram(blurProgram_);
        glUniform1i(blSource_, 0);
        // Pass 0 blurs sideways from texture 0 into 1, pass 1 blurs vertically from 1 back into 0.
        // No pass reads the texture it writes, and the result ends in texture 0, which the
        // composite binds.
        for (int pass = 0; pass < 2; ++pass) {
            glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_[1 - pass]);
            glBindTexture(GL_TEXTURE_2D, blurTex_[pass]);
            if (pass == 0) glUniform2f(blStep_, 1.0f / static_cast<float>(qw), 0);
            else glUniform2f(blStep_, 0, 1.0f / static_cast<float>(qh));
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glUseProgram(compositeProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, blurTex_[0]);
    glUniform1i(coScene_, 0);
    glUniform1i(coGlow_, 1);
    // With glow off the blur texture holds nothing from this frame, so a strength of 0 is passed.
    glUniform1f(coStrength_, glow ? glowStrength : 0.0f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Leaves unit 0 active, so later code that binds a texture without choosing a unit works on
    // the usual one.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
}

}  // namespace td
