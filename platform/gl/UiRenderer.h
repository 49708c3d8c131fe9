// Draws the UI data of a world: canvases in sort order, each in its draw order
// (UiSystem::CollectDrawOrder), with exactly the layout the hit test uses
// (RectTransform::ComputeLayout). Images are signed-distance shapes (rect, rounded,
// circle, outline, partial fill); labels are laid out here (rich-text colour runs,
// per-character colours, alignment, wrapping) and drawn from the glyph atlas.
// Scroll views clip their content. Also draws the backend's own overlays (FPS,
// help) in plain screen pixels.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/gl/FrameDamage.h"
#include "platform/gl/GlText.h"
#include "platform/gl/Seating.h"
#include "platform/ui/UI.h"

#include "platform/gl/GlApi.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace td {

class World;
class LogBook;
struct ParticleBillboard;

// Horizontal placement of a pixel-space overlay string.
enum class OverlayAlign { Left, Center, Right };

class UiRenderer {
public:
    // Builds the main program; the flat one comes with WarmUp, or with the first
    // frame that fills a flat rectangle.
    bool Init(LogBook& log, TextSystem& text);
    void WarmUp();
    void Shutdown();

    // Every canvas of the world, over whatever is in the framebuffer.
    void DrawWorld(World& world, int screenWidth, int screenHeight) {
        Gather(world, screenWidth, screenHeight);
        End();
    }
    // Lays every canvas out into the frame's quads, then `screenParticles` (round
    // sparks in screen pixels) over them; End draws them.
    void Gather(World& world, int screenWidth, int screenHeight, const std::vector<ParticleBillboard>* screenParticles = nullptr);
    // Between Gather and End: with `keep`, the window holds the interface from the
    // last frame, and only what changes is drawn again. `restore` (what the frame
    // puts back of the backdrop before anything is drawn) gains the boxes of last
    // frame's quads that are gone or changed, of this frame's new or changed ones,
    // and the parts of quads that the bodies (`drawn`) will be drawn over. A quad
    // that touches none of it is left as the window holds it; the others are drawn
    // again only inside it, clipped. These quads are not added to `damage` (the next
    // frame's KeepUnchanged answers for them). Without `keep` every quad is drawn whole.
    void KeepUnchanged(bool keep, FrameDamage& restore, const FrameDamage& drawn);
    // Quads left as they were by the last KeepUnchanged.
    int quadsKept() const { return quadsKept_; }
    int quadsGathered() const { return static_cast<int>(quads_.size()); }

    // Overlays in screen pixels (y from the bottom): call between Begin and End.
    void Begin(int screenWidth, int screenHeight);
    void FillRect(Rect pixels, Color color, float cornerRadius = 0);
    // `origin` is the left (or centre, or right) end of the text's baseline box bottom.
    void DrawString(std::string_view utf8, Vec2 origin, float pixelSize, Color color, OverlayAlign align = OverlayAlign::Left);
    // Overlays drawn from now on are turned half round about `centre` (screen
    // pixels), for the player at the far edge; Unturn ends it.
    void TurnAbout(Vec2 centre) {
        turned_ = true;
        turnCentre_ = centre;
    }
    void Unturn() { turned_ = false; }
    // Draws what was gathered or begun. With `seated`, the screen is drawn straight
    // into the window side by side: once per half, placed as Seating says.
    void End(const Seating* seated = nullptr);

