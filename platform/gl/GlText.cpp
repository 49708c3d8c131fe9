// Fonts, the glyph atlases and text measuring.
#include "platform/gl/GlText.h"

#include "platform/core/Log.h"
#include "platform/ui/UI.h"

// The desktop links Debian's libstb, which carries the implementation; the browser
// build has no such library and compiles it here.
#ifdef __EMSCRIPTEN__
#define STB_TRUETYPE_IMPLEMENTATION
#endif
#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace td {

struct FontFile {
    // stb reads the font in place. On the desktop the file is mapped, not read: only
    // the tables and glyphs used are ever paged in (a few hundred KiB of the 700 KiB
    // a face has), and opening it costs no copy. The browser's build reads it in.
    const unsigned char* data = nullptr;
    size_t size = 0;
    void* mapped = nullptr;
    std::vector<unsigned char> bytes;
    FontFile() = default;
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    ~FontFile() {
#ifndef __EMSCRIPTEN__
        if (mapped) munmap(mapped, size);
#endif
    }
    // The whole file, or nothing (data stays null) when it cannot be opened or is too large.
    void Load(const std::string& path, std::uintmax_t largest);
    stbtt_fontinfo info{};
    int unitsPerEm = 0;
    int ascender = 0, descender = 0;  // font units, descender below zero
    // The kern table's pairs, sorted by (first glyph << 16 | second glyph).
    struct KernPair {
        uint32_t glyphs = 0;
        int units = 0;
    };
    std::vector<KernPair> kerning;
};

uint32_t NextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = byte(i + static_cast<size_t>(k));
        if ((cc & 0xC0) != 0x80) {
            i += static_cast<size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

TextSystem::TextSystem() = default;
TextSystem::~TextSystem() { Shutdown(); }

namespace {

// Metrics in FreeType's arithmetic (26.6 pixels, 16.16 scales, its rounding), so
// that line heights, advances and kerning come out as its hinted metrics did.
int64_t MulFix(int64_t a, int64_t b) {
    int64_t product = (std::llabs(a) * std::llabs(b) + 0x8000) >> 16;
    return (a < 0) != (b < 0) ? -product : product;
}
int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
    int64_t product = (std::llabs(a) * std::llabs(b) + c / 2) / c;
    return (a < 0) != (b < 0) ? -product : product;
}
int RoundPixels(int64_t v26d6) { return static_cast<int>((v26d6 + 32) >> 6); }
int CeilPixels(int64_t v26d6) { return static_cast<int>((v26d6 + 63) >> 6); }

// A glyph's advance at the face's size, whole pixels.
int AdvancePixels(const FontFace& face, int index) {
    int advance = 0, leftBearing = 0;
    stbtt_GetGlyphHMetrics(&face.font->info, index, &advance, &leftBearing);
    return RoundPixels(MulFix(advance, face.unitScale));
}

// Larger than any font the game ships: a file past it is not read into memory.
constexpr std::uintmax_t kLargestFontFile = 64u << 20;

}  // namespace

void FontFile::Load(const std::string& path, std::uintmax_t largest) {
#ifdef __EMSCRIPTEN__
    std::error_code ec;
    std::uintmax_t fileSize = std::filesystem::file_size(path, ec);
    if (ec || fileSize == 0 || fileSize > largest) return;
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<size_t>(fileSize));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        bytes.clear();
        return;
    }
    data = bytes.data();
    size = bytes.size();
#else
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st{};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) <= largest) {
        void* m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (m != MAP_FAILED) {
            mapped = m;
            size = static_cast<size_t>(st.st_size);
            data = static_cast<const unsigned char*>(m);
        }
    }
    // The mapping outlives the descriptor.
    close(fd);
#endif
}

