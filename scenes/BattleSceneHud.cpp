#include "scenes/BattleSceneHud.h"

#include "battle/UIController.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "scenes/BattleTemplates.h"
#include "scenes/SceneKit.h"

#include <string>

namespace td {

namespace {

// Reference-pixel layout of one HUD strip, measured up from its player's edge.
constexpr float kBarWidth = 620, kBarHeight = 34, kBarY = 28;
constexpr float kPipRowY = 84;

// The HUD never takes touches: pads and buttons under it stay reachable.
constexpr kit::ImageStyle HudImage(Color color, ImageShape shape = ImageShape::Rounded) {
    return {.color = color, .shape = shape, .cornerRadius = 8, .takesTouches = false};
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
    GameObject& slot = kit::AddUiObject(world, parent, name + " Slot", kit::Anchor{.at = {0.5f, 0}, .size = size, .offset = position});
    kit::AddImage(slot, HudImage(kit::Dim(color, 0.25f, 0.55f), shape));
    return kit::AddPanel(world, slot, name, kit::Fill::Inset(3), HudImage(color, shape));
}

GameObject& AddFlasher(World& world, GameObject& parent, const std::string& name, Color color, bool pulse) {
    GameObject& f = kit::AddUiObject(world, parent, name, kit::Fill{});
    kit::AddImage(f, HudImage(color, ImageShape::Rect));
    if (pulse) kit::AddAnimator(f, battle_look::FlasherController());
    f.SetActive(false);
    return f;
}

void BuildHud(World& world, GameObject& canvas, int playerNumber) {
    bool one = playerNumber == 1;
    std::string prefix = one ? "P1" : "P2";
    Color playerColor = kit::PlayerColor(playerNumber);

    // Each HUD covers its player's half; the second player reads from the top edge.
    GameObject& root = kit::AddUiObject(world, canvas, prefix + " HUD",
                                        kit::Fill{.from = {0, one ? 0.0f : 0.5f}, .to = {1, one ? 0.5f : 1.0f}, .rotation = one ? 0.0f : 180.0f});
    auto& ui = root.AddComponent<UIController>();
    ui.playerNumber = playerNumber;

    // Flashes sit under the bars so the numbers stay readable while they pulse.
    ui.healthFlasher = &AddFlasher(world, root, "Health Flasher", Color(1, 0.1f, 0.1f, 0.25f), true);
    ui.blockFlasher = &AddFlasher(world, root, "Block Flasher", Color(0.2f, 0.6f, 1, 0.28f), false);

    GameObject& bar = kit::AddUiObject(world, root, "Health Bar",
                                       kit::Anchor{.at = {0.5f, 0}, .size = {kBarWidth, kBarHeight}, .offset = {0, kBarY}, .pivot = {0.5f, 0}});
    kit::AddImage(bar, HudImage(Color(0.05f, 0.05f, 0.09f, 0.85f)));
    ui.damageIndicator = &AddBar(world, bar, "Damage Indicator", Color(1, 0.85f, 0.85f, 0.9f));
    ui.healthSlider = &AddBar(world, bar, "Health Slider", playerColor);

    kit::AddLabel(world, root, prefix + " Name",
                  kit::Anchor{.at = {0.5f, 0}, .size = {90, 44}, .offset = {-kBarWidth / 2 - 50, kBarY + kBarHeight / 2}}, prefix,
                  {.size = 38, .color = playerColor, .bold = true});

    Image* shields[3];
    for (int i = 0; i < 3; ++i)
        shields[i] = &AddPip(world, root, "Shield Pip " + std::to_string(i + 1), {-kBarWidth / 2 + 22 + 44.0f * static_cast<float>(i), kPipRowY},
                             {34, 34}, battle_look::kShieldColor, ImageShape::Circle);
    ui.shieldCharge1 = shields[0];
    ui.shieldCharge2 = shields[1];
    ui.shieldCharge3 = shields[2];

    const Color bulletColor(1, 0.85f, 0.2f);
    Image* bullets[6];
    for (int i = 0; i < 6; ++i)
        bullets[i] = &AddPip(world, root, "Bullet Pip " + std::to_string(i + 1), {kBarWidth / 2 - 22 - 34.0f * static_cast<float>(5 - i), kPipRowY},
                             {24, 38}, bulletColor, ImageShape::Rounded);
    ui.bulletCharge1 = bullets[0];
    ui.bulletCharge2 = bullets[1];
    ui.bulletCharge3 = bullets[2];
    ui.bulletCharge4 = bullets[3];
    ui.bulletCharge5 = bullets[4];
    ui.bulletCharge6 = bullets[5];

    // Out of bullets: the bullet row lights up.
    Image& bulletFlash = kit::AddPanel(world, root, "Bullet Flasher",
                                       kit::Anchor{.at = {0.5f, 0}, .size = {34 * 6 + 16, 52}, .offset = {kBarWidth / 2 - 22 - 34 * 2.5f, kPipRowY}},
                                       HudImage(Color(1, 0.2f, 0.1f, 0.45f)));
    bulletFlash.gameObject().SetActive(false);
    ui.bulletFlasher = &bulletFlash.gameObject();

    // Round wins: two markers beside the bar, lit by the match flow.
    const Color gold(1, 0.8f, 0.2f);
    for (int i = 0; i < 2; ++i) {
        Image& marker = AddPip(world, root, "Win " + std::to_string(i + 1), {kBarWidth / 2 + 36 + 42.0f * static_cast<float>(i), kBarY + kBarHeight / 2},
                               {32, 32}, gold, ImageShape::Circle);
        marker.gameObject().SetActive(false);
        (i == 0 ? ui.winner1 : ui.winner2) = &marker.gameObject();
    }
}

}  // namespace

GameObject& BuildBattleHuds(World& world) {
    GameObject& canvas = kit::AddCanvas(world, "HUD Canvas");
    BuildHud(world, canvas, 1);
    BuildHud(world, canvas, 2);
    return canvas;
}

}  // namespace td
