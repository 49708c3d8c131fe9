#include "scenes/MenuScenes.h"

#include "battle/GameManager.h"
#include "audio/SceneAudioController.h"
#include "audio/SoundEffectAudioController.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "scenes/Persistent.h"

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
};

void BuildMenu(World& world, const char* title, const char* subtitle, const std::vector<Entry>& entries) {
    AddPersistentObjects(world);
    GameObject& camera = world.CreateObject("Menu Camera");
    camera.transform.SetEulerAngles({-8, 0, 0});
    camera.AddComponent<Camera>().fieldOfView = 60;
    auto sky = MakeMaterial(std::string(title) + " Sky", Color(0, 0, 0, 1), ShaderKind::Sky);
    sky->SetColor("_SkyTop", Color(0.02f, 0.0f, 0.08f));
    sky->SetColor("_SkyHorizon", Color(0.2f, 0.05f, 0.35f));
    sky->SetColor("_SkyBottom", Color(0.0f, 0.0f, 0.02f));
    sky->SetColor("_SkyAccent", Color(0.9f, 0.9f, 1.0f));
    sky->SetFloat("_SkyStyle", 0);
    world.renderSettings().skybox = sky;
    world.renderSettings().UpdateAmbientFromSkybox();

    GameObject& host = world.CreateObject("Menu");
    auto& menu = host.AddComponent<StandInMenu>();
    host.AddComponent<SkyTurn>();
    host.AddComponent<SceneAudioController>();

    GameObject& canvasGo = world.CreateObject("Menu Canvas");
    auto& canvas = canvasGo.AddComponent<Canvas>();
    canvas.referenceResolution = {1080, 1920};
    canvas.matchWidthOrHeight = 0.5f;
    auto label = [&](const char* name, const std::string& text, float y, float size, Color color) {
        GameObject& go = world.CreateObject(name, &canvasGo.transform);
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0.5f, y};
        rt.sizeDelta = {1000, size * 1.4f};
        auto& t = go.AddComponent<Text>();
        t.text = text;
        t.fontSize = size;
        t.color = color;
        t.bold = true;
    };
    label("Title", title, 0.8f, 150, Color::White());
    label("Subtitle", subtitle, 0.71f, 54, Color(0.12f, 0.99f, 0.99f, 1));

    Ref<StandInMenu> self(&menu);
    for (size_t i = 0; i < entries.size(); ++i) {
        GameObject& go = world.CreateObject(std::string(entries[i].caption) + " Button", &canvasGo.transform);
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};
        rt.sizeDelta = {780, 130};
        rt.anchoredPosition = {0, 60.0f - 170.0f * static_cast<float>(i)};
        auto& image = go.AddComponent<Image>();
        image.color = Color(0.08f, 0.08f, 0.2f, 0.95f);
        image.shape = ImageShape::Rounded;
        image.cornerRadius = 36;
        GameObject& captionGo = world.CreateObject(std::string(entries[i].caption) + " Caption", &go.transform);
        captionGo.AddComponent<RectTransform>().Stretch();
        auto& caption = captionGo.AddComponent<Text>();
        caption.text = entries[i].caption;
        caption.fontSize = 56;
        caption.bold = true;
        auto action = entries[i].action;
        go.AddComponent<Button>().onClick.AddListener([self, action] {
            if (StandInMenu* m = self.get()) action(*m);
        });
    }
}

std::vector<Entry> BattleEntries(World& world) {
    std::vector<Entry> entries = {{"Two Players", [](StandInMenu& m) { m.StartBattle("BattleScene"); }}};
    if (world.scenes().IsRegistered("AIBattleScene"))
        entries.push_back({"Against the Computer", [](StandInMenu& m) { m.StartBattle("AIBattleScene"); }});
    return entries;
}

}  // namespace

void BuildMainMenuStandIn(World& world) {
    std::vector<Entry> entries = BattleEntries(world);
    entries.push_back({"Play Menu", [](StandInMenu& m) { m.Open("Play Menu"); }});
    entries.push_back({"Quit", [](StandInMenu& m) { m.Quit(); }});
    BuildMenu(world, "THUMB DUEL", "Main menu", entries);
}

void BuildPlayMenuStandIn(World& world) {
    std::vector<Entry> entries = BattleEntries(world);
    entries.push_back({"Main Menu", [](StandInMenu& m) { m.Open("MainMenu"); }});
    BuildMenu(world, "THUMB DUEL", "Ready for another duel?", entries);
}

}  // namespace td
