// The rules dialogue: the first bubble opening by itself, taps that finish and
// taps that advance, the end of the sequence, what the bubble numbers drive, and
// a menu that runs after the game stood still.
#include "tests/menu/MenuKit.h"
#include "tests/menu/SmallMenu.h"

#include "menu/DialogueManager.h"
#include "menu/SwipeToMoveCamera.h"
#include "menu/TypewriterEffect.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace td::test {

namespace {

// Builds a rules dialogue in a small world and checks it by stepping frames and sending touches,
// so the tests need no scene file. The kit loads a canvas with one bubble per text and hands them
// to the manager. Open() then waits out the opening delay, TypeOut() lets a bubble finish typing,
// and taps drive the rest. Results are read from the manager's index and flags, the typewriters,
// the animator triggers and the posted sounds. The last two tests run the dialogue inside the
// whole small menu, beside the camera tour and the sky.
struct DialogueKit : MenuKit {
    DialogueManager* manager = nullptr;
    Animator* animator = nullptr;
    std::vector<GameObject*> bubbles;
    // How often each bubble's typing began.
    std::vector<int> starts;

    // One bubble per text; an empty text makes a bubble without a typewriter.
    explicit DialogueKit(std::vector<std::string> texts, std::function<void(World&)> more = {}) {
        // Sized before the load, because the typing listeners index into it. They also hold
        // `this`, so the kit must stay at one address while its world lives.
        starts.assign(texts.size(), 0);
        Load([&](World& w) {
            animator = &w.CreateObject("RulesAnimationsMesh").AddComponent<Animator>();
            GameObject& canvas = AddCanvas(w);
            GameObject& host = w.CreateObject("Dialogue");
            manager = &host.AddComponent<DialogueManager>();
            manager->flickeringLight = &AddUi(w, "Light", canvas, {100, 100}).AddComponent<CanvasGroup>();
            manager->ImageBouncer = &AddUi(w, "Hint", canvas, {100, 100}).AddComponent<CanvasGroup>();
            manager->additionalObject = &w.CreateObject("Extra");
            manager->button = &AddUi(w, "Button", canvas, {100, 100});
            for (size_t i = 0; i < texts.size(); ++i) {
                GameObject& bubble = AddUi(w, "Bubble " + std::to_string(i), canvas, {900, 300});
                // A bubble with an empty text gets neither label nor typewriter, so TypeOut() must
                // not be called for it: it uses the typewriter unchecked.
                if (!texts[i].empty()) {
                    GameObject& label = AddUi(w, "Text", bubble, {0, 0});
                    label.GetComponent<RectTransform>()->Stretch();
                    auto& text = label.AddComponent<Text>();
                    text.text = texts[i];
                    auto& typewriter = bubble.AddComponent<TypewriterEffect>();
                    typewriter.textMeshProComponent = &text;
                    typewriter.OnStartTyping.AddListener([this, i] { ++starts[i]; });
                }
                // Bubbles start hidden, so an active one later proves that the manager opened it.
                bubble.SetActive(false);
                manager->dialogueBubbles.push_back(&bubble);
                bubbles.push_back(&bubble);
            }
            // Runs last within the same load, so an extra builder can find the canvas and the
            // bubbles already there.
            if (more) more(w);
        });
    }
    Text* Label(int i) { return bubbles[static_cast<size_t>(i)]->GetComponentInChildren<Text>(); }
    TypewriterEffect* Typewriter(int i) { return bubbles[static_cast<size_t>(i)]->GetComponent<TypewriterEffect>(); }
    void Open() { StepSeconds(DialogueManager::kOpeningDelay + 0.05); }
    // The cap of 2000 frames keeps a typewriter that never ends from hanging the test. Reaching it
    // is not reported here, so callers check the outcome themselves.
    void TypeOut(int i) {
        for (int guard = 0; guard < 2000 && Typewriter(i)->IsTyping(); ++guard) Step();
    }
    int Posts(const char* name) { return sound().CountPosts(name); }
};

}  // namespace

