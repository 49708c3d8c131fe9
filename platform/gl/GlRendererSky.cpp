// The renderer's backdrops: the sky material baked into a panorama (when its colours
// or pattern change; the first frame draws the same function straight on the sphere)
// and drawn on a sphere around each camera at the far plane; or, while cameras hold
// still, kept as a screen-sized layer that is copied in.
#include "platform/gl/GlRenderer.h"

#include "platform/gl/GlShaders.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace td {

namespace {
Vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }

// What a sky material's backdrop is made of: three colour bands, an accent and a pattern.
struct SkyLook {
    Vec3 top, horizon, bottom, accent;
    int style;
};
SkyLook LookOf(const Material& sky) {
    Color horizon = sky.GetColor("_SkyHorizon");
    Vec3 accent = sky.HasColor("_SkyAccent") ? Rgb(sky.GetColor("_SkyAccent")) : Rgb(horizon) * 0.9f + Vec3(0.05f);
    return {Rgb(sky.GetColor("_SkyTop")), Rgb(horizon), Rgb(sky.GetColor("_SkyBottom")), accent, GlRenderer::SkyStyleOf(sky)};
}
}  // namespace

GlRenderer::SkyBake& GlRenderer::SkyFunction(std::array<SkyBake, 7>& set, int style, const char* name, const char* vertex) {
    SkyBake& b = set[static_cast<size_t>(style)];
    if (b.tried) return b;
    b.tried = true;
    std::string defines = std::string(shaders::kQuadLayout) + "#define STYLE " + std::to_string(style) + "\n";
    b.program = BuildProgram(name, defines, vertex, shaders::kSkyBakeFragment, *log_);
    b.top = glGetUniformLocation(b.program, "uTop");
    b.horizon = glGetUniformLocation(b.program, "uHorizon");
    b.bottom = glGetUniformLocation(b.program, "uBottom");
    b.accent = glGetUniformLocation(b.program, "uAccent");
    b.viewProj = glGetUniformLocation(b.program, "uViewProjNoTranslation");
    return b;
}

