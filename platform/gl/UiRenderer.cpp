// Drawing the UI: canvases, images as distance-field shapes, laid-out labels,
// scroll-view clipping, button tints, overlay helpers.
#include "platform/gl/UiRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/gl/GlShaders.h"
#include "platform/gl/ParticleField.h"
#include "platform/render/Render.h"
#include "platform/gl/GlUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace td {

namespace {
Vec4 ToVec4(Color c) { return {c.r, c.g, c.b, c.a}; }

// Tints of a button's own image by state, so hover and press read at a glance.
Color ButtonTint(const Button& b, Color c) {
    if (!b.interactable || b.state() == ButtonState::Disabled) return Color(c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a * 0.5f);
    switch (b.state()) {
        case ButtonState::Highlighted: return Lerp(c, Color(1, 1, 1, c.a), 0.25f);
        case ButtonState::Pressed: return Color(c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a);
        default: return c;
    }
}

Rect ScreenBounds(const RectTransform& rt, int w, int h) {
    auto corners = rt.ScreenCorners(w, h);
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& p : corners) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The half size of a shape that cuts nothing from its quad (text, plain rectangles).
constexpr float kUncut = 1e6f;

// A quad's kind: 0 shape, 1 text, 2 large plain rectangle, kPatternKind + n the
// repeating pattern n (as kUiFragment numbers them).
constexpr float kPatternKind = 3;
int PatternIndex(const std::string& name) {
    static constexpr const char* kPatterns[] = {"diamonds", "dots", "stripes", "checker"};
    for (int i = 0; i < 4; ++i)
        if (name == kPatterns[i]) return i;
    return -1;
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

bool UiRenderer::Init(LogBook& log, TextSystem& text) {
    log_ = &log;
    text_ = &text;
    if (!BuildUiProgram(0)) return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    FloatAttribute(0, 2, sizeof(Vertex), offsetof(Vertex, position));
    FloatAttribute(1, 2, sizeof(Vertex), offsetof(Vertex, local));
    FloatAttribute(2, 4, sizeof(Vertex), offsetof(Vertex, color));
    FloatAttribute(3, 4, sizeof(Vertex), offsetof(Vertex, shape));
    FloatAttribute(4, 2, sizeof(Vertex), offsetof(Vertex, kind));
    glBindVertexArray(0);
    // The atlas sampler's texture until a glyph atlas is bound: shapes read none, but
    // the sampler must never be left holding a texture the frame is drawn into.
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    unsigned char white = 255;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
    vertices_.reserve(4096);
    runs_.reserve(64);
    quads_.reserve(1024);
    lastQuads_.reserve(1024);
    lastMatched_.reserve(1024);
    kept_.reserve(1024);
    clipBoxes_.reserve(64);
    clipScratch_.reserve(64);
    clipRuns_.reserve(256);
    clipVertices_.reserve(4096);
    return true;
}

bool UiRenderer::BuildUiProgram(int k) {
    if (programTried_[k]) return programs_[k] != 0;
    programTried_[k] = true;
    const char* names[kPrograms] = {"ui", "ui flat"};
    const char* defines[kPrograms] = {"", "#define FLAT\n"};
    programs_[k] = BuildProgram(names[k], shaders::kQuadLayout + std::string(defines[k]), shaders::kUiVertex, shaders::kUiFragment, *log_);
    uScreen_[k] = glGetUniformLocation(programs_[k], "uScreen");
    uAtlas_[k] = glGetUniformLocation(programs_[k], "uAtlas");
    uTurned_[k] = glGetUniformLocation(programs_[k], "uTurned");
    return programs_[k] != 0;
}

void UiRenderer::WarmUp() {
    for (int k = 0; k < kPrograms; ++k) BuildUiProgram(k);
}

void UiRenderer::Shutdown() {
    for (GLuint& p : programs_)
        if (p) { glDeleteProgram(p); p = 0; }
    for (bool& tried : programTried_) tried = false;
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    vbo_ = vao_ = whiteTexture_ = 0;
    caches_.clear();
}

void UiRenderer::Begin(int w, int h) {
    screenWidth_ = std::max(1, w);
    screenHeight_ = std::max(1, h);
    drawCalls_ = 0;
    vertices_.clear();
    runs_.clear();
    quads_.clear();
    keepDecided_ = false;
    runStart_ = 0;
    currentProgram_ = 0;
    currentAtlas_ = whiteTexture_;
    scissorOn_ = false;
}

void UiRenderer::End(const Seating* seated) {
    Flush();
    bool world = keepDecided_;
    if (keepDecided_) ClipToRestored();
    keepDecided_ = false;
    // The world's canvases answer for their own quads from frame to frame (see
    // KeepUnchanged); anything else drawn (the overlays) is put back next frame.
    if (damage && !world)
        for (const QuadInfo& q : quads_) {
            if (!(q.box.x0 < q.box.x1)) continue;
            auto x0 = static_cast<float>(q.box.x0), y0 = static_cast<float>(q.box.y0), x1 = static_cast<float>(q.box.x1),
                 y1 = static_cast<float>(q.box.y1);
            if (!windowSeating) {
                damage->Add(x0, y0, x1, y1);
                continue;
            }
            float box[4];
            for (int half = 0; half < windowSeating->Halves(); ++half)
                if (windowSeating->ScreenBoxIn(half, x0, y0, x1, y1, box)) damage->Add(box[0], box[1], box[2], box[3]);
        }
    if (runs_.empty()) return;
    // One upload for the whole pass, then a draw per run (per half when seated).
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    StreamUpload(vbo_, vboCapacity_, vertices_.data(), vertices_.size() * sizeof(Vertex));
    glActiveTexture(GL_TEXTURE0);
    // The flat fill's program comes with WarmUp, or here with the first frame that has one.
    if (!programTried_[1])
        for (const Run& run : runs_) BuildUiProgram(run.program);
    int halves = seated ? seated->Halves() : 1;
    for (int half = 0; half < halves; ++half) {
        auto placed = [&](PixelRect r) { return seated ? seated->WindowRectOf(half, r) : r; };
        PixelRect screen = placed({0, 0, screenWidth_, screenHeight_});
        glViewport(screen.x, screen.y, screen.width, screen.height);
        for (int k = 0; k < kPrograms; ++k) {
            if (!programs_[k]) continue;
            glUseProgram(programs_[k]);
            glUniform2f(uScreen_[k], static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
            glUniform1i(uAtlas_[k], 0);
            glUniform1f(uTurned_[k], seated && seated->Turned(half) ? 1.0f : 0.0f);
        }
        int program = -1;
        GLuint atlas = 0;
        bool scissor = false;
        for (const Run& run : runs_) {
            // A program that failed to build (logged) draws nothing.
            if (!programs_[run.program]) continue;
            if (run.program != program) glUseProgram(programs_[program = run.program]);
            if (run.atlas != atlas) glBindTexture(GL_TEXTURE_2D, atlas = run.atlas);
            if (run.scissorOn != scissor) {
                scissor = run.scissorOn;
                if (scissor) glEnable(GL_SCISSOR_TEST);
                else glDisable(GL_SCISSOR_TEST);
            }
            if (scissor) {
                const Rect& r = run.scissor;
                PixelRect clip = placed({static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                                         static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))});
                glScissor(clip.x, clip.y, clip.width, clip.height);
            }
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
            ++drawCalls_;
        }
        glDisable(GL_SCISSOR_TEST);
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void UiRenderer::Flush() {
    // Closes the run of quads drawn with the current program, atlas and clip.
    if (vertices_.size() == runStart_) return;
    runs_.push_back({runStart_, vertices_.size() - runStart_, currentProgram_, currentAtlas_, scissorOn_, scissor_});
    runStart_ = vertices_.size();
}

void UiRenderer::UseAtlas(GLuint texture) {
    if (texture == currentAtlas_) return;
    Flush();
    currentAtlas_ = texture;
}

void UiRenderer::SetScissor(bool on, const Rect& r) {
    if (on == scissorOn_ && (!on || r == scissor_)) return;
    Flush();
    scissorOn_ = on;
    scissor_ = r;
}

void UiRenderer::PushQuad(const Vec2 given[4], const Vec2 locals[4], Vec4 color, Vec4 shape, Vec2 kind) {
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    // Half a turn is a point reflection: no mirror image, and the quad's winding is kept.
    Vec2 turned[4];
    const Vec2* corners = given;
    if (turned_) {
        for (int i = 0; i < 4; ++i) turned[i] = turnCentre_ * 2.0f - given[i];
        corners = turned;
    }
    // A quad wholly beside the screen (a card parked off it) is not sent at all.
    Vec2 lo = glm::min(glm::min(corners[0], corners[1]), glm::min(corners[2], corners[3]));
    Vec2 hi = glm::max(glm::max(corners[0], corners[1]), glm::max(corners[2], corners[3]));
    if (hi.x < 0 || hi.y < 0 || lo.x > static_cast<float>(screenWidth_) || lo.y > static_cast<float>(screenHeight_)) return;
    // Nothing to blend in: a quad gone fully transparent (a faded card) leaves every pixel as it was.
    if (color.a <= 0) return;
    int program = kind.x > 1.5f && kind.x < kPatternKind - 0.5f ? 1 : 0;
    if (program != currentProgram_) {
        Flush();
        currentProgram_ = program;
    }
    size_t first = vertices_.size();
    for (int i : kOrder) vertices_.push_back({corners[i], locals[i], color, shape, kind});
    if (scissorOn_) {
        lo = glm::max(lo, Vec2(scissor_.x, scissor_.y));
        hi = glm::min(hi, Vec2(scissor_.x + scissor_.width, scissor_.y + scissor_.height));
    }
    quads_.push_back({QuadHash(&vertices_[first], program, currentAtlas_, scissorOn_, scissor_), BoxOf(lo, hi)});
}

void UiRenderer::FillRect(Rect r, Color color, float cornerRadius) {
    Vec2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    Vec2 half(r.width * 0.5f, r.height * 0.5f);
    Vec2 locals[4] = {-half, {half.x, -half.y}, half, {-half.x, half.y}};
    PushQuad(corners, locals, ToVec4(color), Vec4(half, cornerRadius, 0), Vec2(0, 1));
}

void UiRenderer::DrawString(std::string_view s, Vec2 origin, float pixelSize, Color color, OverlayAlign align) {
    FontFace* face = text_ ? text_->Face(static_cast<int>(std::lround(pixelSize)), false) : nullptr;
    if (!face) return;
    UseAtlas(text_->AtlasOf(*face));
    float width = text_->Measure(s, static_cast<float>(face->pixelSize), false);
    float x = align == OverlayAlign::Left ? origin.x : align == OverlayAlign::Center ? origin.x - width * 0.5f : origin.x - width;
    float top = origin.y + static_cast<float>(face->lineHeight);
    uint32_t prev = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = NextCodePoint(s, i);
        x += static_cast<float>(text_->Kerning(*face, prev, cp));
        const Glyph& g = text_->GlyphOf(*face, cp);
        if (g.present) {
            float gw = static_cast<float>(g.width), gh = static_cast<float>(g.height);
            Vec2 corners[4] = {{x, top - gh}, {x + gw, top - gh}, {x + gw, top}, {x, top}};
            Vec2 uvs[4] = {{g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0}};
            PushQuad(corners, uvs, ToVec4(color), Vec4(kUncut, kUncut, 0, 0), Vec2(1, 0));
        }
        x += static_cast<float>(g.advance);
        prev = cp;
    }
}

void UiRenderer::Gather(World& world, int w, int h, const std::vector<ParticleBillboard>* screenParticles) {
    Begin(w, h);
    for (auto& c : caches_) c.used = false;
    world.ui().CanvasesInOrder(canvases_);
    for (Canvas* canvas : canvases_) {
        order_.clear();
        UiSystem::CollectDrawOrder(*canvas, order_, orderStack_);
        for (GameObject* go : order_) {
            auto* image = go->GetComponent<Image>();
            auto* label = go->GetComponent<Text>();
            bool drawImage = image && image->isActiveAndEnabled();
            bool drawLabel = label && label->isActiveAndEnabled() && !label->text.empty();
            if (!drawImage && !drawLabel) continue;
            auto* rt = go->GetComponent<RectTransform>();
            if (!rt) continue;
            RectTransform::Layout layout = rt->ComputeLayout(w, h);
            if (!layout.valid) continue;
            float alpha = UiSystem::EffectiveAlpha(*go);
            if (alpha <= 0.001f) continue;
            // Scroll views clip what lies inside them (nested ones intersect).
            bool clip = false;
            Rect clipRect{0, 0, static_cast<float>(w), static_cast<float>(h)};
            for (Transform* t = go->transform.parent(); t; t = t->parent())
                if (t->gameObject().GetComponent<ScrollView>())
                    if (auto* viewRt = t->gameObject().GetComponent<RectTransform>()) {
                        clipRect = Intersect(clipRect, ScreenBounds(*viewRt, w, h));
                        clip = true;
                    }
            SetScissor(clip, clipRect);
            if (drawImage) DrawImage(*image, layout, alpha, go->GetComponent<Button>());
            if (drawLabel) DrawLabel(*label, layout, alpha);
        }
    }
    // The interface's sparks, round and soft, over every canvas.
    if (screenParticles && !screenParticles->empty()) {
        SetScissor(false, {});
        for (const ParticleBillboard& b : *screenParticles) {
            float half = std::max(0.5f, b.centerSize.w * 0.5f);
            Vec2 c(b.centerSize.x, b.centerSize.y);
            Vec2 corners[4] = {c + Vec2(-half, -half), c + Vec2(half, -half), c + Vec2(half, half), c + Vec2(-half, half)};
            Vec2 locals[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
            PushQuad(corners, locals, Vec4(b.color.r, b.color.g, b.color.b, std::clamp(b.color.a, 0.0f, 1.0f)), Vec4(half, half, 1e6f, 0),
                     Vec2(0, 1.5f));
        }
    }
    // Labels that were not drawn this frame give their layout back.
    std::erase_if(caches_, [](const TextCache& c) { return !c.used && !c.text; });
    Flush();
    if (text_) text_->EndDrawPass();
}

void UiRenderer::DrawImage(const Image& image, const RectTransform::Layout& layout, float alpha, const Button* button) {
    Rect r = layout.rect;
    if (r.width <= 0 || r.height <= 0) return;
    // A sprite stands in for the image's own shape; its colour and the material's
    // multiply the image's.
    const Sprite* sprite = image.sprite.get();
    const ImageShape shapeKind = sprite ? sprite->shape : image.shape;
    const float cornerRadius = sprite ? sprite->cornerRadius : image.cornerRadius;
    const float outline = sprite ? sprite->outline : image.outline;
    auto tinted = [](Color a, Color b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); };
    Color own = image.color;
    if (sprite) own = tinted(own, sprite->color);
    if (image.material) own = tinted(own, image.material->color());
    // A button tints its own image by its state.
    Color c = button ? ButtonTint(*button, own) : own;
    c.a *= alpha;
    if (c.a <= 0.001f) return;
    Vec2 center(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    Vec2 half(r.width * 0.5f, r.height * 0.5f);
    // A partial fill draws part of the rectangle; the shape keeps its full size.
    Rect part = r;
    float amount = Clamp01(image.fillAmount);
    if (image.fill == FillDirection::Horizontal) part.width *= amount;
    if (image.fill == FillDirection::Vertical) part.height *= amount;
    if (part.width <= 0 || part.height <= 0) return;
    Vec2 localCorners[4] = {{part.x, part.y}, {part.x + part.width, part.y}, {part.x + part.width, part.y + part.height}, {part.x, part.y + part.height}};
    Vec2 corners[4], locals[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = Vec2(layout.toScreen * Vec3(localCorners[i], 1));
        locals[i] = localCorners[i] - center;
    }
    float radius = shapeKind == ImageShape::Rounded ? cornerRadius : shapeKind == ImageShape::Circle ? 1e6f : 0.0f;
    float pixelsPerUnit = glm::length(Vec2(layout.toScreen[0]));
    float unitsPerPixel = pixelsPerUnit > 0 ? 1.0f / pixelsPerUnit : 1.0f;
    // A repeating pattern fills the rectangle square (its corners and outline are
    // not drawn): the quad carries the pattern's own coordinates, tiles and offset
    // taken in, and the fragment stage wraps them into one tile.
    if (int pattern = image.material ? PatternIndex(image.material->mainTexture) : -1; pattern >= 0) {
        const Material& m = *image.material;
        Vec2 tiles[4];
        for (int i = 0; i < 4; ++i)
            tiles[i] = Vec2((localCorners[i].x - r.x) / r.width, (localCorners[i].y - r.y) / r.height) * m.mainTextureScale + m.mainTextureOffset;
        PushQuad(corners, tiles, ToVec4(c), Vec4(kUncut, kUncut, 0, 0), Vec2(kPatternKind + static_cast<float>(pattern), unitsPerPixel));
        return;
    }
    // A plain rectangle square to the screen needs no distance field: its edges are
    // the quad's own. A large one (a flash, a curtain) gets the plain program; a
    // small one (a bar) stays with the shapes, a shape too large to cut into it,
    // rather than switch programs.
    bool square = (std::abs(corners[0].x - corners[3].x) < 0.01f && std::abs(corners[0].y - corners[1].y) < 0.01f) ||
                  (std::abs(corners[0].y - corners[3].y) < 0.01f && std::abs(corners[0].x - corners[1].x) < 0.01f);
    if (radius <= 0 && outline <= 0 && square) {
        float area = std::abs((corners[1].x - corners[0].x) * (corners[3].y - corners[0].y) -
                              (corners[1].y - corners[0].y) * (corners[3].x - corners[0].x));
        bool large = area * 8 > static_cast<float>(screenWidth_) * static_cast<float>(screenHeight_);
        PushQuad(corners, locals, ToVec4(c), Vec4(kUncut, kUncut, 0, 0), Vec2(large ? 2 : 0, unitsPerPixel));
        return;
    }
    Vec4 shape(half, radius, std::max(0.0f, outline));
    // An outline's inside is empty: past the ring (and its rounded corners, and a
    // margin for the edge's smoothing) the distance field covers nothing, so only
    // the four strips around it are drawn, each with the whole shape's field.
    float ring = std::max(outline, std::min(radius, std::min(half.x, half.y))) + 2 * unitsPerPixel;
    Rect inner{r.x + ring, r.y + ring, r.width - 2 * ring, r.height - 2 * ring};
    if (outline <= 0 || inner.width <= 0 || inner.height <= 0) {
        PushQuad(corners, locals, ToVec4(c), shape, Vec2(0, unitsPerPixel));
        return;
    }
    float x0 = part.x, x1 = part.x + part.width, y0 = part.y, y1 = part.y + part.height;
    float ix0 = inner.x, ix1 = inner.x + inner.width, iy0 = inner.y, iy1 = inner.y + inner.height;
    const Rect strips[4] = {{x0, y0, x1 - x0, std::min(iy0, y1) - y0},
                            {x0, std::max(iy1, y0), x1 - x0, y1 - std::max(iy1, y0)},
                            {x0, std::max(iy0, y0), std::min(ix0, x1) - x0, std::min(iy1, y1) - std::max(iy0, y0)},
                            {std::max(ix1, x0), std::max(iy0, y0), x1 - std::max(ix1, x0), std::min(iy1, y1) - std::max(iy0, y0)}};
    for (const Rect& strip : strips) {
        if (strip.width <= 0 || strip.height <= 0) continue;
        Vec2 stripCorners[4] = {{strip.x, strip.y}, {strip.x + strip.width, strip.y}, {strip.x + strip.width, strip.y + strip.height},
                                {strip.x, strip.y + strip.height}};
        for (int i = 0; i < 4; ++i) {
            corners[i] = Vec2(layout.toScreen * Vec3(stripCorners[i], 1));
            locals[i] = stripCorners[i] - center;
        }
        PushQuad(corners, locals, ToVec4(c), shape, Vec2(0, unitsPerPixel));
    }
}

UiRenderer::TextCache& UiRenderer::CacheFor(const Text& text) {
    for (auto& c : caches_)
        if (c.text.get() == &text) return c;
    for (auto& c : caches_)
        if (!c.text) {
            c.text = const_cast<Text*>(&text);
            c.pixelSize = 0;
            c.askedSize = 0;
            c.framesAtSize = kSizeSettled;
            return c;
        }
    TextCache& c = caches_.emplace_back();
    c.text = const_cast<Text*>(&text);
    return c;
}

void UiRenderer::Layout(TextCache& cache, const Text& text, FontFace& face) {
    cache.glyphs.clear();
    cache.lineWidths.clear();
    size_t visible = 0;
    float pen = 0;
    int line = 0;
    uint32_t prev = 0;
    long lastSpace = -1;
    auto newLine = [&](float width) {
        cache.lineWidths.push_back(width);
        ++line;
        pen = 0;
        prev = 0;
        lastSpace = -1;
    };
    for (const TextRun& run : text.Runs()) {
        for (size_t i = 0; i < run.text.size();) {
            uint32_t cp = NextCodePoint(run.text, i);
            if (cp == '\n') {
                newLine(pen);
                continue;
            }
            Color color = run.color;
            if (cp != ' ') {
                if (visible < text.characterColors.size()) color = text.characterColors[visible];
                ++visible;
            }
            int glyphAdvance = text_->AdvanceOf(face, cp);
            float advance = static_cast<float>(text_->Kerning(face, prev, cp) + glyphAdvance);
            if (cache.wrapWidth > 0 && pen + advance > cache.wrapWidth && pen > 0) {
                if (cp == ' ') {
                    newLine(pen);
                    continue;
                }
                if (lastSpace >= 0) {
                    // Carry the word that overflows to the next line.
                    float spaceX = cache.glyphs[static_cast<size_t>(lastSpace)].x;
                    size_t firstMoved = static_cast<size_t>(lastSpace) + 1;
                    float shift = firstMoved < cache.glyphs.size() ? cache.glyphs[firstMoved].x : pen;
                    cache.lineWidths.push_back(spaceX);
                    ++line;
                    for (size_t k = firstMoved; k < cache.glyphs.size(); ++k) {
                        cache.glyphs[k].x -= shift;
                        cache.glyphs[k].line = line;
                    }
                    pen -= shift;
                    lastSpace = -1;
                } else {
                    newLine(pen);
                }
                advance = static_cast<float>(glyphAdvance);
            }
            if (cp == ' ') lastSpace = static_cast<long>(cache.glyphs.size());
            cache.glyphs.push_back({cp, ToVec4(color), pen, line});
            pen += advance;
            prev = cp;
        }
    }
    cache.lineWidths.push_back(pen);
}

int UiRenderer::DrawnPixelSize(TextCache& cache, int asked) {
    // Small sizes have small atlases, and their whole-pixel advances would show a
    // step's scaling: up to 32 pixels, always their own.
    constexpr int kSmallest = 32;
    // Steps of 8 %: a glyph drawn from the nearest step is scaled by 4 % at most.
    static const std::array<int, 257> kSteps = [] {
        std::array<int, 257> steps{};
        for (int size = 0; size <= 256; ++size) {
            if (size <= kSmallest) {
                steps[static_cast<size_t>(size)] = size;
                continue;
            }
            double n = std::round(std::log(size / static_cast<double>(kSmallest)) / std::log(1.08));
            steps[static_cast<size_t>(size)] = std::min(256, static_cast<int>(std::lround(kSmallest * std::pow(1.08, n))));
        }
        return steps;
    }();
    // A label seen for the first time counts as settled: a still label is drawn at its
    // own size from its first frame.
    if (asked != cache.askedSize && cache.askedSize != 0) cache.framesAtSize = 0;
    else if (cache.framesAtSize < kSizeSettled) ++cache.framesAtSize;
    cache.askedSize = asked;
    return cache.framesAtSize >= kSizeSettled ? asked : kSteps[static_cast<size_t>(asked)];
}

void UiRenderer::DrawLabel(const Text& text, const RectTransform::Layout& layout, float alpha) {
    if (!text_ || text.fontSize <= 0) return;
    TextCache& cache = CacheFor(text);
    cache.used = true;
    float pixelsPerUnit = glm::length(Vec2(layout.toScreen[0]));
    int asked = std::clamp(static_cast<int>(std::lround(text.fontSize * pixelsPerUnit)), 4, 256);
    FontFace* face = text_->Face(DrawnPixelSize(cache, asked), text.bold);
    if (!face) return;
    // Local units per glyph pixel.
    float k = text.fontSize / static_cast<float>(face->pixelSize);
    const Rect& r = layout.rect;
    float wrapWidth = text.wrap ? r.width / k : 0;

    if (cache.pixelSize != face->pixelSize || cache.bold != text.bold || cache.source != text.text || !(cache.color == text.color) ||
        cache.characterColors != text.characterColors || cache.wrapWidth != wrapWidth || cache.rich != text.richText) {
        cache.source = text.text;
        cache.color = text.color;
        cache.characterColors = text.characterColors;
        cache.pixelSize = face->pixelSize;
        cache.bold = text.bold;
        cache.rich = text.richText;
        cache.wrapWidth = wrapWidth;
        Layout(cache, text, *face);
    }

    UseAtlas(text_->AtlasOf(*face));
    float lineHeight = static_cast<float>(face->lineHeight) * k;
    float blockTop = r.y + r.height * 0.5f + lineHeight * static_cast<float>(cache.lineWidths.size()) * 0.5f;
    for (const LaidGlyph& lg : cache.glyphs) {
        const Glyph& g = text_->GlyphOf(*face, lg.codePoint);
        if (!g.present || lg.color.a * alpha <= 0.001f) continue;
        float lineWidth = cache.lineWidths[static_cast<size_t>(lg.line)] * k;
        float x0 = text.alignment == TextAlign::Left ? r.x
                 : text.alignment == TextAlign::Right ? r.x + r.width - lineWidth
                                                      : r.x + (r.width - lineWidth) * 0.5f;
        float left = x0 + lg.x * k, top = blockTop - lineHeight * static_cast<float>(lg.line);
        float right = left + static_cast<float>(g.width) * k, bottom = top - static_cast<float>(g.height) * k;
        Vec2 local[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
        Vec2 corners[4];
        for (int i = 0; i < 4; ++i) corners[i] = Vec2(layout.toScreen * Vec3(local[i], 1));
        Vec2 uvs[4] = {{g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0}};
        PushQuad(corners, uvs, Vec4(lg.color.x, lg.color.y, lg.color.z, lg.color.w * alpha), Vec4(kUncut, kUncut, 0, 0), Vec2(1, 0));
    }
}

}  // namespace td
