// Text for the desktop backend: DejaVu faces (SDL_ttf) at whole pixel sizes, their
// glyphs rasterised on demand into one GL atlas per face, and measuring, which the
// backend installs as Text::measure so wrapping and preferred widths follow the
// real font.
#pragma once

#include <GL/glew.h>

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
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas rectangle
    int width = 0, height = 0;             // cell in pixels (line height tall)
    int advance = 0;
    bool present = false;
};

struct FontFace {
    TTF_Font* font = nullptr;  // shared by every size of the weight
    int pixelSize = 0;
    bool bold = false;
    int lineHeight = 0;
    GLuint texture = 0;
    int atlasSize = 0;
    int penX = 0, penY = 0, rowHeight = 0;
    bool atlasFullWarned = false;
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
    int Kerning(FontFace& face, uint32_t previous, uint32_t next);
    // Width in pixels of one line at a pixel size (fractional sizes round).
    float Measure(std::string_view utf8, float pixelSize, bool bold);

private:
    // One open font per weight, set to the size of the face in use: opening a font
    // per size would read and parse the file again each time.
    void Use(FontFace& face);
    TTF_Font* fonts_[2] = {nullptr, nullptr};
    int fontSizes_[2] = {0, 0};
    LogBook* log_ = nullptr;
    bool ready_ = false;
    bool ttfOpened_ = false;
    std::string regularPath_, boldPath_;
    std::map<std::pair<int, bool>, FontFace> faces_;
};

}  // namespace td