TEST(DialogueManager, OpensTheFirstBubbleByItselfAndTypesAllOfIt) {
    const std::string text = "Swipe to step, tap to shoot.";
    DialogueKit k({text, "Hold to charge."});
    // Stops 0.05 s short of the delay, and the next 0.1 s ends 0.05 s past it, so the opening is
    // pinned from both sides.
    k.StepSeconds(DialogueManager::kOpeningDelay - 0.05);
    EXPECT_EQ(k.manager->currentBubbleIndex(), -1);
    EXPECT_EQ(k.Posts("Play_Lobby_Music"), 1);
    k.StepSeconds(0.1);
    EXPECT_EQ(k.manager->currentBubbleIndex(), 0);
    EXPECT_TRUE(k.bubbles[0]->activeSelf());
    EXPECT_TRUE(k.manager->additionalObject->activeSelf());
    EXPECT_TRUE(k.animator->IsTriggerSet("Dialogue1_Initial"));
    EXPECT_EQ(k.Posts("Play_Bubble_Dialogue"), 1);
    k.TypeOut(0);
    // The bubble's own start and the dialogue's meet: the whole text, not what the
    // label held after the first letter.
    EXPECT_EQ(k.Label(0)->text, text);
    EXPECT_EQ(k.starts[0], 1) << "typed once, not started again by the bubble itself";
    EXPECT_TRUE(k.manager->readyForNextDialogue());
    EXPECT_EQ(k.Posts("Stop_Bubble_Dialogue"), 1);
    k.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(k.manager->ImageBouncer->alpha, 1) << "the hint shows once a bubble is typed";
}

TEST(DialogueManager, ATapFinishesTheTypingAndTheTapAfterTheNextOneAdvances) {
    const std::string text = "Two thumbs at once raise a shield.";
    DialogueKit k({text, "Points: a knock-out is worth two."});
    k.Open();
    ASSERT_TRUE(k.Typewriter(0)->IsTyping());
    struct Expect { int index; bool ready, skip; };
    // The first tap ends the typing and leaves the skip flag set. The second only clears that
    // flag, still at bubble 0. The third advances to bubble 1, where both flags are false because
    // its own typing has begun.
    for (const Expect& e : {Expect{0, true, true}, Expect{0, true, false}, Expect{1, false, false}}) {
        k.Tap();
        EXPECT_EQ(k.manager->currentBubbleIndex(), e.index);
        EXPECT_EQ(k.manager->readyForNextDialogue(), e.ready) << "after a tap at bubble " << e.index;
        EXPECT_EQ(k.manager->skipRequested(), e.skip) << "after a tap at bubble " << e.index;
    }
    EXPECT_EQ(k.Label(0)->text, text);
    EXPECT_TRUE(k.Typewriter(1)->IsTyping()) << "the tap that opened it did not also finish it";
    // Three taps but one message: only the first found a bubble still typing.
    EXPECT_EQ(k.Logged("[DialogueManager] Typing in progress, attempting to finish instantly."), 1);
}

TEST(DialogueManager, ATapOnATypedBubbleMovesOnAtOnce) {
    DialogueKit k({"Tap to shoot.", "Hold to charge."});
    k.Open();
    // Typing runs out by itself here, so a single tap advances. After typing cut short by a tap it
    // takes two more.
    k.TypeOut(0);
    k.Tap();
    EXPECT_EQ(k.manager->currentBubbleIndex(), 1);
    EXPECT_TRUE(k.animator->IsTriggerSet("Dialogue2_Initial"));
    // One post for each bubble opened: the first by the delay, the second by the tap.
    EXPECT_EQ(k.Posts("Play_Bubble_Dialogue"), 2);
}