void GlRenderer::BuildSkySphere() {
    // Directions with their panorama coordinates; the seam column is doubled so
    // texture coordinates run 0..1 without wrapping back.
    constexpr int kSegments = 32, kRings = 16;
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    for (int r = 0; r <= kRings; ++r)
        for (int sgm = 0; sgm <= kSegments; ++sgm) {
            float u = static_cast<float>(sgm) / kSegments, v = static_cast<float>(r) / kRings;
            float az = (u * 2 - 1) * 3.14159265f, el = (v - 0.5f) * 3.14159265f;
            vertices.insert(vertices.end(), {std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az), u, v});
        }
    for (int r = 0; r < kRings; ++r)
        for (int sgm = 0; sgm < kSegments; ++sgm) {
            auto i0 = static_cast<uint16_t>(r * (kSegments + 1) + sgm), i1 = static_cast<uint16_t>(i0 + 1);
            auto i2 = static_cast<uint16_t>(i0 + kSegments + 1), i3 = static_cast<uint16_t>(i2 + 1);
            indices.insert(indices.end(), {i0, i1, i3, i0, i3, i2});
        }
    glGenVertexArrays(1, &skyVao_);
    glBindVertexArray(skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    FloatAttribute(0, 3, 5 * sizeof(float), 0);
    FloatAttribute(1, 2, 5 * sizeof(float), 3 * sizeof(float));
    glGenBuffers(1, &skyIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
    skyIndexCount_ = static_cast<GLsizei>(indices.size());
    glBindVertexArray(0);
}

void GlRenderer::BakeSky(const Material& sky) {
    SkyLook look = LookOf(sky);
    const Vec3 &top = look.top, &horizon = look.horizon, &bottom = look.bottom, &accent = look.accent;
    std::array<float, 13> key{top.r, top.g, top.b, horizon.r, horizon.g, horizon.b, bottom.r, bottom.g, bottom.b,
                              accent.r, accent.g, accent.b, static_cast<float>(look.style)};
    if (skyBaked_ && key == skyKey_) return;
    skyKey_ = key;
    // The first frame draws the backdrop without the panorama (see DrawSky).
    if (framesRendered_ == 0) return;
    skyBaked_ = true;
    // Filtered (nearest reads are cheaper on a software rasteriser but turn stars
    // into blocks); a texel spans about five pixels of a 1280 x 720 view.
    constexpr int kWidth = 1024, kHeight = 512;
    if (!skyTexture_) {
        skyTexture_ = MakeTexture(GL_RGBA8, kWidth, kHeight);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glGenFramebuffers(1, &skyBakeFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, skyBakeFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, skyTexture_, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, skyBakeFbo_);
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    SkyBake& bake = SkyFunction(skyBakes_, look.style, "sky bake", shaders::kFullscreenVertex);
    // Without its program (the failure is logged) the panorama keeps what it held.
    if (!bake.program) {
        glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
        return;
    }
    glUseProgram(bake.program);
    glUniform3fv(bake.top, 1, &top[0]);
    glUniform3fv(bake.horizon, 1, &horizon[0]);
    glUniform3fv(bake.bottom, 1, &bottom[0]);
    glUniform3fv(bake.accent, 1, &accent[0]);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
    // The first frame's way of drawing the backdrop is not needed again.
    for (SkyBake& d : skyDirect_)
        if (d.program) {
            glDeleteProgram(d.program);
            d.program = 0;
        }
}

void GlRenderer::DestroySkyLayer() {
    skyLayer_.Destroy();
    skyLayerKey_.clear();
}

// Most frames the cameras, the backdrop and the ground hold still, and their pixels
// are the same as in the last frame: drawing them again is most of a software
// rasteriser's frame. The sky cameras' backdrops, with the ground drawn over them,
// are kept in a screen-sized layer instead, copied into the frame before any camera
// draws. The layer is redrawn when what it shows changes (the sky, its turn, a
// camera, the screen size, the ground or its light) and then holds still for a
// frame: while it keeps changing, the cameras draw everything themselves, which
// costs less than drawing it twice. A camera's backdrop then sits under everything
// it draws, which is the same picture as the backdrop drawn last only where nothing
// else lies: so the layer is used only when no sky camera's viewport overlaps
// another camera's.
bool GlRenderer::PrepareSkyLayer(int w, int h) {
    if (!sky_) return false;
    bool ground = std::any_of(items_.begin(), items_.end(), [](const Item& it) { return it.ground; });
    skyLayerKeyNext_.clear();
    skyLayerKeyNext_.insert(skyLayerKeyNext_.end(), skyKey_.begin(), skyKey_.end());
    skyLayerKeyNext_.insert(skyLayerKeyNext_.end(), {static_cast<float>(w), static_cast<float>(h), sky_->GetFloat("_Rotation")});
    bool any = false;
    for (size_t i = 0; i < views_.size(); ++i) {
        const View& v = views_[i];
        if (v.camera->clear != CameraClear::Skybox) continue;
        for (size_t j = 0; j < views_.size(); ++j)
            if (j != i && views_[j].Overlaps(v)) return false;
        any = true;
        skyLayerKeyNext_.insert(skyLayerKeyNext_.end(), {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.w),
                                                          static_cast<float>(v.h)});
        // The backdrop turns with the camera; the ground also moves with it.
        Mat4 turn = v.projection * Mat4(Mat3(v.view));
        skyLayerKeyNext_.insert(skyLayerKeyNext_.end(), &turn[0][0], &turn[0][0] + 16);
        if (ground) skyLayerKeyNext_.insert(skyLayerKeyNext_.end(), &v.viewProj[0][0], &v.viewProj[0][0] + 16);
    }
    if (!any) return false;
    if (ground) AppendGroundKey();
    // Whether what the layer would show is what the last frame showed.
    bool still = skyLayerKeyNext_ == skyLayerKeyLast_;
    skyLayerKeyLast_ = skyLayerKeyNext_;
    // The first copy builds its shader (milliseconds on a software rasteriser): the
    // first frame, which the player waits for, draws the backdrop itself.
    if (framesRendered_ == 0 || skyLayerFailed_) return false;

    if (skyLayerKeyNext_ != skyLayerKey_) {
        if (!still) return false;
        if ((skyLayer_.width != w || skyLayer_.height != h) && !MakeSkyLayer(w, h)) return false;
        skyLayerKey_.swap(skyLayerKeyNext_);
        glBindFramebuffer(GL_FRAMEBUFFER, skyLayer_.fbo);
        // The ground needs depth while it is drawn, not after: the layer keeps only colour.
        GLuint depth = 0;
        if (ground) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        for (const View& v : views_) {
            if (v.camera->clear != CameraClear::Skybox) continue;
            if (ground) {
                DrawCamera(v, false, Pass::Ground);
                continue;
            }
            glDisable(GL_DEPTH_TEST);
            glEnable(GL_SCISSOR_TEST);
            glViewport(v.x, v.y, v.w, v.h);
            glScissor(v.x, v.y, v.w, v.h);
            DrawSky(*sky_, v.view, v.projection);
        }
        glDisable(GL_SCISSOR_TEST);
        if (depth) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            glDeleteRenderbuffers(1, &depth);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
        ++stats_.skyLayerDraws;
    }

    for (View& v : views_) v.skyFromLayer = v.camera->clear == CameraClear::Skybox;
    return true;
}

void GlRenderer::AppendGroundKey() {
    // Everything the ground's pixels are made from: its bodies and their looks, the
    // lights, and how glow is drawn.
    std::vector<float>& key = skyLayerKeyNext_;
    for (const Item& it : items_) {
        if (!it.ground) continue;
        key.insert(key.end(), {static_cast<float>(it.mesh), it.transparent ? 1.0f : 0.0f});
        key.insert(key.end(), &it.model[0][0], &it.model[0][0] + 16);
        for (const Vec4* v : {&it.baseColor, &it.emission, &it.params}) key.insert(key.end(), &(*v)[0], &(*v)[0] + 4);
    }
    key.insert(key.end(), {ambient_.x, ambient_.y, ambient_.z, static_cast<float>(lightCount_), static_cast<float>(glowMode)});
    key.insert(key.end(), &lightVector_[0][0], &lightVector_[0][0] + 16);
    key.insert(key.end(), &lightColor_[0][0], &lightColor_[0][0] + 16);
}

bool GlRenderer::MakeSkyLayer(int w, int h) {
    DestroySkyLayer();
    // The program that copies it back is built with the first layer: the first
    // frame, which the player waits for, has no layer yet.
    if (!restoreProgram_) {
        restoreProgram_ = BuildProgram("restore", shaders::kQuadLayout, shaders::kRestoreVertex, shaders::kLayerFragment, *log_);
        ruScreen_ = glGetUniformLocation(restoreProgram_, "uScreen");
        ruLayer_ = glGetUniformLocation(restoreProgram_, "uFrame");
        ruTurned_ = glGetUniformLocation(restoreProgram_, "uTurned");
    }
    if (!restoreProgram_) {
        log_->Error("The sky layer cannot be copied into the frame; the backdrop is drawn every frame.");
        skyLayerFailed_ = true;
        return false;
    }
    if (skyLayer_.Make(w, h, false)) return true;
    // Logged once: the cameras draw everything themselves from now on.
    log_->Error("The sky layer target is incomplete; the backdrop is drawn every frame.");
    skyLayerFailed_ = true;
    return false;
}

void GlRenderer::CopySkyLayer() {
    // Pixel for pixel, view by view, into the frame: with the program that puts boxes
    // back (the driver's own blit would build shaders of its own, time and memory).
    skyViewBoxes_.clear();
    for (const View& v : views_)
        if (v.skyFromLayer) skyViewBoxes_.push_back({v.x, v.y, v.x + v.w, v.y + v.h});
    RestoreSkyLayer(skyViewBoxes_);
}

void GlRenderer::RestoreSkyLayer(const std::vector<FrameDamage::Box>& boxes) {
    if (boxes.empty()) return;
    restoreBoxes_.clear();
    for (const FrameDamage::Box& b : boxes) {
        restoreBoxes_.emplace_back(static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1), static_cast<float>(b.y1));
        stats_.layerPixelsCopied += b.Area();
    }
    restoreStream_.Upload(restoreBoxes_.data(), restoreBoxes_.size());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(restoreProgram_);
    glUniform2f(ruScreen_, static_cast<float>(targetW_), static_cast<float>(targetH_));
    glUniform1i(ruLayer_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, skyLayer_.color);
    // Once into each half of the window it is placed in (boxes in the other half
    // land out of sight).
    for (half_ = 0; half_ < HalvesNow(); ++half_) {
        PixelRect screen = Placed(0, 0, targetW_, targetH_);
        glViewport(screen.x, screen.y, screen.width, screen.height);
        glUniform1f(ruTurned_, TurnedNow() ? 1.0f : 0.0f);
        restoreStream_.Draw();
    }
    half_ = 0;
    glEnable(GL_CULL_FACE);
}

