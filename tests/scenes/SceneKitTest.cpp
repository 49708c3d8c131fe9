// The scene kit: rects land where their anchors, offsets and insets say; a button
// is a back, an edge, a caption and a click; materials carry only what was given;
// controller rows play as an animator; cameras look where LookAt aims them; paths
// of names find descendants.
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "scenes/SceneKit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace td;

namespace {

// One frame at 60 a second. Tests that count steps turn them into time with it: 40 steps come to
// about 0.67 seconds.
constexpr double kDt = 1.0 / 60.0;

// A headless world showing one scene built by `build`, on a screen of the
// reference size (one reference pixel is one screen pixel).
struct KitScene {
    World world;

    // Loads the scene but takes no step, so the layout checks read the rects as they stand
    // straight after the build. Whatever `build` captures by reference must be declared before the
    // KitScene, so that it outlives the world that may still call it.
    explicit KitScene(std::function<void(World&)> build) {
        world.log().echo = false;
        // The screen size is set before the scene loads, so the build already runs against the
        // reference size. All pixel values in these tests count on this 1:1 scale.
        world.input().screenWidth = static_cast<int>(kit::kReferenceResolution.x);
        world.input().screenHeight = static_cast<int>(kit::kReferenceResolution.y);
        world.scenes().Register("Kit", std::move(build));
        world.scenes().LoadSceneNow("Kit");
    }
    GameObject& Object(std::string_view name) {
        GameObject* go = world.Find(name);
        EXPECT_NE(go, nullptr) << "no object named " << name;
        return *go;
    }
    // Screen corners: bottom left, bottom right, top right, top left.
    std::array<Vec2, 4> Corners(std::string_view name) {
        return Object(name).GetComponent<RectTransform>()->ScreenCorners(world.input().screenWidth, world.input().screenHeight);
    }
    // The press and the release each get a step of their own, so the interface sees the finger
    // down in one frame and lifted in the next. Both must carry the same finger number to count as
    // one touch.
    void Tap(Vec2 at) {
        world.touches().Down(1, at);
        world.Step(kDt);
        world.touches().Up(1, at);
        world.Step(kDt);
    }
};

// A thousandth of a pixel leaves room for float rounding in the anchor arithmetic but not for a
// wrong offset. `what` names the case in the failure message.
void ExpectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

}  // namespace

TEST(SceneKit, RectsLandWhereTheirAnchorsOffsetsAndInsetsSay) {
    // The expected corners are worked out by hand from anchor, offset, size and pivot. For the top
    // right case the anchor (1080, 1920) moved by (-130, -80) gives the centre (950, 1840). Half
    // of 220 x 110 either way gives (840, 1785) and (1060, 1895). For the upper half case the
    // bottom is 960 + 8 = 968 and the top 1920 - 4 = 1916.
    struct Case {
        const char* name;
        kit::UiRect rect;
        Vec2 bottomLeft, topRight;
    };
    // On the 1080 x 1920 canvas.
    const std::vector<Case> cases = {
        {"centred", kit::Anchor{.size = {200, 100}}, {440, 910}, {640, 1010}},
        {"offset from the bottom edge, pivot at its foot", kit::Anchor{.at = {0.5f, 0}, .size = {620, 34}, .offset = {0, 28}, .pivot = {0.5f, 0}},
         {230, 28}, {850, 62}},
        {"top right corner, pulled in", kit::Anchor{.at = {1, 1}, .size = {220, 110}, .offset = {-130, -80}}, {840, 1785}, {1060, 1895}},
        {"whole canvas", kit::Fill{}, {0, 0}, {1080, 1920}},
        {"inset on every side", kit::Fill::Inset(10), {10, 10}, {1070, 1910}},
        {"upper half, uneven insets", kit::Fill{.left = 16, .bottom = 8, .right = 32, .top = 4, .from = {0, 0.5f}}, {16, 968}, {1048, 1916}},
        {"reaching outside", kit::Fill::Inset(-6), {-6, -6}, {1086, 1926}},
    };
    // All cases are siblings on one canvas, and each case's name is also its object's name. A new
    // case needs a name of its own, or the lookup below could find another case's rect.
    KitScene scene([&](World& w) {
        GameObject& canvas = kit::AddCanvas(w, "Canvas");
        for (const Case& c : cases) kit::AddUiObject(w, canvas, c.name, c.rect);
    });
    for (const Case& c : cases) {
        auto corners = scene.Corners(c.name);
        // Corners 0 and 2 are opposite ends of a diagonal, so for an unturned rect these two
        // settle position and size.
        ExpectNear(corners[0], c.bottomLeft, c.name);
        ExpectNear(corners[2], c.topRight, c.name);
    }
}

