// The renderer, end to end (see PixelShot.h): scenes of bodies, cameras, skies,
// glow and seating drawn under the offscreen driver and read back from the frame's
// pixels.
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/sdl/DesktopSession.h"
#include "platform/gl/GlRenderer.h"
#include "platform/ui/UI.h"
#include "tests/platform/gl/PixelShot.h"
#include "tests/platform/sdl/SdlTestSupport.h"

#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

using namespace td;
using namespace td::testing;


TEST(RendererPixels, RedCubeInTheMiddleSkyAtTheEdges) {
    Picture pic = Shoot([](World& world) {
        PlainSky(world);
        AddCamera(world, "Camera", {0, 0, -5}, {0, 0, 0}, {0, 0, 1, 1});
        auto red = MakeMaterial("Red", Color(1, 0, 0));
        AddShape(world, "Cube", PrimitiveMesh::Cube, {0, 0, 0}, red);
        auto& light = world.CreateObject("Sun");
        light.transform.SetEulerAngles({0, 0, 0});  // shines along +z, onto the cube's front
        light.AddComponent<Light>();
    });
    ASSERT_EQ(pic.width, 320);
    ASSERT_EQ(pic.height, 240);
    EXPECT_TRUE(Reddish(pic.At(160, 120))) << "centre is not red";
    for (auto [x, y] : {std::pair{2, 2}, {317, 2}, {2, 237}, {317, 237}})
        EXPECT_TRUE(Near(pic.At(x, y), kSky)) << "corner " << x << "," << y << " is not the sky";
}

TEST(RendererPixels, FlippedCameraDrawsUpright) {
    // Lower half: a normal camera sees a red quad. Upper half: the flipped camera,
    // projection times scale (1, -1, 1), sees a blue quad above a green one. A quad
    // has one side only, so wrong winding would cull it and show the sky.
    Picture pic = Shoot([](World& world) {
        PlainSky(world);
        AddCamera(world, "Lower", {0, 0, -5}, {0, 0, 0}, {0, 0, 1, 0.5f});
        auto& upper = AddCamera(world, "Upper", {0, 100, -5}, {0, 0, 0}, {0, 0.5f, 1, 0.5f});
        upper.depth = 1;
        upper.SetProjectionMatrix(upper.projectionMatrix(upper.Aspect(320, 240)) * glm::scale(Mat4(1), Vec3(1, -1, 1)));
        AddShape(world, "Red", PrimitiveMesh::Quad, {0, 0, 0}, Flat("Red", Color(1, 0, 0)));
        AddShape(world, "Blue", PrimitiveMesh::Quad, {0, 100.6f, 0}, Flat("Blue", Color(0, 0, 1)));
        AddShape(world, "Green", PrimitiveMesh::Quad, {0, 99.4f, 0}, Flat("Green", Color(0, 1, 0)));
    });
    ASSERT_EQ(pic.height, 240);
    EXPECT_TRUE(Reddish(pic.At(160, 60))) << "the lower camera's quad is missing";
    EXPECT_TRUE(Near(pic.At(160, 110), kSky)) << "the lower camera spills over the middle";
    // Mirrored top to bottom: the blue quad (higher in the world) shows below the green one.
    Color low = pic.At(160, 168), high = pic.At(160, 193);
    EXPECT_TRUE(Bluish(low)) << "the flipped camera's quad is missing or culled";
    EXPECT_GT(high.g, 0.6f) << "the flipped camera did not mirror the picture";
    EXPECT_LT(high.r, 0.3f);
}

