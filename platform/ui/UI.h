// UI data: canvases, rect transforms, images, text labels, sliders, groups,
// buttons, scroll views, and the hit test. Layout is computed here, not in the
// renderer, so hit tests and the headless backend agree with what is drawn.
//
// Scroll view behaviour lives in ScrollView.cpp.
//
// Screen space is pixels with y from the bottom edge, as for touches. A canvas
// scales its reference resolution to the screen; each RectTransform places a
// rectangle in its parent's rectangle by anchors, pivot, position and size, and
// may be turned about its pivot (the second player's HUD reads from the top edge:
// rotation 180).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace td {

class World;
class RectTransform;
class ScrollView;
class Scrollbar;
class Material;
struct Touch;

class Canvas final : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    // 0 matches the width, 1 the height, in between blends (logarithmically). On a
    // screen narrower than the reference's shape the reference width still fits
    // whole (a tall phone, a half seated side by side), so nothing laid out across
    // it is cut at the edges.
    float matchWidthOrHeight = 0.5f;
    // Canvases draw and hit-test in ascending order; higher is on top.
    int sortOrder = 0;

    float ScaleFactor(int screenWidth, int screenHeight) const;
    void Awake() override;
    ~Canvas() override;

private:
    friend class UiSystem;
    World* registeredIn_ = nullptr;
};

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0};
    Vec2 sizeDelta{100, 100};
    float rotation = 0;  // degrees, counter-clockwise, about the pivot
    Vec2 scale{1, 1};

    // Stretch to fill the parent, with insets.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // Layout, on a screen of the given size: the rectangle in local units and the
    // 3x3 matrix from local units to screen pixels.
    struct Layout {
        Rect rect;
        Mat3 toScreen{1};
        Canvas* canvas = nullptr;
        bool valid = false;
    };
    Layout ComputeLayout(int screenWidth, int screenHeight) const;
    // The same for any object under a canvas (one without a RectTransform takes its parent's).
    static Layout LayoutOf(const GameObject& go, int screenWidth, int screenHeight);
    // Screen-space corners (bottom left, bottom right, top right, top left).
    std::array<Vec2, 4> ScreenCorners(int screenWidth, int screenHeight) const;
    bool ContainsScreenPoint(Vec2 p, int screenWidth, int screenHeight) const;
};

// Multiplies the opacity of everything below it; can block interaction.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

enum class ImageShape { Rect, Rounded, Circle };
enum class FillDirection { None, Horizontal, Vertical };

// A picture an image shows (a button's normal and pressed looks): drawn in place of
// the image's own shape, with its colour multiplied by the image's.
struct Sprite {
    std::string name;
    Color color = Color::White();
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 16;  // reference pixels, for Rounded
    float outline = 0;        // reference pixels thick, 0 = filled
};

class Image final : public Component {
public:
    Color color = Color::White();
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 16;      // pixels of the reference resolution, for Rounded
    bool raycastTarget = true;
    // Partial fill (bars): 0..1 of the rectangle from the left or the bottom.
    FillDirection fill = FillDirection::None;
    float fillAmount = 1;
    // Outline only, this many reference pixels thick (0 = filled).
    float outline = 0;
    // Shown in place of the shape above when set.
    std::shared_ptr<const Sprite> sprite;
    // Optional: its colour multiplies the image's, and its repeating pattern
    // (Material::mainTexture, tiled and offset) fills the rectangle.
    std::shared_ptr<Material> material;
};

enum class TextAlign { Left, Center, Right };

// One run of laid-out text with its colour.
struct TextRun {
    std::string text;
    Color color;
};

class Text final : public Component {
public:
    std::string text;
    float fontSize = 48;          // reference pixels
    Color color = Color::White();
    TextAlign alignment = TextAlign::Center;
    bool richText = true;         // honour <color=#RRGGBB> ... </color>
    bool bold = false;
    bool wrap = false;            // wrap at the rect's width
    bool raycastTarget = false;

    // Per-character colours of visible characters (set by pulsing hints); empty = none.
    std::vector<Color> characterColors;

    // Text split into colour runs, tags removed.
    std::vector<TextRun> Runs() const;
    // Text with tags removed.
    std::string PlainText() const;
    int VisibleCharacterCount() const;
    // Width the text wants on one line, in reference pixels.
    float PreferredWidth() const;
    // Sets every visible character to (r, g, b) of `base` with `alpha` (the hint pulse).
    void SetCharacterColors(Color base, float alpha);