    int drawCalls() const { return drawCalls_; }
    TextSystem* textSystem() const { return text_; }
    // Where set, every quad drawn adds its screen box to it (the frame's drawing over the backdrop).
    FrameDamage* damage = nullptr;
    // Where set, overlays are drawn in the pixels of a window showing the screen side
    // by side this way: their boxes go into `damage` as the screen boxes they cover.
    const Seating* windowSeating = nullptr;

private:
    bool turned_ = false;
    Vec2 turnCentre_{0};
    struct Vertex {
        Vec2 position;
        Vec2 local;
        Vec4 color;
        Vec4 shape;
        Vec2 kind;
    };
    struct LaidGlyph {
        uint32_t codePoint;
        Vec4 color;
        float x;     // pixels from the line start
        int line;
    };
    // Per-label layout, redone only when what it depends on changes.
    struct TextCache {
        Ref<Text> text;
        std::string source;
        Color color;
        std::vector<Color> characterColors;
        int pixelSize = 0;
        float wrapWidth = 0;
        bool bold = false, rich = true;
        TextAlign alignment = TextAlign::Center;
        std::vector<LaidGlyph> glyphs;
        std::vector<float> lineWidths;
        bool used = false;
        // The size the label asks for in whole pixels, and the frames since it last
        // changed (see DrawnPixelSize).
        int askedSize = 0;
        int framesAtSize = kSizeSettled;
    };
    // A label whose size changes from frame to frame (a card shrinking into place, a
    // pulse) is drawn from the atlas of the nearest of a few sizes, scaled to its own;
    // each pixel size has an atlas of its own, and an animation through a hundred
    // sizes would hold a hundred. Settled for this many frames, it is drawn at its own.
    static constexpr int kSizeSettled = 8;
    static int DrawnPixelSize(TextCache& cache, int asked);

    void DrawImage(const Image& image, const RectTransform::Layout& layout, float alpha, const Button* button);
    void DrawLabel(const Text& text, const RectTransform::Layout& layout, float alpha);
    void Layout(TextCache& cache, const Text& text, FontFace& face);
    TextCache& CacheFor(const Text& text);
    void PushQuad(const Vec2 corners[4], const Vec2 locals[4], Vec4 color, Vec4 shape, Vec2 kind);
    void UseAtlas(GLuint texture);
    void SetScissor(bool on, const Rect& pixels);
    void Flush();

    LogBook* log_ = nullptr;
    TextSystem* text_ = nullptr;
    // [0] shapes and text, [1] large plain rectangles.
    static constexpr int kPrograms = 2;
    GLuint programs_[kPrograms] = {0, 0};
    bool programTried_[kPrograms] = {false, false};
    // Program k, built once (0 when it fails, logged).
    bool BuildUiProgram(int k);
    GLint uScreen_[kPrograms] = {-1, -1}, uAtlas_[kPrograms] = {-1, -1}, uTurned_[kPrograms] = {-1, -1};
    int currentProgram_ = 0;
    GLuint vao_ = 0, vbo_ = 0, whiteTexture_ = 0;
    size_t vboCapacity_ = 0;
    GLuint currentAtlas_ = 0;
    bool scissorOn_ = false;
    Rect scissor_;
    int screenWidth_ = 1, screenHeight_ = 1;
    int drawCalls_ = 0;
    // The pass is gathered first and drawn at End with one upload: runs of quads
    // sharing a program, an atlas and a clip, in drawing order.
    struct Run {
        size_t first, count;
        int program;
        GLuint atlas;
        bool scissorOn;
        Rect scissor;
    };
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    // One per quad of vertices_ (six vertices each): its screen box (cut to its
    // clip) and a hash of everything that makes its pixels.
    struct QuadInfo {
        uint64_t hash;
        FrameDamage::Box box;
    };
    std::vector<QuadInfo> quads_;
    // The last gathered frame's quads, by hash, and which of them this frame matched.
    std::vector<QuadInfo> lastQuads_;
    std::vector<uint8_t> lastMatched_, kept_;
    bool keepDecided_ = false;
    int quadsKept_ = 0;
    // What is put back, as pieces that do not overlap; with clipToRestore_ the quads
    // are drawn only inside them.
    bool clipToRestore_ = false;
    std::vector<FrameDamage::Box> clipBoxes_, clipScratch_;
    std::vector<Vertex> clipVertices_;
    std::vector<Run> clipRuns_;
    // Before the draw: vertices_ and runs_ become the quads that are not kept, once
    // for each piece they touch, each run clipped to its piece.
    void ClipToRestored();
    static uint64_t QuadHash(const Vertex* six, int program, GLuint atlas, bool scissorOn, const Rect& scissor);
    static FrameDamage::Box BoxOf(Vec2 lo, Vec2 hi);
    size_t runStart_ = 0;
    // Scratch lists of DrawWorld, kept between frames.
    std::vector<Canvas*> canvases_;
    std::vector<GameObject*> order_, orderStack_;
    std::vector<TextCache> caches_;
};

}  // namespace td
