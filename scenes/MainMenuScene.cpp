#include "scenes/MainMenuScene.h"

#include "battle/GameManager.h"
#include "menu/CameraManager.h"
#include "menu/CameraMovementInitial.h"
#include "menu/DialogueManager.h"
#include "menu/FloatingEffect.h"
#include "menu/HotspotController.h"
#include "menu/MenuSceneManager.h"
#include "menu/ProximityTextDisplay.h"
#include "menu/ScreenTap.h"
#include "menu/SizeControlBasedOnDistance.h"
#include "menu/SkyboxRotator.h"
#include "menu/SwipeToMoveCamera.h"
#include "menu/TypewriterEffect.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "scenes/MainMenuLayout.h"
#include "scenes/MainMenuWorld.h"
#include "scenes/Persistent.h"
#include "scenes/SceneKit.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

namespace td {

namespace {

using Point = MenuCamera::SnapPoint;

// Keeps a UI rect over a world point's place on the screen and, given a group to
// follow, as opaque as that group (a sign fading in as the camera nears its
// station) and hidden while the point is behind the camera.
class PinToWorld : public Component {
public:
    Ref<GameObject> anchor;
    Ref<Camera> lens;
    Ref<Canvas> canvas;
    Ref<CanvasGroup> follow;

    void Start() override {
        rect_ = GetComponent<RectTransform>();
        group_ = GetComponent<CanvasGroup>();
    }
    // After the camera has moved this frame.
    void LateUpdate() override {
        RectTransform* rt = rect_.get();
        if (!rt || !anchor || !lens || !canvas) return;
        const InputState& in = Input();
        Vec3 at = lens->WorldToScreenPoint(anchor->transform.position(), in.screenWidth, in.screenHeight);
        float scale = canvas->ScaleFactor(in.screenWidth, in.screenHeight);
        if (scale > 0) rt->anchoredPosition = Vec2(at.x, at.y) / scale;
        if (CanvasGroup* g = group_.get(); g && follow) g->alpha = (at.z > 0 ? 1.0f : 0.0f) * follow->alpha;
    }

private:
    Ref<RectTransform> rect_;
    Ref<CanvasGroup> group_;
};

// Turns the sky only while the camera moves: a frame that changes nothing is
// cheap to draw (only what moved is drawn again), and a turning sky changes all
// of it. At rest the world still bobs and the dialogue types.
class SkyTurnsWithTheCamera : public Component {
public:
    Ref<Camera> lens;
    Ref<SkyboxRotator> rotator;

    void LateUpdate() override {
        Camera* cam = lens.get();
        SkyboxRotator* sky = rotator.get();
        if (!cam || !sky) return;
        Vec3 at = cam->transform().position();
        Quat turn = cam->transform().rotation();
        bool moved = at != lastAt_ || turn != lastTurn_ || cam->fieldOfView != lastFieldOfView_;
        sky->SetEnabled(moved);
        lastAt_ = at;
        lastTurn_ = turn;
        lastFieldOfView_ = cam->fieldOfView;
    }

private:
    Vec3 lastAt_{0};
    Quat lastTurn_{1, 0, 0, 0};
    float lastFieldOfView_ = 0;
};

// A station's hotspot: a quick tap on it (its collider under the finger, the
// press not on the interface) presses the station's button, while the camera
// rests at its point (its ring shows then): a tap that only moves the dialogue
// on never leaves the menu by chance.
class StationHotspot : public Component {
public:
    static constexpr float kMaxTapSeconds = 0.35f;
    static constexpr float kMaxTapPixels = 40;
    static constexpr float kRestDistance = 0.6f;
    Ref<Camera> lens;
    Ref<Button> button;
    Ref<GameObject> snapPoint;

    void Awake() override {
        tap_.maxSeconds = kMaxTapSeconds;
        tap_.maxPixels = kMaxTapPixels;
    }
    void Update() override {
        if (!tap_.Read(world())) return;
        if (!lens || !button || !snapPoint) return;
        if (glm::distance(lens->transform().position(), snapPoint->transform.position()) > kRestDistance) return;
        const InputState& in = Input();
        RaycastHit hit;
        Ray ray = lens->ScreenPointToRay(in.mousePosition(), in.screenWidth, in.screenHeight);
        if (world().physics().Raycast(ray, hit) && &hit.collider->gameObject() == &gameObject() && button->interactable)
            button->onClick.Invoke();
    }

private:
    ScreenTap tap_;
};

// The keys move the focus over the cross of buttons, which is laid out as the
// stations lie: the camera follows the focus to the focused button's station.
class CameraFollowsFocus : public Component {
public:
    struct Stop {
        Ref<Button> button;
        Point point;
    };
    std::vector<Stop> stops;
    Ref<SwipeToMoveCamera> regular;
    Ref<CameraMovementInitial> firstVisit;