// The anchor lies at (540, 0.75 * 1920 = 1440), with the pivot left at the rect's middle.
// Unturned, the bottom left would be (390, 1390); half a turn carries it to (690, 1490). Corners
// keep their place in the rect's own order, which is how a turned rect can be told from one that
// merely covers the same area.
TEST(SceneKit, AHalfTurnedRectSwapsItsCornersAboutItsPivot) {
    KitScene scene([](World& w) {
        GameObject& canvas = kit::AddCanvas(w, "Canvas");
        kit::AddUiObject(w, canvas, "Turned", kit::Anchor{.at = {0.5f, 0.75f}, .size = {300, 100}, .rotation = 180});
    });
    auto corners = scene.Corners("Turned");
    // The rect's own bottom left lies at the screen's top right of it.
    ExpectNear(corners[0], {690, 1490}, "own bottom left");
    ExpectNear(corners[2], {390, 1390}, "own top right");
}

TEST(SceneKit, AButtonIsItsBackItsEdgeItsCaptionAndAClick) {
    // Counted through a reference held by the button's listener, so it is declared ahead of the
    // scene.
    int clicks = 0;
    const kit::ButtonStyle style{
        .back = {.color = Color(0.1f, 0.1f, 0.2f, 1), .shape = ImageShape::Rounded, .cornerRadius = 36},
        .edge = kit::EdgeStyle{.color = kit::kNeonCyan, .outset = 4, .cornerRadius = 40, .thickness = 5},
        .caption = {.size = 50, .color = Color(1, 0.9f, 0.2f), .bold = true},
        .captionInset = kit::Fill{.left = 16, .bottom = 8, .right = 16, .top = 8},
    };
    // Centred at 400 x 120, the button spans (340, 900) to (740, 1020). The edge's outset of 4
    // then starts at (336, 896), and the caption's insets of 16 and 8 start it at (356, 908).
    KitScene scene([&](World& w) {
        GameObject& canvas = kit::AddCanvas(w, "Canvas", {.sortOrder = 5});
        kit::AddButton(w, canvas, "Buy Button", kit::Anchor{.size = {400, 120}}, "Buy", style).onClick.AddListener([&] { ++clicks; });
    });
    GameObject& button = scene.Object("Buy Button");
    // An ASSERT, because the two GetChild calls after it need both children. The order is part of
    // the check: edge first, caption second.
    ASSERT_EQ(button.transform.childCount(), 2);
    GameObject& edge = button.transform.GetChild(0)->gameObject();
    GameObject& caption = button.transform.GetChild(1)->gameObject();
    EXPECT_EQ(edge.name, "Buy Button Edge");
    EXPECT_EQ(caption.name, "Buy Button Caption");
    EXPECT_EQ(scene.Object("Canvas").GetComponent<Canvas>()->sortOrder, 5);

    Image* back = button.GetComponent<Image>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->color, style.back.color);
    EXPECT_TRUE(back->raycastTarget) << "the back takes the touch";
    Image* outline = edge.GetComponent<Image>();
    // The edge reaches 4 pixels beyond the button, so as a touch target it would take touches
    // outside the button's own rect.
    EXPECT_FALSE(outline->raycastTarget);
    EXPECT_EQ(outline->outline, 5);
    EXPECT_EQ(outline->cornerRadius, 40);
    ExpectNear(scene.Corners("Buy Button Edge")[0], {336, 896}, "the edge stands 4 outside the button");
    Text* text = caption.GetComponent<Text>();
    EXPECT_EQ(text->text, "Buy");
    EXPECT_EQ(text->fontSize, 50);
    EXPECT_EQ(text->color, style.caption.color);
    EXPECT_TRUE(text->bold);
    ExpectNear(scene.Corners("Buy Button Caption")[0], {356, 908}, "the caption sits inside the insets");

    // After the moment a fresh button takes no press.
    for (double waited = 0; waited < Button::kFreshSeconds; waited += 1.0 / 60) scene.world.Step(1.0 / 60);
    // The middle of the screen, and so of the button. Without the wait above, the button would
    // still count as fresh and this tap would not click.
    scene.Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    scene.Tap({100, 100});
    EXPECT_EQ(clicks, 1) << "a tap beside the button misses it";
}

