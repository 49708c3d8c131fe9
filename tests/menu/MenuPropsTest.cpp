// The menu world's props: what counts as near, growing and shrinking with the
// camera, fading with distance, the control points' blend values, the turning
// sky and the hidden hotspot.
#include "tests/menu/MenuKit.h"

#include "menu/CameraAnimationPoints.h"
#include "menu/ControlPointController.h"
#include "menu/EasterEggHotspot.h"
#include "menu/FloatingEffect.h"
#include "menu/HotspotController.h"
#include "menu/ProximityTextDisplay.h"
#include "menu/SizeControlBasedOnDistance.h"
#include "menu/SkyboxRotator.h"
#include "menu/SwipeToMoveCamera.h"
#include "menu/VisibilityBasedOnDistance.h"
#include "platform/physics/Physics.h"

#include <cmath>
#include <functional>
#include <string>

namespace td::test {

namespace {

// A bare camera at the origin (no menu camera moves it).
Camera& AddLens(World& w, Vec3 at = Vec3(0)) {
    GameObject& go = w.CreateObject("Main Camera");
    go.transform.SetPosition(at);
    return go.AddComponent<Camera>();
}

}  // namespace

// Each row is built twice, at its edge and 0.001 beyond it. The first must act as near and the
// second must not, which pins the comparison as inclusive.
TEST(MenuProps, APropExactlyAtItsDistanceCountsAsNear) {
    // Each prop, built `distance` from the camera; whether it then acts as near.
    struct Case {
        const char* name;
        // The builders set no distance on the component, so this has to equal the component's own
        // default; change the two together.
        float edge;
        // Returns the base type so that one table can hold three kinds of prop. The `near` of the
        // same row casts back with static_cast, so the two must name the same type.
        std::function<Component&(World&, Camera&, float)> build;
        std::function<bool(Component&)> near;
    };
    const Case cases[] = {
        {"growing prop", 10,
         [](World& w, Camera& lens, float d) -> Component& {
             GameObject& go = w.CreateObject("Prop");
             go.transform.SetPosition({d, 0, 0});
             auto& size = go.AddComponent<SizeControlBasedOnDistance>();
             size.mainCamera = &lens;
             size.targetObject = &go;
             return size;
         },
         [](Component& c) { return static_cast<SizeControlBasedOnDistance&>(c).isWithinDistance(); }},
        {"proximity label", 10,
         [](World& w, Camera& lens, float d) -> Component& {
             GameObject& go = w.CreateObject("Label");
             // The label is 5 deep on z as well, and that must not count: with d = 10 the full
             // distance would be about 11.2, beyond the edge, yet the label has to be near.
             go.transform.SetPosition({0, d, 5});
             go.AddComponent<CanvasGroup>();
             auto& label = go.AddComponent<ProximityTextDisplay>();
             label.player = &lens.gameObject();
             return label;
         },
         [](Component& c) { return static_cast<ProximityTextDisplay&>(c).isWithinDistance(); }},
        {"hotspot marker", 3,
         [](World& w, Camera& lens, float d) -> Component& {
             // The distance runs from the camera to this point, not to the marker. The marker
             // stays at the origin with the camera, so measuring from the marker would make both
             // cases near.
             GameObject& point = w.CreateObject("Snap Point");
             point.transform.SetPosition({d, 0, 0});
             GameObject& go = w.CreateObject("Marker");
             go.AddComponent<CanvasGroup>();
             auto& marker = go.AddComponent<HotspotController>();
             marker.cameraTransform = &lens.gameObject();
             marker.snappingPoint = &point;
             return marker;
         },
         [](Component& c) { return c.GetComponent<CanvasGroup>()->alpha > 0; }},
    };
    for (const Case& c : cases) {
        for (float past : {0.0f, 0.001f}) {
            MenuKit k;
            Component* prop = nullptr;
            // Load runs the builder before it returns, so `prop` is set by the time the frames
            // run.
            k.Load([&](World& w) { prop = &c.build(w, AddLens(w), c.edge + past); });
            // The marker's row reads nearness from its alpha, which rises only as frames run, so
            // the steps must come before the check.
            k.Step(2);
            EXPECT_EQ(c.near(*prop), past == 0) << c.name << " at " << c.edge + past;
        }
    }
}

TEST(HotspotController, TheMarkerEasesInAndOutAndSettlesExactly) {
    MenuKit k;
    Camera* lens = nullptr;
    CanvasGroup* group = nullptr;
    k.Load([&](World& w) {
        lens = &AddLens(w);
        // Left where it is created, at the camera's own position, so the marker starts out near.
        GameObject& point = w.CreateObject("Snap Point");
        GameObject& go = w.CreateObject("Marker");
        group = &go.AddComponent<CanvasGroup>();
        auto& marker = go.AddComponent<HotspotController>();
        marker.cameraTransform = &lens->gameObject();
        marker.snappingPoint = &point;
    });
    // At the point: eases up (never at once), then holds exactly 1; away, exactly 0.
    k.Step(2);
    EXPECT_GT(group->alpha, 0.0f);
    // Two frames may raise the alpha only part of the way; a marker that jumped straight to 1
    // would fail here.
    EXPECT_LT(group->alpha, 0.5f);
    k.StepSeconds(5);
    // Compared exactly on purpose: an ease that only closes a share of the gap each frame would
    // come close to 1 but need not reach it, so the marker has to settle on the end value.
    EXPECT_EQ(group->alpha, 1.0f);
    lens->transform().SetPosition({10, 0, 0});
    k.StepSeconds(5);
    EXPECT_EQ(group->alpha, 0.0f);
}

TEST(SizeControlBasedOnDistance, TurnsBackFromWhereItIsAndKeepsFloatingAroundItsNewHeight) {
    MenuKit k;
    Camera* lens = nullptr;
    SizeControlBasedOnDistance* size = nullptr;
    FloatingEffect* floating = nullptr;
    k.Load([&](World& w) {
        lens = &AddLens(w, {30, 0, 0});
        GameObject& go = w.CreateObject("Prop");
        go.transform.SetPosition({0, 1, 0});
        go.transform.localScale = Vec3(0.5f);
        floating = &go.AddComponent<FloatingEffect>();
        size = &go.AddComponent<SizeControlBasedOnDistance>();
        size->mainCamera = lens;
        size->targetObject = &go;
        // Hands over the floating effect so that a change of size can also move the height it
        // floats around; the originalY checks below rest on this link.
        size->floatingEffect = floating;
    });
    Transform& prop = size->transform();
    // One frame with the camera still far away, so that the approach below is a change from far to
    // near and not the starting state.
    k.Step();
    lens->transform().SetPosition({5, 0, 0});
    // Stops in mid-transition. The two checks below keep the scale at least 0.3 from either end,
    // so a jump to maxScale could not pass for a smooth start.
    k.StepSeconds(size->transitionDuration / 2);
    float halfway = prop.localScale.x;
    EXPECT_GT(halfway, size->minScale + 0.3f);
    EXPECT_LT(halfway, size->maxScale - 0.3f);
    lens->transform().SetPosition({30, 0, 0});
    // A single frame after the turn the scale may differ from `halfway` by 0.05 at most.
    // Restarting the shrink from maxScale would show up as a leap of more than 0.3.
    k.Step();
    EXPECT_NEAR(prop.localScale.x, halfway, 0.05f) << "shrinks from where it was, not from the end";
    // The extra 0.1 s carries the transition past its end, so the final values can be compared
    // without a tolerance for progress.
    k.StepSeconds(size->transitionDuration + 0.1);
    EXPECT_FLOAT_EQ(prop.localScale.x, size->minScale);
    // Reads the height the prop floats around, since its actual y moves up and down with the
    // floating and would differ from frame to frame.
    EXPECT_FLOAT_EQ(floating->originalY(), size->minYPosition);

    lens->transform().SetPosition({5, 0, 0});
    k.StepSeconds(size->transitionDuration + 0.1);
    EXPECT_FLOAT_EQ(floating->originalY(), size->maxYPosition);
    float low = 1e9f, high = -1e9f;
    // 400 frames are about 6.7 seconds, which has to cover both the top and the bottom of the
    // floating for the extremes to come within 0.01 of the amplitude.
    for (int i = 0; i < 400; ++i) {
        k.Step();
        low = std::min(low, prop.position().y);
        high = std::max(high, prop.position().y);
    }
    EXPECT_NEAR(low, size->maxYPosition - floating->amplitude, 0.01f);
    EXPECT_NEAR(high, size->maxYPosition + floating->amplitude, 0.01f);
}

// Alpha falls in a straight line to nothing at 10 units: 2.5 gives 0.75, 5 gives 0.5 and 10 gives
// 0. At 20 the formula gives -1, which the clamp holds at 0.
TEST(VisibilityBasedOnDistance, FadesItsOwnMaterialsWithDistanceWithoutALogPerFrame) {
    for (float d : {0.0f, 2.5f, 5.0f, 10.0f, 20.0f}) {
        MenuKit k;
        MaterialPtr shared = MakeMaterial("Shared", Color(0.2f, 0.4f, 0.6f));
        MeshRenderer* mesh = nullptr;
        k.Load([&](World& w) {
            Camera& lens = AddLens(w);
            GameObject& go = w.CreateObject("Prop");
            go.transform.SetPosition({0, 0, d});
            mesh = &go.AddComponent<MeshRenderer>();
            mesh->sharedMaterial = shared;
            // Fills a second slot with the same material, so the loop below also catches a fade
            // that reaches only the first slot.
            mesh->SetSharedMaterialAt(1, shared);
            auto& fade = go.AddComponent<VisibilityBasedOnDistance>();
            fade.mainCamera = &lens;
            fade.objectRenderer = mesh;
        });
        k.Step();
        // Counted after the first frame, so messages logged at start-up are left out and only
        // those of the next 30 frames would show.
        int64_t logged = k.world.log().Count(LogLevel::Info);
        k.Step(30);
        EXPECT_EQ(k.world.log().Count(LogLevel::Info), logged) << "nothing logged per frame";
        float want = Clamp01(1 - d / 10);
        for (size_t slot = 0; slot < mesh->materialCount(); ++slot) {
            Color c = mesh->sharedMaterialAt(slot)->color();
            EXPECT_FLOAT_EQ(c.a, want) << d;
            // Green keeps its 0.4: the fade may change the alpha but not the colour.
            EXPECT_FLOAT_EQ(c.g, 0.4f);
            // Compares pointers: each slot must hold a material other than the shared one, or
            // fading this prop would fade the others that use it.
            EXPECT_NE(mesh->sharedMaterialAt(slot), shared);
        }
        EXPECT_FLOAT_EQ(shared->color().a, 1) << "other props with this material keep theirs";
    }
}

TEST(ControlPointController, BlendsTheNearPointsAndSkipsObjectsThatAreNone) {
    MenuKit k;
    Camera* lens = nullptr;
    Animator* animator = nullptr;
    std::vector<CameraAnimationPoints*> points;
    GameObject* root = nullptr;
    k.Load([&](World& w) {
        lens = &AddLens(w, {1, 2, 0});
        animator = &w.CreateObject("Rules Mesh").AddComponent<Animator>();
        root = &w.CreateObject("Control Points");
        auto& controller = root->AddComponent<ControlPointController>();
        controller.animatedObject = &animator->gameObject();
        using D = CameraAnimationPoints::PointDirection;
        struct Spot { D direction; Vec3 at; };
        // Objects that are no point sit among them: a label, and a group holding one.
        w.CreateObject("Label", &root->transform);
        // The Left point goes in here, one level below the root, while the other points are direct
        // children. XBlend is still expected to subtract the Left point's value.
        GameObject& group = w.CreateObject("Group", &root->transform);
        for (const Spot& s : {Spot{D::Up, {0, 4, 0}}, Spot{D::Down, {0, -4, 0}}, Spot{D::Right, {4, 0, 0}}, Spot{D::Left, {-4, 0, 0}},
                              Spot{D::Center, {0, 0, 0}}}) {
            GameObject& go = w.CreateObject("Point", s.direction == D::Left ? &group.transform : &root->transform);
            go.transform.SetPosition(s.at);
            auto& p = go.AddComponent<CameraAnimationPoints>();
            p.direction = s.direction;
            p.mainCamera = lens;
            // Kept in the order of the list above, so the indices below mean 0 Up, 1 Down, 2
            // Right, 3 Left and 4 Center.
            points.push_back(&p);
        }
    });
    k.Step(2);
    auto blend = [&](int i) { return points[static_cast<size_t>(i)]->GetBlendValue(); };
    EXPECT_GT(blend(0), 0);
    // Opposite points work against each other on one axis: up minus down here, right minus left
    // for XBlend.
    EXPECT_FLOAT_EQ(animator->GetFloat("YBlend"), blend(0) - blend(1));
    EXPECT_FLOAT_EQ(animator->GetFloat("XBlend"), blend(2) - blend(3));

    // A point that holds a controller of its own ends each frame's blending there.
    float x = animator->GetFloat("XBlend");
    points[1]->gameObject().AddComponent<ControlPointController>();
    // The camera goes from about 3.6 units to 1 unit from the Right point, which would change
    // XBlend if that point were still reached. Down comes before Right under the root, so blending
    // ends first and the old value stays.
    lens->transform().SetPosition({3, 0, 0});
    k.Step(2);
    EXPECT_FLOAT_EQ(animator->GetFloat("XBlend"), x);
}

TEST(SkyboxRotator, TurnsOnRealTimeWhileTheGameStandsStill) {
    bool seen[2] = {false, false};
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        MenuKit k;
        // Seeded before the scene is built, so that the direction the rotator picks depends on the
        // seed.
        k.world.random().Seed(seed);
        MaterialPtr sky = MakeMaterial("Sky", Color::White(), ShaderKind::Sky);
        k.world.renderSettings().skybox = sky;
        SkyboxRotator* rotator = nullptr;
        k.Load([&](World& w) { rotator = &w.CreateObject("Sky").AddComponent<SkyboxRotator>(); });
        k.world.time().timeScale = 0;
        k.Step(120);
        float turned = rotator->currentRotationY();
        // 120 frames are 2 real seconds, so the turn must be twice rotationSpeed even at time
        // scale 0. The sign depends on the seed, hence the absolute value.
        EXPECT_NEAR(std::abs(turned), rotator->rotationSpeed * 120 * MenuKit::kDt, 1e-3) << seed;
        EXPECT_EQ(turned > 0 ? 1 : -1, rotator->direction());
        EXPECT_FLOAT_EQ(sky->GetFloat("_Rotation"), turned);
        // The comparison serves as the index: slot 0 records a negative direction, slot 1 a
        // positive one.
        seen[rotator->direction() > 0] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]) << "both directions come up";
}

