// Menus by keys and pads: the focus shows at the first key, moves to the nearest
// button that way, presses it, takes a screen's back button, skips what a touch
// could not press; battle gestures from keys never press buttons.
#include "platform/core/World.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace td;

namespace {

constexpr double kDt = 1.0 / 60.0;

struct Menu : ::testing::Test {
    World world;
    Ref<GameObject> canvas;
    std::vector<std::string> clicked;

    void SetUp() override {
        world.log().echo = false;
        world.input().screenWidth = 1080;
        world.input().screenHeight = 1920;
        auto& c = world.CreateObject("Canvas");
        c.AddComponent<Canvas>().referenceResolution = {1080, 1920};
        canvas = &c;
    }
    Button& Add(const std::string& name, Vec2 at, GameObject* parent = nullptr) {
        auto& go = world.CreateObject(name, parent ? &parent->transform : &canvas->transform);
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = at;
        rt.sizeDelta = {300, 120};
        go.AddComponent<Image>();
        auto& b = go.AddComponent<Button>();
        b.onClick.AddListener([this, name] { clicked.push_back(name); });
        return b;
    }
    // After the moment a fresh button takes no press.
    void Settle() {
        for (double t = 0; t < Button::kFreshSeconds + kDt; t += kDt) world.Step(kDt);
    }
    std::string Focused() {
        Button* b = world.ui().focusedButton();
        return b ? b->gameObject().name : "";
    }
    void Move(int x, int y) {
        world.touches().Navigate(x, y);
        world.Step(kDt);
    }
    void Submit() {
        world.touches().Submit();
        world.Step(kDt);
    }
};

}  // namespace

TEST_F(Menu, TheFirstKeyShowsTheFocusThenKeysMoveAndPress) {
    // A column of two with a third to the right of the lower one.
    Add("Play", {0.3f, 0.6f});
    Add("Options", {0.3f, 0.4f});
    Add("Quit", {0.7f, 0.4f});
    Settle();
    EXPECT_EQ(Focused(), "");
    // The first key, even a press, only shows the focus: on the first button in reading order.
    Submit();
    EXPECT_EQ(Focused(), "Play");
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(world.FindObjectOfType<Button>()->state(), ButtonState::Highlighted);
    Move(0, -1);
    EXPECT_EQ(Focused(), "Options");
    Move(1, 0);
    EXPECT_EQ(Focused(), "Quit");
    // Nothing further that way: the focus stays.
    Move(1, 0);
    EXPECT_EQ(Focused(), "Quit");
    Move(0, 1);
    EXPECT_EQ(Focused(), "Play") << "up from the right goes to the only button above";
    Submit();
    EXPECT_EQ(clicked, (std::vector<std::string>{"Play"}));
}

TEST_F(Menu, TheFirstKeyShowsTheScreensFirstFocusWhileItCanBeReached) {
    Add("Top", {0.5f, 0.8f});
    Button& middle = Add("Middle", {0.5f, 0.5f});
    middle.firstFocus = true;
    Add("Bottom", {0.5f, 0.2f});
    Settle();
    // The first key, whichever way, shows the first focus and does not move it.
    Move(0, 1);
    EXPECT_EQ(Focused(), "Middle");
    Move(0, 1);
    EXPECT_EQ(Focused(), "Top");
    // A touch hides the focus; with the first focus hidden the next key goes by reading order.
    world.touches().Down(0, {5, 5});
    world.Step(kDt);
    world.touches().Up(0, {5, 5});
    world.Step(kDt);
    EXPECT_EQ(Focused(), "");
    middle.gameObject().SetActive(false);
    Move(0, -1);
    EXPECT_EQ(Focused(), "Top");
}

TEST_F(Menu, BackPressesTheScreensBackButtonAndIsLeftForTheGameOtherwise) {
    Add("Play", {0.5f, 0.6f});
    Settle();
    world.touches().Back();
    world.Step(kDt);
    EXPECT_TRUE(world.input().navigation.back);
    EXPECT_FALSE(world.input().navigation.backTaken) << "no back button: the game may use it (a battle pauses)";
    Button& back = Add("Back", {0.5f, 0.2f});
    back.cancel = true;
    Settle();
    world.touches().Back();
    world.Step(kDt);
    EXPECT_TRUE(world.input().navigation.backTaken);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Back"}));
}

TEST_F(Menu, KeysSkipCoveredHiddenAndDisabledButtonsAndPointingHidesTheFocus) {
    Add("Under", {0.5f, 0.7f});
    Button& off = Add("Disabled", {0.5f, 0.5f});
    off.interactable = false;
    Add("Hidden", {0.5f, 0.3f}).gameObject().SetActive(false);
    Add("Open", {0.5f, 0.1f});
    // A veil over the top button, as a modal's would be.
    auto& veil = world.CreateObject("Veil", &canvas->transform);
    auto& rt = veil.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0.6f};
    rt.anchorMax = {1, 0.8f};
    veil.AddComponent<Image>();
    Settle();
    Move(0, -1);
    EXPECT_EQ(Focused(), "Open") << "the only button a touch could press";
    Move(0, 1);
    EXPECT_EQ(Focused(), "Open");
    // A touch hides the focus until the next key.
    world.touches().Down(1, {50, 50});
    world.Step(kDt);
    world.touches().Up(1, {50, 50});
    world.Step(kDt);
    EXPECT_EQ(Focused(), "");
}

TEST_F(Menu, BattleGesturesFromKeysNeverPressButtonsButTouchesDo) {
    Add("Quit", {0.5f, 0.5f});
    Settle();
    // A shoot key's tap, right on the button.
    world.touches().Down(7, {540, 960}, true);
    world.Step(kDt);
    world.touches().Up(7, {540, 960});
    world.Step(kDt);
    EXPECT_TRUE(clicked.empty());
    world.touches().Down(8, {540, 960});
    world.Step(kDt);
    world.touches().Up(8, {540, 960});
    world.Step(kDt);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Quit"}));
}

TEST_F(Menu, ANewScreensButtonsTakeNoKeyOrClickInTheirFirstMoment) {
    Add("Main Menu", {0.5f, 0.5f});
    Settle();
    Submit();
    ASSERT_EQ(Focused(), "Main Menu");
    // The next screen comes up under a key still being pressed, and a double click.
    world.Destroy(*world.Find("Main Menu"));
    Add("Quit", {0.5f, 0.5f});
    world.Step(kDt);
    Submit();
    Submit();
    world.touches().Down(3, {540, 960});
    world.Step(kDt);
    world.touches().Up(3, {540, 960});
    world.Step(kDt);
    EXPECT_TRUE(clicked.empty());
}
