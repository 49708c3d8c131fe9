// Objects: "Menu Camera" (the background), "Preview Camera" (its viewport follows
// "Preview Frame"), "Preview" (the floors "Preview Floor <skin>" and the figures
// "Preview P1", "Preview P2"), "LoadOut Controller", "Loadout Screen", and
// "Loadout Canvas" with "Preview Frame", "Options" (rows "<Category> Row": "Caption",
// "Left", "Choice", "Right", "Locked") and "Start" ("Two Players Button",
// "Against the Computer Button"), "Main Menu Button", "Shop Panel" ("Shop Button",
// "Restore Button") and "Restore Modal" ("Restore Header", "Restore Text",
// "Restore Close Button"), which takes the shop panel's place until it is closed.
#include "scenes/LoadoutScreen.h"

#include "scenes/ShopModal.h"

#include "audio/SceneAudioController.h"
#include "audio/SoundEffectAudioController.h"
#include "match/LoadOutManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "progression/LoadOutController.h"
#include "scenes/ArenaThemes.h"
#include "scenes/OnlineObjects.h"
#include "scenes/Persistent.h"
#include "scenes/ProgressionContent.h"
#include "scenes/SceneKit.h"
#include "scenes/ShopModal.h"
#include "services/CloudSaveManager.h"

#include <array>
#include <string>

namespace td {

namespace {

constexpr Color kScreenBack{0.03f, 0.01f, 0.09f, 1};
constexpr Color kRowBack{0.08f, 0.08f, 0.2f, 0.9f};
constexpr Color kArrowBack{0.15f, 0.12f, 0.38f, 1};
constexpr Color kLockedTag{1.0f, 0.45f, 0.3f, 1};
// The preview's model stands far from the origin, alone in its camera's view.
constexpr Vec3 kModelSpot{0, 0, 200};


const kit::ButtonStyle kArrowButton{
    .back = {.color = kArrowBack, .shape = ImageShape::Rounded, .cornerRadius = 30},
    .caption = {.size = 64, .bold = true},
};
const kit::ButtonStyle kStartButton{
    .back = {.color = Color(0.1f, 0.35f, 0.45f, 0.95f), .shape = ImageShape::Rounded, .cornerRadius = 36},
    .edge = kit::EdgeStyle{.color = kit::kNeonCyan, .outset = 4, .cornerRadius = 40, .thickness = 4},
    // Sized so "Against the Computer" fits half a phone's width.
    .caption = {.size = 32, .bold = true},
};
const kit::ButtonStyle kBackButton{
    .back = {.color = Color(0.08f, 0.08f, 0.2f, 0.95f), .shape = ImageShape::Rounded, .cornerRadius = 30},
    .caption = {.size = 42, .bold = true},
};

// Where the three blocks sit, for a tall screen and for a wide one.
struct Layout {
    kit::Fill title, preview, options, start, back, shop, restore;
};
constexpr Layout kPortrait{
    .title = {.from = {0.2f, 0.93f}, .to = {0.56f, 0.985f}},
    .preview = {.from = {0.04f, 0.62f}, .to = {0.96f, 0.92f}},
    .options = {.from = {0.04f, 0.16f}, .to = {0.96f, 0.6f}},
    .start = {.from = {0.04f, 0.03f}, .to = {0.96f, 0.13f}},
    .back = {.from = {0.02f, 0.935f}, .to = {0.2f, 0.98f}},
    .shop = {.from = {0.57f, 0.935f}, .to = {0.98f, 0.98f}},
    .restore = {.from = {0.06f, 0.3f}, .to = {0.94f, 0.7f}},
};
constexpr Layout kLandscape{
    .title = {.from = {0.16f, 0.89f}, .to = {0.44f, 0.98f}},
    .preview = {.from = {0.03f, 0.2f}, .to = {0.47f, 0.87f}},
    .options = {.from = {0.52f, 0.2f}, .to = {0.97f, 0.97f}},
    .start = {.from = {0.52f, 0.03f}, .to = {0.97f, 0.16f}},
    .back = {.from = {0.03f, 0.04f}, .to = {0.2f, 0.15f}},
    .shop = {.from = {0.21f, 0.04f}, .to = {0.47f, 0.15f}},
    .restore = {.from = {0.22f, 0.12f}, .to = {0.78f, 0.88f}},
};

// Keeps the preview showing the current choice, the rows' lock tags up to date,
// and the blocks laid out for the screen's shape.
class LoadoutScreen : public Component {
public:
    Ref<LoadOutController> loadout;
    Ref<Camera> previewCamera;
    Ref<RectTransform> title, preview, options, start, back, shop, restore;
    std::array<Ref<GameObject>, kCategoryCount> lockedTags;
    std::vector<Ref<GameObject>> floors;  // one per grid skin, catalogue order
    std::vector<MaterialPtr> skies;       // one per backdrop, catalogue order
    MaterialPtr p1Look, p2Look;
    Ref<Text> musicName, danceName;