void GlRenderer::NoteDrawnPoints(const View& v, const Vec3* points, int count) {
    Vec4 clip[8];
    for (int k = 0; k < count && k < 8; ++k) clip[k] = v.viewProj * Vec4(points[k], 1.0f);
    NoteDrawnClip(v, clip, std::min(count, 8));
}

void GlRenderer::NoteDrawnHalo(const View& v, size_t index) {
    // The quad kHaloVertex makes: along the segment (or across the view for a
    // disc), its radius beyond both ends and to either side.
    const Halo& h = halos_[index];
    float r = h.startRadius.w;
    if (h.end.w > 0.5f) {
        // Lying in the plane whose normal its end holds.
        Vec3 n = glm::normalize(Vec3(h.end));
        Vec3 u = glm::normalize(glm::cross(n, std::abs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0))), w = glm::cross(n, u);
        Vec3 c(h.startRadius), du = u * r, dw = w * r;
        const Vec3 corners[4] = {c - du - dw, c + du - dw, c - du + dw, c + du + dw};
        NoteDrawnPoints(v, corners, 4);
        return;
    }
    Vec3 a(h.startRadius), b(h.end), center = (a + b) * 0.5f, axis = b - a;
    float len = glm::length(axis);
    Vec3 eye = v.camera->transform().position();
    Vec3 cameraUp(v.view[0][1], v.view[1][1], v.view[2][1]);
    Vec3 toEye = glm::normalize(eye - center);
    Vec3 along = len > 1e-4f ? axis / len : glm::normalize(glm::cross(cameraUp, toEye));
    Vec3 across = glm::cross(along, toEye);
    float acrossLen = glm::length(across);
    across = acrossLen > 1e-4f ? across / acrossLen : cameraUp;
    Vec3 dx = along * (len * 0.5f + r), dy = across * r;
    const Vec3 corners[4] = {center - dx - dy, center + dx - dy, center - dx + dy, center + dx + dy};
    NoteDrawnPoints(v, corners, 4);
}

