// Builds both battle HUDs (see BattleSceneHud.h): one layout, measured from the
// player's own edge, used for both halves.
#include "scenes/BattleSceneHud.h"

#include "battle/UIController.h"
#include "match/PlayerColors.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "scenes/BattleTemplates.h"
#include "scenes/SceneKit.h"

#include <string>

namespace td {

namespace {

// Reference-pixel layout of one HUD strip, measured up from its player's edge and
// sideways from the middle of it (the player's right positive).
constexpr float kBarWidth = 620, kBarHeight = 34, kBarY = 28;
constexpr float kPipRowY = 86;
constexpr float kShieldPipSize = 36, kShieldPipStep = 46;
constexpr Vec2 kBulletPipSize{26, 42};
constexpr float kBulletPipStep = 36;
constexpr float kWinMarkerSize = 32, kWinMarkerStep = 42;
// The short labels over each row, the first time and every time the HUD is seen.
constexpr float kLegendY = 130;
constexpr kit::TextStyle kLegend{.size = 24, .color = Color(0.78f, 0.8f, 0.9f, 0.9f), .bold = true};

constexpr Color kBulletColor{1, 0.85f, 0.2f};
constexpr Color kWinColor{1, 0.8f, 0.2f};

// The HUD never takes touches: pads and buttons under it stay reachable.
constexpr kit::ImageStyle HudImage(Color color, ImageShape shape = ImageShape::Rounded) {
    return {.color = color, .shape = shape, .cornerRadius = 8, .takesTouches = false};
}

// A HUD piece anchored at the middle of the player's edge.
constexpr kit::Anchor AtEdge(Vec2 offset, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    return {.at = {0.5f, 0}, .size = size, .offset = offset, .pivot = pivot};
}

// A bar that fills from the left: a holder with a Slider and its fill.
Slider& AddBar(World& world, GameObject& parent, const std::string& name, Color fillColor) {
    GameObject& holder = kit::AddUiObject(world, parent, name, kit::Fill::Inset(4));
    GameObject& fill = world.CreateObject("Fill", &holder.transform);
    auto& fillRt = kit::AddRect(fill, kit::Fill{});
    kit::AddImage(fill, HudImage(fillColor));
    auto& slider = holder.AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = static_cast<float>(battle_look::kMaxHealth);
    slider.fillRect = &fillRt;
    slider.SetValue(slider.maxValue);
    return slider;
}

// A dim slot with a bright pip inside; returns the pip (shown and hidden by the HUD).
Image& AddPip(World& world, GameObject& parent, const std::string& name, Vec2 position, Vec2 size, Color color, ImageShape shape) {
    GameObject& slot = kit::AddUiObject(world, parent, name + " Slot", AtEdge(position, size));
    kit::AddImage(slot, HudImage(kit::Dim(color, 0.25f, 0.55f), shape));
    return kit::AddPanel(world, slot, name, kit::Fill::Inset(3), HudImage(color, shape));
}

void AddLegend(World& world, GameObject& parent, const std::string& name, float x, float y, float width, const char* text) {
    kit::AddLabel(world, parent, name, AtEdge({x, y}, {width, 32}), text, kLegend);
}

// A flash frames the player's half along its edges, where the eye catches it, and
// leaves the arena in the middle clear (and costs a phone a fraction of the pixels
// a tint over the whole half would).
GameObject& AddFlasher(World& world, GameObject& parent, const std::string& name, Color color, bool pulse) {
    GameObject& f = kit::AddUiObject(world, parent, name, kit::Fill{});
    // Bands of one thickness (canvas units) along each edge of the half, whatever its shape.
    constexpr float kBand = 64;
    const kit::Fill edges[4] = {
        {.top = -kBand, .from = {0, 0}, .to = {1, 0}},
        {.bottom = -kBand, .from = {0, 1}, .to = {1, 1}},
        {.bottom = kBand, .right = -kBand, .top = kBand, .from = {0, 0}, .to = {0, 1}},
        {.left = -kBand, .bottom = kBand, .top = kBand, .from = {1, 0}, .to = {1, 1}},
    };
    const char* names[4] = {" Bottom", " Top", " Left", " Right"};
    for (int i = 0; i < 4; ++i) {
        GameObject& band = kit::AddUiObject(world, f, name + names[i], edges[i]);
        kit::AddImage(band, HudImage(color, ImageShape::Rect));
    }
    if (pulse) kit::AddAnimator(f, battle_look::FlasherController());
    f.SetActive(false);
    return f;
}

void BuildHud(World& world, GameObject& canvas, int playerNumber, bool againstComputer) {
    bool one = playerNumber == 1;
    std::string prefix = one ? "P1" : "P2";
    // The colour this player wears on every screen, readable on the dark strip.
    Color playerColor = PlayerColors::Readable(battle_look::SideColor(world, playerNumber, againstComputer));

    // Each HUD covers its player's half; the second player's is the first turned half round.
    constexpr kit::Fill kOwnHalf{.to = {1, 0.5f}};
    GameObject& root = kit::AddUiObject(world, canvas, prefix + " HUD", one ? kOwnHalf : kit::Turned(kOwnHalf));
    auto& ui = root.AddComponent<UIController>();
    ui.playerNumber = playerNumber;

    // Flashes sit under the bars so the numbers stay readable while they pulse.
    ui.healthFlasher = &AddFlasher(world, root, "Health Flasher", Color(1, 0.1f, 0.1f, 0.45f), true);
    ui.blockFlasher = &AddFlasher(world, root, "Block Flasher", Color(0.2f, 0.6f, 1, 0.5f), false);

    GameObject& bar = kit::AddUiObject(world, root, "Health Bar", AtEdge({0, kBarY}, {kBarWidth, kBarHeight}, {0.5f, 0}));
    kit::AddImage(bar, HudImage(Color(0.05f, 0.05f, 0.09f, 0.85f)));
    kit::AddEdge(world, bar, {.color = kit::Dim(playerColor, 0.8f, 0.7f), .outset = 3, .cornerRadius = 10, .thickness = 3});
    ui.damageIndicator = &AddBar(world, bar, "Damage Indicator", Color(1, 0.85f, 0.85f, 0.9f));
    ui.healthSlider = &AddBar(world, bar, "Health Slider", playerColor);

    kit::AddLabel(world, root, prefix + " Name", AtEdge({-kBarWidth / 2 - 50, kBarY + kBarHeight / 2}, {90, 44}), prefix,
                  {.size = 38, .color = playerColor, .bold = true});

    // Shield charges at the player's left, bullets at their right, each row labelled.
    const float shieldX0 = -kBarWidth / 2 + 22;
    Image* shields[3];
    for (int i = 0; i < 3; ++i)
        shields[i] = &AddPip(world, root, "Shield Pip " + std::to_string(i + 1), {shieldX0 + kShieldPipStep * static_cast<float>(i), kPipRowY},
                             {kShieldPipSize, kShieldPipSize}, battle_look::kShieldColor, ImageShape::Circle);
    ui.shieldCharge1 = shields[0];
    ui.shieldCharge2 = shields[1];
    ui.shieldCharge3 = shields[2];
    AddLegend(world, root, "Shield Legend", shieldX0 + kShieldPipStep, kLegendY, 200, "SHIELDS");

    const float bulletX6 = kBarWidth / 2 - 22;
    Image* bullets[6];
    for (int i = 0; i < 6; ++i)
        bullets[i] = &AddPip(world, root, "Bullet Pip " + std::to_string(i + 1), {bulletX6 - kBulletPipStep * static_cast<float>(5 - i), kPipRowY},
                             kBulletPipSize, kBulletColor, ImageShape::Rounded);
    ui.bulletCharge1 = bullets[0];
    ui.bulletCharge2 = bullets[1];
    ui.bulletCharge3 = bullets[2];
    ui.bulletCharge4 = bullets[3];
    ui.bulletCharge5 = bullets[4];
    ui.bulletCharge6 = bullets[5];
    AddLegend(world, root, "Bullet Legend", bulletX6 - kBulletPipStep * 2.5f, kLegendY, 200, "SHOTS");

    // Out of bullets: the bullet row lights up.
    Image& bulletFlash = kit::AddPanel(world, root, "Bullet Flasher",
                                       AtEdge({bulletX6 - kBulletPipStep * 2.5f, kPipRowY}, {kBulletPipStep * 6 + 16, 56}),
                                       HudImage(Color(1, 0.2f, 0.1f, 0.45f)));
    bulletFlash.gameObject().SetActive(false);
    ui.bulletFlasher = &bulletFlash.gameObject();

    // Points toward the match: two markers beside the bar, lit by the match flow.
    const float winX0 = kBarWidth / 2 + 36;
    for (int i = 0; i < 2; ++i) {
        Image& marker = AddPip(world, root, "Win " + std::to_string(i + 1), {winX0 + kWinMarkerStep * static_cast<float>(i), kBarY + kBarHeight / 2},
                               {kWinMarkerSize, kWinMarkerSize}, kWinColor, ImageShape::Circle);
        marker.gameObject().SetActive(false);
        (i == 0 ? ui.winner1 : ui.winner2) = &marker.gameObject();
    }
    AddLegend(world, root, "Win Legend", winX0 + kWinMarkerStep / 2, kPipRowY - 4, 120, "POINTS");
}

}  // namespace

GameObject& BuildBattleHuds(World& world, bool againstComputer) {
    GameObject& canvas = kit::AddCanvas(world, "HUD Canvas");
    BuildHud(world, canvas, 1, againstComputer);
    BuildHud(world, canvas, 2, againstComputer);
    return canvas;
}

}  // namespace td
