// The glyph atlases: made when a face is first drawn (measuring makes none), grown
// with every glyph kept where it was, and let go when their face goes unused.
#include "platform/core/Log.h"
#include "platform/gl/GlText.h"
#include "platform/gl/GlUtil.h"
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/platform/sdl/SdlTestSupport.h"

#include <string>
#include <vector>

using namespace td;

namespace {

// A hidden window with a GL context, and the text system on it.
class GlTextTest : public ::testing::Test {
protected:
    // The order matters: the driver choice comes before SDL_Init, the context attributes before
    // the window, and the context before anything that calls GL. A failed ASSERT leaves SetUp at
    // once and skips the test body, but TearDown still runs.
    void SetUp() override {
        td::testing::UseHeadlessDrivers();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("text", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
        log_.echo = false;
        // GL functions can only be looked up with a current context, which SDL_GL_CreateContext
        // has just provided.
        ASSERT_TRUE(LoadGlFunctions(log_));
        ASSERT_TRUE(text_.Init(log_)) << "the DejaVu font is needed";
    }
    // Takes things down in the reverse order of SetUp: the text system lets go of its textures
    // while their context still exists, and the context goes before its window. The null checks
    // cover a SetUp that stopped halfway.
    void TearDown() override {
        text_.Shutdown();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    // The atlas texels of a glyph's rectangle, row by row.
    static std::vector<unsigned char> TexelsOf(const FontFace& face, const Glyph& g) {
        // glGetTexImage returns the whole level, not a rectangle, so the buffer holds atlasSize x
        // atlasSize bytes, one for each texel.
        std::vector<unsigned char> all(static_cast<size_t>(face.atlasSize) * static_cast<size_t>(face.atlasSize));
        glBindTexture(GL_TEXTURE_2D, face.texture);
        // Rows are packed without padding, as the index y * atlasSize + x below expects; GL's
        // default would round each row up to four bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, all.data());
        std::vector<unsigned char> out;
        // The glyph's u and v are used as texel positions, not as fractions of the atlas, and the
        // far edges are left out: u0 = 10 and u1 = 18 give the eight columns 10 to 17.
        for (int y = static_cast<int>(g.v0); y < static_cast<int>(g.v1); ++y)
            for (int x = static_cast<int>(g.u0); x < static_cast<int>(g.u1); ++x)
                out.push_back(all[static_cast<size_t>(y) * static_cast<size_t>(face.atlasSize) + static_cast<size_t>(x)]);
        return out;
    }

    // Null until SetUp has made them, which is how TearDown knows what there is to delete.
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    LogBook log_;
    TextSystem text_;
};

}  // namespace

TEST_F(GlTextTest, MeasuringMakesNoAtlasAndDrawingOneGlyphMakesASmallOne) {
    struct Case {
        int pixelSize;
        int largestFirstAtlas;  // texels on a side
    };
    // Four different sizes, so that no case finds a face whose atlas an earlier case already made.
    for (Case c : {Case{12, 64}, Case{40, 128}, Case{150, 256}, Case{256, 512}}) {
        FontFace* face = text_.Face(c.pixelSize, false);
        ASSERT_NE(face, nullptr);
        float width = text_.Measure("Round 1", static_cast<float>(c.pixelSize), false);
        EXPECT_GT(width, static_cast<float>(c.pixelSize)) << "size " << c.pixelSize;
        EXPECT_EQ(face->texture, 0u) << "measuring at size " << c.pixelSize << " made an atlas";
        // Asking for the glyph itself, unlike measuring, rasterises it and makes the texture
        // checked below.
        const Glyph& g = text_.GlyphOf(*face, 'R');
        EXPECT_TRUE(g.present);
        EXPECT_NE(face->texture, 0u);
        // The lower bound asks for room for the glyph's height and two more texels; the upper
        // bound keeps one glyph from claiming a large atlas.
        EXPECT_GE(face->atlasSize, g.height + 2) << "size " << c.pixelSize;
        EXPECT_LE(face->atlasSize, c.largestFirstAtlas) << "size " << c.pixelSize;
        // Measured and drawn, a glyph advances the same.
        EXPECT_EQ(text_.AdvanceOf(*face, 'R'), g.advance);
    }
}

TEST_F(GlTextTest, AGrowingAtlasKeepsEveryGlyphWhereItWas) {
    FontFace* face = text_.Face(60, true);
    ASSERT_NE(face, nullptr);
    // Copied, not referenced: the values from before the growth must stay as they were while the
    // loop below adds glyphs.
    const Glyph first = text_.GlyphOf(*face, 'W');
    ASSERT_TRUE(first.present);
    std::vector<unsigned char> before = TexelsOf(*face, first);
    GLuint texture = face->texture;
    int size = face->atlasSize;
    // Every printable ASCII character: more than the first atlas holds.
    for (uint32_t cp = 33; cp < 127; ++cp) EXPECT_TRUE(text_.GlyphOf(*face, cp).present) << "glyph " << cp;
    EXPECT_GT(face->atlasSize, size) << "the atlas did not grow";
    // Growth must keep the texture's name, so that a name taken before it still refers to the
    // atlas.
    EXPECT_EQ(face->texture, texture) << "a grown atlas is the same texture";
    const Glyph& after = text_.GlyphOf(*face, 'W');
    EXPECT_EQ(after.u0, first.u0);
    EXPECT_EQ(after.v0, first.v0);
    // Equal positions alone would not show that the contents survived the growth, so the texels
    // are compared as well.
    EXPECT_EQ(TexelsOf(*face, after), before) << "the first glyph's pixels moved or changed";
    int inked = 0;
    for (unsigned char t : before) inked += t > 128;
    // Guards the comparison above: two blank rectangles would be equal too.
    EXPECT_GT(inked, 50) << "the glyph has no pixels to compare";
}

TEST_F(GlTextTest, AFaceNotDrawnForAWhileLetsItsAtlasGo) {
    FontFace* kept = text_.Face(30, false);
    FontFace* idle = text_.Face(31, false);
    ASSERT_TRUE(kept && idle);
    text_.GlyphOf(*kept, 'A');
    // Kept as plain numbers, to compare with the glyph made after the atlas has been let go.
    int idleAdvance = text_.GlyphOf(*idle, 'A').advance;
    int idleHeight = text_.GlyphOf(*idle, 'A').height;
    text_.AtlasOf(*kept);
    text_.AtlasOf(*idle);
    // Frames go by; only one of the two faces is drawn in them.
    for (int frame = 0; frame < 200; ++frame) {
        // AtlasOf is what counts as drawing with a face: no glyph is asked for in this loop, yet
        // the kept face holds on to its atlas. The idle face gets only the EndDrawPass calls, and
        // must lose its atlas within 200 of them.
        text_.AtlasOf(*kept);
        text_.EndDrawPass();
    }
    EXPECT_NE(kept->texture, 0u) << "a face drawn every frame lost its atlas";
    EXPECT_EQ(idle->texture, 0u) << "an unused face kept its atlas";
    // Drawn again, the idle face makes a fresh atlas and draws its glyph anew.
    const Glyph& g = text_.GlyphOf(*idle, 'A');
    EXPECT_TRUE(g.present);
    EXPECT_NE(idle->texture, 0u);
    EXPECT_EQ(g.advance, idleAdvance);
    EXPECT_EQ(g.height, idleHeight);
}

TEST_F(GlTextTest, PixelSizesClampToFourAndTwoHundredFiftySix) {
    struct Case {
        int asked;
        int faceSize;
    };
    // Sizes below 4, negative ones included, give the face of 4, and 900 gives that of 256; sizes
    // in between stay as asked.
    for (Case c : {Case{-3, 4}, Case{1, 4}, Case{4, 4}, Case{17, 17}, Case{256, 256}, Case{900, 256}}) {
        FontFace* face = text_.Face(c.asked, false);
        ASSERT_NE(face, nullptr) << "size " << c.asked;
        EXPECT_EQ(face->pixelSize, c.faceSize) << "size " << c.asked;
        // The same pointer means that the clamped size picks the face, so requests out of range
        // share one face and one atlas.
        EXPECT_EQ(face, text_.Face(c.faceSize, false)) << "size " << c.asked << " made a face of its own";
    }
    // Past the largest face, measuring scales that face's widths.
    EXPECT_FLOAT_EQ(text_.Measure("Round 1", 512, false), 2 * text_.Measure("Round 1", 256, false));
}

TEST_F(GlTextTest, KerningPullsPairsTogetherAndMeasuringCountsIt) {
    struct Case {
        const char* pair;
        int pixelSize;
        bool kerned;
    };
    // At a few pixels, rounding would make kerning as big as a letter's gap: it is narrowed away.
    for (Case c : {Case{"To", 40, true}, Case{"AV", 100, true}, Case{"LT", 24, true}, Case{"HH", 40, false}, Case{"To", 4, false}}) {
        SCOPED_TRACE(std::string(c.pair) + " at " + std::to_string(c.pixelSize));
        FontFace* face = text_.Face(c.pixelSize, false);
        ASSERT_NE(face, nullptr);
        // Through unsigned char, because a plain char may be signed and a byte above 127 would
        // turn into a huge code point.
        uint32_t first = static_cast<unsigned char>(c.pair[0]), second = static_cast<unsigned char>(c.pair[1]);
        int kerning = text_.Kerning(*face, first, second);
        if (c.kerned)
            EXPECT_LT(kerning, 0);
        else
            EXPECT_EQ(kerning, 0);
        // Kerning is zero or negative here, so it is added: advances of 20 and 18 with a kerning
        // of -3 would make 35. Advances and kerning are whole pixels and the sizes lie within the
        // face limits, so the measured width can be compared exactly.
        int width = text_.AdvanceOf(*face, first) + kerning + text_.AdvanceOf(*face, second);
        EXPECT_EQ(text_.Measure(c.pair, static_cast<float>(c.pixelSize), false), static_cast<float>(width));
        // A previous code point of 0 stands for no letter before this one.
        EXPECT_EQ(text_.Kerning(*face, 0, first), 0) << "the first letter of a line has no pair";
    }
}

TEST_F(GlTextTest, AMissingGlyphMeasuresAndDrawsAsTheReplacementCharacter) {
    FontFace* face = text_.Face(24, false);
    ASSERT_NE(face, nullptr);
    // U+4E00, a CJK ideograph: DejaVu Sans has none.
    const char* missing = "\xE4\xB8\x80";
    // The three UTF-8 bytes make one code point, 0x4000 + 0xE00 + 0 = 0x4E00, so the width is a
    // single replacement advance, not three.
    EXPECT_EQ(text_.Measure(missing, 24, false), static_cast<float>(text_.AdvanceOf(*face, 0xFFFD)));
    EXPECT_EQ(face->texture, 0u) << "measuring a missing glyph made an atlas";
    // A copy, because the next GlyphOf call may add a glyph while this one is still needed.
    const Glyph drawn = text_.GlyphOf(*face, 0x4E00);
    const Glyph& replacement = text_.GlyphOf(*face, 0xFFFD);
    // Present is true although the font lacks the character: the replacement's cell counts as
    // something to draw.
    ASSERT_TRUE(drawn.present);
    EXPECT_EQ(drawn.u0, replacement.u0) << "a missing glyph is drawn from the replacement character's cell";
    EXPECT_EQ(drawn.v0, replacement.v0);
    EXPECT_EQ(drawn.width, replacement.width);
    EXPECT_EQ(drawn.advance, replacement.advance);
}

TEST_F(GlTextTest, AGlyphSitsOnTheBaselineOfItsLineTallCell) {
    FontFace* face = text_.Face(40, false);
    ASSERT_NE(face, nullptr);
    // Leaves at least one row under the baseline, where tails such as g's can go.
    ASSERT_LT(face->ascent, face->lineHeight);
    // The inked rows and columns of a glyph's cell.
    struct Ink {
        // -1 means that no ink has been found yet; rows and columns count from 0 at the cell's top
        // left.
        int top = -1, bottom = -1, left = -1;
    };
    auto inkOf = [&](uint32_t cp) {
        const Glyph& g = text_.GlyphOf(*face, cp);
        std::vector<unsigned char> texels = TexelsOf(*face, g);
        Ink ink;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                // Any coverage above zero counts as ink, so faint smoothed edges belong to the
                // glyph too.
                if (texels[static_cast<size_t>(y * g.width + x)] == 0) continue;
                // Rows are visited from the top, so the first inked one is the top and the last
                // one seen is the bottom. The left edge needs a minimum, since a lower row may
                // reach further left.
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
                if (ink.left < 0 || x < ink.left) ink.left = x;
            }
        return ink;
    };
    Ink h = inkOf('H');
    EXPECT_EQ(text_.GlyphOf(*face, 'H').height, face->lineHeight);
    // The ascent is the number of rows above the baseline: with an ascent of 38 these are rows 0
    // to 37, and H's lowest ink is in row 37.
    EXPECT_EQ(h.bottom, face->ascent - 1) << "H stands on the baseline";
    EXPECT_GT(h.top, 0) << "H's top is below the line's top";
    Ink g = inkOf('g');
    EXPECT_GT(g.bottom, face->ascent) << "g's tail hangs below the baseline";
    EXPECT_EQ(g.top, inkOf('o').top) << "g and o share the x-height";
    // j reaches left of its pen: the cell widens so that its ink starts at the edge.
    const Glyph& j = text_.GlyphOf(*face, 'j');
    EXPECT_GT(j.width, j.advance);
    // Ink in column 0 shows that the part left of the pen is inside the cell and starts right at
    // its edge, with no empty column before it.
    EXPECT_EQ(inkOf('j').left, 0);
}
