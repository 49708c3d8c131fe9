// The UI as drawn, end to end (see PixelShot.h): canvases, images and their
// shapes, labels, buttons and clipping, read back from the frame's pixels.
#include "platform/core/World.h"
#include "platform/gl/GlText.h"
#include "platform/ui/UI.h"
#include "tests/platform/gl/PixelShot.h"

#include <gtest/gtest.h>

using namespace td;
using namespace td::testing;

TEST(UiPixels, CanvasImagesAndRichTextLabels) {
    Picture pic = Shoot([](World& world) {
        auto& canvasGo = CanvasOverPlainSky(world);
        // A yellow panel in the bottom-left corner.
        auto& panel = world.CreateObject("Panel", &canvasGo.transform);
        auto& prt = panel.AddComponent<RectTransform>();
        prt.anchorMin = prt.anchorMax = prt.pivot = {0, 0};
        prt.sizeDelta = {80, 40};
        panel.AddComponent<Image>().color = Color(1, 1, 0, 1);
        // A label whose second word is tagged green, at the top; turned half a turn.
        auto& label = world.CreateObject("Label", &canvasGo.transform);
        auto& lrt = label.AddComponent<RectTransform>();
        lrt.anchorMin = lrt.anchorMax = {0.5f, 1};
        lrt.anchoredPosition = {0, -30};
        lrt.sizeDelta = {300, 60};
        lrt.rotation = 180;
        auto& text = label.AddComponent<Text>();
        text.text = "WWW <color=#00FF00>WWW</color>";
        text.fontSize = 40;
        text.color = Color(1, 0, 0, 1);
        // A pulsing hint at its dim end: per-character colours with alpha 0 hide it.
        auto& hint = world.CreateObject("Hint", &canvasGo.transform);
        auto& hrt = hint.AddComponent<RectTransform>();
        hrt.anchorMin = hrt.anchorMax = {0.5f, 0.5f};
        hrt.sizeDelta = {200, 40};
        auto& hintText = hint.AddComponent<Text>();
        hintText.text = "WWWW";
        hintText.fontSize = 32;
        hintText.SetCharacterColors(Color(1, 1, 1, 1), 0);
        // A faded group: its circle is drawn at a quarter of its opacity.
        auto& group = world.CreateObject("Group", &canvasGo.transform);
        group.AddComponent<RectTransform>().Stretch();
        group.AddComponent<CanvasGroup>().alpha = 0.25f;
        auto& dot = world.CreateObject("Dot", &group.transform);
        auto& drt = dot.AddComponent<RectTransform>();
        drt.anchorMin = drt.anchorMax = {1, 0};
        drt.pivot = {1, 0};
        drt.sizeDelta = {60, 60};
        auto& dotImage = dot.AddComponent<Image>();
        dotImage.color = Color(1, 1, 1, 1);
        dotImage.shape = ImageShape::Circle;
    });
    ASSERT_EQ(pic.width, 320);
    EXPECT_TRUE(Near(pic.At(40, 20), Color(1, 1, 0))) << "the panel is missing";
    EXPECT_TRUE(Near(pic.At(100, 20), kSky)) << "the panel is too wide";
    // The label sits in the top 60 pixels; turned 180 degrees its red word is on the
    // right and its green word on the left.
    int redRight = 0, redLeft = 0, greenLeft = 0, greenRight = 0;
    for (int y = 180; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            Color c = pic.At(x, y);
            bool red = c.r > 0.7f && c.g < 0.35f, green = c.g > 0.7f && c.r < 0.35f && c.b < 0.35f;
            (x >= 160 ? redRight : redLeft) += red;
            (x < 160 ? greenLeft : greenRight) += green;
        }
    EXPECT_GT(redRight, 50) << "the label's own colour is missing";
    EXPECT_GT(greenLeft, 50) << "the <color> run is missing";
    EXPECT_LT(redLeft, redRight / 5) << "the label is not turned";
    EXPECT_LT(greenRight, greenLeft / 5);
    int hintPixels = 0;
    for (int y = 100; y < 140; ++y)
        for (int x = 60; x < 260; ++x) hintPixels += !Near(pic.At(x, y), kSky);
    EXPECT_EQ(hintPixels, 0) << "characters coloured with alpha 0 still show";
    // The circle: a quarter-opaque white over the sky at its centre, sky at its corner.
    Color dotCentre = pic.At(290, 30), dotCorner = pic.At(318, 2);
    EXPECT_NEAR(dotCentre.r, kSky.r + (1 - kSky.r) * 0.25f, 0.06f);
    EXPECT_TRUE(Near(dotCorner, kSky)) << "the circle fills its corners";
}

