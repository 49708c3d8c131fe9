// The main menu's world on the real scenes: the keys take the camera from
// station to station and into each mode, a drag lands on a station, a tap on a
// station plays it only while the camera rests there, both cameras' tours reach
// every station, and the report tells where the camera is and which bubble shows.
#include "tests/match/MatchKit.h"

#include "menu/CameraMovementInitial.h"
#include "menu/DialogueManager.h"
#include "menu/SwipeToMoveCamera.h"
#include "menu/SceneHandOver.h"
#include "scenes/MainMenuScene.h"
#include "tests/menu/HandOverKit.h"

#include <nlohmann/json.hpp>

#include <set>
#include <vector>

namespace td::test {

namespace {

using Point = MenuCamera::SnapPoint;

struct MenuWorld : MatchKit {
    MenuWorld() : MatchKit("MainMenu") { Step(); }

    // The menu camera that runs now (the first visit's or the regular one).
    MenuCamera& camera() {
        for (MenuCamera* c : world.FindObjectsOfType<MenuCamera>())
            if (c->enabled()) return *c;
        std::abort();
    }
    Vec3 At() { return camera().transform().position(); }
    nlohmann::json Report() {
        nlohmann::json r;
        AddGameStateToReport(world, r);
        return r;
    }
    void Key(int x, int y) {
        world.touches().Navigate(x, y);
        Step();
    }
    // Long enough for a glide across the ellipse.
    void StepWhileGliding() { StepGame(2 * camera().horizontalRadius / camera().glideSpeed + 0.1); }
    Vec2 OnScreen(std::string_view object) {
        Camera* lens = Object("Main Camera").GetComponent<Camera>();
        Vec3 p = lens->WorldToScreenPoint(Object(object).transform.position(), world.input().screenWidth, world.input().screenHeight);
        return {p.x, p.y};
    }
};

struct Station {
    const char* button;
    const char* scene;
    Point point;
    int keyX, keyY;  // the key from the centre's button
    const char* station;
};

constexpr Station kStations[] = {
    {"Two Players Button", "BattleScene", Point::Right, 1, 0, "Two Players Station"},
    {"Against the Computer Button", "AIBattleScene", Point::Left, -1, 0, "Computer Station"},
    {"Shooting Range Button", "ShootingRange", Point::Top, 0, 1, "Shooting Range Station"},
    {"Training Button", "TrainingRoom", Point::Bottom, 0, -1, "Training Station"},
};

}  // namespace

TEST(MainMenu, TheKeysTakeTheCameraFromTheCentreToEachStationAndIntoItsMode) {
    for (const Station& s : kStations) {
        SCOPED_TRACE(s.scene);
        MenuWorld k;
        k.StepReal(Button::kFreshSeconds);
        // The first key shows the focus where the camera starts: the centre's button.
        k.Key(s.keyX, s.keyY);
        ASSERT_NE(k.world.ui().focusedButton(), nullptr);
        EXPECT_EQ(k.world.ui().focusedButton()->gameObject().name, "Play Menu Button");
        k.StepWhileGliding();
        EXPECT_EQ(k.Report()["menu"]["snapPoint"], "Center");
        k.Key(s.keyX, s.keyY);
        EXPECT_EQ(k.world.ui().focusedButton()->gameObject().name, s.button);
        k.StepWhileGliding();
        EXPECT_LT(glm::distance(k.At(), k.camera().PointPosition(s.point)), 1e-3f);
        EXPECT_EQ(k.Report()["menu"]["snapPoint"], MenuCamera::SnapPointName(s.point));
        // It stays while the focus does: no tour takes it away.
        k.StepGame(k.camera().idleThreshold + 1);
        EXPECT_LT(glm::distance(k.At(), k.camera().PointPosition(s.point)), 1e-3f);
        k.world.touches().Submit();
        EXPECT_TRUE(StepUntilActive(k.world, s.scene));
        EXPECT_FALSE(k.Report().contains("menu")) << "the menu's part of the report is the menu's alone";
    }
}

TEST(MainMenu, ATapOnAStationPlaysItOnlyWhileTheCameraRestsThere) {
    for (const Station& s : kStations) {
        SCOPED_TRACE(s.scene);
        MenuWorld k;
        k.StepReal(Button::kFreshSeconds);
        k.camera().GlideTo(s.point);
        k.StepWhileGliding();
        // Off towards the centre, out of the point's snap area (where a release
        // would land on the point), the station is still there but the camera is not resting.
        Vec3 point = k.camera().PointPosition(s.point);
        float away = k.camera().SnapRadius(s.point) + 0.2f;
        k.camera().transform().SetPosition(point + glm::normalize(k.camera().centerPoint - point) * away);
        Vec2 aside = k.OnScreen(s.station);
        ASSERT_TRUE(k.world.ui().HitTest(aside).empty()) << "the station shows clear of the interface";
        k.TapAt(aside);
        EXPECT_FALSE(SceneHandOver::Of(k.world).UnderWay());
        k.camera().GlideTo(s.point);
        k.StepWhileGliding();
        k.TapAt(k.OnScreen(s.station));
        EXPECT_TRUE(SceneHandOver::Of(k.world).UnderWay());
        EXPECT_TRUE(StepUntilActive(k.world, s.scene));
    }
}

TEST(MainMenu, ADragAcrossTheScreenLandsOnTheStationItLeadsTo) {
    struct Drag {
        Vec2 from, to;
        Point lands;
    };
    // The view follows the finger: dragging to the left brings the right-hand station in.
    for (Drag d : {Drag{{1000, 960}, {80, 960}, Point::Right}, Drag{{80, 960}, {1000, 960}, Point::Left},
                   Drag{{540, 1400}, {540, 500}, Point::Top}}) {
        SCOPED_TRACE(MenuCamera::SnapPointName(d.lands));
        MenuWorld k;
        k.world.touches().Down(1, d.from);
        k.Step();
        constexpr int kFrames = 30;
        for (int i = 1; i <= kFrames; ++i) {
            k.world.touches().Move(1, d.from + (d.to - d.from) * (static_cast<float>(i) / kFrames));
            k.Step();
        }
        EXPECT_TRUE(k.camera().isDragging());
        // Held still a moment, then lifted.
        k.Step(20);
        k.world.touches().Up(1, d.to);
        k.Step();
        EXPECT_LT(glm::distance(k.At(), k.camera().PointPosition(d.lands)), 1e-3f);
    }
}

TEST(MainMenu, EachCamerasTourReachesEveryStation) {
    MenuWorld k;
    for (bool firstVisit : {true, false}) {
        SCOPED_TRACE(firstVisit ? "first visit" : "a later visit");
        if (!firstVisit) {
            k.world.scenes().LoadSceneNow("MainMenu");
            k.Step();
        }
        EXPECT_EQ(dynamic_cast<CameraMovementInitial*>(&k.camera()) != nullptr, firstVisit);
        // The points the camera rests on (a quarter second within 0.05: the tour
        // stops on arriving within 0.01) over a minute alone.
        std::set<Point> rested;
        double nearSince = -1;
        while (k.world.time().time < (firstVisit ? 60 : 120)) {
            k.Step();
            Point p = k.camera().NearestPoint(k.At());
            if (glm::distance(k.At(), k.camera().PointPosition(p)) > 0.05f) {
                nearSince = -1;
                continue;
            }
            if (nearSince < 0) nearSince = k.world.time().time;
            if (k.world.time().time - nearSince >= 0.25) rested.insert(p);
        }
        for (Point p : {Point::Top, Point::Left, Point::Right, Point::Bottom})
            EXPECT_EQ(rested.count(p), 1u) << MenuCamera::SnapPointName(p) << (firstVisit ? " on the first visit" : " on a later visit");
    }
}

TEST(MainMenu, TheReportFollowsTheDialoguesBubbles) {
    MenuWorld k;
    k.StepReal(DialogueManager::kOpeningDelay + 0.1);
    auto* dialogue = k.world.FindObjectOfType<DialogueManager>();
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(k.Report()["menu"]["bubble"], 0);
    // Taps until each of the next bubbles shows (a typing cut short takes more than one).
    for (int bubble = 1; bubble <= 3; ++bubble) {
        for (int tap = 0; tap < 5 && dialogue->currentBubbleIndex() < bubble; ++tap) k.TapAt({540, 960});
        EXPECT_EQ(dialogue->currentBubbleIndex(), bubble);
        EXPECT_EQ(k.Report()["menu"]["bubble"], dialogue->currentBubbleIndex());
    }
}

}  // namespace td::test