    // Measures text width in reference pixels; the desktop backend installs one from
    // its font, the default estimates from the font size.
    static std::function<float(std::string_view, float fontSize, bool bold)> measure;
};

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    // The fill bar's rect: its right anchor follows the value.
    Ref<RectTransform> fillRect;

    float value() const { return value_; }
    void SetValue(float v);
    float normalizedValue() const;
    void SetMaxValue(float m);

private:
    void UpdateFill();
    float value_ = 0;
};

enum class ButtonState { Normal, Highlighted, Pressed, Disabled };

class Button final : public Component {
public:
    bool interactable = true;
    // This screen's way back: Escape (a pad's east button) presses it.
    bool cancel = false;
    // Where the first key on a screen shows the focus while it can be reached
    // (without one: the first button in reading order).
    bool firstFocus = false;
    Event<> onClick;
    ButtonState state() const { return state_; }

    // A button takes no press in its first moments on screen: a double click or a
    // key held from the screen before never presses what the next screen shows.
    static constexpr double kFreshSeconds = 0.3;

    void OnEnable() override;

private:
    friend class UiSystem;
    ButtonState state_ = ButtonState::Normal;
    double shownAt_ = -1;  // unscaled time it last came on screen
};

// A list the player drags with a finger (and scrolls with a mouse wheel on the
// desktop). The content's rectangle moves inside the view's rectangle along the
// enabled axes and is kept so that it never leaves a gap at either end: content
// larger than the view keeps its edges on or outside the view's edges, content
// smaller than the view sits at the start (top, left). Distances and speeds are
// in the view's own units (reference units of its canvas). UiSystem moves it at
// step 1 of the frame, on unscaled time, so menus scroll at any time scale.
class ScrollView final : public Component {
public:
    Ref<RectTransform> content;
    bool horizontal = false;
    bool vertical = true;
    // 0..1 per axis: x 0 shows the left end, y 1 shows the top end. It follows the
    // content every frame. Writing it moves the content at the next UI update;
    // SetNormalizedPosition moves it at once. Either stops inertia on that axis.
    Vec2 normalizedPosition{0, 1};
    // Inertia after a drag, in view units per second.
    Vec2 velocity{0};
    // Fraction of the speed kept after one second of coasting.
    float decelerationRate = 0.135f;
    // View units per mouse-wheel notch.
    float scrollSensitivity = 40;
    // Follows the vertical position and the share of the content in view.
    Ref<Scrollbar> verticalScrollbar;

    // A touch becomes a drag once it is this far, in screen pixels, from where it
    // went down; until then it is a tap for the buttons under it.
    static constexpr float kDragThreshold = 10;

    void SetNormalizedPosition(Vec2 position);
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedAxis(0, x); }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedAxis(1, y); }
    void StopMovement() { velocity = Vec2(0); }
    bool isDragging() const { return dragging_; }

    void Awake() override;
    void OnDisable() override;
    ~ScrollView() override;

private:
    friend class UiSystem;
    // The view's and the content's rectangles in view units, and the linear maps
    // that turn screen movement into view units and view units into the content's.
    struct Bounds {
        Vec2 viewMin{0}, viewSize{0}, contentMin{0}, contentSize{0};
        glm::mat2 screenToView{1};
        glm::mat2 viewToContent{1};
    };
    bool Measure(Bounds& b);
    // Where the content's lower-left corner may be on one axis (start for small content).
    float Clamp(const Bounds& b, int axis, float contentMin) const;
    float MinFor(const Bounds& b, int axis, float normalized) const;
    // Moves the content's lower-left corner to `wanted` (kept in range on the enabled
    // axes) and brings normalizedPosition up to date; returns the movement made.
    Vec2 MoveTo(const Bounds& b, Vec2 wanted);
    // Moves by `delta` view units along the enabled axes; returns the movement made.
    Vec2 MoveBy(Vec2 delta);
    void SetNormalizedAxis(int axis, float value);

    // Called by UiSystem at step 1.
    void Sync();
    bool BeginTrack(int fingerId, Vec2 screenPoint);
    // True when the touch has just become a drag.
    bool TrackMove(Vec2 screenPoint, float dt, bool lifting);
    void EndTrack(bool released);
    void Wheel(Vec2 notches);
    void Coast(float dt);
    void UpdateScrollbar();

    World* registeredIn_ = nullptr;
    int fingerId_ = -1;          // the touch that went down on it, or -1
    bool dragging_ = false;      // that touch has passed the drag threshold
    Vec2 pressPoint_{0}, lastPoint_{0};
    bool synced_ = false;        // normalizedPosition was written by the view
    Vec2 syncedPosition_{0};
    bool reportedMissing_ = false;
};

