// The scene kit's UI part: where a rect sits (anchored at a point, or filling a
// part of its parent), canvases, labels with a text style, images and panels with
// an image style, glowing edges, and buttons with a caption. Sizes and offsets are
// reference pixels of the canvas (see kReferenceResolution); y counts up.
//
//   GameObject& canvas = kit::AddCanvas(world, "Shop Canvas", {.sortOrder = 10});
//   kit::AddLabel(world, canvas, "Title", kit::Anchor{.at = {0.5f, 0.9f}, .size = {900, 140}}, "SHOP", kTitleStyle);
//   Button& buy = kit::AddButton(world, canvas, "Buy Button", kit::Anchor{.size = {400, 120}}, "Buy", kButtonStyle);
#pragma once

#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "scenes/SceneKitConstants.h"

#include <optional>
#include <string>

namespace td::kit {

// A rect anchored at one point of its parent (`at`, fractions from the bottom
// left): its pivot sits `offset` from that point, and it turns `rotation` degrees
// (counter-clockwise) about the pivot.
struct Anchor {
    Vec2 at{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 offset{0, 0};
    Vec2 pivot{0.5f, 0.5f};
    float rotation = 0;
};

// A rect covering the part of its parent from the fractions `from` to `to` (the
// whole parent unless told), less the insets; negative insets reach outside.
struct Fill {
    float left = 0, bottom = 0, right = 0, top = 0;
    Vec2 from{0, 0};
    Vec2 to{1, 1};
    float rotation = 0;

    static constexpr Fill Inset(float all) { return {.left = all, .bottom = all, .right = all, .top = all}; }
};

// The same rect turned half round (180 degrees) about its parent's centre: what
// one player's piece becomes for the player across the table. Its corners land on
// the first rect's corners turned, whatever the parent's size.
constexpr Anchor Turned(const Anchor& a) {
    return {.at = {1 - a.at.x, 1 - a.at.y}, .size = a.size, .offset = {-a.offset.x, -a.offset.y}, .pivot = a.pivot, .rotation = a.rotation + 180};
}
constexpr Fill Turned(const Fill& f) {
    return {.left = f.right, .bottom = f.top, .right = f.left, .top = f.bottom,
            .from = {1 - f.to.x, 1 - f.to.y}, .to = {1 - f.from.x, 1 - f.from.y}, .rotation = f.rotation + 180};
}

// Either of the two, as the RectTransform fields it sets.
struct UiRect {
    Vec2 anchorMin, anchorMax, pivot, position, size;
    float rotation;

    constexpr UiRect(const Anchor& a)
        : anchorMin(a.at), anchorMax(a.at), pivot(a.pivot), position(a.offset), size(a.size), rotation(a.rotation) {}
    // The same sums as RectTransform::Stretch.
    constexpr UiRect(const Fill& f)
        : anchorMin(f.from), anchorMax(f.to), pivot(0.5f, 0.5f), position((f.left - f.right) * 0.5f, (f.bottom - f.top) * 0.5f),
          size(-(f.left + f.right), -(f.bottom + f.top)), rotation(f.rotation) {}

    void ApplyTo(RectTransform& rt) const;
};

struct CanvasLook {
    int sortOrder = 0;  // higher draws on top and takes touches first
    Vec2 referenceResolution = kReferenceResolution;
};

struct TextStyle {
    float size = 48;
    Color color = Color::White();
    bool bold = false;
};

struct ImageStyle {
    Color color = Color::White();
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 16;  // for Rounded
    float outline = 0;        // 0 fills; otherwise the outline's thickness
    // False for looks that must never catch a touch meant for what lies under them.
    bool takesTouches = true;
};

// A rounded outline around its owner, `outset` outside the owner's edges.
struct EdgeStyle {
    Color color = Color::White();
    float outset = 0;
    float cornerRadius = 16;
    float thickness = 4;
};

struct ButtonStyle {
    ImageStyle back{};
    std::optional<EdgeStyle> edge{};
    TextStyle caption{};
    Fill captionInset{};  // where the caption sits on the button
};

GameObject& AddCanvas(World& world, std::string name, const CanvasLook& look = {});

RectTransform& AddRect(GameObject& go, const UiRect& rect);
// An object under `parent` with its RectTransform.
GameObject& AddUiObject(World& world, GameObject& parent, std::string name, const UiRect& rect);

Text& AddText(GameObject& go, std::string text, const TextStyle& style);
Text& AddLabel(World& world, GameObject& parent, std::string name, const UiRect& rect, std::string text, const TextStyle& style);

Image& AddImage(GameObject& go, const ImageStyle& style);
Image& AddPanel(World& world, GameObject& parent, std::string name, const UiRect& rect, const ImageStyle& style);

// The edge is a child named "<owner> Edge"; it never takes touches.
Image& AddEdge(World& world, GameObject& owner, const EdgeStyle& style);

// The button object `name` (back image, then its edge), its caption label
// ("<name> Caption" unless `captionName` is given), and the Button component last.
Button& AddButton(World& world, GameObject& parent, std::string name, const UiRect& rect, std::string caption,
                  const ButtonStyle& style, std::string captionName = {});

// Keeps `target` showing what `source` shows (a copy turned for the player across).
class CopyText : public Component {
public:
    Ref<Text> source, target;
    void LateUpdate() override;
};

}  // namespace td::kit