namespace td::test {

// At the phone's sizes and at a desktop window's, the title, the bubble, the quit
// button and the mode buttons lie whole on the screen, none over another (the
// hint lies on the bubble it belongs to), and all keep off the middle of the
// view, where the station the camera rests at is seen.
TEST(MainMenu, TheInterfaceNeitherOverlapsNorCoversTheStationAtEveryWindowSize) {
    auto overlaps = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    struct Screen {
        int width, height;
    };
    const Screen screens[] = {{1280, 720}, {1920, 1080}, {540, 960}, {1080, 1920}};
    const char* const elements[] = {"Title",
                                    "Last Bubble",
                                    "Quit Button",
                                    "Two Players Button",
                                    "Against the Computer Button",
                                    "Shooting Range Button",
                                    "Training Button",
                                    "Play Menu Button"};
    MenuWorld k;
    // The bubbles lie one over the other; the last one, hidden yet, stands for all.
    auto* dialogue = k.world.FindObjectOfType<DialogueManager>();
    ASSERT_NE(dialogue, nullptr);
    RectTransform* lastBubble = dialogue->dialogueBubbles.back()->GetComponent<RectTransform>();
    auto rectOf = [&](std::string_view name) {
        return name == "Last Bubble" ? lastBubble : k.Object(name).GetComponent<RectTransform>();
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
        k.world.input().screenWidth = screen.width;
        k.world.input().screenHeight = screen.height;
        k.Step();
        const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
        const Rect middle{0.35f * w, 0.3f * h, 0.3f * w, 0.4f * h};
        std::vector<Rect> rects;
        for (const char* name : elements) {
            auto c = rectOf(name)->ScreenCorners(screen.width, screen.height);
            Rect r{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
            EXPECT_GE(r.x, 0) << name;
            EXPECT_GE(r.y, 0) << name;
            EXPECT_LE(r.x + r.width, w) << name;
            EXPECT_LE(r.y + r.height, h) << name;
            EXPECT_FALSE(overlaps(r, middle)) << name << " covers the middle of the view";
            for (size_t i = 0; i < rects.size(); ++i) EXPECT_FALSE(overlaps(r, rects[i])) << name << " over " << elements[i];
            rects.push_back(r);
        }
        // The hint lies inside its bubble.
        auto bubble = lastBubble->ScreenCorners(screen.width, screen.height);
        auto hint = k.Object("Bubble Hint Text").GetComponent<RectTransform>()->ScreenCorners(screen.width, screen.height);
        EXPECT_GE(hint[0].x, bubble[0].x);
        EXPECT_GE(hint[0].y, bubble[0].y);
        EXPECT_LE(hint[2].x, bubble[2].x);
        EXPECT_LE(hint[2].y, bubble[2].y);
    }
}

}  // namespace td::test