namespace {

// The hidden hotspot in front of the menu camera, which stands at `cameraX`.
struct HotspotKit : MenuKit {
    // Stays null when the kit is built without the menu camera.
    SwipeToMoveCamera* cam = nullptr;
    EasterEggHotspot* hotspot = nullptr;
    Animator* animator = nullptr;
    HotspotKit(float cameraX, bool withCamera = true, bool withAnimator = true) {
        Load([&](World& w) {
            GameObject& camera = w.CreateObject("Main Camera");
            camera.transform.SetPosition({cameraX, 2, 0});
            camera.AddComponent<Camera>();
            if (withCamera) {
                cam = &camera.AddComponent<SwipeToMoveCamera>();
                cam->wobbleIntensity = 0;
                // A wide view, so a tap beside the hotspot misses it.
                cam->centerZoom = 60;
            }
            // Built even when the hotspot is not given it, so that Played and the tests can still
            // check that its trigger was left unset.
            animator = &w.CreateObject("Belly").AddComponent<Animator>();
            GameObject& go = w.CreateObject("Hotspot");
            // Straight ahead of the camera whatever cameraX is, so a tap at the screen's centre
            // hits it. A case with another cameraX therefore tests where the camera stands, not
            // the aim.
            go.transform.SetPosition({cameraX, 2, 10});
            go.AddComponent<SphereCollider>().radius = 1;
            hotspot = &go.AddComponent<EasterEggHotspot>();
            hotspot->mainCamera = camera.GetComponent<Camera>();
            // Puts the limit between the cases that use a cameraX of 0.8 and 1.5.
            hotspot->activationRange = 1;
            if (withAnimator) hotspot->targetAnimator = animator;
        });
        Step();
    }
    void WaitForTheDelay() { StepSeconds(hotspot->initialDelay + 0.1); }
    // Needs both the trigger and the sound, and the sound exactly once, so a tap that played it
    // twice does not count as played.
    bool Played() { return animator->IsTriggerSet("isHotspotClicked") && sound().CountPosts("Play_Bellybutton") == 1; }
};

}  // namespace

