// The catcher behind the reward box modal: it finds the match controller before
// its first frame and takes every press on it, so nothing beneath hears one, while
// the press itself closes nothing (closing is the match controller's own business).
#include "tests/menu/MenuKit.h"

#include "battle/GameManager.h"
#include "match/GameController.h"
#include "menu/TapToCloseModal.h"
#include "platform/ui/PointerEvents.h"
#include "scenes/SceneKit.h"

#include <functional>
#include <string>

namespace td::test {

namespace {

// Two canvases are stacked, a button that counts its clicks below and the modal with its catcher
// above, and presses are sent at the pair. The constructor loads the world but runs no frame, so
// one test can look at the catcher before its first frame, while the other steps once before it
// presses. The match controller is optional.
struct CatcherKit : MenuKit {
    GameController* controller = nullptr;
    TapToCloseModal* catcher = nullptr;
    GameObject* modal = nullptr;
    // Raised by a listener that captures this, so the kit must stay where it was constructed.
    int pressedBeneath = 0;

    explicit CatcherKit(bool withController) {
        Load([&](World& w) {
            // Without a controller the pointer stays null, which is also what the catcher is then
            // expected to hold, so one comparison serves both runs.
            if (withController) {
                w.CreateObject("GameManager").AddComponent<GameManager>();
                w.CreateObject("Camera").AddComponent<Camera>();
                controller = &w.CreateObject("Game Controller").AddComponent<GameController>();
            }
            // A button of the screen beneath, and the modal over it with its catcher.
            GameObject& screen = kit::AddCanvas(w, "Screen Canvas");
            Button& beneath = kit::AddButton(w, screen, "Beneath", kit::Fill{}, "Beneath", {});
            beneath.onClick.AddListener([this] { ++pressedBeneath; });
            // The higher sort order puts this canvas above the screen's, so the full-size panel
            // lies between the pointer and the button.
            modal = &kit::AddCanvas(w, "Modal Canvas", {.sortOrder = 10});
            Image& panel = kit::AddPanel(w, *modal, "Tap Catcher", kit::Fill{}, {.color = Color(0, 0, 0, 0.6f)});
            catcher = &panel.gameObject().AddComponent<TapToCloseModal>();
        });
    }
};

}  // namespace

TEST(TapToCloseModal, FindsTheMatchControllerBeforeItsFirstFrame) {
    for (bool withController : {true, false}) {
        SCOPED_TRACE(withController ? "with a match controller" : "without one");
        CatcherKit k(withController);
        EXPECT_EQ(k.catcher->gameController.get(), nullptr) << "not before its first frame";
        k.Step();
        EXPECT_EQ(k.catcher->gameController.get(), k.controller);
        // Finding no controller must not be logged as an error either.
        EXPECT_EQ(k.world.log().CountText("TapToCloseModal", LogLevel::Error, true), 0);
    }
}

TEST(TapToCloseModal, TakesEveryPressAndClosesNothing) {
    struct Case {
        const char* what;
        std::function<void(CatcherKit&)> press;
    };
    // The long press holds for 60 frames and must still count as one press.
    const Case cases[] = {
        {"a tap in the middle", [](CatcherKit& k) { k.Tap(); }},
        {"a tap near a corner", [](CatcherKit& k) { k.Tap({30, 30}); }},
        {"a long press", [](CatcherKit& k) {
             k.Press(k.ScreenCentre());
             k.Step(60);
             k.Release(k.ScreenCentre());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CatcherKit k(true);
        k.Step();
        int calls = 0;
        // Counting on the catcher itself proves that the press arrived. Without it, a press that
        // hit nothing would also leave the button's count at zero.
        PointerHandler::Of(k.catcher->gameObject()).onPointerDown.AddListener([&](const PointerEventData&) { ++calls; });
        c.press(k);
        EXPECT_EQ(calls, 1) << "the press reached the catcher";
        EXPECT_EQ(k.pressedBeneath, 0) << "nothing beneath heard it";
        EXPECT_TRUE(k.modal->activeInHierarchy()) << "the modal is still open";
        EXPECT_TRUE(k.catcher->gameObject().activeSelf());
        EXPECT_FALSE(k.controller->modalClosed) << "the match controller closed nothing";
    }
}

}  // namespace td::test