// Hit testing and pointer events over every canvas.
class UiSystem {
public:
    explicit UiSystem(World& world) : world_(world) {}

    void Register(Canvas& c);
    void Unregister(Canvas& c);
    void Register(ScrollView& v);
    void Unregister(ScrollView& v);

    // Raycast targets under a screen point, topmost first (interactable groups only).
    std::vector<GameObject*> HitTest(Vec2 screenPoint) const;
    // The same into a caller's list (no allocation once the list has grown).
    void HitTest(Vec2 screenPoint, std::vector<GameObject*>& out) const;
    // The topmost of them, or null (a walk that stops at the first target).
    GameObject* TopHit(Vec2 screenPoint) const;
    // The same, limited to one canvas (the scene's hit tester for a panel).
    std::vector<GameObject*> HitTest(const Canvas& canvas, Vec2 screenPoint) const;
    // True when the point lies on `target` or one of its children.
    bool IsPointOver(const GameObject& target, Vec2 screenPoint) const;

    // The topmost scroll view that a touch or the wheel at this point would move:
    // the point is on the view's rectangle and nothing outside it covers the point.
    ScrollView* ScrollViewAt(Vec2 screenPoint) const;

    // Step 1: presses, releases and clicks of buttons; drags, inertia and wheel
    // movement of scroll views; then the menu focus (keys and pads).
    void DispatchPointerEvents();

    // The button that keys and pads act on, while the focus is shown; nullptr when it
    // is hidden (until the first key on a screen, and after a touch or a click).
    Button* focusedButton() const { return focusShown_ ? focused_.get() : nullptr; }

    // Effective opacity of an object (product of the groups above it).
    static float EffectiveAlpha(const GameObject& go);
    // Draw order of a canvas into `out`: its objects depth first, parents before
    // children (`stack` is the caller's scratch list, so a frame allocates nothing).
    static void CollectDrawOrder(const Canvas& canvas, std::vector<GameObject*>& out, std::vector<GameObject*>& stack);
    // The active canvases into `out`, in drawing order (by sort order).
    void CanvasesInOrder(std::vector<Canvas*>& out) const;

private:
    // The canvas's topmost target under p, or null; with `all`, every target under p
    // appended to it, topmost first.
    GameObject* HitTestCanvas(const Canvas& canvas, Vec2 p, std::vector<GameObject*>* all) const;
    World& world_;
    std::vector<Canvas*> canvases_;
    struct Press {
        int fingerId;
        Ref<Button> button;
    };
    std::vector<Press> presses_;
    void CancelPress(int fingerId);
    // Menu focus (MenuFocus.cpp).
    void DispatchNavigation();
    bool IsFocusable(Button& button) const;
    void CollectFocusable(std::vector<Button*>& out) const;
    Button* FirstFocusable(const std::vector<Button*>& candidates) const;
    Button* NextInDirection(const std::vector<Button*>& candidates, Vec2 direction) const;
    bool IsFresh(const Button& button) const;
    // The button a touch at this point would press, or nullptr.
    Button* PressableAt(Vec2 screenPoint) const;
    Ref<Button> focused_;
    bool focusShown_ = false;
    mutable std::vector<Button*> focusScratch_;
    ScrollView* TrackingView(int fingerId) const;
    // Pointer handlers (PointerEvents.cpp): the touches that went down on an element.
    struct PointerPress {
        int fingerId;
        Ref<GameObject> pressed;  // the topmost element under the press
        Vec2 pressPosition{0}, lastPosition{0};
        bool dragging = false;
    };
    void DispatchPointerHandlers(const Touch& touch);
    std::vector<PointerPress> pointerPresses_;
    std::vector<ScrollView*> views_;
    std::vector<ScrollView*> viewScratch_;
    std::vector<Button*> buttonScratch_;
    mutable std::vector<GameObject*> orderScratch_, stackScratch_;
    mutable std::vector<Canvas*> canvasScratch_;
};

}  // namespace td