bool TextSystem::Init(LogBook& log) {
    log_ = &log;
    // The browser's files are packed under /assets/fonts.
    const char* dirs[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/local/share/fonts", "/assets/fonts"};
    std::error_code ec;
    for (const char* d : dirs) {
        std::string r = std::string(d) + "/DejaVuSans.ttf", b = std::string(d) + "/DejaVuSans-Bold.ttf";
        if (std::filesystem::exists(r, ec)) {
            regularPath_ = r;
            boldPath_ = std::filesystem::exists(b, ec) ? b : r;
            break;
        }
    }
    if (regularPath_.empty()) {
        log.Error("The DejaVu font (fonts-dejavu-core) is not installed; labels will not be drawn.");
        return false;
    }
    ready_ = true;
    return true;
}

void TextSystem::Shutdown() {
    for (auto& [key, face] : faces_)
        if (face.texture) glDeleteTextures(1, &face.texture);
    faces_.clear();
    for (int b = 0; b < 2; ++b) {
        fonts_[b].reset();
        fontFailed_[b] = false;
    }
    ready_ = false;
}

const FontFile* TextSystem::FontOf(bool bold) {
    // Without a bold file the regular one serves both weights.
    if (bold && boldPath_ == regularPath_) return FontOf(false);
    int b = bold ? 1 : 0;
    if (fonts_[b] || fontFailed_[b]) return fonts_[b].get();
    const std::string& path = bold ? boldPath_ : regularPath_;
    auto font = std::make_unique<FontFile>();
    font->Load(path, kLargestFontFile);
    const unsigned char* data = font->data;
    int offset = !data ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&font->info, data, offset)) {
        log_->Error("The font " + path + " could not be read.");
        fontFailed_[b] = true;
        return nullptr;
    }
    // stb's scale for a one-pixel em is the inverse of the units per em, exactly
    // enough to round back (an em of no units gives zero).
    font->unitsPerEm = static_cast<int>(std::lround(1.0 / stbtt_ScaleForMappingEmToPixels(&font->info, 1.0f)));
    int lineGap = 0;
    stbtt_GetFontVMetrics(&font->info, &font->ascender, &font->descender, &lineGap);
    if (font->unitsPerEm <= 0) {
        log_->Error("The font " + path + " gives no size for its em.");
        fontFailed_[b] = true;
        return nullptr;
    }
    // Pairs come from the kern table, as FreeType's did, looked up in a sorted copy:
    // stb would walk the GPOS lookups for each pair, several times slower. A font
    // with no kern table asks stb (GPOS) instead.
    std::vector<stbtt_kerningentry> entries(static_cast<size_t>(stbtt_GetKerningTableLength(&font->info)));
    entries.resize(static_cast<size_t>(stbtt_GetKerningTable(&font->info, entries.data(), static_cast<int>(entries.size()))));
    for (const stbtt_kerningentry& e : entries)
        font->kerning.push_back({static_cast<uint32_t>(e.glyph1) << 16 | static_cast<uint32_t>(e.glyph2), e.advance});
    std::sort(font->kerning.begin(), font->kerning.end(), [](auto& a, auto& b) { return a.glyphs < b.glyphs; });
    fonts_[b] = std::move(font);
    return fonts_[b].get();
}

FontFace* TextSystem::Face(int pixelSize, bool bold) {
    if (!ready_) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 256);
    auto key = std::make_pair(pixelSize, bold);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.font ? &it->second : nullptr;
    FontFace& face = faces_[key];
    const FontFile* font = FontOf(bold);
    if (!font) return nullptr;
    face.font = font;
    face.pixelSize = pixelSize;
    face.bold = bold;
    // 16.16 scale from font units to 26.6 pixels, rounded as FreeType's.
    face.unitScale = ((static_cast<int64_t>(pixelSize) * 64 << 16) + font->unitsPerEm / 2) / font->unitsPerEm;
    face.lineHeight = CeilPixels(MulFix(font->ascender - font->descender, face.unitScale));
    face.ascent = CeilPixels(MulFix(font->ascender, face.unitScale));
    return &face;
}

namespace {
constexpr int kLargestAtlas = 2048;

void AtlasFilter() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// A whole atlas image, uploaded.
void UploadAtlas(GLuint texture, int size, std::vector<unsigned char>& texels) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    AtlasFilter();
}

struct Cell {
    int width = 0, height = 0;
};

// Unhinted stems fall across pixel columns and read lighter than grid-fitted ones: a
// slight gamma on the coverage (1.2, which brings the ink of sizes 7 to 60 within a few
// per cent of FreeType's hinted glyphs) gives small text back its weight.
const std::array<unsigned char, 256>& CoverageCurve() {
    static const std::array<unsigned char, 256> curve = [] {
        std::array<unsigned char, 256> c{};
        for (int i = 0; i < 256; ++i) c[static_cast<size_t>(i)] = static_cast<unsigned char>(std::lround(255.0 * std::pow(i / 255.0, 1.0 / 1.2)));
        return c;
    }();
    return curve;
}