TEST(UiPixels, PlainRectanglesFillToTheirEdgesBesideText) {
    Picture pic = Shoot([](World& world) {
        auto& canvasGo = CanvasOverPlainSky(world);
        auto place = [&](const char* name, Vec2 anchor, Vec2 size) -> GameObject& { return PlaceUi(world, canvasGo, name, anchor, size); };
        // A label first, so the bar after it is drawn with the glyph atlas bound.
        auto& text = place("Label", {0, 1}, {200, 40}).AddComponent<Text>();
        text.text = "WWW";
        text.fontSize = 30;
        place("Bar", {1, 0}, {60, 10}).AddComponent<Image>().color = Color(0, 0, 1, 1);
        // A curtain over the top half: large, half transparent.
        auto& curtain = world.CreateObject("Curtain", &canvasGo.transform);
        auto& crt = curtain.AddComponent<RectTransform>();
        crt.anchorMin = {0, 0.5f};
        crt.anchorMax = {1, 1};
        crt.sizeDelta = {0, 0};
        curtain.AddComponent<Image>().color = Color(1, 0, 0, 0.5f);
    });
    ASSERT_EQ(pic.width, 320);
    // The bar is solid to its corner pixels: a plain rectangle is not cut like a shape.
    for (auto [x, y] : {std::pair{260, 0}, std::pair{319, 9}, std::pair{290, 5}})
        EXPECT_TRUE(Bluish(pic.At(x, y))) << "bar pixel " << x << "," << y;
    EXPECT_TRUE(Near(pic.At(259, 5), kSky)) << "the bar is too wide";
    // The curtain is half red over the sky, from edge to edge of its half.
    Color blend(0.5f + kSky.r * 0.5f, kSky.g * 0.5f, kSky.b * 0.5f);
    for (auto [x, y] : {std::pair{0, 120}, std::pair{319, 239}, std::pair{250, 150}})
        EXPECT_TRUE(Near(pic.At(x, y), blend)) << "curtain pixel " << x << "," << y;
    EXPECT_TRUE(Near(pic.At(160, 100), kSky)) << "the curtain reaches below its half";
}

TEST(UiPixels, ALabelShrinkingThroughManySizesHoldsFewAtlasesAndSettlesAtItsOwn) {
    Text* label = nullptr;
    TextSystem* text = nullptr;
    int heldMidway = 0;
    bool ownDrawn = false;
    constexpr int kShrinking = 60, kFrames = kShrinking + 20;
    Picture pic = Shoot(
        [&](World& world) {
            auto& canvasGo = CanvasOverPlainSky(world);
            label = &PlaceUi(world, canvasGo, "Card", {0.5f, 0.5f}, {300, 200}).AddComponent<Text>();
            label->text = "WAW";
            label->fontSize = 130;
            label->bold = true;
        },
        [&](DesktopSession& session) { text = session.renderer().ui().textSystem(); }, kFrames, 320, 240,
        [&](int frame) {
            // A card shrinking into place, a pixel size a frame, then still.
            if (frame <= kShrinking) label->fontSize = 130.0f - static_cast<float>(frame);
            if (frame == kShrinking + 1 && text) heldMidway = text->atlasesHeld();
            // Settled, the card is drawn from the atlas of its own size.
            if (frame == kFrames && text) {
                FontFace* own = text->Face(70, true);
                ownDrawn = own && own->texture != 0;
            }
        });
    ASSERT_NE(text, nullptr);
    // Sixty sizes drawn within the atlases' idle time: at 8 % steps about seven atlases.
    EXPECT_LE(heldMidway, 10) << "each size the card went through holds an atlas of its own";
    EXPECT_GE(heldMidway, 2);
    EXPECT_TRUE(ownDrawn) << "the settled card is still drawn from a stepped size";
    int inked = 0;
    for (int y = 60; y < 180; ++y)
        for (int x = 20; x < 300; ++x) inked += !Near(pic.At(x, y), kSky);
    EXPECT_GT(inked, 2000) << "the card is not drawn";
}