TEST(EasterEggHotspot, PlaysOnlyForAQuickTapWhileTheCameraRestsNearTheCentre) {
    struct Case { const char* name; float cameraX; bool wait; std::function<void(HotspotKit&)> tap; bool plays; };
    // Press and release each take one frame, so the finger is down for about 1/60 s, against more
    // than 0.3 s in the held case.
    auto quick = [](HotspotKit& k) { k.Tap(); };
    const Case cases[] = {
        {"a quick tap", 0, true, quick, true},
        {"near enough the centre", 0.8f, true, quick, true},
        {"too far from the centre", 1.5f, true, quick, false},
        {"before the delay", 0, false, quick, false},
        {"held too long", 0, true, [](HotspotKit& k) { k.Press(k.ScreenCentre()); k.StepSeconds(0.3); k.Release(k.ScreenCentre()); }, false},
        {"moved too far", 0, true, [](HotspotKit& k) { k.Press(k.ScreenCentre()); k.Release(k.ScreenCentre() + Vec2(60, 0)); }, false},
        {"beside the hotspot", 0, true, [](HotspotKit& k) { k.Tap({20, 20}); }, false},
    };
    for (const Case& c : cases) {
        // A new world for each case, since a trigger or a sound left over from an earlier tap
        // would count in Played.
        HotspotKit k(c.cameraX);
        if (c.wait) k.WaitForTheDelay();
        c.tap(k);
        EXPECT_EQ(k.Played(), c.plays) << c.name;
    }
}