// A glyph's cell into `pixels`, a byte of coverage each, rows from the top.
Cell RasteriseCell(const FontFace& face, int index, std::vector<unsigned char>& pixels) {
    const stbtt_fontinfo& info = face.font->info;
    float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(face.pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
    int inkWidth = x1 - x0, inkHeight = y1 - y0;
    if (inkWidth <= 0 || inkHeight <= 0) x0 = y0 = inkWidth = inkHeight = 0;
    // The cell is the pen's line, line height tall with the baseline at the ascent,
    // and as wide as the advance; ink reaching left of the pen or above the line
    // widens it and moves the glyph right or down by as much.
    int inkTop = face.ascent + y0;
    int shiftX = std::max(0, -x0), shiftY = std::max(0, -inkTop);
    Cell cell;
    cell.width = std::max(AdvancePixels(face, index), x0 + inkWidth) + shiftX;
    cell.height = std::max(face.lineHeight, inkTop + inkHeight) + shiftY;
    pixels.assign(static_cast<size_t>(cell.width) * static_cast<size_t>(cell.height), 0);
    if (inkWidth > 0) {
        size_t at = static_cast<size_t>(inkTop + shiftY) * static_cast<size_t>(cell.width) + static_cast<size_t>(x0 + shiftX);
        stbtt_MakeGlyphBitmap(&info, &pixels[at], inkWidth, inkHeight, cell.width, scale, scale, index);
        const auto& curve = CoverageCurve();
        for (unsigned char& p : pixels) p = curve[p];
    }
    return cell;
}
}  // namespace

GLuint TextSystem::AtlasOf(FontFace& face) {
    face.lastDrawn = drawPasses_;
    if (face.texture) return face.texture;
    // Room for a glyph or two to start with; it grows when full.
    face.atlasSize = 64;
    while (face.atlasSize < kLargestAtlas && face.atlasSize < face.lineHeight + 4) face.atlasSize *= 2;
    glGenTextures(1, &face.texture);
    std::vector<unsigned char> zero(static_cast<size_t>(face.atlasSize) * static_cast<size_t>(face.atlasSize), 0);
    UploadAtlas(face.texture, face.atlasSize, zero);
    // One-pixel gaps between cells (and past the atlas's edge) keep bilinear reads
    // from bleeding.
    face.penX = face.penY = 2;
    return face.texture;
}

int TextSystem::atlasesHeld() const {
    int held = 0;
    for (const auto& [key, face] : faces_) held += face.texture != 0;
    return held;
}

void TextSystem::EndDrawPass() {
    ++drawPasses_;
    // A label that grew or shrank through many sizes leaves their atlases behind:
    // a face not drawn for a while lets its atlas go (its glyphs are measured and
    // drawn again when it comes back).
    constexpr long kIdlePasses = 90;
    for (auto& [key, face] : faces_) {
        if (!face.texture || drawPasses_ - face.lastDrawn < kIdlePasses) continue;
        glDeleteTextures(1, &face.texture);
        face.texture = 0;
        face.atlasSize = 0;
        face.penX = face.penY = face.rowHeight = 0;
        face.atlasFullWarned = false;
        face.glyphs.clear();
    }
}

bool TextSystem::GrowAtlas(FontFace& face) {
    if (face.atlasSize >= kLargestAtlas) return false;
    face.atlasSize *= 2;
    // WebGL cannot read a texture back: the glyphs drawn so far are rasterised again
    // into the larger image, each at the place it had.
    auto size = static_cast<size_t>(face.atlasSize);
    std::vector<unsigned char> grown(size * size, 0), cell;
    for (const auto& [cp, g] : face.glyphs) {
        if (!g.present) continue;
        RasteriseCell(face, g.index, cell);
        for (int y = 0; y < g.height; ++y)
            std::copy_n(&cell[static_cast<size_t>(y * g.width)], g.width,
                        &grown[(static_cast<size_t>(g.v0) + static_cast<size_t>(y)) * size + static_cast<size_t>(g.u0)]);
    }
    UploadAtlas(face.texture, face.atlasSize, grown);
    return true;
}

