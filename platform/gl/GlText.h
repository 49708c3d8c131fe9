// Text for the desktop backend: DejaVu faces (SDL_ttf) at whole pixel sizes, their
// glyphs rasterised on demand into one GL atlas per face, and measuring, which the
// backend installs as Text::measure so wrapping and preferred widths follow the
// real font. A face's atlas is made when its first glyph is drawn (measuring needs
// none), as small as its glyphs allow, and doubles when full: a label that grows
// on screen passes through many sizes, each a face of its own.
#pragma once

#include "platform/gl/GlApi.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace td {

class LogBook;

// Next code point of UTF-8 text at `i` (advanced); U+FFFD for a broken sequence.
uint32_t NextCodePoint(std::string_view s, size_t& i);

struct Glyph {
    // Atlas rectangle in texels: they stay where they are when the atlas grows.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0;             // cell in pixels (line height tall)
    int advance = 0;
    bool measured = false;                 // advance known
    bool drawnTried = false;               // rasterised (or found to have no pixels)
    bool present = false;                  // has pixels in the atlas
};

struct FontFace {
    TTF_Font* font = nullptr;  // shared by every size of the weight
    int pixelSize = 0;
    bool bold = false;
    int lineHeight = 0;
    GLuint texture = 0;  // 0 until a glyph is drawn (see TextSystem::AtlasOf)
    int atlasSize = 0;   // texels on a side
    int penX = 0, penY = 0, rowHeight = 0;
    bool atlasFullWarned = false;
    long lastDrawn = 0;  // the draw pass that last used the atlas
    std::unordered_map<uint32_t, Glyph> glyphs;
};

class TextSystem {
public:
    TextSystem() = default;
    ~TextSystem();
    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;

    // Opens SDL_ttf and checks that the font files are there.
    bool Init(LogBook& log);
    void Shutdown();
    bool ready() const { return ready_; }

    // The face at this pixel size (clamped to 4..256), opened on first use; null without fonts.
    FontFace* Face(int pixelSize, bool bold);
    // The glyph of a code point, rasterised into the face's atlas on first use.
    const Glyph& GlyphOf(FontFace& face, uint32_t codePoint);
    // Its advance alone, without drawing it.
    int AdvanceOf(FontFace& face, uint32_t codePoint);
    // The face's atlas texture, made (small) on first use.
    GLuint AtlasOf(FontFace& face);
    // Called once a frame after the UI is drawn: atlases of faces not drawn for a
    // while are let go.
    void EndDrawPass();
    int Kerning(FontFace& face, uint32_t previous, uint32_t next);
    // Width in pixels of one line at a pixel size (fractional sizes round).
    float Measure(std::string_view utf8, float pixelSize, bool bold);

private:
    // One open font per weight, set to the size of the face in use: opening a font
    // per size would read and parse the file again each time.
    void Use(FontFace& face);
    Glyph& Measured(FontFace& face, uint32_t codePoint);
    // Doubles the atlas, keeping every glyph where it is; false at the largest size.
    bool GrowAtlas(FontFace& face);
    TTF_Font* fonts_[2] = {nullptr, nullptr};
    int fontSizes_[2] = {0, 0};
    LogBook* log_ = nullptr;
    bool ready_ = false;
    bool ttfOpened_ = false;
    std::string regularPath_, boldPath_;
    std::map<std::pair<int, bool>, FontFace> faces_;
    long drawPasses_ = 0;
};

}  // namespace td