TEST(RendererPixels, DissolveHidesAndEmissionGlows) {
    // Both ways of glowing (halos on software rasterisers, bloom on hardware) must
    // light the sky just past an emissive body; a fully dissolved body shows nothing.
    // The very first frame builds the dissolve's program itself (it is otherwise
    // built after that frame).
    using Mode = GlRenderer::GlowMode;
    struct Case {
        const char* what;
        float progress;
        Mode glow;
        bool visible;
        int frames = 3;
    };
    const Case cases[] = {
        {"halo", 0, Mode::Halo, true},
        {"bloom", 0, Mode::Bloom, true},
        {"half dissolved", 0.5f, Mode::Halo, true},
        {"half dissolved in the first frame", 0.5f, Mode::Halo, true, 1},
        {"dissolved", 1, Mode::Halo, false},
    };
    for (const Case& c : cases) {
        Picture pic = Shoot(
            [c](World& world) {
                PlainSky(world);
                world.renderSettings().ambient = Color(0, 0, 0);
                AddCamera(world, "Camera", {0, 0, -5}, {0, 0, 0}, {0, 0, 1, 1});
                auto neon = MakeMaterial("Neon", Color(0, 0, 0));
                neon->SetColor("_EmissionColor", Color(1, 0, 1));
                neon->SetFloat("_progress", c.progress);
                AddShape(world, "Sphere", PrimitiveMesh::Sphere, {0, 0, 0}, neon);
            },
            [c](DesktopSession& session) { session.renderer().glowMode = c.glow; }, c.frames);
        ASSERT_EQ(pic.width, 320) << c.what;
        Color centre = pic.At(160, 120), sky = pic.At(5, 120);
        if (!c.visible) {
            EXPECT_TRUE(Near(centre, kSky)) << "a fully dissolved object still shows";
            continue;
        }
        if (c.progress == 0) {
            EXPECT_GT(centre.r, 0.7f) << c.what << ": a black body with magenta emission should read magenta";
            EXPECT_GT(centre.b, 0.7f) << c.what;
            EXPECT_LT(centre.g, 0.45f) << c.what;
        } else {
            // Half dissolved: some of the body is cut away, some still shows.
            int body = 0, holes = 0;
            for (int y = 110; y < 130; ++y)
                for (int x = 150; x < 170; ++x) {
                    Color p = pic.At(x, y);
                    (p.r > 0.7f && p.b > 0.7f ? body : holes) += 1;
                }
            EXPECT_GT(body, 40) << c.what;
            EXPECT_GT(holes, 20) << c.what;
        }
        // The glow spills past the sphere's edge (radius about 21 px) onto the sky.
        // (A half-dissolved body glows half as much.)
        Color halo = pic.At(160 + 26, 120);
        EXPECT_GT(halo.r, sky.r + (c.progress > 0 ? 0.015f : 0.05f)) << c.what << ": no glow around the emissive sphere";
        EXPECT_TRUE(Near(pic.At(160 + 80, 120), kSky)) << c.what << ": the glow reaches too far";
    }
}

TEST(RendererPixels, BackdropFollowsATurningCameraAndHoldsStillOtherwise) {
    // Red below the horizon, blue above. The camera looks up for four frames, then
    // down: the kept backdrop must be drawn again, and only after the view changed.
    Camera* camera = nullptr;
    std::vector<int> redraws;
    Picture pic = Shoot(
        [&camera](World& w) {
            SplitSky(w);
            camera = &AddCamera(w, "Camera", {0, 0, 0}, {-80, 0, 0}, {0, 0, 1, 1});
        },
        {}, 6, 160, 120,
        [&camera](int frame) {
            if (frame == 5 && camera) camera->transform().SetEulerAngles({80, 0, 0});
        },
        &redraws);
    // The first frame draws the backdrop itself; the layer is made on the second.
    // The frame of the turn draws its backdrop itself too, and the layer is drawn
    // again on the next, once the view holds still.
    EXPECT_EQ(redraws, (std::vector<int>{0, 1, 0, 0, 0, 1})) << "drawn again only when made and after the turn";
    ASSERT_EQ(pic.width, 160);
    Color centre = pic.At(80, 60);
    EXPECT_GT(centre.r, 0.6f) << "looking down should show the red below the horizon";
    EXPECT_LT(centre.b, 0.3f);
}