    void Start() override {
        // Unlocked items first as the buttons step; the catalogue stays in order.
        if (LoadOutController* l = loadout.get()) l->RefreshLoadoutOptions();
        Apply(true);
    }

    void LateUpdate() override { Apply(false); }

    void StartBattle(const char* scene) {
        if (LoadOutController* l = loadout.get()) l->SetLoadout();
        Click(&SoundEffectAudioController::Play_Primary_Button);
        Scenes().LoadScene(scene);
    }

    void Back() {
        Click(&SoundEffectAudioController::Play_Back_Button);
        Scenes().LoadScene("MainMenu");
    }

    void Step(int category, const char* direction) {
        if (LoadOutController* l = loadout.get()) l->StepCategory(category, direction);
        Click(&SoundEffectAudioController::Play_Primary_Button);
    }

    void Click(SoundEvent SoundEffectAudioController::*event) {
        if (SoundEffectAudioController* sfx = SoundEffectAudioController::Instance(world())) sfx->Post(sfx->*event);
    }

private:

    void Apply(bool force) {
        LoadOutController* l = loadout.get();
        if (!l) return;
        bool wide = Input().screenWidth > Input().screenHeight;
        if (force || wide != wide_) {
            wide_ = wide;
            const Layout& layout = wide ? kLandscape : kPortrait;
            for (auto [rect, fill] : {std::pair{&title, layout.title}, {&preview, layout.preview}, {&options, layout.options},
                                      {&start, layout.start}, {&back, layout.back}, {&shop, layout.shop},
                                      {&restore, layout.restore}})
                if (RectTransform* rt = rect->get()) kit::UiRect(fill).ApplyTo(*rt);
        }
        // The preview camera draws inside the frame the canvas leaves for it.
        if (Camera* cam = previewCamera.get(); cam && preview) {
            float w = static_cast<float>(Input().screenWidth), h = static_cast<float>(Input().screenHeight);
            auto c = preview->ScreenCorners(Input().screenWidth, Input().screenHeight);
            if (w > 0 && h > 0) cam->viewport = {c[0].x / w, c[0].y / h, (c[2].x - c[0].x) / w, (c[2].y - c[0].y) / h};
        }
        std::array<int, kCategoryCount> shown{};
        for (int c = 0; c < kCategoryCount; ++c) shown[static_cast<size_t>(c)] = l->Index(c);
        if (!force && shown == shown_) return;
        shown_ = shown;
        for (int c = 0; c < kCategoryCount; ++c)
            if (GameObject* tag = lockedTags[static_cast<size_t>(c)].get()) tag->SetActive(!l->IsShownUnlocked(c, l->Index(c)));
        auto colour = [](const std::vector<std::string>& items, int index) {
            const LoadOutManager::PlayerColor* pc = LoadOutManager::FindColor(items.empty() ? "" : items[static_cast<size_t>(index)]);
            if (!pc) pc = &LoadOutManager::PlayerColors()[0];
            return Color::FromBytes(pc->r, pc->g, pc->b);
        };
        if (p1Look) p1Look->SetColor("_EmissionColor", colour(l->p1Colors, l->p1ColorIndex));
        if (p2Look) p2Look->SetColor("_EmissionColor", colour(l->p2Colors, l->p2ColorIndex));
        for (size_t i = 0; i < floors.size(); ++i)
            if (GameObject* f = floors[i].get()) f->SetActive(static_cast<int>(i) == l->gridSkinIndex);
        if (l->backDropIndex >= 0 && l->backDropIndex < static_cast<int>(skies.size())) {
            world().renderSettings().skybox = skies[static_cast<size_t>(l->backDropIndex)];
            world().renderSettings().UpdateAmbientFromSkybox();
        }
        if (Text* t = musicName.get(); t && !l->music.empty()) t->text = "Music: " + l->music[static_cast<size_t>(l->musicIndex)];
        if (Text* t = danceName.get(); t && !l->wardance.empty()) t->text = "Dance: " + l->wardance[static_cast<size_t>(l->wardanceIndex)];
    }

