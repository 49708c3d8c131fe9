// The renderer's glow: halos around glowing bodies (software rasterisers), or bloom
// (a quarter-size emission pass, blurred and added over the glowing area).
#include "platform/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>

namespace td {

void GlRenderer::GrowGlowBounds(const View& v, const Item& item) {
    // The primitive's bounds (capsules and cylinders are two units tall) on screen.
    Vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        Vec4 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 0.5f : -0.5f, 1);
        Vec4 clip = v.viewProj * (item.model * corner);
        if (clip.w <= 1e-4f) {
            // Partly behind the camera: count the whole viewport.
            lo = Vec2(-1);
            hi = Vec2(1);
            break;
        }
        Vec2 ndc = Vec2(clip) / clip.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    lo = glm::clamp(lo, Vec2(-1), Vec2(1));
    hi = glm::clamp(hi, Vec2(-1), Vec2(1));
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    Vec2 origin(static_cast<float>(v.x), static_cast<float>(v.y)), size(static_cast<float>(v.w), static_cast<float>(v.h));
    Vec2 p0 = origin + (lo * 0.5f + 0.5f) * size, p1 = origin + (hi * 0.5f + 0.5f) * size;
    glowBounds_ = Vec4(std::min(glowBounds_.x, p0.x), std::min(glowBounds_.y, p0.y), std::max(glowBounds_.z, p1.x),
                       std::max(glowBounds_.w, p1.y));
}