TEST(SceneKit, ALabelOrPanelCarriesItsStyle) {
    KitScene scene([](World& w) {
        GameObject& canvas = kit::AddCanvas(w, "Canvas");
        kit::AddLabel(w, canvas, "Title", kit::Anchor{.size = {900, 140}}, "SHOP", {.size = 120, .color = kit::kNeonCyan, .bold = true});
        kit::AddPanel(w, canvas, "Veil", kit::Fill{}, {.color = Color(0, 0, 0, 0.5f), .takesTouches = false});
    });
    Text* title = scene.Object("Title").GetComponent<Text>();
    EXPECT_EQ(title->text, "SHOP");
    EXPECT_EQ(title->fontSize, 120);
    EXPECT_EQ(title->color, kit::kNeonCyan);
    EXPECT_TRUE(title->bold);
    Image* veil = scene.Object("Veil").GetComponent<Image>();
    EXPECT_EQ(veil->color, Color(0, 0, 0, 0.5f));
    EXPECT_EQ(veil->shape, ImageShape::Rect);
    EXPECT_FALSE(veil->raycastTarget);
    // The title is centred too, 900 x 140, so this point lies on the label as well as on the veil.
    // The empty result shows that neither takes touches.
    EXPECT_TRUE(scene.world.ui().HitTest({540, 960}).empty()) << "a veil lets touches through";
}

