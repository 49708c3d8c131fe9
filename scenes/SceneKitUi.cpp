// Builds UI objects from the kit's rects and styles (see SceneKitUi.h).
#include "scenes/SceneKitUi.h"

#include <utility>

namespace td::kit {

// `size` is added to the span between the anchors. An Anchor's two anchors coincide, so its size
// is the whole size; a default Fill spans the parent with size 0, and insets of 10 on each side
// give -20.
void UiRect::ApplyTo(RectTransform& rt) const {
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    rt.rotation = rotation;
}

GameObject& AddCanvas(World& world, std::string name, const CanvasLook& look) {
    GameObject& go = world.CreateObject(std::move(name));
    auto& canvas = go.AddComponent<Canvas>();
    canvas.referenceResolution = look.referenceResolution;
    canvas.matchWidthOrHeight = kMatchWidthOrHeight;
    canvas.sortOrder = look.sortOrder;
    return go;
}

RectTransform& AddRect(GameObject& go, const UiRect& rect) {
    auto& rt = go.AddComponent<RectTransform>();
    rect.ApplyTo(rt);
    return rt;
}

// The rect is added right after creation, so the Add helpers below can put a text or an image on
// an object that already has its place.
GameObject& AddUiObject(World& world, GameObject& parent, std::string name, const UiRect& rect) {
    GameObject& go = world.CreateObject(std::move(name), &parent.transform);
    AddRect(go, rect);
    return go;
}

Text& AddText(GameObject& go, std::string text, const TextStyle& style) {
    auto& label = go.AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = style.size;
    label.color = style.color;
    label.bold = style.bold;
    return label;
}

// Object, rect and text in one call; the returned Text is what a caller keeps to change the words
// later.
Text& AddLabel(World& world, GameObject& parent, std::string name, const UiRect& rect, std::string text, const TextStyle& style) {
    return AddText(AddUiObject(world, parent, std::move(name), rect), std::move(text), style);
}

// cornerRadius is copied for every shape but matters only for Rounded. An outline of 0 gives a
// filled shape.
Image& AddImage(GameObject& go, const ImageStyle& style) {
    auto& image = go.AddComponent<Image>();
    image.color = style.color;
    image.shape = style.shape;
    image.cornerRadius = style.cornerRadius;
    image.outline = style.outline;
    image.raycastTarget = style.takesTouches;
    return image;
}

// Returns the Image, not the object; callers that want to put children on the panel go through
// gameObject(), as AddPrompt does.
Image& AddPanel(World& world, GameObject& parent, std::string name, const UiRect& rect, const ImageStyle& style) {
    return AddImage(AddUiObject(world, parent, std::move(name), rect), style);
}

// The negated outset makes the insets reach outside: an outset of 4 gives a size of 8 over the
// stretched anchors, so the edge stays 4 beyond the owner on each side however large the owner is.
// Touches pass through it to the owner's own image.
Image& AddEdge(World& world, GameObject& owner, const EdgeStyle& style) {
    GameObject& edge = AddUiObject(world, owner, owner.name + " Edge", Fill::Inset(-style.outset));
    return AddImage(edge, {.color = style.color,
                           .shape = ImageShape::Rounded,
                           .cornerRadius = style.cornerRadius,
                           .outline = style.thickness,
                           .takesTouches = false});
}

Button& AddButton(World& world, GameObject& parent, std::string name, const UiRect& rect, std::string caption,
                  const ButtonStyle& style, std::string captionName) {
    // Has to run before `name` is moved into AddUiObject, or the default caption name would be
    // built from a moved-from string.
    if (captionName.empty()) captionName = name + " Caption";
    GameObject& go = AddUiObject(world, parent, std::move(name), rect);
    AddImage(go, style.back);
    // The edge is created before the caption, which makes it the earlier child of the two.
    if (style.edge) AddEdge(world, go, *style.edge);
    AddLabel(world, go, std::move(captionName), style.captionInset, std::move(caption), style.caption);
    return go.AddComponent<Button>();
}

// Both ends are looked up again on each call, so the copy simply stops when either text is gone.
// Only the words are copied; size, colour and placement stay the target's own.
void CopyText::LateUpdate() {
    Text* from = source.get();
    Text* to = target.get();
    // Only a change is copied: no text is built while nothing changes.
    if (from && to && to->text != from->text) to->text = from->text;
}

}  // namespace td::kit
