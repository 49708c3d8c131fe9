// Pointer handlers: presses, releases, clicks and drags reach the nearest handler
// that listens for each, with the positions of the touch.
#include "platform/core/World.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace td;

namespace {
constexpr double kDt = 1.0 / 60;

// A full-screen panel with a 200 x 200 card in the middle, both hit-testable.
struct PointerFixture : ::testing::Test {
    World world;
    GameObject* panel = nullptr;
    GameObject* card = nullptr;
    std::vector<std::string> heard;
    void SetUp() override {
        world.log().echo = false;
        auto& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        panel = &world.CreateObject("Panel", &canvas.transform);
        panel->AddComponent<RectTransform>().Stretch();
        panel->AddComponent<Image>();
        card = &world.CreateObject("Card", &panel->transform);
        card->AddComponent<RectTransform>().sizeDelta = {200, 200};
        card->AddComponent<Image>();
    }
    // Records every kind `who` listens for, with the positions.
    void Listen(GameObject& go, const std::string& who, std::vector<std::string> kinds) {
        auto& h = go.AddComponent<PointerHandler>();
        for (const std::string& kind : kinds) {
            Event<const PointerEventData&>* e = kind == "down"    ? &h.onPointerDown
                                                : kind == "up"    ? &h.onPointerUp
                                                : kind == "click" ? &h.onPointerClick
                                                : kind == "begin" ? &h.onBeginDrag
                                                : kind == "drag"  ? &h.onDrag
                                                                  : &h.onEndDrag;
            e->AddListener([this, who, kind](const PointerEventData& d) {
                heard.push_back(who + " " + kind + " " + std::to_string(static_cast<int>(d.position.x - d.pressPosition.x)));
            });
        }
    }
    void Touch(std::vector<Vec2> path) {
        world.touches().Down(0, path.front());
        world.Step(kDt);
        for (size_t i = 1; i + 1 < path.size(); ++i) {
            world.touches().Move(0, path[i]);
            world.Step(kDt);
        }
        world.touches().Up(0, path.back());
        world.Step(kDt);
    }
};
}  // namespace

TEST_F(PointerFixture, EachKindGoesToTheNearestHandlerThatListensForIt) {
    Listen(*panel, "panel", {"down", "up", "click", "begin", "drag", "end"});
    Listen(*card, "card", {"click"});
    const Vec2 c(540, 960);
    struct Case {
        std::vector<Vec2> path;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        // A tap on the card: the card hears its click, the panel the rest.
        {{c, c}, {"panel down 0", "panel up 0", "card click 0"}},
        // A tap that lands off the card: only the panel.
        {{c + Vec2(300, 0), c + Vec2(300, 0)}, {"panel down 0", "panel up 0", "panel click 0"}},
        // Under the drag threshold it is still a tap.
        {{c, c + Vec2(ScrollView::kDragThreshold - 1, 0), c + Vec2(ScrollView::kDragThreshold - 1, 0)},
         {"panel down 0", "panel up 9", "card click 9"}},
        // A drag from the card: begins at the threshold, no click.
        {{c, c + Vec2(50, 0), c + Vec2(120, 0), c + Vec2(120, 0)},
         {"panel down 0", "panel begin 50", "panel drag 50", "panel drag 120", "panel up 120", "panel end 120"}},
        // A release off the card it went down on: no click.
        {{c, c + Vec2(0, 5), c + Vec2(300, 0)}, {"panel down 0", "panel begin 300", "panel drag 300", "panel up 300", "panel end 300"}},
    };
    for (const Case& k : cases) {
        heard.clear();
        Touch(k.path);
        EXPECT_EQ(heard, k.heard);
    }
}

TEST_F(PointerFixture, ASwitchedOffOrUnboundHandlerHearsNothing) {
    Listen(*panel, "panel", {"down", "click"});
    panel->GetComponent<PointerHandler>()->SetEnabled(false);
    Touch({{540, 960}, {540, 960}});
    EXPECT_TRUE(heard.empty());
    // Behind a group that blocks touches, neither.
    panel->GetComponent<PointerHandler>()->SetEnabled(true);
    panel->AddComponent<CanvasGroup>().blocksRaycasts = false;
    Touch({{540, 960}, {540, 960}});
    EXPECT_TRUE(heard.empty());
}
