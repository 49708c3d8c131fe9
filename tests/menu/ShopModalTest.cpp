// The shop modal: opening and closing on real time at any time scale, the end
// button held back at every opening, one close listener, the swiper switched off
// while it is open, the box label and sparks on the box animation's moments, and
// the chest's glow.
#include "battle/GameManager.h"
#include "menu/BoxAnimationTrigger.h"
#include "menu/ChestGlow.h"
#include "menu/ShopModalController.h"
#include "menu/ShopModalState.h"
#include "menu/SwipeManager.h"
#include "platform/render/Render.h"
#include "scenes/SceneKitAnimation.h"
#include "scenes/ShopModal.h"
#include "tests/menu/MenuKit.h"

namespace td::test {

namespace {
// Builds the shop modal beside a swiper in a test menu and follows it through opening, waiting and
// closing. Opening is nothing more than activating the modal object; its controller, box animation
// and end button then run by themselves, and the tests read alpha, scale, position and listener
// counts as time passes. The modal's own fades are stepped in real seconds, since the time scale
// may be zero, while the chest's glow is timed on game time. Expected moments are added up from
// the components' own fields and the animation's data.
struct ShopKit : MenuKit {
    ShopModalParts parts;
    Ref<SwipeManager> swiper;
    Vec2 placedLabel{0};
    explicit ShopKit(float timeScale = 1, bool aiPractice = false) {
        Load([this, aiPractice](World& w) {
            if (aiPractice) w.CreateObject("GameManager").AddComponent<GameManager>();
            GameObject& canvas = AddCanvas(w);
            swiper = &AddUi(w, "Pages", canvas, Vec2(10)).AddComponent<SwipeManager>();
            parts = BuildShopModal(w, canvas, {.swiper = swiper.get()});
        });
        // The mode flags of the computer's practice (the scene's load set them from its name).
        if (GameManager* game = GameManager::Instance(world)) game->isAIMode = game->isTargetPractice = true;
        // Set after the load, so the scene is built at normal speed and just the modal's behaviour
        // runs at the scale under test.
        world.time().timeScale = timeScale;
        // Remembered before the first opening, because opening moves the label away from where the
        // scene placed it.
        placedLabel = parts.label->GetComponent<RectTransform>()->anchoredPosition;
        Step();
    }
    GameObject& modal() { return *parts.modal; }
    RectTransform& rect() { return *parts.modal->GetComponent<RectTransform>(); }
    float alpha() { return parts.modal->GetComponent<CanvasGroup>()->alpha; }
    // Looks at the parents too, so the button also counts as hidden while the modal itself is
    // closed.
    bool endShown() { return parts.endButton->gameObject().activeInHierarchy(); }
    void Open() { parts.modal->SetActive(true); }
    // Real seconds pass, whatever the time scale.
    void StepRealSeconds(double seconds) {
        // The tiny margin keeps a sum of frame times that falls just short of the target through
        // rounding from costing one frame more.
        double until = world.time().unscaledTime + seconds - 1e-9;
        while (world.time().unscaledTime < until) Step();
    }
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre, in the screen
    // coordinates that Tap expects.
    Vec2 CentreOf(GameObject& go) {
        auto c = go.GetComponent<RectTransform>()->ScreenCorners(world.input().screenWidth, world.input().screenHeight);
        return (c[0] + c[2]) * 0.5f;
    }
    // Opening, the box's landing and the end button's delay, in real seconds.
    double EndButtonDelay() {
        // Follows the state named by ShopModalState in the animator's controller, so a changed
        // animation length moves the expected moment with it.
        auto* animator = parts.modal->GetComponentInChildren<Animator>();
        auto* state = parts.modal->GetComponentInChildren<ShopModalState>();
        return animator->controller->FindState(state->stateName)->length + state->delayBeforeActivatingButton;
    }
};
}  // namespace

TEST(ShopModalController, OpensInOneRealSecondAtAnyTimeScale) {
    // At scale 0 game time stands still, so a fade that ran on it would never get beyond its first
    // value.
    for (float scale : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(scale);
        ShopKit kit(scale);
        kit.Open();
        // From nothing: the first step is already taken, one frame into the opening.
        EXPECT_LT(kit.rect().scale.x, 0.1f);
        // Activation alone has advanced the fade by one frame. With a frame of 0.02 seconds and a
        // fade of 1 second, alpha would be 0.02.
        EXPECT_NEAR(kit.alpha(), kit.dt / kit.parts.controller->fadeInDuration, 1e-4);
        kit.StepRealSeconds(kit.parts.controller->fadeInDuration / 2);
        EXPECT_NEAR(kit.alpha(), 0.5f, 0.03f);
        kit.StepRealSeconds(kit.parts.controller->fadeInDuration / 2);
        EXPECT_EQ(kit.alpha(), 1);
        EXPECT_EQ(kit.rect().scale, Vec2(1));
        // The scale is held in two places, the RectTransform and the plain transform, and both
        // must arrive at 1.
        EXPECT_EQ(kit.modal().transform.localScale, Vec3(1));
        EXPECT_FALSE(kit.swiper->enabled());
        // The end button waits for the box to land, then for its delay.
        double shownAt = kit.EndButtonDelay();
        // The fade has already used up part of the wait, so it is subtracted. This stops 0.1
        // seconds before the button is due, and the next step ends 0.1 seconds after.
        kit.StepRealSeconds(shownAt - kit.parts.controller->fadeInDuration - 0.1);
        EXPECT_FALSE(kit.endShown());
        kit.StepRealSeconds(0.2);
        EXPECT_TRUE(kit.endShown());
    }
}

TEST(ShopModalController, ClosesToATenthAndReopensFromNothingWithTheEndButtonHidden) {
    ShopKit kit;
    kit.Open();
    // The button must be showing and also be older than kFreshSeconds when the tap comes.
    kit.StepRealSeconds(kit.EndButtonDelay() + Button::kFreshSeconds + 0.1);
    ASSERT_TRUE(kit.endShown());
    kit.Tap(kit.CentreOf(kit.parts.endButton->gameObject()));
    kit.StepRealSeconds(kit.parts.controller->fadeOutDuration / 2);
    // The modal stays active while it fades and is switched off at the end, since it has to be
    // active to be seen fading.
    EXPECT_TRUE(kit.modal().activeSelf());
    // The limits around one half are wide, because the tap itself takes some frames of the
    // closing.
    EXPECT_GT(kit.alpha(), 0.3f);
    EXPECT_LT(kit.alpha(), 0.7f);
    kit.StepRealSeconds(kit.parts.controller->fadeOutDuration / 2 + 0.05);
    EXPECT_FALSE(kit.modal().activeSelf());
    EXPECT_EQ(kit.alpha(), 0);
    EXPECT_EQ(kit.rect().scale, Vec2(0.1f));
    // Closing shrinks x and y to a tenth and leaves z at 1.
    EXPECT_EQ(kit.modal().transform.localScale, Vec3(0.1f, 0.1f, 1));
    EXPECT_TRUE(kit.swiper->enabled());
    // Again: from nothing, the end button hidden until the opening has played anew.
    kit.Open();
    EXPECT_LT(kit.rect().scale.x, 0.1f);
    // The closing left the scale at 0.1, yet the new opening begins from zero again and not from
    // what was left behind.
    EXPECT_NEAR(kit.alpha(), kit.dt / kit.parts.controller->fadeInDuration, 1e-4);
    EXPECT_FALSE(kit.endShown());
    EXPECT_FALSE(kit.swiper->enabled());
    kit.StepRealSeconds(kit.EndButtonDelay() - 0.1);
    EXPECT_FALSE(kit.endShown());
    kit.StepRealSeconds(0.2);
    EXPECT_TRUE(kit.endShown());
}

TEST(ShopModalController, KeepsOneCloseListenerHoweverOftenItOpens) {
    for (bool aiPractice : {false, true}) {
        SCOPED_TRACE(aiPractice);
        ShopKit kit(1, aiPractice);
        // Counted before the first opening, as the number the practice mode has to preserve.
        const int sceneListeners = kit.parts.endButton->onClick.ListenerCount();
        for (int opening = 0; opening < 2; ++opening) {
            kit.Open();
            kit.Step();
            // Closes the modal without its end button, so a listener cannot be removed by being
            // used, and one added at each opening would show as a second.
            kit.modal().SetActive(false);
        }
        // In the computer's practice the scene's own listeners stay as they are.
        EXPECT_EQ(kit.parts.endButton->onClick.ListenerCount(), aiPractice ? sceneListeners : 1);
    }
}

TEST(ShopModalController, ReportsWhatIsMissing) {
    struct Case {
        const char* text;
        LogLevel level;
        std::function<void(World&)> build;
    };
    const Case cases[] = {
        {"EndButton is not assigned in the inspector", LogLevel::Error,
         [](World& w) { w.CreateObject("Modal").AddComponent<ShopModalController>().ActivateButton(); }},
        {"WindowController component not found on parent GameObjects.", LogLevel::Info,
         [](World& w) {
             // Created without a parent, so the search for a window controller above it finds
             // nothing.
             GameObject& go = w.CreateObject("Box");
             // The opening lasts 0.1 seconds and leads to Idle, so it is well over within the 0.5
             // seconds stepped below.
             go.AddComponent<Animator>().controller =
                 kit::MakeController("Opening", {{.name = "Opening", .length = 0.1f, .next = "Idle"}, {.name = "Idle"}});
             go.AddComponent<ShopModalState>().stateName = "Opening";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MenuKit kit;
        kit.Load(c.build);
        kit.StepSeconds(0.5);
        EXPECT_EQ(kit.Logged(c.text, c.level), 1);
    }
}

TEST(BoxAnimationTrigger, TheLabelRisesFromBelowAndTheSparksFlyOnTheBoxsMoments) {
    ShopKit kit;
    // The modal is still closed at this point, so the search is asked to include inactive objects.
    auto* box = kit.modal().GetComponentInChildren<BoxAnimationTrigger>(true);
    ASSERT_NE(box, nullptr);
    RectTransform& label = *kit.parts.label->GetComponent<RectTransform>();
    kit.Open();
    EXPECT_EQ(box->originalPosition, Vec3(kit.placedLabel, 0));
    // The label waits at its starting offset from the placed position, with no opacity and no
    // size, until its moment comes.
    EXPECT_EQ(label.anchoredPosition, kit.placedLabel + Vec2(box->startPositionOffset));
    EXPECT_EQ(kit.parts.label->color.a, 0);
    EXPECT_EQ(label.scale, Vec2(0));
    // The animation's moments: the sparks, then the label.
    const auto& events = kit.modal().GetComponentInChildren<Animator>()->controller->events;
    // The checks below rely on there being two events in this order, the first for the sparks and
    // the second for the label.
    ASSERT_EQ(events.size(), 2u);
    // Stops 0.05 seconds before the label's event, when the sparks must already fly and the label
    // must still be invisible.
    kit.StepRealSeconds(events[1].time - 0.05);
    for (auto& sparks : box->particleSystems) EXPECT_TRUE(sparks->isPlaying());
    EXPECT_EQ(kit.parts.label->color.a, 0);
    kit.StepRealSeconds(0.05 + box->fadeInDuration / 2);
    EXPECT_NEAR(kit.parts.label->color.a, 0.5f, 0.05f);
    // Halfway through the fade the label is midway between its two offsets: a start of -100 and an
    // end of 20 would put it 40 below its placed position.
    EXPECT_NEAR(label.anchoredPosition.y, kit.placedLabel.y + (box->startPositionOffset.y + box->endPositionOffset.y) / 2, 4);
    kit.StepRealSeconds(box->fadeInDuration / 2 + 0.05);
    EXPECT_EQ(kit.parts.label->color.a, 1);
    // The label comes to rest at its end offset, which is counted from the placed position and not
    // from where the rise began.
    EXPECT_EQ(label.anchoredPosition, kit.placedLabel + Vec2(box->endPositionOffset));
    EXPECT_EQ(label.scale, Vec2(box->targetScale));
}

TEST(ChestGlow, ATapWhileItGlowsIsHeardButNeitherRestartsTheGlowNorTheSound) {
    ShopKit kit;
    kit.Open();
    kit.StepRealSeconds(kit.parts.controller->fadeInDuration + 0.5);
    auto& glow = *kit.parts.chest->GetComponent<ChestGlow>();
    // Forgets the sounds of the opening, so the counts below start from zero.
    kit.sound().ClearRecord();
    const float cycle = glow.glowEffect->duration;
    struct Tap {
        double after;  // seconds since the first tap
        int clicked, glows, sounds;
        bool restarts;  // the glow effect plays anew
    };
    double first = kit.world.time().time;
    // The counts are running totals. The tap halfway through the cycle raises the clicks to 2 and
    // leaves glows and sounds at 1; the tap 0.1 seconds after the cycle has ended brings them to
    // 3, 2 and 2.
    for (Tap t : {Tap{0, 1, 1, 1, true}, Tap{cycle / 2, 2, 1, 1, false}, Tap{cycle + 0.1, 3, 2, 2, true}}) {
        kit.StepSeconds(first + t.after - kit.world.time().time);
        // The serial changes when the effect starts to play, so comparing it before and after the
        // tap tells a restart from a glow that simply carries on.
        uint32_t serial = glow.glowEffect->playSerial();
        kit.Tap(kit.CentreOf(*kit.parts.chest));
        EXPECT_EQ(kit.Logged("Image clicked!"), t.clicked) << t.after;
        EXPECT_EQ(kit.Logged("Activating Glow Effect"), t.glows) << t.after;
        EXPECT_EQ(kit.sound().CountPosts(SoundEffectAudioController::Instance(kit.world)->Play_Box_Glow.name), t.sounds) << t.after;
        EXPECT_EQ(glow.glowEffect->playSerial() != serial, t.restarts) << t.after;
    }
}

}  // namespace td::test