Glyph& TextSystem::Measured(FontFace& face, uint32_t cp) {
    auto it = face.glyphs.find(cp);
    if (it != face.glyphs.end() && it->second.measured) return it->second;
    const stbtt_fontinfo& info = face.font->info;
    int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    // Missing glyphs measure (and draw, see GlyphOf) as the replacement character.
    if (index == 0 && cp != ' ') index = stbtt_FindGlyphIndex(&info, 0xFFFD);
    Glyph& g = face.glyphs[cp];
    g.measured = true;
    g.index = index;
    g.advance = AdvancePixels(face, index);
    if (cp == ' ' || cp == '\t') g.drawnTried = true;
    return g;
}

int TextSystem::AdvanceOf(FontFace& face, uint32_t cp) { return Measured(face, cp).advance; }

const Glyph& TextSystem::GlyphOf(FontFace& face, uint32_t cp) {
    Glyph& g = Measured(face, cp);
    if (g.drawnTried) return g;
    // A missing glyph shares the replacement character's cell (copied: the map may rehash).
    if (cp != 0xFFFD && cp != ' ' && stbtt_FindGlyphIndex(&face.font->info, static_cast<int>(cp)) == 0) {
        Glyph replacement = GlyphOf(face, 0xFFFD);
        return face.glyphs[cp] = replacement;
    }
    g.drawnTried = true;
    AtlasOf(face);
    Cell cell = RasteriseCell(face, g.index, cellPixels_);
    int w = cell.width, h = cell.height;
    if (w <= 0 || h <= 0) return g;
    // The next free place, growing the atlas until the glyph fits (or it is the largest).
    bool fits = false;
    while (!fits) {
        if (face.penX + w + 1 > face.atlasSize && face.penX > 2) {
            face.penX = 1;
            face.penY += face.rowHeight + 1;
            face.rowHeight = 0;
        }
        fits = face.penY + h + 1 <= face.atlasSize && face.penX + w + 1 <= face.atlasSize;
        if (!fits && !GrowAtlas(face)) break;
    }
    if (!fits) {
        if (!face.atlasFullWarned) log_->Warning("A glyph atlas is full; some characters are not drawn.");
        face.atlasFullWarned = true;
        return g;
    }
    glBindTexture(GL_TEXTURE_2D, face.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, face.penX, face.penY, w, h, GL_RED, GL_UNSIGNED_BYTE, cellPixels_.data());
    g.u0 = static_cast<float>(face.penX);
    g.v0 = static_cast<float>(face.penY);
    g.u1 = static_cast<float>(face.penX + w);
    g.v1 = static_cast<float>(face.penY + h);
    g.width = w;
    g.height = h;
    g.present = true;
    face.penX += w + 1;
    face.rowHeight = std::max(face.rowHeight, h);
    return g;
}

int TextSystem::Kerning(FontFace& face, uint32_t previous, uint32_t next) {
    if (!previous) return 0;
    int first = Measured(face, previous).index;
    int second = Measured(face, next).index;
    const FontFile& font = *face.font;
    int units = 0;
    if (font.kerning.empty()) {
        units = stbtt_GetGlyphKernAdvance(&font.info, first, second);
    } else {
        uint32_t glyphs = static_cast<uint32_t>(first) << 16 | static_cast<uint32_t>(second);
        auto it = std::lower_bound(font.kerning.begin(), font.kerning.end(), glyphs, [](auto& pair, uint32_t g) { return pair.glyphs < g; });
        if (it != font.kerning.end() && it->glyphs == glyphs) units = it->units;
    }
    int64_t kern = MulFix(units, face.unitScale);
    // FreeType narrows kerning below 25 pixels, where rounding would make it too big.
    if (face.pixelSize < 25) kern = MulDiv(kern, face.pixelSize, 25);
    return RoundPixels(kern);
}

float TextSystem::Measure(std::string_view s, float pixelSize, bool bold) {
    FontFace* face = Face(static_cast<int>(std::lround(pixelSize)), bold);
    if (!face) return 0;
    float scale = pixelSize / static_cast<float>(face->pixelSize);
    int width = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = NextCodePoint(s, i);
        width += Kerning(*face, prev, cp) + AdvanceOf(*face, cp);
        prev = cp;
    }
    return static_cast<float>(width) * scale;
}

FontMeasuring::FontMeasuring(TextSystem& text) {
    if (!text.ready()) return;
    previous_ = Text::measure;
    TextSystem* font = &text;
    Text::measure = [font](std::string_view s, float size, bool bold) { return font->Measure(s, size, bold); };
    installed_ = true;
}

FontMeasuring::~FontMeasuring() {
    if (installed_) Text::measure = previous_;
}

}  // namespace td