void GlRenderer::DrawGlow(int w, int h) {
    stats_.glowDrawn = true;
    // The glow targets are screen-sized pictures of their own; only the add is placed.
    bool placing = placing_;
    placing_ = false;
    int qw = std::max(1, w / 4), qh = std::max(1, h / 4);
    glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[0]);
    glViewport(0, 0, qw, qh);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (size_t i = 0; i < views_.size(); ++i) {
        const View& v = views_[i];
        int x0 = v.x / 4, y0 = v.y / 4, x1 = std::max(x0 + 1, (v.x + v.w) / 4), y1 = std::max(y0 + 1, (v.y + v.h) / 4);
        glViewport(x0, y0, x1 - x0, y1 - y0);
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glEnable(GL_SCISSOR_TEST);
        if (i > 0) glClear(GL_DEPTH_BUFFER_BIT);
        // Every opaque body, so that bodies in front hide the glow behind them.
        PrepareItemsForView(v);
        opaque_.clear();
        transparent_.clear();
        for (const Item& it : items_)
            if (!it.outside) (it.transparent ? transparent_ : opaque_).push_back(&it);
        std::sort(opaque_.begin(), opaque_.end(), RunOrder);
        SetMeshUniforms(v, true);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        DrawItems(opaque_, v, true);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthMask(GL_FALSE);
        std::erase_if(transparent_, [](const Item* it) { return !it->glows; });
        DrawItems(transparent_, v, true);
        DrawParticles(v.view, v.viewProj, 1.0f);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glViewport(0, 0, qw, qh);
    glUseProgram(blurProgram_);
    glUniform1i(blSource_, 0);
    glActiveTexture(GL_TEXTURE0);
    for (int pass = 0; pass < 2; ++pass) {
        glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[1 - pass]);
        glBindTexture(GL_TEXTURE_2D, glowTex_[pass]);
        if (pass == 0) glUniform2f(blStep_, 1.0f / static_cast<float>(qw), 0);
        else glUniform2f(blStep_, 0, 1.0f / static_cast<float>(qh));
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // Added onto the picture over the glowing area only (plus the blur's reach).
    glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
    placing_ = placing;
    constexpr float kReach = 28;
    int x0 = std::max(0, static_cast<int>(glowBounds_.x - kReach)), y0 = std::max(0, static_cast<int>(glowBounds_.y - kReach));
    int x1 = std::min(w, static_cast<int>(glowBounds_.z + kReach) + 1), y1 = std::min(h, static_cast<int>(glowBounds_.w + kReach) + 1);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(compositeProgram_);
    glBindTexture(GL_TEXTURE_2D, glowTex_[0]);
    glUniform1i(coGlow_, 0);
    glUniform1f(coStrength_, glowStrength);
    for (half_ = 0; half_ < HalvesNow(); ++half_) {
        PixelRect screen = Placed(0, 0, w, h), glowing = Placed(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        glViewport(screen.x, screen.y, screen.width, screen.height);
        glScissor(glowing.x, glowing.y, glowing.width, glowing.height);
        glUniform1f(coTurned_, TurnedNow() ? 1.0f : 0.0f);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    half_ = 0;
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void GlRenderer::CollectHalos() {
    halos_.clear();
    groundHalos_ = 0;
    if (glowMode != GlowMode::Halo) return;
    // The ground's halos first: the sky layer draws them, the cameras the rest.
    for (const Item& it : items_)
        if (it.ground) AddHalo(it);
    groundHalos_ = halos_.size();
    for (const Item& it : items_)
        if (!it.ground) AddHalo(it);
}

void GlRenderer::AddHalo(const Item& it) {
    constexpr float kReach = 0.16f;  // world units the glow spreads beyond a body
    if (!it.glows || !it.material) return;
    // A dissolving body glows as much as is left of it.
    float left = 1 - it.params.x;
    Color e(it.emission.r * left, it.emission.g * left, it.emission.b * left, 1);
    if (e.r + e.g + e.b <= 0.01f) return;
    // Half extents along the body's own axes (capsules and cylinders are two units tall).
    float tall = (it.mesh == PrimitiveMesh::Capsule || it.mesh == PrimitiveMesh::Cylinder) ? 1.0f : 0.5f;
    Vec3 halves(0.5f, tall, 0.5f);
    // Flat primitives have no extent along their normal.
    if (it.mesh == PrimitiveMesh::Plane) halves.y = 0;
    if (it.mesh == PrimitiveMesh::Quad) halves.z = 0;
    Vec3 lengths = it.axisLengths * halves;
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int a, int b) { return lengths[a] > lengths[b]; });
    float major = lengths[order[0]], middle = lengths[order[1]];
    // Wide flat panels would glow as a sheet over everything: they keep their colour only.
    if (middle > 0.6f) return;
    // The glow reaches no further than twice the body's size: a body shrunk to
    // nothing (a lowered shield is a thousandth of its size) glows nothing.
    float reach = std::min(kReach, 2 * major);
    Vec3 center(it.model[3]);
    Vec4 color(e.r * 0.55f, e.g * 0.55f, e.b * 0.55f, 1);
    float minor = lengths[order[2]];
    if (major <= middle * 1.8f && minor < middle * 0.25f) {
        // A flat disc (a ring on the floor): its glow lies in its plane, a pool
        // around it that the camera sees as flat as the disc itself.
        Vec3 normal = Vec3(it.model[order[2]]);
        if (glm::length(normal) > 1e-6f) {
            halos_.push_back({Vec4(center, major * 1.7f + reach), Vec4(glm::normalize(normal), 1), color});
            return;
        }
    }
    if (major > middle * 1.8f) {
        // A bar or a line: a tube along its long axis.
        Vec3 half = Vec3(it.model[order[0]]) * halves[order[0]];
        float r = middle + reach;
        halos_.push_back({Vec4(center - half, r), Vec4(center + half, 0), color});
    } else {
        halos_.push_back({Vec4(center, major * 1.7f + reach), Vec4(center, 0), color});
    }
}

void GlRenderer::DrawHalos(const View& v, size_t first, size_t count) {
    if (first >= halos_.size() || count == 0) return;
    glUseProgram(haloProgram_);
    Mat4 viewProj = Placed(v.viewProj);
    glUniformMatrix4fv(huViewProj_, 1, GL_FALSE, &viewProj[0][0]);
    Vec3 eye = v.camera->transform().position();
    // The camera's up in the world, so discs face the camera whichever way it is turned.
    Vec3 up(v.view[0][1], v.view[1][1], v.view[2][1]);
    glUniform3fv(huCameraPosition_, 1, &eye[0]);
    glUniform3fv(huCameraUp_, 1, &up[0]);
    glDisable(GL_CULL_FACE);
    haloStream_.Draw(first, count);
    glEnable(GL_CULL_FACE);
}

}  // namespace td
