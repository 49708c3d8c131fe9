// The menu cameras: the ellipse they stay in, landing on a snap point when a drag
// ends, the pull of the snap points, the idle tour of each camera, the first
// visit's quick start, and which camera the manager lets run.
#include "tests/menu/MenuKit.h"

#include "menu/CameraManager.h"
#include "menu/CameraMovementInitial.h"
#include "menu/SwipeToMoveCamera.h"

#include <vector>

namespace td::test {

namespace {

using Point = MenuCamera::SnapPoint;

// Position in the ellipse's own units: 1 on its edge.
Vec2 EllipseUnits(const MenuCamera& cam, Vec3 p) {
    return {(p.x - cam.centerPoint.x) / cam.horizontalRadius, (p.y - cam.centerPoint.y) / cam.verticalRadius};
}

struct CameraKit : MenuKit {
    MenuCamera* cam = nullptr;
    template <class T = SwipeToMoveCamera>
    void Build(std::function<void(MenuCamera&)> tune = {}, std::function<void(World&)> more = {}) {
        Load([&](World& w) {
            cam = &AddMainCamera<T>(w);
            if (tune) tune(*cam);
            if (more) more(w);
        });
        Step();
    }
    Vec3 At() const { return cam->transform().position(); }
    void Place(Vec3 p) { cam->transform().SetPosition(p); }
    // The snap points the camera rests on (half a second within 0.01), in order,
    // over `seconds`; passing through one is no visit.
    std::vector<Point> Visits(double seconds) {
        std::vector<Point> out;
        Point last = cam->NearestPoint(At());
        double nearSince = -1;
        double until = world.time().time + seconds;
        while (world.time().time < until) {
            Step();
            Point n = cam->NearestPoint(At());
            bool near = glm::distance(At(), cam->PointPosition(n)) < 0.01f;
            if (!near) {
                nearSince = -1;
                continue;
            }
            if (nearSince < 0) nearSince = world.time().time;
            if (world.time().time - nearSince >= 0.5 && n != last) {
                out.push_back(n);
                last = n;
            }
        }
        return out;
    }
};

// Snap areas that hold no other snap point, a pull too weak to hold a touring
// camera, no wobble: the tour can visit every point in turn.
void SeparateAreas(MenuCamera& cam) {
    cam.centerSnapRadiusMultiplier = cam.topSnapRadiusMultiplier = cam.leftSnapRadiusMultiplier = 0.3f;
    cam.rightSnapRadiusMultiplier = cam.bottomSnapRadiusMultiplier = 0.3f;
    cam.snapSpeedMultiplier = cam.stickinessEffectMultiplier = cam.idleStickinessEffectMultiplier = 0.1f;
    cam.idleMoveSpeed = 3;
    cam.wobbleIntensity = 0;
}

}  // namespace

TEST(SwipeToMoveCamera, KeepsPositionsInsideTheEllipseAlongTheirAngle) {
    CameraKit k;
    k.Build();
    struct Case { Vec3 p; bool outside; };
    for (const Case& c : {Case{{3, 3, 4}, false}, Case{{14, 2, 0}, true}, Case{{0, -9, 0}, true}, Case{{10, 12, 1}, true},
                          Case{{-20, -20, 0}, true}}) {
        Vec3 r = k.cam->ClampToEllipse(c.p);
        Vec2 in = EllipseUnits(*k.cam, c.p), out = EllipseUnits(*k.cam, r);
        EXPECT_EQ(r.z, k.cam->centerPoint.z);
        if (!c.outside) {
            EXPECT_EQ(Vec2(r), Vec2(c.p));
            continue;
        }
        EXPECT_NEAR(glm::dot(out, out), 1, 1e-5) << c.p.x << "," << c.p.y;
        // The same angle in the ellipse's units, not the nearest edge point.
        EXPECT_NEAR(in.x * out.y - in.y * out.x, 0, 1e-4) << c.p.x << "," << c.p.y;
        EXPECT_GT(glm::dot(in, out), 0);
    }
}

TEST(SwipeToMoveCamera, ADragPastTheEdgeNeverLeavesTheEllipse) {
    CameraKit k;
    k.Build();
    float furthest = 0;
    auto watch = [&] {
        Vec2 u = EllipseUnits(*k.cam, k.At());
        furthest = std::max(furthest, glm::dot(u, u));
    };
    Vec2 finger = k.ScreenCentre();
    k.Press(finger);
    for (int i = 0; i < 60; ++i) {
        finger += Vec2(-40, -25);
        k.MoveTo(finger);
        watch();
    }
    k.Release(finger);
    for (int i = 0; i < 120; ++i) {
        k.Step();
        watch();
    }
    EXPECT_GT(furthest, 0.9f) << "the drag reached the edge";
    // The wobble's step may lean past the edge by a hair.
    EXPECT_LE(furthest, 1.001f);
}

TEST(SwipeToMoveCamera, AReleaseLandsOnTheOuterPointNearestTheCamera) {
    struct Case { Vec3 at; bool lands; Point point; };
    for (const Case& c : {Case{{6.2f, 2.3f, 0}, true, Point::Right}, Case{{0.4f, 6.1f, 0}, true, Point::Top},
                          Case{{-6, 1.5f, 0}, true, Point::Left}, Case{{0.2f, -2.5f, 0}, true, Point::Bottom},
                          Case{{1, 2.5f, 0}, false, Point::Center}}) {
        CameraKit k;
        k.Build();
        k.Place(c.at);
        // Pixels near the screen's corner: only where the camera is counts.
        k.Press({3, 2});
        k.Release({3, 2});
        if (c.lands) EXPECT_EQ(k.At(), k.cam->PointPosition(c.point)) << MenuCamera::SnapPointName(c.point);
        else EXPECT_LT(glm::distance(k.At(), c.at), 0.01f);
        EXPECT_EQ(k.cam->currentVelocity(), Vec3(0));
    }
}

TEST(SwipeToMoveCamera, APressOnTheInterfaceOrAKeysBattleGestureNeverDragsTheWorld) {
    for (bool keyGesture : {false, true}) {
        SCOPED_TRACE(keyGesture ? "a key's gesture" : "a press on a panel");
        CameraKit k;
        k.Build({}, [keyGesture](World& w) {
            if (keyGesture) return;
            GameObject& panel = MenuKit::AddUi(w, "Panel", MenuKit::AddCanvas(w), {0, 0});
            panel.GetComponent<RectTransform>()->Stretch();
            panel.AddComponent<Image>();
        });
        Vec3 before = k.At();
        Vec2 finger = k.ScreenCentre();
        k.world.touches().Down(0, finger, keyGesture);
        k.Step();
        EXPECT_FALSE(k.cam->isDragging());
        for (int i = 0; i < 20; ++i) k.MoveTo(finger += Vec2(30, 0));
        k.Release(finger);
        // Only the wobble moves it.
        EXPECT_LT(glm::distance(k.At(), before), 0.05f);
    }
}

TEST(SwipeToMoveCamera, SnapPointsPullHarderTheCloserTheCameraIs) {
    struct Case { Point point; float distance; bool idle; float speed; };
    // Right at a point the pull is snapSpeedMultiplier (5); from influenceRadius (3) on,
    // inside the snap area, it is the stickiness (2, or 1 while idle); the centre never pulls.
    for (const Case& c : {Case{Point::Right, 3, false, 2}, Case{Point::Right, 1.5f, false, 3.5f}, Case{Point::Right, 0.3f, false, 4.7f},
                          Case{Point::Right, 3.4f, false, 2}, Case{Point::Right, 3, true, 1}, Case{Point::Right, 1.5f, true, 3},
                          Case{Point::Center, 0.05f, false, 0}, Case{Point::Center, 2, true, 0}}) {
        CameraKit k;
        k.Build([](MenuCamera& cam) {
            cam.wobbleIntensity = 0;
            cam.idleMoveSpeed = 0;
        });
        if (c.idle) k.StepSeconds(k.cam->idleThreshold + 0.1);
        ASSERT_EQ(k.cam->IsIdle(), c.idle);
        Vec3 from = k.cam->PointPosition(c.point) - Vec3(c.distance, 0, 0);
        k.Place(from);
        k.Step();
        float speed = (k.At().x - from.x) / k.world.time().deltaTime;
        EXPECT_NEAR(speed, c.speed, 0.02f) << MenuCamera::SnapPointName(c.point) << " " << c.distance << (c.idle ? " idle" : "");
    }
}

TEST(SwipeToMoveCamera, TurnsAndZoomsTowardsTheNearestPoint) {
    CameraKit k;
    k.Build([](MenuCamera& cam) {
        cam.topRotation = {-20, 0, 0};
        cam.topZoom = 30;
    });
    k.Place(k.cam->PointPosition(Point::Top));
    Camera& lens = *k.cam->GetComponent<Camera>();
    float fovBefore = lens.fieldOfView;
    k.StepSeconds(3);
    EXPECT_NEAR(lens.fieldOfView, 30, 0.5f) << "from " << fovBefore;
    float cosHalf = std::abs(glm::dot(k.cam->transform().rotation(), EulerToQuat(k.cam->topRotation)));
    EXPECT_LT(glm::degrees(2 * std::acos(std::min(cosHalf, 1.0f))), 0.5f);
}

TEST(MenuCamera, EachCameraToursThePointsInItsOwnOrder) {
    struct Case { const char* name; bool firstVisit; bool separate; std::vector<Point> visits; };
    for (const Case& c : {
             Case{"regular", false, true, {Point::Right, Point::Left, Point::Top, Point::Bottom, Point::Center, Point::Right}},
             Case{"first visit", true, true, {Point::Top, Point::Right, Point::Left, Point::Bottom, Point::Center, Point::Top}},
             // The centre's area holds every other point: each pause re-aims at the
             // centre's successor, so the tour never gets past its first point.
             Case{"regular, default areas", false, false, {Point::Right}},
         }) {
        CameraKit k;
        auto tune = [&](MenuCamera& cam) { if (c.separate) SeparateAreas(cam); };
        if (c.firstVisit) k.Build<CameraMovementInitial>(tune);
        else k.Build<SwipeToMoveCamera>(tune);
        std::vector<Point> seen = k.Visits(60);
        seen.resize(std::min(seen.size(), c.visits.size()));
        EXPECT_EQ(seen, c.visits) << c.name;
    }
}

TEST(CameraMovementInitial, ToursAtOnceAndLaterHoldsOffLongerAfterAPress) {
    CameraKit k;
    k.Build<CameraMovementInitial>(SeparateAreas);
    EXPECT_TRUE(k.cam->isIdling()) << "touring from before its first frame";
    k.StepSeconds(1.2);
    EXPECT_GT(k.At().y, k.cam->centerPoint.y + 0.1f) << "heading for the top";
    EXPECT_NEAR(k.At().x, k.cam->centerPoint.x, 1e-4f);
    EXPECT_FLOAT_EQ(k.cam->idleThreshold, 1);
    k.Visits(4);
    EXPECT_FLOAT_EQ(k.cam->idleThreshold, CameraMovementInitial::kThresholdAfterArrival);
    k.Tap();
    k.StepSeconds(CameraMovementInitial::kThresholdAfterArrival - 0.2);
    EXPECT_FALSE(k.cam->IsIdle());
    k.StepSeconds(0.4);
    EXPECT_TRUE(k.cam->IsIdle());
}

TEST(SwipeToMoveCamera, AGlideReachesItsPointAtItsSpeedAndHoldsTheTourOffAsAPressWould) {
    CameraKit k;
    k.Build(SeparateAreas);
    k.cam->GlideTo(Point::Left);
    double start = k.world.time().time;
    while (k.cam->isGliding() && k.world.time().time - start < 10) k.Step();
    double took = k.world.time().time - start;
    float distance = glm::distance(k.cam->centerPoint, k.cam->PointPosition(Point::Left));
    EXPECT_NEAR(took, distance / k.cam->glideSpeed, 2 * MenuKit::kDt);
    EXPECT_LT(glm::distance(k.At(), k.cam->PointPosition(Point::Left)), 1e-4f);
    // Resting there as after a release: no tour until the threshold has passed since the glide.
    k.StepSeconds(k.cam->idleThreshold - 0.1);
    EXPECT_FALSE(k.cam->IsIdle());
    EXPECT_LT(glm::distance(k.At(), k.cam->PointPosition(Point::Left)), 1e-4f);
    // Its turn and field of view have settled on the point's exactly: a camera at rest stands still.
    EXPECT_EQ(k.cam->GetComponent<Camera>()->fieldOfView, k.cam->leftZoom);
    EXPECT_EQ(k.cam->transform().rotation(), EulerToQuat(k.cam->leftRotation));
    // A press ends a glide under way.
    k.cam->GlideTo(Point::Right);
    k.Step();
    k.Press(k.ScreenCentre());
    EXPECT_FALSE(k.cam->isGliding());
    EXPECT_TRUE(k.cam->isDragging());
}

TEST(SwipeToMoveCamera, ADragHeldPastTheThresholdIsIdleOnRelease) {
    CameraKit k;
    k.Build();
    k.Press(k.ScreenCentre());
    k.StepSeconds(k.cam->idleThreshold + 0.5);
    EXPECT_FALSE(k.cam->isIdling()) << "never while dragging";
    k.Release(k.ScreenCentre());
    EXPECT_TRUE(k.cam->IsIdle());
    EXPECT_TRUE(k.cam->isIdling());
}

TEST(CameraManager, TheFirstVisitKeepsTheFirstVisitCameraAndEveryLaterLoadTheRegularOne) {
    MenuKit k;
    auto build = [](World& w) {
        GameObject& go = w.CreateObject("Main Camera");
        go.AddComponent<Camera>();
        auto& manager = go.AddComponent<CameraManager>();
        manager.swipeToMoveCamera = &go.AddComponent<SwipeToMoveCamera>();
        manager.swipeToMoveCameraInitial = &go.AddComponent<CameraMovementInitial>();
    };
    k.world.scenes().Register("LoadScreen", [](World&) {});
    auto enabled = [&] {
        GameObject& cam = k.Object("Main Camera");
        return std::pair(cam.GetComponent<SwipeToMoveCamera>()->enabled(), cam.GetComponent<CameraMovementInitial>()->enabled());
    };
    k.Load(build);
    k.Step();
    EXPECT_EQ(enabled(), std::pair(false, true)) << "first visit";
    EXPECT_TRUE(CameraManager::InitialLoopCompleted(k.world));
    k.world.scenes().LoadScene("LoadScreen", LoadSceneMode::Additive);
    k.Step();
    EXPECT_EQ(enabled(), std::pair(true, false)) << "a later load while the menu is open";
    k.world.scenes().LoadScene("MainMenu");
    k.Step(2);
    EXPECT_EQ(enabled(), std::pair(true, false)) << "back in the menu";

    MenuKit fresh;
    fresh.Load(build);
    fresh.Step();
    EXPECT_FALSE(fresh.Object("Main Camera").GetComponent<SwipeToMoveCamera>()->enabled()) << "a new run starts with the first visit";
}

}  // namespace td::test