// Checks for absence as well as for value: a property that was not given must not be set at all,
// since a default stored in its place could not be told from a chosen one.
TEST(SceneKit, MaterialsCarryOnlyThePropertiesGiven) {
    auto plain = kit::Lit("Plain", {.base = Color(0.2f, 0.3f, 0.4f)});
    EXPECT_EQ(plain->shader, ShaderKind::Lit);
    EXPECT_EQ(plain->color(), Color(0.2f, 0.3f, 0.4f));
    EXPECT_FALSE(plain->HasColor("_EmissionColor"));
    EXPECT_FALSE(plain->HasFloat("_Smoothness"));
    EXPECT_FALSE(plain->HasFloat("_progress"));
    EXPECT_FALSE(plain->transparent);

    // The dissolve is given as 0 on purpose. Zero is still a given value, so `_progress` has to be
    // there, unlike on the plain material.
    auto full = kit::Lit("Full", {.base = Color(0.5f, 0.5f, 0.5f), .glow = Color(0, 1, 0), .smoothness = 0.4f, .dissolve = 0, .seeThrough = true});
    EXPECT_EQ(full->GetColor("_EmissionColor"), Color(0, 1, 0));
    EXPECT_EQ(full->GetFloat("_Smoothness"), 0.4f);
    EXPECT_TRUE(full->HasFloat("_progress"));
    EXPECT_TRUE(full->transparent);

    // A glow is a dim base of its own hue; see-through below alpha 1.
    auto glow = kit::Glow("Glow", Color(1, 0.5f, 0), 0.5f);
    // The base is 0.3 of the glow, (1, 0.5, 0) becoming (0.3, 0.15, 0), with the third argument as
    // its alpha. The emission keeps the full colour.
    EXPECT_EQ(glow->color(), Color(0.3f, 0.15f, 0, 0.5f));
    EXPECT_EQ(glow->GetColor("_EmissionColor"), Color(1, 0.5f, 0));
    EXPECT_TRUE(glow->transparent);
    // With the alpha left out the glow is opaque.
    EXPECT_FALSE(kit::Glow("Solid", Color(1, 1, 1))->transparent);

    auto bare = kit::Sky("Bare", {.top = Color(0, 0, 1), .horizon = Color(0, 1, 0), .bottom = Color(1, 0, 0)});
    EXPECT_EQ(bare->shader, ShaderKind::Sky);
    EXPECT_EQ(bare->GetColor("_SkyHorizon"), Color(0, 1, 0));
    EXPECT_FALSE(bare->HasColor("_SkyAccent")) << "the renderer picks its own accent";
    EXPECT_FALSE(bare->HasFloat("_SkyStyle"));
    auto styled = kit::Sky("Styled", {.top = Color(0, 0, 1), .horizon = Color(0, 1, 0), .bottom = Color(1, 0, 0), .accent = Color(1, 1, 1), .style = 3});
    EXPECT_EQ(styled->GetColor("_SkyAccent"), Color(1, 1, 1));
    EXPECT_EQ(styled->GetFloat("_SkyStyle"), 3);
}

TEST(SceneKit, BodiesParticlesAndCamerasTakeTheirRows) {
    KitScene scene([](World& w) {
        // The root is moved and turned so that local and world values differ for its child. The
        // slab's checks below would fail if its row were taken as a world position.
        GameObject& root = kit::AddObject(w, "Root", nullptr, {.position = {0, 0, 5}, .euler = {0, 90, 0}});
        kit::AddBody(w, root, "Slab", {.mesh = PrimitiveMesh::Cylinder, .material = kit::Glow("Slab", Color(1, 0, 0)), .position = {1, 2, 3},
                                       .scale = {2, 0.1f, 2}, .ground = true});
        kit::AddParticles(root, {.color = Color(1, 1, 0), .lifetime = 0.4f, .burst = 12, .loop = false, .radius = 0.3f});
        kit::AddCamera(w, "Half Camera", nullptr, {.position = {0, 5, -5}, .viewport = kit::kLowerHalf, .fieldOfView = 48, .depth = 2});
    });
    GameObject& slab = scene.Object("Slab");
    EXPECT_EQ(slab.transform.parent(), &scene.Object("Root").transform);
    EXPECT_EQ(slab.transform.localPosition, Vec3(1, 2, 3));
    EXPECT_EQ(slab.transform.localScale, Vec3(2, 0.1f, 2));
    MeshRenderer* mesh = slab.GetComponent<MeshRenderer>();
    EXPECT_EQ(mesh->mesh, PrimitiveMesh::Cylinder);
    EXPECT_TRUE(mesh->ground);
    EXPECT_EQ(mesh->sharedMaterial->name, "Slab");

    ParticleSystem* ps = scene.Object("Root").GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->burstCount, 12);
    // The row gives no duration. With `loop` off it is taken from the lifetime, 0.4.
    EXPECT_EQ(ps->duration, 0.4f) << "a single effect lasts one lifetime";
    EXPECT_EQ(ps->shapeRadius, 0.3f);
    // The effect is already playing once the scene is loaded, before any step.
    EXPECT_TRUE(ps->isPlaying());

    Camera* cam = scene.Object("Half Camera").GetComponent<Camera>();
    EXPECT_EQ(cam->viewport, kit::kLowerHalf);
    EXPECT_EQ(cam->fieldOfView, 48);
    EXPECT_EQ(cam->depth, 2);
}