void GlRenderer::NoteDrawnClip(const View& v, const Vec4* clip, int count) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int k = 0; k < count; ++k) {
        const Vec4& c = clip[k];
        // A corner at or behind the eye: the body may cover any part of the view.
        if (!(c.w > 1e-5f)) {
            NoteDrawnView(v);
            return;
        }
        float px = static_cast<float>(v.x) + (c.x / c.w * 0.5f + 0.5f) * static_cast<float>(v.w);
        float py = static_cast<float>(v.y) + (c.y / c.w * 0.5f + 0.5f) * static_cast<float>(v.h);
        x0 = std::min(x0, px);
        y0 = std::min(y0, py);
        x1 = std::max(x1, px);
        y1 = std::max(y1, py);
    }
    // Only what falls inside the view is drawn.
    x0 = std::max(x0, static_cast<float>(v.x));
    y0 = std::max(y0, static_cast<float>(v.y));
    x1 = std::min(x1, static_cast<float>(v.x + v.w));
    y1 = std::min(y1, static_cast<float>(v.y + v.h));
    if (x0 < x1 && y0 < y1) drawn_.Add(x0, y0, x1, y1);
}

// A pixel in a colour no picture of the game has, written into the window's corner
// after the frame and read back before the next one: found again, the window keeps
// its pixels between frames (a single back buffer that a swap copies out); not
// found, the next frame's back buffer is another one (or undefined), and the layer
// is copied whole every frame.
namespace {
constexpr unsigned char kMarker[3] = {7, 251, 131};
}  // namespace