TEST(UiPixels, HoveredButtonLightsUpAndScrollViewsClip) {
    Picture pic = Shoot(
        [](World& world) {
            auto& canvasGo = CanvasOverPlainSky(world);
            // Two grey buttons on the left; the mouse hovers over the upper one.
            for (int i = 0; i < 2; ++i) {
                auto& b = world.CreateObject(i ? "Lower" : "Upper", &canvasGo.transform);
                auto& rt = b.AddComponent<RectTransform>();
                rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
                rt.anchoredPosition = {10, i ? 20.0f : 140.0f};
                rt.sizeDelta = {100, 60};
                b.AddComponent<Image>().color = Color(0.5f, 0.5f, 0.5f, 1);
                b.AddComponent<Button>();
            }
            // A scroll view (100 x 100 at the right) whose red content is twice its size.
            auto& view = world.CreateObject("View", &canvasGo.transform);
            auto& vrt = view.AddComponent<RectTransform>();
            vrt.anchorMin = vrt.anchorMax = vrt.pivot = {1, 0.5f};
            vrt.anchoredPosition = {-20, 0};
            vrt.sizeDelta = {100, 100};
            auto& sv = view.AddComponent<ScrollView>();
            auto& content = world.CreateObject("Content", &view.transform);
            auto& crt = content.AddComponent<RectTransform>();
            crt.sizeDelta = {200, 200};
            content.AddComponent<Image>().color = Color(1, 0, 0, 1);
            sv.content = &crt;
        },
        [](DesktopSession&) {
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.x = 60;
            e.motion.y = 240 - 170;  // window y grows downward
            SDL_PushEvent(&e);
        });
    ASSERT_EQ(pic.width, 320);
    Color hovered = pic.At(60, 170), normal = pic.At(60, 50);
    EXPECT_NEAR(normal.r, 0.5f, 0.03f);
    EXPECT_GT(hovered.r, normal.r + 0.05f) << "the hovered button is not highlighted";
    // Inside the view the content shows; just outside it, the sky does.
    EXPECT_TRUE(Reddish(pic.At(250, 120)));
    EXPECT_TRUE(Near(pic.At(250, 175), kSky)) << "the scroll view's content spills above it";
    EXPECT_TRUE(Near(pic.At(185, 120), kSky)) << "the scroll view's content spills to its left";
}

TEST(UiPixels, OutlineDrawsItsRingAndLeavesItsInsideAlone) {
    // A blue rounded panel with a white outline over it (a card and its edge),
    // and beside them an outlined bar filled to half its width.
    Picture pic = Shoot([](World& world) {
        auto& canvasGo = CanvasOverPlainSky(world);
        auto place = [&](const char* name, Vec2 position, Vec2 size) -> Image& {
            return PlaceUi(world, canvasGo, name, {0, 0}, size, position).AddComponent<Image>();
        };
        Image& card = place("Card", {20, 60}, {200, 120});
        card.color = Color(0, 0, 1, 1);
        card.shape = ImageShape::Rounded;
        card.cornerRadius = 24;
        Image& edge = place("Edge", {20, 60}, {200, 120});
        edge.color = Color(1, 1, 1, 1);
        edge.shape = ImageShape::Rounded;
        edge.cornerRadius = 24;
        edge.outline = 6;
        Image& bar = place("Bar", {240, 20}, {60, 200});
        bar.color = Color(1, 1, 1, 1);
        bar.outline = 4;
        bar.fill = FillDirection::Horizontal;
        bar.fillAmount = 0.5f;
    });
    ASSERT_EQ(pic.width, 320);
    const Color white(1, 1, 1), blue(0, 0, 1);
    struct Probe {
        int x, y;
        Color expected;
        const char* what;
    };
    const Probe probes[] = {
        {120, 62, white, "the ring's bottom side"},
        {120, 177, white, "the ring's top side"},
        {22, 120, white, "the ring's left side"},
        {217, 120, white, "the ring's right side"},
        {120, 120, blue, "the card's middle, inside the ring"},
        {40, 120, blue, "just inside the ring's left side"},
        {120, 80, blue, "just inside the ring's bottom side"},
        {31, 79, blue, "inside the ring's rounded corner"},
        {21, 61, kSky, "outside the rounded corner"},
        {10, 120, kSky, "left of the card"},
        {242, 120, white, "the bar's outline, left side"},
        {255, 120, kSky, "inside the bar's outline"},
        {260, 21, white, "the bar's outline, bottom, within the fill"},
        {290, 21, kSky, "the bar's outline past its fill"},
    };
    for (const Probe& p : probes) EXPECT_TRUE(Near(pic.At(p.x, p.y), p.expected)) << p.what << " at " << p.x << "," << p.y;
}