// Only a tap on the screen moves the dialogue on: a quick press and release in
// place, on the bubble or on nothing that takes touches. A drag of the camera, a
// long press, a press on a button and a key's battle gesture neither advance a
// typed bubble nor cut a typing one short.
TEST(DialogueManager, OnlyAQuickTapInPlaceOffTheButtonsMovesOn) {
    struct Case {
        const char* what;
        std::function<void(DialogueKit&)> press;
        bool counts;
    };
    // On the default 1080x1920 screen, where the canvas is at its reference size:
    // the bubbles lie about the middle; the button sits near a corner.
    const Vec2 middle{540, 960}, offTheBubble{540, 400}, onTheButton{100, 100};
    // Moves in equal parts, one per frame, and has reached `to` before the finger lifts: -300 over
    // 6 frames is 50 a frame. With `at` equal to `to` the finger rests, and only the length of the
    // press grows.
    auto hold = [](DialogueKit& k, Vec2 at, Vec2 to, int frames) {
        k.Press(at);
        for (int i = 1; i <= frames; ++i) k.MoveTo(at + (to - at) * (static_cast<float>(i) / static_cast<float>(frames)));
        k.Release(to);
    };
    // The drift of 30 counts and the drag of 60 does not, so the allowed movement lies between
    // them. That drag lasts just 2 moves, so its distance rules it out and not its duration.
    const Case cases[] = {
        {"a tap off the bubble", [&](DialogueKit& k) { k.Tap(offTheBubble); }, true},
        {"a tap on the bubble", [&](DialogueKit& k) { k.Tap(middle); }, true},
        {"a tap that drifts a little", [&](DialogueKit& k) { hold(k, offTheBubble, offTheBubble + Vec2(30, 0), 3); }, true},
        {"a drag", [&](DialogueKit& k) { hold(k, middle, middle + Vec2(-300, 0), 6); }, false},
        {"a short drag", [&](DialogueKit& k) { hold(k, middle, middle + Vec2(0, 60), 2); }, false},
        {"a long press", [&](DialogueKit& k) { hold(k, middle, middle, 30); }, false},
        {"a press on a button", [&](DialogueKit& k) { k.Tap(onTheButton); }, false},
        {"a key's gesture", [&](DialogueKit& k) {
             k.world.touches().Down(0, middle, true);
             k.Step();
             k.Release(middle);
         }, false},
    };
    // A bubble still typing, and one typed, each in a menu of its own.
    for (bool typed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (typed ? " on a typed bubble" : " while typing"));
            // The first text has to be long enough to be still typing after the 30 frames of the
            // long press, or the cases that must not count would fail by themselves.
            DialogueKit k({"Swipe to step from spot to spot, tap to shoot.", "Hold to charge."}, [&](World& w) {
                GameObject& button = MenuKit::AddUi(w, "Quit", *w.Find("Canvas"), {120, 120});
                button.AddComponent<Image>();
                // The position is relative to the canvas centre: (100, 100) - (540, 960) = (-440,
                // -860). With a size of 120 the button reaches 60 to each side of the tapped
                // point.
                button.GetComponent<RectTransform>()->anchoredPosition = onTheButton - middle;
            });
            // The first bubble takes touches, as a bubble with a look of its own may.
            k.bubbles[0]->AddComponent<Image>();
            k.Open();
            ASSERT_TRUE(k.Typewriter(0)->IsTyping());
            if (typed) k.TypeOut(0);
            c.press(k);
            if (typed) {
                EXPECT_EQ(k.manager->currentBubbleIndex(), c.counts ? 1 : 0);
            } else {
                // A tap that counts ends the typing but leaves the index at 0, since finishing and
                // advancing take separate taps.
                EXPECT_EQ(k.Typewriter(0)->IsTyping(), !c.counts);
                EXPECT_EQ(k.manager->currentBubbleIndex(), 0);
            }
        }
    }
}

TEST(DialogueManager, BubblesWithoutATypewriterCountAsTypedAndTapsAfterTheLastOneSaySo) {
    DialogueKit k({"", "", ""});
    k.Open();
    k.Tap();
    k.Tap();
    EXPECT_EQ(k.manager->currentBubbleIndex(), 2) << "the sequence never sticks";
    // Counted before the extra taps, so that the comparison below sees their posts alone.
    int posts = k.Posts("Play_Bubble_Dialogue");
    for (int i = 0; i < 3; ++i) k.Tap();
    EXPECT_EQ(k.Logged("[DialogueManager] No more dialogues to advance."), 3);
    // A tap past the end still posts the bubble sound, although no bubble opens.
    EXPECT_EQ(k.Posts("Play_Bubble_Dialogue"), posts + 3);
    EXPECT_EQ(k.manager->currentBubbleIndex(), 2);
}