void GlRenderer::WriteKeepMarker() {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glClearColor(kMarker[0] / 255.0f, kMarker[1] / 255.0f, kMarker[2] / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    drawn_.Add(0, 0, 1, 1);
    markerPending_ = true;
    lastProbeFrame_ = framesRendered_;
}

void GlRenderer::ReadKeepMarker() {
    markerPending_ = false;
    unsigned char px[4] = {0, 0, 0, 0};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    bool found = px[0] == kMarker[0] && px[1] == kMarker[1] && px[2] == kMarker[2];
    if ((windowKeeps_ == Kept::Unknown || found != (windowKeeps_ == Kept::Yes)) && log_)
        log_->Info(found ? "The window keeps its pixels between frames: the backdrop is put back only where it was drawn over."
                         : "The window does not keep its pixels between frames: the backdrop is copied whole every frame.");
    windowKeeps_ = found ? Kept::Yes : Kept::No;
}

void GlRenderer::DrawSky(const Material& sky, const Mat4& view, const Mat4& projection) {
    // Direction only (the backdrop is infinitely far away), turned by "_Rotation":
    // the sky shows at world direction W what the panorama holds at R(W).
    float a = glm::radians(sky.GetFloat("_Rotation")), c = std::cos(a), s = std::sin(a);
    Mat3 turn(Vec3(c, 0, -s), Vec3(0, 1, 0), Vec3(s, 0, c));
    Mat4 viewProj = Placed(projection * Mat4(Mat3(view)) * Mat4(glm::transpose(turn)));
    // Until the panorama is baked (the first frame, which the player waits for), the
    // sphere runs the bake's own function at each pixel: the same picture, unfiltered,
    // without the panorama's bake and the program that reads it, each a shader a
    // software rasteriser builds for milliseconds. Both come with the next frame.
    if (!skyBaked_) {
        SkyLook look = LookOf(sky);
        const SkyBake& direct = SkyFunction(skyDirect_, look.style, "sky direct", shaders::kSkyVertex);
        if (!direct.program) return;
        glUseProgram(direct.program);
        glUniformMatrix4fv(direct.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform3fv(direct.top, 1, &look.top[0]);
        glUniform3fv(direct.horizon, 1, &look.horizon[0]);
        glUniform3fv(direct.bottom, 1, &look.bottom[0]);
        glUniform3fv(direct.accent, 1, &look.accent[0]);
    } else {
        EnsureSkyProgram();
        if (!skyProgram_) return;
        glUseProgram(skyProgram_);
        glUniformMatrix4fv(skyViewProj_, 1, GL_FALSE, &viewProj[0][0]);
        glUniform1i(skySampler_, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, skyTexture_);
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao_);
    glDrawElements(GL_TRIANGLES, skyIndexCount_, GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

}  // namespace td