TEST(EasterEggHotspot, LogsAMissingCameraOnceAndAMissingAnimatorOnEachTap) {
    const std::string noCamera = "SwipeToMoveCamera component not found on the main camera.";
    const std::string noAnimator = "Animator not assigned on HotspotController script.";
    struct Case { bool withCamera, withAnimator; int cameraErrors, animatorErrors; };
    // Without the menu camera, two taps still give one error; without the animator, each tap logs
    // its own. The plain Camera is there in both rows, and only the SwipeToMoveCamera is left out.
    for (const Case& c : {Case{false, true, 1, 0}, Case{true, false, 0, 2}}) {
        HotspotKit k(0, c.withCamera, c.withAnimator);
        // Without this wait the taps would be ignored for coming too early, and no animator error
        // would be logged.
        k.WaitForTheDelay();
        k.Tap();
        k.Tap();
        EXPECT_EQ(k.Logged(noCamera, LogLevel::Error), c.cameraErrors);
        EXPECT_EQ(k.Logged(noAnimator, LogLevel::Error), c.animatorErrors);
        EXPECT_FALSE(k.animator->IsTriggerSet("isHotspotClicked"));
        // The sound must stay silent too: a missing animator stops the whole reaction, not just
        // the animation.
        EXPECT_EQ(k.sound().CountPosts("Play_Bellybutton"), 0);
    }
}

}  // namespace td::test