TEST(DialogueManager, BubbleNumbersDriveTheLightTheButtonAndTheHint) {
    // Without typewriters no tap is spent on finishing text, so each tap moves exactly one bubble
    // on.
    DialogueKit k(std::vector<std::string>(11, ""));
    k.Open();
    CanvasGroup& light = *k.manager->flickeringLight;
    std::vector<float> flickered;
    for (int index = 0; index < 11; ++index) {
        // Open() has already shown bubble 0, so the first round must not tap.
        if (index > 0) k.Tap();
        ASSERT_EQ(k.manager->currentBubbleIndex(), index);
        // Trigger names count from one: index 0 sets "Dialogue1_Initial" and index 10 sets
        // "Dialogue11_Initial".
        EXPECT_TRUE(k.animator->IsTriggerSet("Dialogue" + std::to_string(index + 1) + "_Initial"));
        EXPECT_EQ(k.manager->button->activeSelf(), index >= DialogueManager::kButtonBubble) << index;
        // Later bubbles are left out because the light has no single fixed value once it flickers.
        if (index <= DialogueManager::kLightOffBubble) {
            EXPECT_FLOAT_EQ(light.alpha, index < DialogueManager::kLightOffBubble ? 1 : 0) << index;
        }
        // Thirty frames per bubble give the light time to change. Samples are kept from the
        // flicker bubble up to, but not including, the end bubble.
        for (int frame = 0; frame < 30; ++frame) {
            k.Step();
            if (index >= DialogueManager::kFlickerBubble && index < DialogueManager::kFlickerEndBubble) flickered.push_back(light.alpha);
        }
    }
    // std::unique drops only neighbouring duplicates, so the samples are sorted first. What
    // remains is the set of distinct opacities.
    std::sort(flickered.begin(), flickered.end());
    flickered.erase(std::unique(flickered.begin(), flickered.end()), flickered.end());
    EXPECT_GE(flickered.size(), 3u) << "the light flickers";
    for (float a : flickered) {
        const auto& list = DialogueManager::kFlickerOpacities;
        // The comparison is exact, so a value blended between two listed opacities would fail.
        EXPECT_NE(std::find(list.begin(), list.end(), a), list.end()) << a;
    }
    k.StepSeconds(1);
    EXPECT_FLOAT_EQ(light.alpha, 1) << "steady again from the eleventh bubble";
    EXPECT_FLOAT_EQ(k.manager->ImageBouncer->alpha, 0) << "no hint after the last bubble";
}

TEST(MenuWorld, EveryPieceRunsTogetherWithoutAnError) {
    MenuKit k;
    SmallMenu menu;
    k.Load([&](World& w) { menu.Build(w, {"Swipe to step.", "Tap to shoot, hold to charge."}); });
    // Nobody taps during these 12 seconds, so the dialogue has to rest on its first bubble, typed
    // in full, while the other pieces keep moving.
    k.StepSeconds(12);
    EXPECT_EQ(k.world.log().Count(LogLevel::Error), 0);
    EXPECT_TRUE(menu.firstVisit->enabled());
    EXPECT_GT(menu.lens->transform().position().y, SmallMenu::kCentre.y + 1) << "the first visit tours towards the top";
    EXPECT_EQ(menu.dialogue->currentBubbleIndex(), 0);
    EXPECT_EQ(menu.typewriters[0]->textMeshProComponent->text, "Swipe to step.");
    EXPECT_NE(menu.sky->GetFloat("_Rotation"), 0);
    EXPECT_GT(menu.rulesMesh->GetFloat("YBlend"), 0);
}

TEST(MenuWorld, RunsAtFullSpeedAfterTheGameStoodStill) {
    MenuKit k;
    // A training room left the clock standing; the menu scene sets it going again.
    k.world.time().timeScale = 0;
    // These frames advance unscaled time while scaled time stands still, so the two clocks differ
    // by the time the menu loads. A piece that mixed them would start too early or too late.
    k.Step(180);
    k.world.time().timeScale = 1;
    SmallMenu menu;
    k.Load([&](World& w) { menu.Build(w, {"Welcome."}); });
    // The full opening delay is counted from the load, not from the start of the world.
    k.StepSeconds(DialogueManager::kOpeningDelay + 0.05);
    EXPECT_EQ(menu.dialogue->currentBubbleIndex(), 0);
    k.StepSeconds(2);
    EXPECT_FALSE(menu.typewriters[0]->IsTyping());
    EXPECT_EQ(menu.typewriters[0]->textMeshProComponent->text, "Welcome.");
    EXPECT_TRUE(menu.firstVisit->isIdling());
    EXPECT_GT(glm::distance(menu.lens->transform().position(), SmallMenu::kCentre), 0.5f) << "the tour is under way";
    // A drag moves the camera.
    Vec3 before = menu.lens->transform().position();
    Vec2 finger = k.ScreenCentre();
    k.Press(finger);
    // Twenty moves of 20 to the left, 400 in all, with `finger` updated inside the call. The
    // camera goes against the finger, so its x must grow.
    for (int i = 0; i < 20; ++i) k.MoveTo(finger += Vec2(-20, 0));
    EXPECT_GT(menu.lens->transform().position().x, before.x + 0.5f);
}

}  // namespace td::test
