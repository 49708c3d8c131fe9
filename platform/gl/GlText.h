// Text for the windowed backends: DejaVu faces (stb_truetype) at whole pixel sizes,
// their glyphs rasterised on demand into one GL atlas per face, and measuring, which
// the backend installs as Text::measure so wrapping and preferred widths follow the
// real font. Line heights, advances and kerning round as FreeType's hinted metrics
// do, so layouts made for them hold, on the desktop and in the browser.
// A face's atlas is made when its first glyph is drawn (measuring needs none), as
// small as its glyphs allow, and doubles when full: a label that grows on screen
// passes through many sizes, each a face of its own.
#pragma once

#include "platform/gl/GlApi.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace td {

class LogBook;
// One font file in memory, parsed (GlText.cpp).
struct FontFile;

// Next code point of UTF-8 text at `i` (advanced); U+FFFD for a broken sequence.
uint32_t NextCodePoint(std::string_view s, size_t& i);

struct Glyph {
    // Atlas rectangle in texels: they stay where they are when the atlas grows.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0;             // cell in pixels (line height tall)
    int advance = 0;
    int index = 0;                         // the font's glyph (U+FFFD's for a missing one)
    bool measured = false;                 // advance known
    bool drawnTried = false;               // rasterised (or found to have no pixels)
    bool present = false;                  // has pixels in the atlas
};

struct FontFace {
    const FontFile* font = nullptr;  // shared by every size of the weight
    int pixelSize = 0;
    bool bold = false;
    int lineHeight = 0;
    int ascent = 0;          // pixels from the line's top to its baseline
    int64_t unitScale = 0;   // font units to 1/64 pixels, 16.16 fixed point
    GLuint texture = 0;  // 0 until a glyph is drawn (see TextSystem::AtlasOf)
    int atlasSize = 0;   // texels on a side
    int penX = 0, penY = 0, rowHeight = 0;
    bool atlasFullWarned = false;
    long lastDrawn = 0;  // the draw pass that last used the atlas
    std::unordered_map<uint32_t, Glyph> glyphs;
};

class TextSystem {
public:
    TextSystem();
    ~TextSystem();
    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;

    // Finds the font files (read when a weight is first used).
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
    // Faces holding an atlas now (each pixel size and weight drawn lately has one).
    int atlasesHeld() const;

private:
    // The weight's file, read and parsed on its first use; null if it does not parse.
    const FontFile* FontOf(bool bold);
    Glyph& Measured(FontFace& face, uint32_t codePoint);
    // Doubles the atlas, keeping every glyph where it is; false at the largest size.
    bool GrowAtlas(FontFace& face);
    // One file per weight, shared by all its sizes: parsing it per size would read it again.
    std::unique_ptr<FontFile> fonts_[2];
    bool fontFailed_[2] = {false, false};
    LogBook* log_ = nullptr;
    bool ready_ = false;
    std::string regularPath_, boldPath_;
    std::vector<unsigned char> cellPixels_;  // one glyph's cell, reused between glyphs
    std::map<std::pair<int, bool>, FontFace> faces_;
    long drawPasses_ = 0;
};

// While it lives, text is measured with the real font (Text::measure), where the
// fonts are there, so wrapping and preferred widths follow it; then what measured
// before is put back. Made after the text system and gone before it.
class FontMeasuring {
public:
    explicit FontMeasuring(TextSystem& text);
    ~FontMeasuring();
    FontMeasuring(const FontMeasuring&) = delete;
    FontMeasuring& operator=(const FontMeasuring&) = delete;

private:
    std::function<float(std::string_view, float, bool)> previous_;
    bool installed_ = false;
};

}  // namespace td