TEST(SceneKit, LookAtTurnsAnObjectToFaceItsTarget) {
    struct Case {
        Vec3 from, to;
    };
    // Straight ahead, sideways, up and down slopes and backwards. Each direction has some
    // horizontal part; none points straight up or down, where heading and roll can't be told
    // apart.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 5}},       {{0, 0, 0}, {3, 0, 0}},        {{0, 7.5f, -9.5f}, {0, 0, 0}},
        {{6.5f, 1.4f, -4.5f}, {0, 0.8f, 0}}, {{-2, 3, 4}, {1, -1, -2}}, {{0, 0, 0}, {-1, 0, -1}},
    };
    KitScene scene([](World& w) { w.CreateObject("Eye"); });
    Transform& eye = scene.Object("Eye").transform;
    for (const Case& c : cases) {
        // The eye itself is never moved to `from`, because only the direction between the two
        // points matters to the angles.
        eye.SetEulerAngles(kit::LookAt(c.from, c.to));
        Vec3 want = glm::normalize(c.to - c.from);
        Vec3 got = eye.forward();
        // Directions are compared rather than angles, since different Euler angles can stand for
        // the same rotation. A dot product within 1e-5 of 1 allows an error of about a quarter of
        // a degree.
        EXPECT_NEAR(glm::dot(got, want), 1.0f, 1e-5f) << "from (" << c.from.x << "," << c.from.y << "," << c.from.z << ")";
        // The forward direction alone would not show a tilt about itself; a level right-hand axis
        // does.
        EXPECT_NEAR(eye.right().y, 0.0f, 1e-5f) << "no roll";
    }
}

TEST(SceneKit, ControllerRowsPlayAsAnAnimator) {
    // A flag opens the lid; a trigger from any state snaps it shut, and a
    // non-looping state goes on to its next one.
    kit::ControllerPtr lid = kit::MakeController(
        "Shut",
        {
            {.name = "Shut", .pose = [](GameObject& g, float, float) { g.transform.localScale = Vec3(1); }},
            {.name = "Opening", .length = 0.5f, .next = "Open", .pose = [](GameObject& g, float, float n) { g.transform.localScale = Vec3(1 + n); }},
            {.name = "Open", .loop = true, .pose = [](GameObject& g, float, float) { g.transform.localScale = Vec3(2); }},
        },
        {
            {.from = "Shut", .to = "Opening", .flag = "Lid"},
            {.to = "Shut", .trigger = "Slam"},
        });
    KitScene scene([&](World& w) { kit::AddAnimator(w.CreateObject("Lid"), lid); });
    Animator& animator = *scene.Object("Lid").GetComponent<Animator>();
    EXPECT_FALSE(animator.unscaledTime);
    scene.world.Step(kDt);
    EXPECT_EQ(animator.currentState(), "Shut");
    animator.SetBool("Lid", true);
    scene.world.Step(kDt);
    EXPECT_EQ(animator.currentState(), "Opening");
    // 40 steps last about 0.67 seconds, longer than the 0.5 of "Opening", so the state has run out
    // and gone on to its `next` without any flag or trigger.
    for (int i = 0; i < 40; ++i) scene.world.Step(kDt);
    EXPECT_EQ(animator.currentState(), "Open");
    EXPECT_EQ(scene.Object("Lid").transform.localScale, Vec3(2));
    // The flag is cleared before the slam. Left set, it would meet the condition of the row from
    // "Shut" to "Opening", and the lid could open again.
    animator.SetBool("Lid", false);
    // The "Slam" row names no `from`, so it applies in "Open" too, which has no row of its own
    // leading out.
    animator.SetTrigger("Slam");
    scene.world.Step(kDt);
    EXPECT_EQ(animator.currentState(), "Shut");
}