// A sprite stands in for an image's own shape and tints it; a material's pattern
// fills the rectangle in two tones of the image's colour, and its offset moves it.
TEST(UiPixels, SpriteStandsInForTheShapeAndPatternsTileTheRectangle) {
    auto shoot = [](Vec2 patternOffset) {
        return Shoot([patternOffset](World& world) {
            auto& canvasGo = CanvasOverPlainSky(world);
            Image& round = PlaceUi(world, canvasGo, "Round", {0, 0}, {100, 100}, {10, 10}).AddComponent<Image>();
            round.color = Color(1, 1, 1, 1);
            auto sprite = std::make_shared<Sprite>();
            sprite->shape = ImageShape::Circle;
            sprite->color = Color(1, 0, 0, 1);
            round.sprite = sprite;
            Image& tiled = PlaceUi(world, canvasGo, "Tiled", {0, 0}, {120, 120}, {180, 60}).AddComponent<Image>();
            tiled.color = Color(0, 0, 1, 1);
            tiled.material = std::make_shared<Material>("Checks", Color::White());
            tiled.material->mainTexture = "checker";
            tiled.material->mainTextureOffset = patternOffset;
        });
    };
    Picture pic = shoot({0, 0});
    ASSERT_EQ(pic.width, 320);
    EXPECT_TRUE(Reddish(pic.At(60, 60))) << "the sprite's colour does not tint the image";
    EXPECT_TRUE(Near(pic.At(12, 12), kSky)) << "the sprite's circle does not cut the square's corner";
    // Twelve checker figures across the 120-unit rectangle, each two squares of 5
    // units a side: bright and dark blue by turns.
    Color a = pic.At(182, 67), b = pic.At(187, 67);
    EXPECT_GT(std::abs(a.b - b.b), 0.2f) << "the pattern shows one tone only";
    EXPECT_LT(std::max(a.r, b.r), 0.1f) << "the pattern is not in the image's colour";
    // Offset by one square (half a figure, a 24th of a tile), the tones swap.
    Picture moved = shoot({1.0f / 24.0f, 0});
    EXPECT_NEAR(moved.At(182, 67).b, b.b, 0.1f) << "the pattern's offset does not move it";
}

// An effect on an interface element is drawn over the interface where the element
// is, its sizes counted in the canvas's units (a world unit is 100 of them).
TEST(UiPixels, ParticlesOfAnInterfaceElementShowAtItsPlace) {
    Picture pic = Shoot([](World& world) {
        auto& canvasGo = CanvasOverPlainSky(world);
        Image& panel = PlaceUi(world, canvasGo, "Panel", {0, 0}, {320, 240}).AddComponent<Image>();
        panel.color = Color(0, 0, 0, 1);
        auto& sparks = PlaceUi(world, canvasGo, "Sparks", {0.75f, 0.5f}, {10, 10}).AddComponent<ParticleSystem>();
        sparks.startColor = Color(1, 0, 0, 1);
        sparks.startSize = 0.4f;
        sparks.startSpeed = 0;
        sparks.shapeRadius = 0;
        sparks.lifetime = 5;
        sparks.burstCount = 5;
    });
    ASSERT_EQ(pic.width, 320);
    EXPECT_TRUE(Reddish(pic.At(240, 120))) << "the sparks are not over their element";
    EXPECT_LT(pic.At(80, 120).r, 0.1f) << "the sparks show away from their element";
}