TEST(RendererPixels, MirroredBodyKeepsItsFrontFace) {
    // A quad has one side; scaled by -1 along x its triangles turn, and the batch
    // must turn them back or the quad is culled.
    Picture pic = Shoot([](World& world) {
        PlainSky(world);
        AddCamera(world, "Camera", {0, 0, -5}, {0, 0, 0}, {0, 0, 1, 1});
        auto& quad = AddShape(world, "Mirrored", PrimitiveMesh::Quad, {0, 0, 0}, Flat("Red", Color(1, 0, 0)));
        quad.transform.localScale = {-2, 2, 1};
    });
    ASSERT_EQ(pic.width, 320);
    EXPECT_TRUE(Reddish(pic.At(160, 120))) << "the mirrored quad was culled";
}

namespace {
// A 160 x 90 window on `scene`, stepped a 60th of a second a frame.
DesktopOptions SmallWindowOn(const char* scene) {
    DesktopOptions options;
    options.width = 160;
    options.height = 90;
    options.fixedDt = 1.0 / 60;
    options.startScene = scene;
    return options;
}

// The last frame of that window as RGBA rows from the bottom: the offscreen driver
// draws into a pbuffer, which a swap leaves as it is.
std::vector<unsigned char> SmallWindowPixels() {
    std::vector<unsigned char> pixels(160 * 90 * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 160, 90, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
}  // namespace

TEST(RendererPixels, EverySkyStyleBakesAndShowsItsAccent) {
    // Each of the seven patterns has its own program: all must build, and each must
    // put some of its accent colour on the screen somewhere around the camera.
    td::testing::UseHeadlessDrivers();
    World world;
    world.log().echo = false;
    MaterialPtr sky;
    world.scenes().Register("Styles", [&sky](World& w) {
        sky = MakeMaterial("Styles", Color::Black(), ShaderKind::Sky);
        sky->SetColor("_SkyTop", Color(0, 0, 0.1f));
        sky->SetColor("_SkyHorizon", Color(0, 0, 0.1f));
        sky->SetColor("_SkyBottom", Color(0, 0, 0.1f));
        sky->SetColor("_SkyAccent", Color(1, 1, 0));
        w.renderSettings().skybox = sky;
        // Wide and a little above the horizon, where every pattern has something.
        AddCamera(w, "Camera", {0, 0, 0}, {-10, 0, 0}, {0, 0, 1, 1}).fieldOfView = 100;
    });
    DesktopSession session(world);
    session.vsync = false;
    ASSERT_TRUE(session.Open(SmallWindowOn("Styles")));
    for (int style = 0; style < 7; ++style) {
        ASSERT_NE(sky, nullptr);
        sky->SetFloat("_SkyStyle", static_cast<float>(style));
        int accented = 0;
        // Turned a quarter at a time: some patterns sit on one side only.
        for (float turn : {0.0f, 90.0f, 180.0f, 270.0f}) {
            sky->SetFloat("_Rotation", turn);
            session.Frame();
            std::vector<unsigned char> pixels = SmallWindowPixels();
            for (size_t i = 0; i < pixels.size(); i += 4) accented += pixels[i] > 60 && pixels[i + 1] > 60;
        }
        EXPECT_GT(accented, 0) << "style " << style << " shows none of its accent";
    }
    session.Close();
    EXPECT_EQ(world.log().Count(LogLevel::Error), 0) << "a sky program failed to build";
}

TEST(RendererPixels, TheFirstFramesBackdropIsTheBakedOneUnfiltered) {
    // The first frame draws the sky's function straight onto the sphere; the next one
    // bakes the panorama and reads it. Every pattern, under a sky red below and blue
    // above, must look the same both ways but for the filtering of its finest lines.
    td::testing::UseHeadlessDrivers();
    for (int style = 0; style < 7; ++style) {
        World world;
        world.log().echo = false;
        world.scenes().Register("Styles", [style](World& w) {
            auto sky = MakeMaterial("Styles", Color::Black(), ShaderKind::Sky);
            sky->SetColor("_SkyTop", Color(0, 0.1f, 0.8f));
            sky->SetColor("_SkyHorizon", Color(0.4f, 0.3f, 0.4f));
            sky->SetColor("_SkyBottom", Color(0.8f, 0.1f, 0));
            sky->SetColor("_SkyAccent", Color(1, 1, 0));
            sky->SetFloat("_SkyStyle", static_cast<float>(style));
            sky->SetFloat("_Rotation", 30);
            w.renderSettings().skybox = sky;
            AddCamera(w, "Camera", {0, 0, 0}, {-10, 20, 0}, {0, 0, 1, 1}).fieldOfView = 100;
        });
        DesktopSession session(world);
        session.vsync = false;
        ASSERT_TRUE(session.Open(SmallWindowOn("Styles")));
        std::vector<unsigned char> frames[2];
        for (auto& pixels : frames) {
            session.Frame();
            pixels = SmallWindowPixels();
        }
        session.Close();
        int apart = 0;
        long sum = 0;
        for (size_t i = 0; i < frames[0].size(); i += 4) {
            int d = 0;
            for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(frames[0][i + c] - frames[1][i + c]));
            apart += d > 24;
            sum += d;
        }
        int pixels = 160 * 90;
        EXPECT_LT(apart, pixels / 25) << "style " << style << ": the first frame's backdrop is another picture";
        EXPECT_LT(static_cast<double>(sum) / pixels, 4.0) << "style " << style;
        EXPECT_EQ(world.log().Count(LogLevel::Error), 0) << "style " << style << ": a sky program failed to build";
    }
}

TEST(RendererPixels, OverlappingSkyCamerasEachHideWhatIsBehindThem) {
    // A small sky camera in the corner of a full-screen one: its backdrop must cover
    // the red cube the big camera sees there. A backdrop copied under every camera
    // first would leave the cube showing, so such cameras draw their own.
    Picture pic = Shoot([](World& world) {
        PlainSky(world);
        AddCamera(world, "Main", {0, 0, -5}, {0, 0, 0}, {0, 0, 1, 1});
        auto& inset = AddCamera(world, "Inset", {0, 100, -5}, {0, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f});
        inset.depth = 1;
        auto& cube = AddShape(world, "Cube", PrimitiveMesh::Cube, {2, 1.5f, 0}, Flat("Red", Color(1, 0, 0)));
        cube.transform.localScale = Vec3(1.5f);
    });
    ASSERT_EQ(pic.width, 320);
    EXPECT_TRUE(Near(pic.At(240, 180), kSky)) << "the inset camera's backdrop does not hide the cube behind it";
    EXPECT_TRUE(Near(pic.At(80, 60), kSky));
}

namespace {

// A floor with a glowing line and a see-through disc on it, a red body standing on
// the floor, seen from above; at frame 4 the disc turns from blue to yellow. With
// `ground` the floor, line and disc are marked as ground. Returns the sixth frame
// and the sky layer's redraws frame by frame.
Picture ShootGroundScene(bool ground, std::vector<int>& redraws) {
    MaterialPtr disc;
    auto build = [&disc, ground](World& w) {
        PlainSky(w);
        AddCamera(w, "Camera", {0, 3, -5}, {30, 0, 0}, {0, 0, 1, 1});
        auto& light = w.CreateObject("Sun").AddComponent<Light>();
        light.type = LightType::Directional;
        light.transform().SetEulerAngles({50, 30, 0});
        auto mark = [ground](GameObject& go, Vec3 scale) {
            go.transform.localScale = scale;
            go.GetComponent<MeshRenderer>()->ground = ground;
        };
        mark(AddShape(w, "Floor", PrimitiveMesh::Cube, {0, -0.05f, 0}, MakeMaterial("Floor", Color(0.3f, 0.3f, 0.35f))), {8, 0.1f, 8});
        auto line = MakeMaterial("Line", Color(0.1f, 0.8f, 1));
        line->SetColor("_EmissionColor", Color(0.1f, 0.8f, 1));
        mark(AddShape(w, "Line", PrimitiveMesh::Cube, {-1.5f, 0.01f, 0}, line), {0.05f, 0.01f, 6});
        disc = MakeMaterial("Disc", Color(0, 0, 1, 0.6f));
        disc->transparent = true;
        mark(AddShape(w, "Disc", PrimitiveMesh::Cylinder, {1.5f, 0.02f, 0}, disc), {1, 0.01f, 1});
        AddShape(w, "Body", PrimitiveMesh::Cube, {0, 0.5f, 0}, Flat("Red", Color(1, 0, 0)));
    };
    auto recolour = [&disc](int frame) {
        if (frame == 4 && disc) disc->SetColor("_BaseColor", Color(1, 1, 0, 0.6f));
    };
    return Shoot(build, {}, 6, 320, 240, recolour, &redraws);
}

}  // namespace

TEST(RendererPixels, GroundKeptWithTheBackdropLooksAsIfDrawnEachFrame) {
    std::vector<int> keptRedraws, drawnRedraws;
    Picture kept = ShootGroundScene(true, keptRedraws);
    Picture drawn = ShootGroundScene(false, drawnRedraws);
    ASSERT_EQ(kept.width, 320);
    ASSERT_EQ(drawn.width, 320);
    // The layer is made on the second frame; the disc's new colour shows at once (a
    // frame drawn whole) and the layer is redrawn once the ground holds still again.
    EXPECT_EQ(keptRedraws, (std::vector<int>{0, 1, 0, 0, 1, 0}));
    // Without ground the layer holds the sky alone and nothing changes it.
    EXPECT_EQ(drawnRedraws, (std::vector<int>{0, 1, 0, 0, 0, 0}));
    // The same picture either way: floor, lit and glowing, the disc in its new colour,
    // the body standing over the floor.
    int differing = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            if (!Near(kept.At(x, y), drawn.At(x, y), 0.03f)) ++differing;
    EXPECT_LT(differing, 320 * 240 / 200) << "the kept ground differs from the ground drawn each frame";
    EXPECT_TRUE(Reddish(kept.At(160, 125))) << "the body is hidden by the kept ground";
    bool yellowDisc = false;
    for (int y = 105; y < 130; ++y)
        for (int x = 180; x < 250 && !yellowDisc; ++x) {
            Color c = kept.At(x, y);
            yellowDisc = c.r > 0.5f && c.g > 0.5f && c.b < 0.35f;
        }
    EXPECT_TRUE(yellowDisc) << "the disc does not show its new colour";
}

TEST(RendererPixels, LargeLitFloorCutAtTheScreenEdgesIsEvenlyLit) {
    // Seen from above, the floor's near corners lie far beside the screen, so the
    // clipper cuts its triangles: the lit colour must survive the cut.
    Picture pic = Shoot([](World& w) {
        PlainSky(w);
        AddCamera(w, "Camera", {0, 3, -5}, {30, 0, 0}, {0, 0, 1, 1});
        auto& light = w.CreateObject("Sun").AddComponent<Light>();
        light.type = LightType::Directional;
        light.transform().SetEulerAngles({50, 30, 0});
        auto& floor = AddShape(w, "Floor", PrimitiveMesh::Cube, {0, -0.05f, 0}, MakeMaterial("Floor", Color(0.3f, 0.3f, 0.35f)));
        floor.transform.localScale = {8, 0.1f, 8};
    });
    ASSERT_EQ(pic.width, 320);
    // One point on each of the top face's two triangles.
    Color left = pic.At(40, 90), right = pic.At(250, 40);
    EXPECT_GT(left.r + left.g + left.b, 0.5f) << "the floor is dark on the left";
    EXPECT_TRUE(Near(left, right, 0.06f)) << "the floor's two triangles are lit differently";
}

TEST(RendererPixels, BodyScaledToNothingLeavesNoGlow) {
    // Glowing spheres scaled to a point and to a thousandth, as a lowered shield
    // is: no body and no halo may show where they sit.
    Picture pic = Shoot([](World& w) {
        PlainSky(w);
        AddCamera(w, "Camera", {0, 0, -5}, {0, 0, 0}, {0, 0, 1, 1});
        auto glow = MakeMaterial("Glow", Color(1, 1, 1));
        glow->SetColor("_EmissionColor", Color(1, 0.2f, 1));
        AddShape(w, "Point", PrimitiveMesh::Sphere, {0, 0, 0}, glow).transform.localScale = Vec3(0);
        AddShape(w, "Lowered", PrimitiveMesh::Sphere, {-2, 0, 0}, glow).transform.localScale = Vec3(0.001f);
        // Their twin at full size beside them glows, so the glow is drawn at all.
        AddShape(w, "Shown", PrimitiveMesh::Sphere, {2, 0, 0}, glow).transform.localScale = Vec3(0.5f);
    });
    ASSERT_EQ(pic.width, 320);
    EXPECT_TRUE(Near(pic.At(160, 120), kSky, 0.03f)) << "a glow shows where the body scaled to a point sits";
    EXPECT_TRUE(Near(pic.At(77, 120), kSky, 0.03f)) << "a glow shows where the lowered body sits";
    Color beside = pic.At(243, 120);
    EXPECT_GT(beside.r, kSky.r + 0.2f) << "the body at full size does not glow";
}

TEST(RendererPixels, FurtherMaterialsDrawOverTheFirst) {
    struct Case {
        const char* name;
        MaterialPtr coat;
        bool (*check)(Color);
    };
    auto tint = Flat("Tint", Color(0, 0, 1, 0.5f));
    tint->transparent = true;
    const Case cases[] = {
        {"opaque coat", Flat("Coat", Color(0, 1, 0)), [](Color c) { return c.g > 0.8f && c.r < 0.2f; }},
        {"see-through coat", tint, [](Color c) { return c.r > 0.3f && c.b > 0.3f && c.g < 0.2f; }},
        {"empty slot", nullptr, [](Color c) { return Reddish(c); }},
    };
    for (const Case& k : cases) {
        Picture pic = Shoot([&](World& world) {
            PlainSky(world);
            AddCamera(world, "Camera", {0, 0, -5}, {0, 0, 0}, {0, 0, 1, 1});
            GameObject& body = AddShape(world, "Body", PrimitiveMesh::Cube, {0, 0, 0}, Flat("Red", Color(1, 0, 0)));
            body.GetComponent<MeshRenderer>()->SetSharedMaterialAt(1, k.coat);
        });
        ASSERT_EQ(pic.width, 320) << k.name;
        Color c = pic.At(160, 120);
        EXPECT_TRUE(k.check(c)) << k.name << ": centre is " << c.r << "," << c.g << "," << c.b;
        EXPECT_TRUE(Near(pic.At(2, 2), kSky)) << k.name << ": the coat spilled past the body";
    }
}

// The backdrop put back only where the last frame drew over it, and the interface
// that holds still left as it is, give frame after frame the very picture of the
// backdrop copied whole and everything drawn: a body sweeping across under a bar
// that holds still, particles, a glowing body, a label changing, a card fading out
// and a pip that goes away leave no trail.
TEST(RendererPixels, BackdropPutBackWhereDrawnOverLeavesNoTrail) {
    struct Run {
        Picture pic;
        long copiedLastFrame = -1;
        bool windowKept = false;
        int mostQuadsKept = 0;
    };
    auto shoot = [](bool putBackOnly, bool sideBySide) {
        Run run;
        World* scene = nullptr;
        DesktopSession* open = nullptr;
        run.pic = Shoot(
            [&](World& world) {
                scene = &world;
                world.app().screenSharedByTwo = sideBySide;
                PlainSky(world);
                AddCamera(world, "Camera", {0, 0, -5}, {0, 0, 0}, {0, 0, 1, 1});
                AddShape(world, "Sweeper", PrimitiveMesh::Cube, {-3, 0, 0}, Flat("Red", Color(1, 0, 0)));
                auto glow = MakeMaterial("Glow", Color(0.2f, 0.2f, 0.2f));
                glow->SetColor("_EmissionColor", Color(0, 1, 1));
                AddShape(world, "Glowing", PrimitiveMesh::Sphere, {2, 1, 0}, glow).transform.localScale = Vec3(0.4f);
                auto& sparks = world.CreateObject("Sparks");
                sparks.transform.localPosition = {0, -1, 0};
                auto& ps = sparks.AddComponent<ParticleSystem>();
                ps.startColor = Color(1, 0.8f, 0.2f);
                ps.startSize = 0.3f;
                ps.startSpeed = 2;
                ps.lifetime = 0.1f;
                ps.loop = true;
                ps.emissionRate = 60;
                auto& canvas = world.CreateObject("Canvas");
                canvas.AddComponent<Canvas>().referenceResolution = {320, 240};
                PlaceUi(world, canvas, "Card", {0.5f, 0.8f}, {120, 30}).AddComponent<Image>().color = Color(0, 0, 0, 0.9f);
                auto& label = PlaceUi(world, canvas, "Label", {0.5f, 0.2f}, {200, 30}).AddComponent<Text>();
                label.fontSize = 20;
                // Still, across the body's path: drawn again only while the body is under it.
                PlaceUi(world, canvas, "Bar", {0.3f, 0.5f}, {40, 12}).AddComponent<Image>().color = Color(0.9f, 0.9f, 0.2f, 0.8f);
                auto& title = PlaceUi(world, canvas, "Title", {0.5f, 0.95f}, {200, 20}).AddComponent<Text>();
                title.text = "HOLDS STILL";
                title.fontSize = 14;
                PlaceUi(world, canvas, "Pip", {0.9f, 0.1f}, {10, 10}).AddComponent<Image>().color = Color(1, 0.3f, 0.3f, 1);
            },
            [&](DesktopSession& session) {
                open = &session;
                session.renderer().putBackOnlyDrawnOver = putBackOnly;
                if (sideBySide) {
                    SeatSideBySide();
                }
            },
            14, 320, 240,
            [&](int frame) {
                if (!scene) return;
                // Across the screen, a rest at the right, then (the last frame) straight under the bar.
                float x = frame <= 10 ? -3 + 0.45f * static_cast<float>(frame) : frame < 14 ? 3.0f : -1.55f;
                if (GameObject* s = scene->Find("Sweeper")) s->transform.localPosition = {x, 0, 0};
                if (GameObject* l = scene->Find("Label")) l->GetComponent<Text>()->text = "ROUND " + std::to_string(frame);
                if (GameObject* c = scene->Find("Card")) c->GetComponent<Image>()->color.a = std::max(0.0f, 0.9f - 0.1f * static_cast<float>(frame));
                if (GameObject* p = scene->Find("Pip"); p && frame == 9) p->SetActive(false);
                if (open) {
                    run.copiedLastFrame = open->renderer().stats().layerPixelsCopied;
                    run.windowKept = open->renderer().windowKeepsPixels();
                    run.mostQuadsKept = std::max(run.mostQuadsKept, open->renderer().ui().quadsKept());
                }
            });
        return run;
    };
    for (bool side : {false, true}) {
        SCOPED_TRACE(side ? "side by side" : "across");
        Run whole = shoot(false, side), parts = shoot(true, side);
        ASSERT_EQ(parts.pic.width, whole.pic.width);
        ASSERT_EQ(parts.pic.height, whole.pic.height);
        ASSERT_FALSE(parts.pic.rgb.empty());
        // The way under test was taken: part of the screen copied, not all of it.
        EXPECT_TRUE(parts.windowKept) << "the offscreen window keeps its pixels, yet the probe did not find it";
        EXPECT_GT(parts.copiedLastFrame, 0);
        EXPECT_LT(parts.copiedLastFrame, whole.copiedLastFrame) << "the whole backdrop was copied";
        EXPECT_GT(parts.mostQuadsKept, 0) << "no quad of the interface was ever left as it was";
        EXPECT_EQ(whole.mostQuadsKept, 0) << "copied whole, every quad must be drawn";
        int differing = 0;
        for (int y = 0; y < parts.pic.height; ++y)
            for (int x = 0; x < parts.pic.width; ++x)
                if (!Near(parts.pic.At(x, y), whole.pic.At(x, y), 0.01f)) ++differing;
        EXPECT_EQ(differing, 0) << "pixels differ from the backdrop copied whole (a trail left behind)";
    }
}

// A camera draws only the bodies that reach into its view: one beside it, one
// behind it and one past its far plane are left out; a long bar whose middle is off
// to the side but which crosses the view is drawn, and so is the cube in the middle.
TEST(RendererPixels, BodiesOutsideTheViewAreLeftOutAndThoseCrossingItAreDrawn) {
    DesktopSession* open = nullptr;
    int drawnLastFrame = -1;
    Picture pic = Shoot(
        [](World& world) {
            PlainSky(world);
            Camera& cam = AddCamera(world, "Camera", {0, 0, -5}, {0, 0, 0}, {0, 0, 1, 1});
            cam.farClip = 50;
            AddShape(world, "Middle", PrimitiveMesh::Cube, {0, 0, 0}, Flat("Red", Color(1, 0, 0)));
            AddShape(world, "Beside", PrimitiveMesh::Sphere, {-20, 0, 0}, Flat("Blue", Color(0, 0, 1)));
            AddShape(world, "Behind", PrimitiveMesh::Cube, {0, 0, -8}, Flat("Blue", Color(0, 0, 1)));
            AddShape(world, "Beyond", PrimitiveMesh::Cube, {0, 0, 60}, Flat("Blue", Color(0, 0, 1)));
            auto& bar = AddShape(world, "Bar", PrimitiveMesh::Cube, {14, -1.5f, 0}, Flat("Blue", Color(0, 0, 1)));
            bar.transform.localScale = {30, 0.4f, 0.4f};
        },
        [&](DesktopSession& session) { open = &session; }, 3, 320, 240,
        [&](int frame) {
            if (frame == 3 && open) drawnLastFrame = open->renderer().stats().instances;
        });
    ASSERT_EQ(pic.width, 320);
    EXPECT_EQ(drawnLastFrame, 2) << "only the middle cube and the bar reach into the view";
    EXPECT_TRUE(Reddish(pic.At(160, 120))) << "the middle cube is not drawn";
    EXPECT_TRUE(Bluish(pic.At(250, 57))) << "the bar crossing the view is not drawn";
}

// The frame's mesh batch is streamed into one buffer that grows when a frame needs
// more and is written over in place when it needs less (on a software rasteriser):
// each frame must show exactly its own bodies, never a longer frame's leftovers.
TEST(RendererPixels, ABatchThatGrowsAndShrinksShowsEachFramesOwnBodies) {
    // Bodies shown in each frame (bit k: cube k, left to right): one, then four (the
    // buffer grows), then the last alone (in place, shorter), then two (in place, longer).
    const int shown[] = {0b0001, 0b1111, 0b1000, 0b1010};
    const int columns[] = {98, 139, 181, 222};
    auto shoot = [&](int frames) {
        std::vector<MeshRenderer*> cubes;
        return Shoot(
            [&](World& world) {
                PlainSky(world);
                AddCamera(world, "Camera", {0, 0, -5}, {0, 0, 0}, {0, 0, 1, 1});
                for (float x : {-1.5f, -0.5f, 0.5f, 1.5f}) {
                    auto& cube = AddShape(world, "Cube", PrimitiveMesh::Cube, {x, 0, 0}, Flat("Red", Color(1, 0, 0)));
                    cube.transform.localScale = Vec3(0.5f);
                    cubes.push_back(cube.GetComponent<MeshRenderer>());
                }
            },
            {}, frames, 320, 240,
            [&](int frame) {
                for (size_t k = 0; k < cubes.size(); ++k) cubes[k]->visible = (shown[frame - 1] >> k) & 1;
            });
    };
    for (int frames : {2, 4}) {
        Picture pic = shoot(frames);
        ASSERT_EQ(pic.width, 320);
        for (int k = 0; k < 4; ++k) {
            bool wanted = (shown[frames - 1] >> k) & 1;
            EXPECT_EQ(Reddish(pic.At(columns[k], 120)), wanted) << "cube " << k << " after frame " << frames;
        }
    }
}