    bool wide_ = false;
    std::array<int, kCategoryCount> shown_{};
};

// A small tile of each floor: its surface and a few of its glowing grid lines.
void BuildPreviewModel(World& world, LoadoutScreen& screen) {
    GameObject& model = kit::AddObject(world, "Preview", nullptr, {.position = kModelSpot});
    for (const ArenaTheme& theme : ArenaThemes()) {
        std::string skin = theme.skinName;
        GameObject& floor = kit::AddObject(world, "Preview Floor " + skin, &model.transform);
        MaterialPtr surface = kit::Lit("Preview " + skin, SurfaceLook(theme.floor.surface, theme.floor.surfaceGlow));
        MaterialPtr line = kit::Glow("Preview " + skin + " Line", theme.floor.line);
        kit::AddBody(world, floor, "Tile", {.material = surface, .scale = {4.4f, 0.1f, 3.2f}});
        for (int i = -2; i <= 2; ++i) {
            float at = static_cast<float>(i);
            kit::AddBody(world, floor, "Line X", {.material = line, .position = {at, 0.06f, 0}, .scale = {0.04f, 0.02f, 3.2f}});
            if (i > -2 && i < 2) kit::AddBody(world, floor, "Line Z", {.material = line, .position = {0, 0.06f, at}, .scale = {4.4f, 0.02f, 0.04f}});
        }
        if (theme.floor.checker) {
            MaterialPtr checker = kit::Lit("Preview " + skin + " Checker", SurfaceLook(*theme.floor.checker, theme.floor.surfaceGlow));
            for (int x = -2; x < 2; ++x)
                for (int z = -1; z < 2; ++z)
                    if ((x + z) % 2 == 0)
                        kit::AddBody(world, floor, "Checker", {.material = checker, .position = {static_cast<float>(x) + 0.5f, 0.055f, static_cast<float>(z)},
                                                               .scale = {0.96f, 0.01f, 0.96f}});
        }
        screen.floors.emplace_back(&floor);
        screen.skies.push_back(kit::Sky("Preview Sky " + std::string(theme.backdropName), theme.backdrop));
    }
    // Two small figures facing each other across the tile, each in its player's colour.
    auto figure = [&](const char* name, float z, MaterialPtr& look) {
        look = kit::Lit(std::string(name) + " Look", {.base = Color(0.12f, 0.12f, 0.14f), .glow = Color::White(), .smoothness = 0.5f});
        GameObject& f = kit::AddObject(world, name, &model.transform, {.position = {0, 0.1f, z}, .euler = {0, z > 0 ? 180.0f : 0.0f, 0}});
        kit::AddBody(world, f, "Body", {.mesh = PrimitiveMesh::Capsule, .material = look, .position = {0, 0.55f, 0}, .scale = {0.5f, 0.45f, 0.5f}});
        kit::AddBody(world, f, "Head", {.mesh = PrimitiveMesh::Sphere, .material = look, .position = {0, 1.2f, 0}, .scale = {0.42f, 0.42f, 0.42f}});
        kit::AddBody(world, f, "Gun", {.material = look, .position = {0.28f, 0.7f, 0.25f}, .scale = {0.12f, 0.12f, 0.45f}});
        kit::AddAnimator(f, kit::PulseController({1, 1, 1}, 0.06f, 0.9f));
    };
    figure("Preview P1", -1.0f, screen.p1Look);
    figure("Preview P2", 1.0f, screen.p2Look);
    kit::AddSun(world, "Sun", {.euler = {50, -30, 0}, .intensity = 1.1f});
    Camera& cam = kit::AddCamera(world, "Preview Camera", nullptr,
                                 {.position = kModelSpot + Vec3(4.2f, 3.0f, -4.0f), .euler = kit::LookAt(kModelSpot + Vec3(4.2f, 3.0f, -4.0f), kModelSpot + Vec3(0, 0.5f, 0)),
                                  .fieldOfView = 42, .depth = 1});
    screen.previewCamera = &cam;
}

// One row: the category over the chosen item between the two arrows, and its lock tag.
void BuildRow(World& world, GameObject& options, LoadoutScreen& screen, LoadOutController& loadout, int category) {
    float top = 1.0f - static_cast<float>(category) / kCategoryCount;
    float bottom = top - 1.0f / kCategoryCount;
    std::string name = std::string(kCategories[category].caption) + " Row";
    Image& back = kit::AddPanel(world, options, name, kit::Fill{.bottom = 6, .top = 6, .from = {0, bottom}, .to = {1, top}},
                                {.color = kRowBack, .shape = ImageShape::Rounded, .cornerRadius = 26, .takesTouches = false});
    GameObject& row = back.gameObject();
    Text& caption = kit::AddLabel(world, row, "Caption", kit::Fill{.from = {0.17f, 0.64f}, .to = {0.83f, 0.98f}}, std::string(kCategories[category].caption),
                                  {.size = 32, .color = kit::kNeonCyan, .bold = true});
    caption.raycastTarget = false;
    // Sized so the longest names ("Video Game Monster") clear the arrows in a landscape window.
    Text& choice = kit::AddLabel(world, row, "Choice", kit::Fill{.from = {0.17f, 0.04f}, .to = {0.83f, 0.68f}}, "", {.size = 46, .bold = true});
    loadout.Label(category) = &choice;
    Text& locked = kit::AddLabel(world, row, "Locked", kit::Fill{.from = {0.62f, 0.64f}, .to = {0.83f, 0.98f}}, "LOCKED",
                                 {.size = 28, .color = kLockedTag, .bold = true});
    locked.alignment = TextAlign::Right;
    screen.lockedTags[static_cast<size_t>(category)] = &locked.gameObject();
    Ref<LoadoutScreen> self(&screen);
    Button& left = kit::AddButton(world, row, "Left", kit::Fill{.left = 8, .bottom = 8, .top = 8, .from = {0, 0}, .to = {0.15f, 1}}, "<", kArrowButton);
    left.onClick.AddListener([self, category] { if (self) self->Step(category, "left"); });
    Button& right = kit::AddButton(world, row, "Right", kit::Fill{.bottom = 8, .right = 8, .top = 8, .from = {0.85f, 0}, .to = {1, 1}}, ">", kArrowButton);
    right.onClick.AddListener([self, category] { if (self) self->Step(category, "right"); });
}

// The restore's answer: a window with a header (red when the restore failed), what
// was restored, and a close button that brings the shop panel back. Closed at first.
void BuildRestoreModal(World& world, GameObject& canvas, LoadoutScreen& screen, LoadOutController& loadout) {
    Image& window = kit::AddPanel(world, canvas, "Restore Modal", kit::Fill{},
                                  {.color = Color(0.06f, 0.05f, 0.16f, 1), .shape = ImageShape::Rounded, .cornerRadius = 40});
    GameObject& modal = window.gameObject();
    kit::AddEdge(world, modal, {.color = kit::kNeonCyan, .outset = 5, .cornerRadius = 45, .thickness = 5});
    screen.restore = modal.GetComponent<RectTransform>();
    Text& header = kit::AddLabel(world, modal, "Restore Header", kit::Fill{.from = {0.05f, 0.74f}, .to = {0.95f, 0.94f}}, "",
                                 {.size = 64, .bold = true});
    Text& text = kit::AddLabel(world, modal, "Restore Text", kit::Fill{.from = {0.07f, 0.3f}, .to = {0.93f, 0.74f}}, "", {.size = 42});
    text.wrap = true;
    Button& close = kit::AddButton(world, modal, "Restore Close Button", kit::Fill{.from = {0.25f, 0.06f}, .to = {0.75f, 0.24f}}, "Close",
                                   kBackButton);
    Ref<LoadOutController> owner(&loadout);
    Ref<LoadoutScreen> self(&screen);
    close.onClick.AddListener([owner, self] {
        if (self) self->Click(&SoundEffectAudioController::Play_Back_Button);
        if (owner) owner->CloseRestoreModal();
    });
    loadout.restoreModal = &modal;
    loadout.restoreModalTextHeader = &header;
    loadout.restoreModalText = &text;
    modal.SetActive(false);
}

}  // namespace

void BuildLoadoutScreen(World& world) {
    AddPersistentObjects(world);
    // Opened straight from the command line, without the start-up scene: the
    // sign-in and the cloud save the screen uploads to and restores from.
    if (!world.FindObjectOfType<CloudSaveManager>(true)) AddOnlineObjects(world);
    Camera& background = kit::AddCamera(world, "Menu Camera", nullptr, {.depth = 0});
    background.clear = CameraClear::SolidColor;
    background.background = kScreenBack;
    // It only clears: the preview's model, far down its axis, is the preview camera's alone.
    background.farClip = 1;
    LoadOutController& loadout = AddLoadOutController(world);

    GameObject& host = world.CreateObject("Loadout Screen");
    auto& screen = host.AddComponent<LoadoutScreen>();
    host.AddComponent<SceneAudioController>();
    screen.loadout = &loadout;
    BuildPreviewModel(world, screen);

    GameObject& canvas = kit::AddCanvas(world, "Loadout Canvas");
    Text& title = kit::AddLabel(world, canvas, "Title", kit::Fill{}, "LOADOUT", {.size = 64, .color = Color::White(), .bold = true});
    screen.title = title.gameObject().GetComponent<RectTransform>();
    // The preview's frame: the camera draws inside it; the names sit along its foot.
    Image& frame = kit::AddPanel(world, canvas, "Preview Frame", kit::Fill{}, {.color = Color(0, 0, 0, 0), .takesTouches = false});
    kit::AddEdge(world, frame.gameObject(), {.color = kit::kNeonCyan, .outset = 4, .cornerRadius = 12, .thickness = 4});
    screen.preview = frame.gameObject().GetComponent<RectTransform>();
    Image& strip = kit::AddPanel(world, frame.gameObject(), "Names", kit::Fill{.from = {0, 0}, .to = {1, 0.24f}},
                                 {.color = Color(0, 0, 0, 0.55f), .takesTouches = false});
    // One name a line, so long names never run into each other.
    auto nameLine = [&](const char* name, float from, float to) {
        Text& t = kit::AddLabel(world, strip.gameObject(), name, kit::Fill{.left = 24, .right = 24, .from = {0, from}, .to = {1, to}}, "",
                                {.size = 36, .bold = true});
        t.alignment = TextAlign::Left;
        return &t;
    };
    screen.musicName = nameLine("Music Name", 0.5f, 1);
    screen.danceName = nameLine("Dance Name", 0, 0.5f);

    GameObject& options = kit::AddUiObject(world, canvas, "Options", kit::Fill{});
    screen.options = options.GetComponent<RectTransform>();
    for (int c = 0; c < kCategoryCount; ++c) BuildRow(world, options, screen, loadout, c);

    GameObject& start = kit::AddUiObject(world, canvas, "Start", kit::Fill{});
    screen.start = start.GetComponent<RectTransform>();
    Ref<LoadoutScreen> self(&screen);
    Button& two = kit::AddButton(world, start, "Two Players Button", kit::Fill{.right = 12, .from = {0, 0}, .to = {0.5f, 1}}, "Two Players", kStartButton);
    two.onClick.AddListener([self] { if (self) self->StartBattle("BattleScene"); });
    if (world.scenes().IsRegistered("AIBattleScene")) {
        Button& ai = kit::AddButton(world, start, "Against the Computer Button", kit::Fill{.left = 12, .from = {0.5f, 0}, .to = {1, 1}},
                                    "Against the Computer", kStartButton);
        ai.onClick.AddListener([self] { if (self) self->StartBattle("AIBattleScene"); });
    }
    Button& back = kit::AddButton(world, canvas, "Main Menu Button", kit::Fill{}, "< Menu", kBackButton);
    back.cancel = true;
    screen.back = back.gameObject().GetComponent<RectTransform>();
    back.onClick.AddListener([self] { if (self) self->Back(); });
    // The shop: its window grows in over the screen and shows the reward box, which
    // the game gives for play, not for money. Beside it, the restore from the cloud.
    GameObject& shopPanel = kit::AddUiObject(world, canvas, "Shop Panel", kit::Fill{});
    screen.shop = shopPanel.GetComponent<RectTransform>();
    Button& shop = kit::AddButton(world, shopPanel, "Shop Button", kit::Fill{.right = 8, .from = {0, 0}, .to = {0.42f, 1}}, "Shop", kBackButton);
    // Made after every button of the screen, so its window draws over them all.
    ShopModalParts shopModal = BuildShopModal(world, canvas, {.boxText = "WON BY PLAYING"});
    Ref<GameObject> modal = shopModal.modal;
    shop.onClick.AddListener([modal] {
        if (GameObject* m = modal.get()) m->SetActive(true);
    });
    Button& restore = kit::AddButton(world, shopPanel, "Restore Button", kit::Fill{.left = 8, .from = {0.42f, 0}, .to = {1, 1}}, "Restore",
                                     kBackButton);
    Ref<LoadOutController> owner(&loadout);
    restore.onClick.AddListener([owner, self] {
        if (self) self->Click(&SoundEffectAudioController::Play_Primary_Button);
        if (owner) owner->SyncLoadoutButton();
    });
    BuildRestoreModal(world, canvas, screen, loadout);
    loadout.shopPanel = &shopPanel;
}

}  // namespace td
