#include "scenes/MenuScenes.h"

#include "battle/GameManager.h"
#include "audio/SceneAudioController.h"
#include "audio/SoundEffectAudioController.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "scenes/Persistent.h"
#include "scenes/SceneKit.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace td {

namespace {

// What the stand-in buttons do. A battle starts as the loadout screen would
// start one: the match state goes back to round 1 with no points.
class StandInMenu : public Component {
public:
    void StartBattle(const char* scene) {
        if (GameManager* state = GameManager::Instance(world())) {
            state->roundCount = 1;
            state->p1Points = 0;
            state->p2Points = 0;
            state->isSuddenDeath = false;
            state->readiedUp = false;
        }
        Click();
        Scenes().LoadScene(scene);
    }
    void Open(const char* scene) {
        Click();
        Scenes().LoadScene(scene);
    }
    void Quit() { world().app().Quit(); }

private:
    void Click() {
        if (SoundEffectAudioController* sfx = SoundEffectAudioController::Instance(world())) sfx->Post(sfx->Play_Primary_Button);
    }
};

// Turns the backdrop slowly behind the menu.
class SkyTurn : public Component {
public:
    void Update() override {
        if (MaterialPtr sky = world().renderSettings().skybox) sky->SetFloat("_Rotation", static_cast<float>(Time().unscaledTime) * 3);
    }
};

struct Entry {
    const char* caption;
    std::function<void(StandInMenu&)> action;
    // The screen's back button (Escape, a pad's east button).
    bool isBack = false;
    // Half a row: -1 the left half, 1 the right half (beside a left half before
    // it), 0 the whole row.
    int half = 0;
};

// The backdrop turning behind the menus.
constexpr kit::SkyLook kMenuSky{.top = Color(0.02f, 0.0f, 0.08f),
                                .horizon = Color(0.2f, 0.05f, 0.35f),
                                .bottom = Color(0.0f, 0.0f, 0.02f),
                                .accent = Color(0.9f, 0.9f, 1.0f),
                                .style = 0};

const kit::ButtonStyle kEntryButton{
    .back = {.color = Color(0.08f, 0.08f, 0.2f, 0.95f), .shape = ImageShape::Rounded, .cornerRadius = 36},
    .caption = {.size = 56, .bold = true},
};

// Half a row: a smaller caption, so "Shooting Range" fits.
const kit::ButtonStyle kHalfEntryButton{.back = kEntryButton.back, .caption = {.size = 42, .bold = true}};

// Returns the menu's canvas.
GameObject& BuildMenu(World& world, const char* title, const char* subtitle, const std::vector<Entry>& entries) {
    AddPersistentObjects(world);
    kit::AddCamera(world, "Menu Camera", nullptr, {.euler = {-8, 0, 0}, .fieldOfView = 60});
    kit::UseSky(world, kit::Sky(std::string(title) + " Sky", kMenuSky));

    GameObject& host = world.CreateObject("Menu");
    auto& menu = host.AddComponent<StandInMenu>();
    host.AddComponent<SkyTurn>();
    host.AddComponent<SceneAudioController>();

    GameObject& canvas = kit::AddCanvas(world, "Menu Canvas");
    auto label = [&](const char* name, const std::string& text, float y, float size, Color color) {
        kit::AddLabel(world, canvas, name, kit::Anchor{.at = {0.5f, y}, .size = {1000, size * 1.4f}}, text,
                      {.size = size, .color = color, .bold = true});
    };
    // Sized to fit a narrow phone (9:16) whole.
    label("Title", title, 0.8f, 126, Color::White());
    label("Subtitle", subtitle, 0.71f, 54, kit::kNeonCyan);

    Ref<StandInMenu> self(&menu);
    // Rows spread over the screen below the subtitle, so that every one shows on a
    // landscape window as on a tall phone, however many there are.
    int rows = 0;
    for (size_t i = 0; i < entries.size(); ++i) rows += !(entries[i].half == 1 && i > 0 && entries[i - 1].half == -1);
    constexpr float kTopRow = 0.6f, kBottomRow = 0.08f;
    float rowStep = rows > 1 ? std::min(0.12f, (kTopRow - kBottomRow) / static_cast<float>(rows - 1)) : 0.0f;
    int row = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string caption = entries[i].caption;
        // A right half shares the row of the left half before it.
        bool sharesRow = entries[i].half == 1 && i > 0 && entries[i - 1].half == -1;
        if (!sharesRow) ++row;
        Vec2 size = entries[i].half == 0 ? Vec2(780, 120) : Vec2(380, 120);
        float x = 200.0f * static_cast<float>(entries[i].half);
        float y = kTopRow - rowStep * static_cast<float>(row);
        Button& button = kit::AddButton(world, canvas, caption + " Button",
                                        kit::Anchor{.at = {0.5f, y}, .size = size, .offset = {x, 0}}, caption,
                                        entries[i].half == 0 ? kEntryButton : kHalfEntryButton, caption + " Caption");
        button.cancel = entries[i].isBack;
        auto action = entries[i].action;
        button.onClick.AddListener([self, action] {
            if (StandInMenu* m = self.get()) action(*m);
        });
    }
    return canvas;
}

std::vector<Entry> BattleEntries(World& world) {
    std::vector<Entry> entries = {{"Two Players", [](StandInMenu& m) { m.StartBattle("BattleScene"); }}};
    if (world.scenes().IsRegistered("AIBattleScene"))
        entries.push_back({"Against the Computer", [](StandInMenu& m) { m.StartBattle("AIBattleScene"); }});
    return entries;
}

}  // namespace

void BuildPlayMenuStandIn(World& world) {
    std::vector<Entry> entries = BattleEntries(world);
    entries.push_back({"Main Menu", [](StandInMenu& m) { m.Open("MainMenu"); }, true});
    BuildMenu(world, "THUMB DUEL", "Ready for another duel?", entries);
}

}  // namespace td
