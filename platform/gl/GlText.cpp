// Fonts, the glyph atlases and text measuring.
#include "platform/gl/GlText.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace td {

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

TextSystem::~TextSystem() { Shutdown(); }

bool TextSystem::Init(LogBook& log) {
    log_ = &log;
    const char* dirs[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/local/share/fonts"};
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
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log.Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
        return false;
    }
    ttfOpened_ = true;
    ready_ = true;
    return true;
}

void TextSystem::Shutdown() {
    for (auto& [key, face] : faces_)
        if (face.texture) glDeleteTextures(1, &face.texture);
    faces_.clear();
    for (int b = 0; b < 2; ++b) {
        if (fonts_[b]) TTF_CloseFont(fonts_[b]);
        fonts_[b] = nullptr;
        fontSizes_[b] = 0;
    }
    if (ttfOpened_) TTF_Quit();
    ttfOpened_ = false;
    ready_ = false;
}

FontFace* TextSystem::Face(int pixelSize, bool bold) {
    if (!ready_) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 256);
    auto key = std::make_pair(pixelSize, bold);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.font ? &it->second : nullptr;
    FontFace& face = faces_[key];
    int b = bold ? 1 : 0;
    if (!fonts_[b]) {
        fonts_[b] = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixelSize);
        if (!fonts_[b]) {
            log_->Error(std::string("The font could not be opened: ") + TTF_GetError());
            return nullptr;
        }
        fontSizes_[b] = pixelSize;
        TTF_SetFontKerning(fonts_[b], 1);
    }
    face.font = fonts_[b];
    face.pixelSize = pixelSize;
    face.bold = bold;
    Use(face);
    face.lineHeight = TTF_FontHeight(face.font);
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
}  // namespace

GLuint TextSystem::AtlasOf(FontFace& face) {
    face.lastDrawn = drawPasses_;
    if (face.texture) return face.texture;
    // Room for a glyph or two to start with; it grows when full.
    face.atlasSize = 64;
    while (face.atlasSize < kLargestAtlas && face.atlasSize < face.lineHeight + 4) face.atlasSize *= 2;
    glGenTextures(1, &face.texture);
    glBindTexture(GL_TEXTURE_2D, face.texture);
    std::vector<unsigned char> zero(static_cast<size_t>(face.atlasSize) * static_cast<size_t>(face.atlasSize), 0);
    // The corner texel is white: shapes drawn with this atlas bound read it.
    zero[0] = 255;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, face.atlasSize, face.atlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    AtlasFilter();
    // One-pixel gaps between cells (and past the white corner) keep bilinear reads
    // from bleeding.
    face.penX = face.penY = 2;
    return face.texture;
}

void TextSystem::EndDrawPass() {
    ++drawPasses_;
    // A label that grew or shrank through many sizes leaves their atlases behind:
    // a face not drawn for a while lets its atlas go (its measures stay).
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
    auto old = static_cast<size_t>(face.atlasSize);
    std::vector<unsigned char> kept(old * old);
    glBindTexture(GL_TEXTURE_2D, face.texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, kept.data());
    face.atlasSize *= 2;
    std::vector<unsigned char> grown(static_cast<size_t>(face.atlasSize) * static_cast<size_t>(face.atlasSize), 0);
    for (size_t y = 0; y < old; ++y) std::copy_n(&kept[y * old], old, &grown[y * static_cast<size_t>(face.atlasSize)]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, face.atlasSize, face.atlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, grown.data());
    AtlasFilter();
    return true;
}

void TextSystem::Use(FontFace& face) {
    int b = face.bold ? 1 : 0;
    if (fontSizes_[b] == face.pixelSize) return;
    TTF_SetFontSize(face.font, face.pixelSize);
    fontSizes_[b] = face.pixelSize;
}

Glyph& TextSystem::Measured(FontFace& face, uint32_t cp) {
    auto it = face.glyphs.find(cp);
    if (it != face.glyphs.end() && it->second.measured) return it->second;
    Use(face);
    // Missing glyphs draw as the replacement character (copied: the map may rehash).
    if (cp != ' ' && cp != 0xFFFD && !TTF_GlyphIsProvided32(face.font, cp)) {
        Glyph replacement = GlyphOf(face, 0xFFFD);
        return face.glyphs[cp] = replacement;
    }
    Glyph& g = face.glyphs[cp];
    g.measured = true;
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(face.font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) {
        g.drawnTried = true;
        return g;
    }
    g.advance = advance;
    if (cp == ' ' || cp == '\t') g.drawnTried = true;
    return g;
}

int TextSystem::AdvanceOf(FontFace& face, uint32_t cp) { return Measured(face, cp).advance; }

const Glyph& TextSystem::GlyphOf(FontFace& face, uint32_t cp) {
    Glyph& g = Measured(face, cp);
    if (g.drawnTried) return g;
    g.drawnTried = true;
    Use(face);
    AtlasOf(face);
    SDL_Surface* s = TTF_RenderGlyph32_Blended(face.font, cp, SDL_Color{255, 255, 255, 255});
    if (!s) return g;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return g;
    int w = argb->w, h = argb->h;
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
        SDL_FreeSurface(argb);
        return g;
    }
    // Coverage is the alpha channel of the white glyph.
    std::vector<unsigned char> alpha(static_cast<size_t>(w) * static_cast<size_t>(h));
    SDL_LockSurface(argb);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < w; ++x) alpha[static_cast<size_t>(y * w + x)] = static_cast<unsigned char>(row[x] >> 24);
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    glBindTexture(GL_TEXTURE_2D, face.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, face.penX, face.penY, w, h, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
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
    Use(face);
    return TTF_GetFontKerningSizeGlyphs32(face.font, previous, next);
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

}  // namespace td