TEST(SceneKit, PulseSwellsAndShrinksAroundItsBase) {
    kit::ControllerPtr pulse = kit::PulseController(Vec3(2), 0.5f, 1);
    ASSERT_EQ(pulse->states.size(), 1u);
    const AnimatorState& state = pulse->states[0];
    EXPECT_EQ(pulse->entry, "Pulse");
    EXPECT_TRUE(state.loop);
    EXPECT_EQ(state.length, 1);
    KitScene scene([](World& w) { w.CreateObject("Orb"); });
    GameObject& orb = scene.Object("Orb");
    // The swing is a share of the base: 0.5 of 2 is 1, so the scale runs 2, 3, 2, 1 at the
    // quarters of one cycle.
    const float quarterScales[] = {2, 3, 2, 1};
    for (int q = 0; q < 4; ++q) {
        // The pose is called directly, without an animator. The seconds argument stays 0 and only
        // the normalised time moves, so the pose must follow the latter.
        state.pose(orb, 0, 0.25f * static_cast<float>(q));
        EXPECT_NEAR(orb.transform.localScale.x, quarterScales[q], 1e-5f) << "quarter " << q;
    }
}

TEST(SceneKit, PathsOfNamesFindDescendants) {
    KitScene scene([](World& w) {
        GameObject& hud = w.CreateObject("HUD");
        GameObject& bar = w.CreateObject("Health Bar", &hud.transform);
        GameObject& slider = w.CreateObject("Health Slider", &bar.transform);
        kit::AddRect(w.CreateObject("Fill", &slider.transform), kit::Fill{});
    });
    Transform* hud = &scene.Object("HUD").transform;
    struct Case {
        const char* path;
        const char* found;  // nullptr: nothing
    };
    // Each name in a path goes down exactly one level. "Health Bar/Fill" finds nothing although
    // Fill lies deeper below, and a path that runs past the last match gives nullptr rather than
    // the part it reached. An empty path is the starting object itself.
    const Case cases[] = {
        {"", "HUD"},
        {"Health Bar", "Health Bar"},
        {"Health Bar/Health Slider/Fill", "Fill"},
        {"Health Bar/Fill", nullptr},
        {"Missing/Health Slider", nullptr},
        {"Health Bar/Health Slider/Fill/Deeper", nullptr},
    };
    for (const Case& c : cases) {
        Transform* t = kit::FindPath(hud, c.path);
        if (!c.found) {
            EXPECT_EQ(t, nullptr) << c.path;
        } else {
            ASSERT_NE(t, nullptr) << c.path;
            EXPECT_EQ(t->gameObject().name, c.found) << c.path;
        }
    }
    EXPECT_EQ(kit::FindPath(nullptr, "Health Bar"), nullptr);
    EXPECT_NE(kit::FindComponent<RectTransform>(hud, "Health Bar/Health Slider/Fill"), nullptr);
    // The path leads to Fill, but Fill has only a rect: a missing component gives nullptr just as
    // a missing object does.
    EXPECT_EQ(kit::FindComponent<Image>(hud, "Health Bar/Health Slider/Fill"), nullptr);
}

TEST(SceneKit, EulerRotationsAreExactlyThoseOfEulerToQuatAgainAndAgain) {
    // Repeats (served from what was worked out before) and near neighbours, -0 among them.
    const Vec3 angles[] = {{0, 0, 0}, {-0.0f, 0, 0}, {30, 0, 0}, {29.999998f, 0, 0}, {-85, 0, 10}, {0, 180, 0}, {12.5f, -7, 3}};
    // The first pass meets each angle fresh and the later two repeat them, so a remembered result
    // that was mixed up with a neighbour's would show.
    for (int pass = 0; pass < 3; ++pass)
        for (Vec3 a : angles) {
            Quat want = EulerToQuat(a), got = kit::EulerRotation(a);
            // Compared bit by bit, because 0 and -0 are equal under ==, and a result remembered
            // for one but handed out for the other would pass unnoticed.
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(FloatBits(got[i]), FloatBits(want[i])) << a.x << " " << a.y << " " << a.z << " pass " << pass;
        }
}