    // While the focus rests on a station's button the camera stays there (no
    // tour takes it away); a touch hides the focus and lets the camera go.
    void Update() override {
        Button* focused = world().ui().focusedButton();
        MenuCamera* camera = regular && regular->enabled() ? static_cast<MenuCamera*>(regular.get()) : firstVisit.get();
        if (!focused || !camera) return;
        for (const Stop& s : stops)
            if (s.button.get() == focused) camera->GlideTo(s.point);
    }
};

// What a mode's button leads to, where its station is, and what its sign says.
struct Mode {
    const char* button;   // the button's object name
    const char* caption;  // on the button
    const char* sign;     // over the station
    const char* scene;
    Point point;
    bool freshMatch;      // a battle starts at round 1 with no points
    Vec2 at;              // the button's place in the cross, in button steps
};

constexpr std::array<Mode, 5> kModes{{
    {"Two Players Button", "Two Players", "TWO PLAYERS", "BattleScene", Point::Right, true, {1, 0}},
    {"Against the Computer Button", "Vs Computer", "VS COMPUTER", "AIBattleScene", Point::Left, true, {-1, 0}},
    {"Shooting Range Button", "Shooting Range", "SHOOTING RANGE", "ShootingRange", Point::Top, false, {0, 1}},
    {"Training Button", "Training", "TRAINING ROOM", "TrainingRoom", Point::Bottom, false, {0, -1}},
    {"Play Menu Button", "Loadout", "LOADOUT", "Play Menu", Point::Center, false, {0, 0}},
}};

// The rules as the battles play them, a bubble a tap.
constexpr std::array<const char*, 9> kBubbles{{
    "Welcome to <color=#1FFDFD>Thumb Duel</color>! Two players, one phone lying flat between you. Tap to go on.",
    "Each of you owns one half of the screen. Swipe on your half to step from spot to spot.",
    "Tap to shoot. Your shots come back by themselves, a few at a time, so don't empty them all at once.",
    "Hold your thumb down to charge, then let go: a charged shot hits much harder.",
    "Land both thumbs at once to raise your shield. It sends shots back, stronger! You only have a few.",
    "Knock the other player out to win the round. Each round runs against a 60 second clock.",
    "When the clock runs out, whoever is nearly out of health loses the round. Otherwise it is a draw.",
    "Three points win the match. At two all, the next round is <color=#FF4040>sudden death</color>!",
    "Swipe the world to look around: each station is a mode. Tap its button, or the station, to play.",
}};

constexpr kit::SkyLook kMenuSky{.top = Color(0.05f, 0.06f, 0.22f),
                                .horizon = Color(0.55f, 0.3f, 0.55f),
                                .bottom = Color(0.04f, 0.02f, 0.1f),
                                .accent = Color(1.0f, 0.85f, 0.6f),
                                .style = 5};

const kit::ButtonStyle kModeButton{
    .back = {.color = Color(0.08f, 0.08f, 0.22f, 1), .shape = ImageShape::Rounded, .cornerRadius = 30},
    .edge = kit::EdgeStyle{.color = kit::Dim(kit::kNeonCyan, 0.8f), .outset = 0, .cornerRadius = 30, .thickness = 4},
    .caption = {.size = main_menu_layout::kTallCaptionSize, .bold = true},
};
const kit::ButtonStyle kQuitButton{
    .back = {.color = Color(0.05f, 0.05f, 0.12f, 0.9f), .shape = ImageShape::Rounded, .cornerRadius = 24},
    .caption = {.size = 36, .bold = true},
};

void SetCameraFields(MenuCamera& cam) {
    // The ellipse the camera slides in (world units) and how a finger moves it.
    cam.worldSpaceOffset = menu_world::kCentre;
    cam.horizontalRadius = menu_world::kHorizontalRadius;
    cam.verticalRadius = menu_world::kVerticalRadius;
    // A drag across a phone-wide screen (1000 pixels) at 60 frames a second moves
    // about the ellipse's width.
    cam.swipeSpeed = 0.4f;
    // Snap areas of 1.5 to 2.25 units, well inside the ellipse, and a pull weaker
    // than the tour's speed, so the tour can leave a point it reached.
    cam.boundaryRadius = 1.5f;
    cam.influenceRadius = 2.5f;
    cam.snapSpeedMultiplier = 1.2f;
    cam.stickinessEffectMultiplier = 1.6f;
    cam.idleStickinessEffectMultiplier = 0.6f;
    cam.idleMoveSpeed = 5;
    // At rest the camera stands still (see SkyTurnsWithTheCamera), and the tour
    // rests a while at each station.
    cam.wobbleIntensity = 0;
    cam.idleMovementInterval = 5;
    // Fields of view (degrees): wide at the centre to show the island whole, a
    // little closer at each station. The turns lean towards the station below or above.
    cam.centerZoom = 62;
    cam.topZoom = cam.bottomZoom = 52;
    cam.leftZoom = cam.rightZoom = 54;
    cam.centerRotation = {7, 0, 0};
    cam.topRotation = {3, 0, 0};
    cam.bottomRotation = {6, 0, 0};
    cam.leftRotation = {5, 1.5f, 0};
    cam.rightRotation = {5, -1.5f, 0};
}

// The cameras: the lens with both menu cameras (the first visit's and the
// regular one) and their manager.
Camera& AddMenuCamera(World& world, CameraFollowsFocus& follow) {
    Camera& lens = kit::AddCamera(world, "Main Camera", nullptr, {.position = menu_world::kCentre, .euler = {7, 0, 0}, .fieldOfView = 62});
    GameObject& go = lens.gameObject();
    auto& manager = go.AddComponent<CameraManager>();
    auto& regular = go.AddComponent<SwipeToMoveCamera>();
    auto& firstVisit = go.AddComponent<CameraMovementInitial>();
    SetCameraFields(regular);
    SetCameraFields(firstVisit);
    manager.swipeToMoveCamera = &regular;
    manager.swipeToMoveCameraInitial = &firstVisit;
    follow.regular = &regular;
    follow.firstVisit = &firstVisit;
    return lens;
}

// A sign that names a station, pinned above it, fading in as the camera nears.
// Its nearness is measured from the station's snap point (the camera's x and y
// there), so the sign of a station seen from another point stays hidden.
void AddSign(World& world, GameObject& canvas, Camera& lens, GameObject& station, GameObject& snapPoint, const Mode& mode) {
    GameObject& anchor = kit::AddObject(world, std::string(mode.sign) + " Sign Anchor", &station.transform, {.position = {0, menu_world::kSignHeight, 0}});
    GameObject& nearness = kit::AddObject(world, std::string(mode.sign) + " Sign Nearness", nullptr, {.position = snapPoint.transform.position()});
    auto& nearGroup = nearness.AddComponent<CanvasGroup>();
    auto& near = nearness.AddComponent<ProximityTextDisplay>();
    near.player = &lens.gameObject();
    near.proximityDistance = menu_world::kSignDistance;
    near.transitionDuration = 0.4f;

    GameObject& sign = kit::AddUiObject(world, canvas, std::string(mode.sign) + " Sign", kit::Anchor{.at = {0, 0}, .size = {520, 84}});
    sign.AddComponent<CanvasGroup>().blocksRaycasts = false;
    kit::AddImage(sign, {.color = Color(0.03f, 0.02f, 0.1f, 0.7f), .shape = ImageShape::Rounded, .cornerRadius = 42, .takesTouches = false});
    kit::AddLabel(world, sign, "Caption", kit::Fill{}, mode.sign, {.size = 50, .color = kit::kNeonCyan, .bold = true});
    auto& pin = sign.AddComponent<PinToWorld>();
    pin.anchor = &anchor;
    pin.lens = &lens;
    pin.canvas = canvas.GetComponent<Canvas>();
    pin.follow = &nearGroup;
}

// The hotspot's ring around a station, shown while the camera rests at its point.
void AddHotspotRing(World& world, GameObject& canvas, Camera& lens, GameObject& station, GameObject& snapPoint) {
    GameObject& ring = kit::AddUiObject(world, canvas, station.name + " Hotspot", kit::Anchor{.at = {0, 0}, .size = {150, 150}});
    kit::AddImage(ring, {.color = kit::Dim(kit::kNeonCyan, 1, 0.9f), .shape = ImageShape::Circle, .outline = 8, .takesTouches = false});
    kit::AddLabel(world, ring, "Tap", kit::Fill{}, "TAP", {.size = 40, .color = kit::kNeonCyan, .bold = true});
    auto& group = ring.AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    auto& hotspot = ring.AddComponent<HotspotController>();
    hotspot.cameraTransform = &lens.gameObject();
    hotspot.snappingPoint = &snapPoint;
    hotspot.proximityThreshold = StationHotspot::kRestDistance;
    // Pinned to the station's heart (the ring's own group is the hotspot's).
    GameObject& anchor = kit::AddObject(world, station.name + " Hotspot Anchor", &station.transform, {.position = {0, 0.9f, 0}});
    auto& pin = ring.AddComponent<PinToWorld>();
    pin.anchor = &anchor;
    pin.lens = &lens;
    pin.canvas = canvas.GetComponent<Canvas>();
}

// A station grows and rises a little while the camera is near it, and bobs.
void AddStationMotion(GameObject& station, GameObject& snapPoint, Camera& lens, float phaseY) {
    auto& floating = station.AddComponent<FloatingEffect>();
    floating.amplitude = 0.12f;
    floating.frequency = 1.2f + 0.1f * phaseY;
    auto& size = station.AddComponent<SizeControlBasedOnDistance>();
    size.mainCamera = &lens;
    size.targetObject = &station;
    size.floatingEffect = &floating;
    // Near from its own point (the wobble included), far from any other.
    size.influenceDistance = glm::distance(station.transform.position(), snapPoint.transform.position()) + menu_world::kGrowMargin;
    size.minScale = 0.9f;
    size.maxScale = 1.05f;
    size.minYPosition = station.transform.position().y;
    size.maxYPosition = station.transform.position().y + 0.3f;
    size.transitionDuration = 0.6f;
    station.AddComponent<SphereCollider>().radius = 2.2f;
}

void AddDialogue(World& world, main_menu_layout::FitToScreenShape& fit) {
    GameObject& canvas = kit::AddCanvas(world, "Dialogue Canvas", {.sortOrder = 5});
    auto& dialogue = world.CreateObject("Dialogue Manager").AddComponent<DialogueManager>();
    const main_menu_layout::Place bubbleAt = main_menu_layout::Bubble();
    int index = 0;
    for (const char* words : kBubbles) {
        ++index;
        // Opaque, so a bubble covers the one before it exactly.
        GameObject& bubble = kit::AddUiObject(world, canvas, "Bubble " + std::to_string(index), bubbleAt.tall);
        kit::AddImage(bubble, {.color = Color(0.96f, 0.95f, 1.0f, 1), .shape = ImageShape::Rounded, .cornerRadius = 40, .takesTouches = false});
        Text& text = kit::AddLabel(world, bubble, "Bubble Text", kit::Fill{.left = 44, .bottom = 56, .right = 44, .top = 30}, words,
                                   {.size = 39, .color = Color(0.1f, 0.08f, 0.2f)});
        text.alignment = TextAlign::Left;
        // The typewriter breaks its lines where the label would: the same text, cut short, wraps alike.
        text.wrap = true;
        auto& typewriter = bubble.AddComponent<TypewriterEffect>();
        typewriter.textMeshProComponent = &text;
        typewriter.typingSpeed = 0.03f;
        bubble.SetActive(false);
        dialogue.dialogueBubbles.push_back(&bubble);
        fit.Add(bubble, bubbleAt);
    }
    // The hint that a tap goes on, shown whenever a bubble is typed, in the
    // bubble's bottom right corner whatever its height.
    GameObject& hint = kit::AddUiObject(world, canvas, "Bubble Hint", bubbleAt.tall);
    kit::AddLabel(world, hint, "Bubble Hint Text", kit::Anchor{.at = {1, 0}, .size = {420, 46}, .offset = {-44, 14}, .pivot = {1, 0}},
                  "tap to go on", {.size = 34, .color = Color(0.45f, 0.3f, 0.7f), .bold = true})
        .alignment = TextAlign::Right;
    fit.Add(hint, bubbleAt);
    auto& hintGroup = hint.AddComponent<CanvasGroup>();
    hintGroup.blocksRaycasts = false;
    dialogue.ImageBouncer = &hintGroup;
}

// The main menu's ways into the game go through the loading screen; a battle
// starts as the loadout screen would start one, at round 1 with no points.
void HandOver(Ref<MenuSceneManager> manager, const Mode& mode) {
    MenuSceneManager* m = manager.get();
    if (!m) return;
    if (GameManager* state = GameManager::Instance(m->world()); state && mode.freshMatch) state->ResetScores();
    m->PlayPrimaryButtonAudio();
    m->LoadScene(mode.scene);
}

// The panel the hand-over fades, over the whole menu. The reveal as the menu
// starts takes no touches (a first tap is never held back); a hand-over makes it
// take them.
MenuSceneManager& AddHandOver(World& world) {
    GameObject& canvas = kit::AddCanvas(world, "Fade Canvas", {.sortOrder = 50});
    Image& panel = kit::AddPanel(world, canvas, "Fade Panel", kit::Fill{}, {.color = Color(0, 0, 0, 1), .takesTouches = false});
    auto& manager = world.CreateObject("Menu Scene Manager").AddComponent<MenuSceneManager>();
    manager.fadePanel = &panel;
    return manager;
}

void AddQuit(World& world, GameObject& canvas) {
    if (!world.app().canQuit) return;
    Button& quit = kit::AddButton(world, canvas, "Quit Button", kit::Anchor{.at = {1, 1}, .size = {180, 84}, .offset = {-24, -34}, .pivot = {1, 1}},
                                  "Quit", kQuitButton);
    // Escape on this screen asks too.
    quit.cancel = true;
    kit::Prompt prompt = kit::AddPrompt(world, canvas, "Quit Prompt", {.question = "Quit Thumb Duel?", .yes = "Quit", .no = "Stay"});
    quit.onClick.AddListener([panel = Ref<GameObject>(prompt.panel)] {
        if (GameObject* p = panel.get()) p->SetActive(true);
    });
    prompt.yes->onClick.AddListener([w = &world] { w->app().Quit(); });
}

}  // namespace

void BuildMainMenu(World& world) {
    AddPersistentObjects(world);
    kit::UseSky(world, kit::Sky("Menu Sky", kMenuSky));
    GameObject& skyTurner = world.CreateObject("Sky Turner");
    auto& rotator = skyTurner.AddComponent<SkyboxRotator>();
    rotator.rotationSpeed = 3;
    kit::AddSun(world, "Menu Sun", {.euler = {40, -30, 0}, .intensity = 1.1f});

    auto& follow = world.CreateObject("Menu Keys").AddComponent<CameraFollowsFocus>();
    Camera& lens = AddMenuCamera(world, follow);
    auto& skyWithCamera = skyTurner.AddComponent<SkyTurnsWithTheCamera>();
    skyWithCamera.lens = &lens;
    skyWithCamera.rotator = &rotator;
    menu_world::Stations stations = menu_world::BuildIsland(world);

    MenuSceneManager& manager = AddHandOver(world);
    GameObject& canvas = kit::AddCanvas(world, "Menu Canvas");
    auto& fit = canvas.AddComponent<main_menu_layout::FitToScreenShape>();
    const main_menu_layout::Place titleAt = main_menu_layout::Title();
    Text& title = kit::AddLabel(world, canvas, "Title", titleAt.tall, "THUMB DUEL", {.size = titleAt.tallTextSize, .color = Color::White(), .bold = true});
    fit.Add(title.gameObject(), titleAt, &title);

    Ref<MenuSceneManager> handOver(&manager);
    for (const Mode& mode : kModes) {
        if (!world.scenes().IsRegistered(mode.scene)) continue;
        const main_menu_layout::Place buttonAt = main_menu_layout::CrossButton(mode.at);
        Button& button = kit::AddButton(world, canvas, mode.button, buttonAt.tall, mode.caption, kModeButton, std::string(mode.button) + " Caption");
        fit.Add(button.gameObject(), buttonAt, button.gameObject().GetComponentInChildren<Text>());
        const Mode* m = &mode;
        button.onClick.AddListener([handOver, m] { HandOver(handOver, *m); });
        // The keys start where the camera does, at the centre.
        button.firstFocus = mode.point == Point::Center;
        follow.stops.push_back({&button, mode.point});

        GameObject& station = *stations.at[static_cast<size_t>(mode.point)];
        GameObject& snapPoint = *stations.snapPoints[static_cast<size_t>(mode.point)];
        AddSign(world, canvas, lens, station, snapPoint, mode);
        // The island is the loadout's sign only: the centre is where the dialogue is read.
        if (mode.point == Point::Center) continue;
        auto& hotspot = station.AddComponent<StationHotspot>();
        hotspot.lens = &lens;
        hotspot.button = &button;
        hotspot.snapPoint = &snapPoint;
        AddStationMotion(station, snapPoint, lens, mode.at.y);
        AddHotspotRing(world, canvas, lens, station, snapPoint);
    }
    AddDialogue(world, fit);
    AddQuit(world, canvas);
}

void AddMenuWorldToReport(World& world, nlohmann::json& report) {
    MenuCamera* camera = nullptr;
    for (MenuCamera* c : world.FindObjectsOfType<MenuCamera>())
        if (c->enabled()) camera = c;
    auto* dialogue = world.FindObjectOfType<DialogueManager>();
    if (!camera && !dialogue) return;
    nlohmann::json menu = nlohmann::json::object();
    if (camera) menu["snapPoint"] = MenuCamera::SnapPointName(camera->NearestPoint(camera->transform().position()));
    if (dialogue) menu["bubble"] = dialogue->currentBubbleIndex();
    report["menu"] = menu;
}

}  // namespace td
