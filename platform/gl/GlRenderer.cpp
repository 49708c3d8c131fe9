// The renderer's frame: gathering the world's render data, cameras and their
// passes, the mesh batch and its levels of detail, particles.
#include "platform/gl/GlRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StableSort.h"
#include "platform/gl/GlShaders.h"
#include "platform/gl/GlUtil.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace td {

namespace {
Vec4 ToVec4(Color c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

// Opaque meshes: one run per program (plain, then dissolving), planes last; within
// that near to far, so the depth test spares the shading of what is hidden.
bool GlRenderer::RunOrder(const Item* a, const Item* b) {
    if (a->dissolving != b->dissolving) return a->dissolving < b->dissolving;
    bool aPlane = a->mesh == PrimitiveMesh::Plane, bPlane = b->mesh == PrimitiveMesh::Plane;
    if (aPlane != bPlane) return bPlane;
    // A renderer's further materials lie at its depth and draw after its first.
    if (a->viewDepth != b->viewDepth) return a->viewDepth < b->viewDepth;
    return a->coat < b->coat;
}

void GlRenderer::AddItem(const MeshRenderer& r, const Material* m, uint8_t coat, const Mat4& model, Vec3 axisLengths) {
    Item& it = items_.emplace_back();
    it.axisLengths = axisLengths;
    it.material = m;
    it.model = model;
    it.mesh = r.mesh;
    it.coat = coat;
    Mat3 linear(model);
    float det = glm::determinant(linear);
    it.mirrored = det < 0;
    it.normalMatrix = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
    it.transparent = m && (m->transparent || m->shader == ShaderKind::Particle);
    Color base = m && m->HasColor("_BaseColor") ? m->GetColor("_BaseColor") : Color(0.7f, 0.7f, 0.7f, 1);
    if (!it.transparent) base.a = 1;
    it.baseColor = ToVec4(base);
    Color e = m ? m->GetColor("_EmissionColor") : Color::Clear();
    it.emission = Vec4(e.r, e.g, e.b, 1);
    float progress = m ? m->GetFloat("_progress") : 0.0f;
    bool unlit = m && (m->shader == ShaderKind::Unlit || m->shader == ShaderKind::Particle);
    it.params = Vec4(Clamp01(progress), unlit ? 1.0f : 0.0f, m ? Clamp01(m->GetFloat("_Smoothness")) : 0.0f, 0);
    it.glows = e.r + e.g + e.b > 0.01f || (progress > 0 && progress < 1);
    it.dissolving = progress > 0;
    anyDissolving_ = anyDissolving_ || it.dissolving;
    it.ground = r.ground;
    anyGlow_ = anyGlow_ || it.glows;
}

void GlRenderer::CollectScene(World& world) {
    items_.clear();
    cameras_.clear();
    lightCount_ = 0;
    anyGlow_ = false;
    anyDissolving_ = false;
    for (GameObject* goPtr : world.objects()) {
        const GameObject& go = *goPtr;
        if (!go.activeInHierarchy() || go.isDestroying()) continue;
        for (auto& c : go.components()) {
            if (!c->enabled()) continue;
            Component* comp = c.get();
            if (auto* r = comp->As<MeshRenderer>()) {
                if (!r->visible || r->mesh == PrimitiveMesh::None) continue;
                Mat4 model = go.transform.LocalToWorldMatrix();
                Vec3 axisLengths(glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2])));
                // A body scaled to a point (a lowered shield, a spent flash) has no
                // pixels, and must not glow where nothing is.
                if (std::max({axisLengths.x, axisLengths.y, axisLengths.z}) < 1e-6f) continue;
                // The first material, then each further one drawing the mesh again over it.
                AddItem(*r, r->sharedMaterial.get(), 0, model, axisLengths);
                for (size_t slot = 1; slot < r->materialCount(); ++slot)
                    if (const MaterialPtr coat = r->sharedMaterialAt(slot))
                        AddItem(*r, coat.get(), static_cast<uint8_t>(std::min<size_t>(slot, 255)), model, axisLengths);
            } else if (auto* cam = comp->As<Camera>()) {
                cameras_.push_back(cam);
            } else if (auto* light = comp->As<Light>()) {
                if (lightCount_ >= 4) continue;
                Color col = light->color;
                float k = light->intensity;
                if (light->type == LightType::Directional)
                    lightVector_[lightCount_] = Vec4(-go.transform.forward(), 0);
                else
                    lightVector_[lightCount_] = Vec4(go.transform.position(), 1);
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
    anyGlow_ = anyGlow_ || !particles_.billboards().empty();
    StableSortInPlace(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    Color amb = world.renderSettings().ambient;
    ambient_ = Vec3(amb.r, amb.g, amb.b);
    const MaterialPtr& sky = world.renderSettings().skybox;
    sky_ = sky && sky->shader == ShaderKind::Sky ? sky.get() : nullptr;
}

bool GlRenderer::MakeView(const Camera& cam, int w, int h, View& v) const {
    const Rect& vp = cam.viewport;
    int x0 = static_cast<int>(std::lround(Clamp01(vp.x) * static_cast<float>(w)));
    int y0 = static_cast<int>(std::lround(Clamp01(vp.y) * static_cast<float>(h)));
    int x1 = static_cast<int>(std::lround(Clamp01(vp.x + vp.width) * static_cast<float>(w)));
    int y1 = static_cast<int>(std::lround(Clamp01(vp.y + vp.height) * static_cast<float>(h)));
    if (x1 <= x0 || y1 <= y0) return false;
    v.x = x0;
    v.y = y0;
    v.w = x1 - x0;
    v.h = y1 - y0;
    v.projection = cam.projectionMatrix(cam.Aspect(w, h));
    v.view = cam.viewMatrix();
    v.viewProj = v.projection * v.view;
    v.mirrored = glm::determinant(v.projection) < 0;
    v.skyFromLayer = false;
    v.camera = &cam;
    return true;
}

void GlRenderer::Render(World& world) {
    if (!ready_) return;
    int w = world.input().screenWidth, h = world.input().screenHeight;
    if (w <= 0 || h <= 0) return;
    stats_ = {};
    EnsureTargets(w, h);
    // Side by side, the halves go straight into the window's two sides.
    bool seated = frameTarget == 0 && seating.layout == SeatingLayout::SideBySide && seating.screenWidth == w && seating.screenHeight == h;
    seated_ = seated ? &seating : nullptr;
    SeatingLayout layout = seated ? SeatingLayout::SideBySide : SeatingLayout::Across;
    placing_ = false;
    half_ = 0;
    // The overlays the session draws into the window after the frame note their boxes
    // on the screen (see UiRenderer::windowSeating).
    ui_.windowSeating = seated_;
    // Last frame's drawing is what this one puts the layer back over.
    std::swap(drawn_, drawnLast_);
    drawn_.Reset(w, h);
    // Read before anything is drawn into the window this frame.
    if (markerPending_) ReadKeepMarker();
    particles_.Update(world, world.time().deltaTime);
    CollectScene(world);
    // Right after the first frame, what it did without; before, only what it needs.
    if (framesRendered_ == 1) WarmUp();
    if (anyDissolving_) BuildMeshProgram(0, 1);

    if (sky_) BakeSky(*sky_);
    views_.clear();
    for (const Camera* cam : cameras_) {
        View v;
        if (MakeView(*cam, w, h, v)) views_.push_back(v);
    }
    // A camera whose viewport a later, clearing camera covers entirely would be
    // drawn over: skip it (the ready-up rig covers both halves, for one). Views
    // are in drawing order, so "later" is a higher index.
    size_t kept = 0;
    for (size_t i = 0; i < views_.size(); ++i) {
        const View& v = views_[i];
        bool hidden = false;
        for (size_t j = i + 1; j < views_.size() && !hidden; ++j) {
            const View& u = views_[j];
            hidden = u.camera->clear != CameraClear::DepthOnly && u.x <= v.x && u.y <= v.y && u.x + u.w >= v.x + v.w &&
                     u.y + u.h >= v.y + v.h;
        }
        if (!hidden) views_[kept++] = v;
    }
    views_.resize(kept);
    glowBounds_ = Vec4(1e9f, 1e9f, -1e9f, -1e9f);
    CollectHalos();
    // Both lists are the same for every camera, the sky layer and the bloom pass: uploaded once.
    particleStream_.Upload(particles_.billboards().data(), particles_.billboards().size());
    haloStream_.Upload(halos_.data(), halos_.size());
    // Cleared, then the kept backdrops copied in. Where they cover the whole screen
    // only depth needs clearing, after the copy: a colour clear first would make the
    // copy wait for the clear to be carried out.
    passClock.Mark(FramePass::Step);
    bool layer = PrepareSkyLayer(w, h);
    long skyPixels = 0;
    for (const View& v : views_)
        if (v.skyFromLayer) skyPixels += static_cast<long>(v.w) * v.h;
    bool covered = layer && skyPixels == static_cast<long>(w) * h;
    glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
#ifdef TD_GLES
    glClearDepthf(1);
#else
    glClearDepth(1);
#endif
    // Clears the whole framebuffer: seated, the window with both its sides.
    if (!covered) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (seated_ && seating.windowWidth > 2 * seating.screenWidth) {
        // The column an odd width leaves between the sides: black, not last frame's.
        glEnable(GL_SCISSOR_TEST);
        glScissor(seating.screenWidth, 0, seating.windowWidth - 2 * seating.screenWidth, seating.windowHeight);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    // Where the target still holds the layer from the last frame, only what that
    // frame drew over it is put back, and the interface that holds still over
    // untouched pixels is left as it is (see UiRenderer::KeepUnchanged).
    bool keepsPixels = frameTarget != 0 || windowKeeps_ == Kept::Yes;
    bool putBackOnly = putBackOnlyDrawnOver && covered && keepsPixels && layerUnderLastFrame_ && lastTarget_ == frameTarget && lastW_ == w &&
                       lastH_ == h && lastLayout_ == layout && stats_.skyLayerDraws == 0 && PassOn(FramePass::Backdrop);
    // What the cameras draw is put back next frame; without the layer under the
    // frame the next one copies it whole, and nothing needs noting.
    if (covered) NoteCameras();
    bool ui = PassOn(FramePass::Ui);
    restore_ = drawnLast_;
    if (ui) {
        ui_.Gather(world, w, h, &particles_.screenBillboards());
        ui_.KeepUnchanged(putBackOnly, restore_, drawn_);
        stats_.uiQuads = ui_.quadsGathered();
        stats_.uiQuadsKept = ui_.quadsKept();
    }
    // From here on everything is drawn into the frame's framebuffer, placed.
    placing_ = seated_ != nullptr;
    if (layer && PassOn(FramePass::Backdrop)) {
        if (putBackOnly) RestoreSkyLayer(restore_.boxes());
        else CopySkyLayer();
    }
    if (covered) glClear(GL_DEPTH_BUFFER_BIT);
    passClock.Mark(FramePass::Backdrop);
    int halves = HalvesNow();
    for (size_t i = 0; i < views_.size(); ++i) {
        // Depth needs clearing only where an earlier camera has drawn.
        const View& v = views_[i];
        bool overlaps = false;
        for (size_t j = 0; j < i && !overlaps; ++j) overlaps = views_[j].Overlaps(v);
        for (half_ = 0; half_ < halves; ++half_)
            if (!seated_ || seated_->Reaches(half_, v.y, v.y + v.h)) DrawCamera(v, !overlaps, v.skyFromLayer ? Pass::AboveGround : Pass::All);
    }
    half_ = 0;
    glDisable(GL_SCISSOR_TEST);
    if (glowMode == GlowMode::Bloom && anyGlow_ && glowBounds_.z > glowBounds_.x && glowBounds_.w > glowBounds_.y &&
        EnsureBloomPrograms()) {
        DrawGlow(w, h);
        drawn_.AddScreen();
    }
    passClock.Mark(FramePass::Glow);
    if (ui) ui_.End(seated_);
    placing_ = false;
    passClock.Mark(FramePass::Ui);
    stats_.uiDrawCalls = ui_.drawCalls();
    layerUnderLastFrame_ = covered && PassOn(FramePass::Backdrop);
    lastTarget_ = frameTarget;
    lastW_ = w;
    lastH_ = h;
    lastLayout_ = layout;
    // The window is asked once it shows the layer, and again now and then (a
    // compositor may start or stop); another target is ours and keeps its pixels.
    constexpr long kProbeEvery = 1024;
    if (layerUnderLastFrame_ && frameTarget == 0 && (windowKeeps_ == Kept::Unknown || framesRendered_ - lastProbeFrame_ >= kProbeEvery))
        WriteKeepMarker();
    ++framesRendered_;
}

void GlRenderer::NoteCameras() {
    // What each camera will draw over the layer, as DrawCamera draws it.
    for (const View& v : views_) {
        const Camera& cam = *v.camera;
        Pass pass = v.skyFromLayer ? Pass::AboveGround : Pass::All;
        bool clearsColour = cam.clear == CameraClear::SolidColor || (cam.clear == CameraClear::Skybox && !sky_);
        bool drawsSky = cam.clear == CameraClear::Skybox && sky_ && pass != Pass::AboveGround;
        if (clearsColour || drawsSky) {
            NoteDrawnView(v);
            continue;
        }
        for (const Item& it : items_) {
            if (pass == Pass::AboveGround && it.ground) continue;
            if (!PassOn(it.transparent ? FramePass::Transparent : FramePass::Opaque)) continue;
            Vec4 clip[8];
            if (!BoundsInView(v, it, clip)) continue;
            NoteDrawnClip(v, clip, 8);
        }
        // A billboard is a square of its size facing the camera.
        Vec3 right(v.view[0][0], v.view[1][0], v.view[2][0]), up(v.view[0][1], v.view[1][1], v.view[2][1]);
        if (PassOn(FramePass::Particles))
            for (const ParticleBillboard& b : particles_.billboards()) {
                Vec3 c(b.centerSize), dx = right * (0.5f * b.centerSize.w), dy = up * (0.5f * b.centerSize.w);
                const Vec3 corners[4] = {c - dx - dy, c + dx - dy, c - dx + dy, c + dx + dy};
                NoteDrawnPoints(v, corners, 4);
            }
        if (!PassOn(FramePass::Halos)) continue;
        for (size_t i = pass == Pass::AboveGround ? groundHalos_ : 0; i < halos_.size(); ++i) NoteDrawnHalo(v, i);
    }
}

void GlRenderer::SetMeshUniforms(const View& v, bool glowPass) {
    Vec3 eyePos = v.camera->transform().position();
    Mat4 viewProj = Placed(v.viewProj);
    int g = glowPass ? 1 : 0;
    for (int d = 0; d < 2; ++d) {
        const MeshUniforms& u = mu_[g][d];
        if (!meshPrograms_[g][d]) continue;
        glUseProgram(meshPrograms_[g][d]);
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform3fv(u.ambient, 1, &ambient_[0]);
        glUniform3fv(u.cameraPosition, 1, &eyePos[0]);
        glUniform1i(u.lightCount, lightCount_);
        glUniform4fv(u.lightVector, 4, &lightVector_[0][0]);
        glUniform4fv(u.lightColor, 4, &lightColor_[0][0]);
    }
}

PixelRect GlRenderer::Placed(int x, int y, int w, int h) const {
    PixelRect r{x, y, w, h};
    return placing_ ? seated_->WindowRectOf(half_, r) : r;
}

void GlRenderer::PlaceViewport(int x, int y, int w, int h) {
    PixelRect r = Placed(x, y, w, h);
    glViewport(r.x, r.y, r.width, r.height);
    glScissor(r.x, r.y, r.width, r.height);
}

Mat4 GlRenderer::Placed(const Mat4& clip) const {
    if (!TurnedNow()) return clip;
    // Rows x and y negated: diag(-1, -1, 1, 1) times the matrix.
    Mat4 turned = clip;
    for (int c = 0; c < 4; ++c) {
        turned[c][0] = -clip[c][0];
        turned[c][1] = -clip[c][1];
    }
    return turned;
}

void GlRenderer::DrawCamera(const View& v, bool depthIsClear, Pass pass) {
    const Camera& cam = *v.camera;
    ++stats_.cameras;
    PlaceViewport(v.x, v.y, v.w, v.h);
    glEnable(GL_SCISSOR_TEST);
    GLbitfield clear = depthIsClear ? 0 : GL_DEPTH_BUFFER_BIT;
    // A skybox camera needs no colour clear: the backdrop fills what stays empty.
    if (cam.clear == CameraClear::SolidColor || (cam.clear == CameraClear::Skybox && !sky_)) {
        glClearColor(cam.background.r, cam.background.g, cam.background.b, 1);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (clear) glClear(clear);

    PrepareItemsForView(v);
    opaque_.clear();
    transparent_.clear();
    for (Item& it : items_) {
        // The ground's glow counts wherever the ground was drawn from.
        if (it.glows && glowMode == GlowMode::Bloom && pass != Pass::Ground) GrowGlowBounds(v, it);
        if ((pass == Pass::Ground && !it.ground) || (pass == Pass::AboveGround && it.ground) || it.outside) continue;
        (it.transparent ? transparent_ : opaque_).push_back(&it);
    }

    SetMeshUniforms(v, false);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    std::sort(opaque_.begin(), opaque_.end(), RunOrder);
    // The layer keeps the ground whatever is measured.
    if (pass == Pass::Ground || PassOn(FramePass::Opaque)) DrawItems(opaque_, v, false);
    passClock.Mark(FramePass::Opaque);

    if (cam.clear == CameraClear::Skybox && sky_ && pass != Pass::AboveGround) DrawSky(*sky_, v.view, v.projection);
    passClock.Mark(FramePass::Sky);

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_ONE, GL_ONE);
    // Particles fly above the ground: the layer keeps none.
    if (pass != Pass::Ground && PassOn(FramePass::Particles)) DrawParticles(v.view, v.viewProj, 1.4f);
    passClock.Mark(FramePass::Particles);
    size_t firstHalo = pass == Pass::AboveGround ? groundHalos_ : 0, endHalo = pass == Pass::Ground ? groundHalos_ : halos_.size();
    // The layer keeps the ground's halos whatever is measured.
    if (pass == Pass::Ground || PassOn(FramePass::Halos)) DrawHalos(v, firstHalo, endHalo - firstHalo);
    passClock.Mark(FramePass::Halos);
    if (glowMode == GlowMode::Bloom && pass != Pass::Ground && !particles_.billboards().empty()) {
        // Particles glow: their spread on screen joins the glowing area.
        Item probe{};
        probe.mesh = PrimitiveMesh::Cube;
        for (const ParticleBillboard& b : particles_.billboards()) {
            probe.model = glm::scale(glm::translate(Mat4(1), Vec3(b.centerSize)), Vec3(b.centerSize.w));
            GrowGlowBounds(v, probe);
        }
    }

    // Transparent meshes: far to near, blended, depth tested but not written.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    StableSortInPlace(transparent_.begin(), transparent_.end(), [](const Item* a, const Item* b) { return a->viewDepth > b->viewDepth; });
    // The mesh programs still hold this camera's uniforms from the opaque pass.
    if (pass == Pass::Ground || PassOn(FramePass::Transparent)) DrawItems(transparent_, v, false);
    passClock.Mark(FramePass::Transparent);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

// Depth along the camera's view, and the level of detail by the size on screen: a
// round body is drawn coarser when it spans fewer pixels (the finest level above
// 200 px across, the middle one above 50 px); a cylinder flattened into a disc whose
// side would be under a pixel tall is drawn as its caps.
void GlRenderer::PrepareItemsForView(const View& v) {
    float pixelsPerUnit = std::abs(v.projection[1][1]) * static_cast<float>(v.h) * 0.5f;
    bool perspective = std::abs(v.projection[2][3]) > 1e-6f;
    for (Item& it : items_) {
        it.viewDepth = (v.view * it.model[3]).z;
        it.detail = 0;
        it.capsOnly = false;
        Vec4 clip[8];
        it.outside = !BoundsInView(v, it, clip);
        if (it.outside || !HasDetailLevels(it.mesh)) continue;
        float tall = it.mesh == PrimitiveMesh::Sphere ? 1.0f : 2.0f;
        float extent = std::max({it.axisLengths.x, it.axisLengths.y * tall, it.axisLengths.z});
        // Reaching behind the camera: as near as can be, finest.
        float depth = perspective ? it.viewDepth - extent * 0.5f : 1.0f;
        if (depth <= 1e-3f) continue;
        float pixels = extent * pixelsPerUnit / depth;
        it.detail = pixels > 200 ? 0 : pixels > 50 ? 1 : 2;
        if (it.mesh == PrimitiveMesh::Cylinder && 2 * it.axisLengths.y * pixelsPerUnit / depth < 1) {
            // A disc shows its whole outline: one level finer, still cheaper than the full cylinder.
            it.capsOnly = true;
            it.detail = std::max(0, it.detail - 1);
        }
    }
}

bool GlRenderer::BoundsInView(const View& v, const Item& it, Vec4* clip) const {
    const auto& box = meshBounds_[static_cast<size_t>(it.mesh)];
    Mat4 toClip = v.viewProj * it.model;
    for (int k = 0; k < 8; ++k) clip[k] = toClip * Vec4(k & 1 ? box[1].x : box[0].x, k & 2 ? box[1].y : box[0].y, k & 4 ? box[1].z : box[0].z, 1.0f);
    // Wholly beyond one side of the view volume (its near and far planes too): the
    // box's corners span the body, and the volume is convex.
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            bool allOut = true;
            for (int k = 0; k < 8 && allOut; ++k) allOut = side * clip[k][axis] > clip[k].w;
            if (allOut) return false;
        }
    return true;
}

void GlRenderer::DrawItems(const std::vector<const Item*>& items, const View& v, bool glowPass) {
    if (items.empty()) return;

    batchVertices_.clear();
    batchIndices_.clear();
    batchRuns_.clear();
    for (const Item* it : items) {
        const MeshData& mesh = it->capsOnly ? cylinderCaps_[static_cast<size_t>(it->detail)]
                                            : meshes_[static_cast<size_t>(it->mesh)][static_cast<size_t>(it->detail)];
        if (mesh.indices.empty()) continue;
        Mat3 linear(it->model);
        Vec3 offset(it->model[3]);
        auto first = static_cast<uint32_t>(batchVertices_.size());
        for (const MeshVertex& mv : mesh.vertices) {
            Vec3 n = it->normalMatrix * mv.normal;
            float len = glm::length(n);
            batchVertices_.push_back({linear * mv.position + offset, len > 1e-12f ? n / len : n, it->baseColor, it->emission, it->params,
                                      mv.position});
        }
        // A mirroring transform turns the winding: its triangles are turned back, so
        // one front face serves the whole batch.
        size_t before = batchIndices_.size();
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            uint32_t a = first + mesh.indices[i], b = first + mesh.indices[i + 1], c = first + mesh.indices[i + 2];
            if (it->mirrored) std::swap(b, c);
            batchIndices_.insert(batchIndices_.end(), {a, b, c});
        }
        size_t added = batchIndices_.size() - before;
        // Transparent items keep their sorted order: a new run whenever the program changes.
        if (batchRuns_.empty() || batchRuns_.back().dissolving != it->dissolving)
            batchRuns_.push_back({before, 0, it->dissolving});
        batchRuns_.back().count += added;
        ++stats_.instances;
        stats_.triangles += static_cast<int>(added / 3);
    }
    if (batchRuns_.empty()) return;
    glBindVertexArray(batchVao_);
    StreamUpload(batchVertexBuffer_, batchVertexCapacity_, batchVertices_.data(), batchVertices_.size() * sizeof(BatchVertex));
    StreamUpload(batchIndexBuffer_, batchIndexCapacity_, batchIndices_.data(), batchIndices_.size() * sizeof(uint32_t),
                 GL_ELEMENT_ARRAY_BUFFER);
    glFrontFace(v.mirrored ? GL_CW : GL_CCW);
    for (const BatchRun& run : batchRuns_) {
        GLuint program = meshPrograms_[glowPass ? 1 : 0][run.dissolving ? 1 : 0];
        // A program that failed to build (logged) draws nothing.
        if (!program) continue;
        glUseProgram(program);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(run.first * sizeof(uint32_t)));
        ++stats_.meshDraws;
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
}

void GlRenderer::DrawParticles(const Mat4& view, const Mat4& viewProj, float brightness) {
    const auto& bb = particles_.billboards();
    if (bb.empty()) return;
    EnsureParticleProgram();
    if (!particleProgram_) return;
    glUseProgram(particleProgram_);
    Mat4 placed = Placed(viewProj);
    glUniformMatrix4fv(puViewProj_, 1, GL_FALSE, &placed[0][0]);
    Vec3 right(view[0][0], view[1][0], view[2][0]), up(view[0][1], view[1][1], view[2][1]);
    glUniform3fv(puRight_, 1, &right[0]);
    glUniform3fv(puUp_, 1, &up[0]);
    glUniform1f(puBrightness_, brightness);
    glDisable(GL_CULL_FACE);
    particleStream_.Draw();
    glEnable(GL_CULL_FACE);
    stats_.particles += static_cast<int>(bb.size());
}

}  // namespace td
