#include "scenes/BattleSceneHud.h"

#include "battle/UIController.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "scenes/BattleTemplates.h"

#include <string>

namespace td {

namespace {

// Reference-pixel layout of one HUD strip, measured up from its player's edge.
constexpr float kBarWidth = 620, kBarHeight = 34, kBarY = 28;
constexpr float kPipRowY = 84;

RectTransform& Rect(GameObject& go, Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

Image& AddImage(GameObject& go, Color color, ImageShape shape = ImageShape::Rounded) {
    auto& img = go.AddComponent<Image>();
    img.color = color;
    img.shape = shape;
    img.cornerRadius = 8;
    // The HUD never takes touches: pads and buttons under it stay reachable.
    img.raycastTarget = false;
    return img;
}

GameObject& Child(World& world, GameObject& parent, const std::string& name) { return world.CreateObject(name, &parent.transform); }

// A bar that fills from the left: a stretched holder with a Slider and its fill.
Slider& AddBar(World& world, GameObject& parent, const std::string& name, Color fillColor) {
    GameObject& holder = Child(world, parent, name);
    holder.AddComponent<RectTransform>().Stretch(4, 4, 4, 4);
    GameObject& fill = Child(world, holder, "Fill");
    auto& fillRt = fill.AddComponent<RectTransform>();
    fillRt.anchorMin = {0, 0};
    fillRt.anchorMax = {1, 1};
    fillRt.sizeDelta = {0, 0};
    AddImage(fill, fillColor);
    auto& slider = holder.AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = static_cast<float>(battle_look::kMaxHealth);
    slider.fillRect = &fillRt;
    slider.SetValue(slider.maxValue);
    return slider;
}

// A dim slot with a bright pip inside; returns the pip (shown and hidden by the HUD).
Image& AddPip(World& world, GameObject& parent, const std::string& name, Vec2 position, Vec2 size, Color color, ImageShape shape) {
    GameObject& slot = Child(world, parent, name + " Slot");
    Rect(slot, {0.5f, 0}, position, size);
    AddImage(slot, Color(color.r * 0.25f, color.g * 0.25f, color.b * 0.25f, 0.55f), shape);
    GameObject& pip = Child(world, slot, name);
    pip.AddComponent<RectTransform>().Stretch(3, 3, 3, 3);
    return AddImage(pip, color, shape);
}

GameObject& AddFlasher(World& world, GameObject& parent, const std::string& name, Color color, bool pulse) {
    GameObject& f = Child(world, parent, name);
    f.AddComponent<RectTransform>().Stretch();
    AddImage(f, color, ImageShape::Rect);
    if (pulse) f.AddComponent<Animator>().controller = battle_look::FlasherController();
    f.SetActive(false);
    return f;
}

void BuildHud(World& world, GameObject& canvas, int playerNumber) {
    bool one = playerNumber == 1;
    std::string prefix = one ? "P1" : "P2";
    Color playerColor = one ? Color(0.15f, 0.85f, 1) : Color(1, 0.3f, 0.75f);

    GameObject& root = Child(world, canvas, prefix + " HUD");
    auto& rootRt = root.AddComponent<RectTransform>();
    rootRt.anchorMin = {0, one ? 0.0f : 0.5f};
    rootRt.anchorMax = {1, one ? 0.5f : 1.0f};
    rootRt.sizeDelta = {0, 0};
    // The second player reads from the top edge.
    rootRt.rotation = one ? 0.0f : 180.0f;
    auto& ui = root.AddComponent<UIController>();
    ui.playerNumber = playerNumber;

    // Flashes sit under the bars so the numbers stay readable while they pulse.
    ui.healthFlasher = &AddFlasher(world, root, "Health Flasher", Color(1, 0.1f, 0.1f, 0.25f), true);
    ui.blockFlasher = &AddFlasher(world, root, "Block Flasher", Color(0.2f, 0.6f, 1, 0.28f), false);

    GameObject& bar = Child(world, root, "Health Bar");
    Rect(bar, {0.5f, 0}, {0, kBarY}, {kBarWidth, kBarHeight}, {0.5f, 0});
    AddImage(bar, Color(0.05f, 0.05f, 0.09f, 0.85f));
    ui.damageIndicator = &AddBar(world, bar, "Damage Indicator", Color(1, 0.85f, 0.85f, 0.9f));
    ui.healthSlider = &AddBar(world, bar, "Health Slider", playerColor);

    GameObject& label = Child(world, root, prefix + " Name");
    Rect(label, {0.5f, 0}, {-kBarWidth / 2 - 50, kBarY + kBarHeight / 2}, {90, 44});
    auto& text = label.AddComponent<Text>();
    text.text = prefix;
    text.fontSize = 38;
    text.bold = true;
    text.color = playerColor;

    const Color shieldColor(0.3f, 0.75f, 1);
    Image* shields[3];
    for (int i = 0; i < 3; ++i)
        shields[i] = &AddPip(world, root, "Shield Pip " + std::to_string(i + 1), {-kBarWidth / 2 + 22 + 44.0f * static_cast<float>(i), kPipRowY},
                             {34, 34}, shieldColor, ImageShape::Circle);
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
    GameObject& bulletFlash = Child(world, root, "Bullet Flasher");
    Rect(bulletFlash, {0.5f, 0}, {kBarWidth / 2 - 22 - 34 * 2.5f, kPipRowY}, {34 * 6 + 16, 52});
    AddImage(bulletFlash, Color(1, 0.2f, 0.1f, 0.45f));
    bulletFlash.SetActive(false);
    ui.bulletFlasher = &bulletFlash;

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
    GameObject& canvasGo = world.CreateObject("HUD Canvas");
    auto& canvas = canvasGo.AddComponent<Canvas>();
    canvas.referenceResolution = {1080, 1920};
    canvas.matchWidthOrHeight = 0.5f;
    BuildHud(world, canvasGo, 1);
    BuildHud(world, canvasGo, 2);
    return canvasGo;
}

}  // namespace td
