/*
 * Computes layouts for canvases and rectangles, splits rich text into coloured runs, fills
 * sliders, and turns screen points into presses, scrolling and highlights. A layout is worked out
 * by recursion up to the nearest canvas, and hit tests compute it afresh. They walk canvases and
 * objects in reverse draw order, so what is drawn last answers first. DispatchPointerEvents ties
 * this together: it syncs the scroll views, passes touches to handlers, buttons and views, then
 * runs wheel, coasting, hover and keyboard navigation. The walks share scratch lists held by
 * UiSystem, so a result left in one lasts only until the next walk refills it.
 */
#include "platform/ui/UI.h"

#include "platform/core/StableSort.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace td {

// Canvas ---------------------------------------------------------------------------

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
    float lw = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    float lh = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    // Mixing logarithms blends the two ratios evenly: twice the reference width at the reference
    // height with a match of 0.5 gives about 1.41. The cap at the width ratio keeps the canvas at
    // least referenceResolution.x units wide, so on a tall screen the height cannot push the sides
    // out of view.
    return std::min(std::exp2(lw + (lh - lw) * matchWidthOrHeight), std::exp2(lw));
}

void Canvas::Awake() { world().ui().Register(*this); }

Canvas::~Canvas() {
    // UiSystem holds plain pointers, so a canvas must leave its list before it dies. One that was
    // never registered has nothing to undo.
    if (registeredIn_) registeredIn_->ui().Unregister(*this);
}

// Layout ---------------------------------------------------------------------------

namespace {
Mat3 Translate2(Vec2 t) {
    Mat3 m(1);
    // Matrices are stored by column, so the third column carries the translation.
    m[2] = Vec3(t, 1);
    return m;
}
Mat3 Rotate2(float degrees) {
    float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
    Mat3 m(1);
    m[0] = Vec3(c, s, 0);
    m[1] = Vec3(-s, c, 0);
    return m;
}
Mat3 Scale2(Vec2 s) {
    Mat3 m(1);
    m[0][0] = s.x;
    m[1][1] = s.y;
    return m;
}
}  // namespace

RectTransform::Layout RectTransform::LayoutOf(const GameObject& go, int w, int h) {
    RectTransform::Layout out;
    // The canvas test comes before the parent is looked at, so a canvas nested in another starts
    // its own full-screen layout. A chain that ends without a canvas returns an invalid layout.
    if (auto* canvas = go.GetComponent<Canvas>()) {
        float sf = canvas->ScaleFactor(w, h);
        out.rect = {0, 0, static_cast<float>(w) / sf, static_cast<float>(h) / sf};
        out.toScreen = Scale2(Vec2(sf));
        out.canvas = canvas;
        out.valid = true;
        return out;
    }
    Transform* parent = go.transform.parent();
    if (!parent) return out;
    RectTransform::Layout p = LayoutOf(parent->gameObject(), w, h);
    if (!p.valid) return out;
    auto* rt = go.GetComponent<RectTransform>();
    // An object without a RectTransform is transparent to layout: its children are placed against
    // the parent's rectangle.
    if (!rt) return p;
    Vec2 pmin(p.rect.x, p.rect.y), psize(p.rect.width, p.rect.height);
    Vec2 aMin = pmin + rt->anchorMin * psize;
    Vec2 aMax = pmin + rt->anchorMax * psize;
    Vec2 size = (aMax - aMin) + rt->sizeDelta;
    // In a parent 100 wide, anchors at 0.5, sizeDelta 40, pivot 0.5 and anchoredPosition 10 give a
    // size of 40 and a pivot at 60, so the rectangle runs from 40 to 80.
    Vec2 pivotPos = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
    Vec2 min = pivotPos - size * rt->pivot;
    out.rect = {min.x, min.y, size.x, size.y};
    // Read from the right: the pivot moves to the origin, scale and then rotation act around it,
    // it moves back, and the parent's transform follows. Another order would make the element
    // drift when it is turned or scaled.
    out.toScreen = p.toScreen * Translate2(pivotPos) * Rotate2(rt->rotation) * Scale2(rt->scale) * Translate2(-pivotPos);
    out.canvas = p.canvas;
    out.valid = true;
    return out;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // The margins become a size change and a shift of the centre. In a parent 100 wide, left 10
    // and right 30 give sizeDelta -40 and position -10: 60 wide, from 10 to 70.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

RectTransform::Layout RectTransform::ComputeLayout(int w, int h) const { return LayoutOf(gameObject(), w, h); }

std::array<Vec2, 4> RectTransform::ScreenCorners(int w, int h) const {
    Layout l = ComputeLayout(w, h);
    const Rect& r = l.rect;
    // The corners go round from the bottom left, so entries 0 and 2 are opposite; CentreOf
    // averages those two to find the middle.
    Vec2 local[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    std::array<Vec2, 4> out;
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = Vec2(l.toScreen * Vec3(local[i], 1));
    return out;
}

bool RectTransform::ContainsScreenPoint(Vec2 p, int w, int h) const {
    Layout l = ComputeLayout(w, h);
    if (!l.valid) return false;
    // The point is brought into the element's own units instead of testing screen corners, so
    // turned and scaled elements are matched exactly.
    Vec2 local = Vec2(glm::inverse(l.toScreen) * Vec3(p, 1));
    return l.rect.Contains(local);
}

// Text ---------------------------------------------------------------------------------

std::function<float(std::string_view, float, bool)> Text::measure = [](std::string_view s, float size, bool bold) {
    // Count code points, not bytes.
    int n = 0;
    // UTF-8 continuation bytes have 10 as their top bits; skipping them counts an accented letter
    // once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return static_cast<float>(n) * size * (bold ? 0.6f : 0.55f);
};

namespace {
bool ParseHex(std::string_view hex, Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Six digits leave the alpha at 255, fully opaque. The output colour is written only when all
    // digits are valid.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned byte = 0;
        for (size_t k = 0; k < 2; ++k) {
            char c = hex[i * 2 + k];
            byte <<= 4;
            if (c >= '0' && c <= '9') byte |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') byte |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') byte |= static_cast<unsigned>(c - 'A' + 10);
            else return false;
        }
        v[i] = byte;
    }
    out = Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
    return true;
}
}  // namespace

std::vector<TextRun> Text::Runs() const {
    std::vector<TextRun> runs;
    // The bottom entry is the text's own colour and is never popped, so surplus closing tags fall
    // back to it.
    std::vector<Color> stack{color};
    std::string current;
    auto flush = [&] {
        // The pending text must be emitted before the colour stack changes, or it would take the
        // colour of the tag that follows it. Empty stretches make no run.
        if (!current.empty()) runs.push_back({current, stack.back()});
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (richText && text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string_view tag(text.data() + i + 1, close - i - 1);
                Color c;
                if (tag.rfind("color=#", 0) == 0 && ParseHex(tag.substr(7), c)) {
                    flush();
                    stack.push_back(c);
                    i = close + 1;
                    continue;
                }
                if (tag == "/color") {
                    flush();
                    if (stack.size() > 1) stack.pop_back();
                    i = close + 1;
                    continue;
                }
                // Bold and italic tags are dropped without any effect on style, and do not split
                // the run they stand in.
                if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Plain characters land here, and so does a bracket that opens no known tag, which
        // therefore stays visible as typed.
        current += text[i++];
    }
    flush();
    return runs;
}

std::string Text::PlainText() const {
    std::string out;
    for (auto& r : Runs()) out += r.text;
    return out;
}

int Text::VisibleCharacterCount() const {
    int n = 0;
    // Spaces and newlines are left out, so two words of three letters count 6. SetCharacterColors
    // sizes its list by this count, and an index into it must skip the same characters.
    for (unsigned char c : PlainText()) n += ((c & 0xC0) != 0x80) && c != ' ' && c != '\n';
    return n;
}

float Text::PreferredWidth() const {
    float best = 0;
    std::string plain = PlainText();
    size_t start = 0;
    // The comparison includes the end, so an empty text or a trailing newline still measures one
    // empty line; the last step puts start past the size and ends the loop.
    while (start <= plain.size()) {
        size_t end = plain.find('\n', start);
        if (end == std::string::npos) end = plain.size();
        best = std::max(best, measure(std::string_view(plain).substr(start, end - start), fontSize, bold));
        start = end + 1;
    }
    return best;
}

void Text::SetCharacterColors(Color base, float alpha) {
    characterColors.assign(static_cast<size_t>(VisibleCharacterCount()), base.WithAlpha(Clamp01(alpha)));
}

// Slider --------------------------------------------------------------------------------

void Slider::SetValue(float v) {
    // The bounds are put in order first, because std::clamp is undefined when the low one exceeds
    // the high one and a slider may run downward.
    value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    UpdateFill();
}

void Slider::SetMaxValue(float m) {
    maxValue = m;
    // Setting the value again pulls it into the new range and redraws the fill.
    SetValue(value_);
}

float Slider::normalizedValue() const {
    float span = maxValue - minValue;
    // A downward range works too: minimum 10, maximum 0 and value 4 give 0.6. An empty range reads
    // as 0 instead of dividing by zero.
    return span != 0 ? (value_ - minValue) / span : 0.0f;
}

void Slider::UpdateFill() {
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = normalizedValue();
    }
}

// Hit testing ----------------------------------------------------------------------------

void UiSystem::Register(Canvas& c) {
    if (c.registeredIn_) return;
    c.registeredIn_ = &world_;
    canvases_.push_back(&c);
}

void UiSystem::Unregister(Canvas& c) {
    std::erase(canvases_, &c);
    c.registeredIn_ = nullptr;
}

void UiSystem::CanvasesInOrder(std::vector<Canvas*>& out) const {
    out.clear();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Stability matters for canvases with equal sortOrder: they keep their registration order, so
    // the one registered later counts as on top.
    StableSortInPlace(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
}

void UiSystem::CollectDrawOrder(const Canvas& canvas, std::vector<GameObject*>& out, std::vector<GameObject*>& stack) {
    stack.clear();
    stack.push_back(&canvas.gameObject());
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        // Skipping an inactive object before its children are pushed drops its whole subtree.
        if (!go->activeInHierarchy()) continue;
        out.push_back(go);
        auto& kids = go->transform.children();
        // The stack returns the last entry first, so pushing children backwards visits them in
        // sibling order, each with its subtree. Parents thus precede their children and later
        // siblings end up on top.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

float UiSystem::EffectiveAlpha(const GameObject& go) {
    float a = 1;
    for (const Transform* t = &go.transform; t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>()) a *= g->alpha;
    return a;
}

namespace {
bool BlocksHits(const GameObject& go, bool forInteraction) {
    // Groups add up along the parents: one that blocks is enough. A group that is merely not
    // interactable still lets its elements catch the touch, and matters only when asked for
    // interaction, so a greyed panel covers what lies behind it.
    for (const Transform* t = &go.transform; t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>())
            if (g->isActiveAndEnabled() && (!g->blocksRaycasts || (forInteraction && !g->interactable))) return true;
    return false;
}

// A scroll view shows only what lies on its own rectangle (the renderer clips the
// same way), so content scrolled out of sight cannot be touched.
bool ClippedAway(const GameObject& go, Vec2 p, int w, int h) {
    // The walk starts at the parent, so a view is not clipped by itself; with nested views the
    // point must lie in each of them.
    for (const Transform* t = go.transform.parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<ScrollView>())
            if (auto* rt = t->gameObject().GetComponent<RectTransform>(); rt && !rt->ContainsScreenPoint(p, w, h)) return true;
    return false;
}

bool IsHitTarget(const GameObject& go, Vec2 p, int w, int h) {
    auto* image = go.GetComponent<Image>();
    bool target = image && image->raycastTarget && image->isActiveAndEnabled();
    if (!target) {
        auto* text = go.GetComponent<Text>();
        target = text && text->raycastTarget && text->isActiveAndEnabled();
    }
    if (!target || BlocksHits(go, false)) return false;
    auto* rt = go.GetComponent<RectTransform>();
    return rt && rt->ContainsScreenPoint(p, w, h) && !ClippedAway(go, p, w, h);
}
}  // namespace

GameObject* UiSystem::HitTestCanvas(const Canvas& canvas, Vec2 p, std::vector<GameObject*>* all) const {
    // Reused between calls: a touch must not cost heap allocations once warmed up.
    std::vector<GameObject*>& order = orderScratch_;
    order.clear();
    CollectDrawOrder(canvas, order, stackScratch_);
    int w = world_.input().screenWidth, h = world_.input().screenHeight;
    GameObject* top = nullptr;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!IsHitTarget(**it, p, w, h)) continue;
        if (!top) top = *it;
        // Without a list to fill, the first match ends the walk; with one, hits are appended from
        // the topmost down.
        if (!all) break;
        all->push_back(*it);
    }
    return top;
}

GameObject* UiSystem::TopHit(Vec2 p) const {
    CanvasesInOrder(canvasScratch_);
    for (auto it = canvasScratch_.rbegin(); it != canvasScratch_.rend(); ++it)
        if (GameObject* top = HitTestCanvas(**it, p, nullptr)) return top;
    return nullptr;
}

std::vector<GameObject*> UiSystem::HitTest(Vec2 p) const {
    std::vector<GameObject*> out;
    HitTest(p, out);
    return out;
}

void UiSystem::HitTest(Vec2 p, std::vector<GameObject*>& out) const {
    out.clear();
    CanvasesInOrder(canvasScratch_);
    // HitTestCanvas appends without clearing, which lets the hits of several canvases gather in
    // one list.
    for (auto it = canvasScratch_.rbegin(); it != canvasScratch_.rend(); ++it) HitTestCanvas(**it, p, &out);
}

std::vector<GameObject*> UiSystem::HitTest(const Canvas& canvas, Vec2 p) const {
    std::vector<GameObject*> out;
    if (canvas.isActiveAndEnabled()) HitTestCanvas(canvas, p, &out);
    return out;
}

ScrollView* UiSystem::ScrollViewAt(Vec2 p) const {
    // Every scroll view registers when it wakes: with none, no walk can find one.
    if (views_.empty()) return nullptr;
    int w = world_.input().screenWidth, h = world_.input().screenHeight;
    CanvasesInOrder(canvasScratch_);
    for (auto c = canvasScratch_.rbegin(); c != canvasScratch_.rend(); ++c) {
        std::vector<GameObject*>& order = orderScratch_;
        order.clear();
        CollectDrawOrder(**c, order, stackScratch_);
        // Topmost first: children come before the view they lie in.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            GameObject& go = **it;
            // The view is tested before the hit target, so a view with no image of its own can
            // still be scrolled by its empty areas.
            if (auto* view = go.GetComponent<ScrollView>(); view && view->isActiveAndEnabled() && !BlocksHits(go, false)) {
                auto* rt = go.GetComponent<RectTransform>();
                if (rt && rt->ContainsScreenPoint(p, w, h) && !ClippedAway(go, p, w, h)) return view;
            }
            if (!IsHitTarget(go, p, w, h)) continue;
            // Something drawn at the point takes it: it scrolls the view it lies in, if any.
            for (const Transform* t = go.transform.parent(); t; t = t->parent())
                if (auto* view = t->gameObject().GetComponent<ScrollView>(); view && view->isActiveAndEnabled()) return view;
            // An element outside any view stops the search, so a panel drawn over a list keeps the
            // list from scrolling underneath.
            return nullptr;
        }
    }
    return nullptr;
}

bool UiSystem::IsPointOver(const GameObject& target, Vec2 p) const {
    // All hits count here, not only the topmost, so a target covered by something else is still
    // reported.
    for (GameObject* hit : HitTest(p))
        for (const Transform* t = &hit->transform; t; t = t->parent())
            if (&t->gameObject() == &target) return true;
    return false;
}

// Pointer events ---------------------------------------------------------------------------

namespace {
Button* ButtonAt(const UiSystem& ui, Vec2 p) {
    GameObject* top = ui.TopHit(p);
    if (!top) return nullptr;
    // The topmost target takes the event; it bubbles up to the nearest button.
    Button* b = top->GetComponentInParent<Button>();
    // A nearest button that cannot be pressed swallows the touch; the search does not go on to a
    // button further up.
    if (!b || !b->isActiveAndEnabled() || !b->interactable || BlocksHits(b->gameObject(), true)) return nullptr;
    return b;
}
}  // namespace

void UiSystem::Register(ScrollView& v) {
    if (v.registeredIn_) return;
    v.registeredIn_ = &world_;
    views_.push_back(&v);
}

void UiSystem::Unregister(ScrollView& v) {
    std::erase(views_, &v);
    v.registeredIn_ = nullptr;
}

void UiSystem::CancelPress(int fingerId) {
    for (size_t i = 0; i < presses_.size(); ++i) {
        if (presses_[i].fingerId != fingerId) continue;
        if (Button* b = presses_[i].button.get()) b->state_ = ButtonState::Normal;
        // With the entry gone, the finger's later release finds no button and cannot click.
        presses_.erase(presses_.begin() + static_cast<long>(i));
        return;
    }
}

ScrollView* UiSystem::TrackingView(int fingerId) const {
    // Searches the snapshot taken by DispatchPointerEvents, so it is meaningful only during that
    // call.
    for (ScrollView* v : viewScratch_)
        if (v->fingerId_ == fingerId) return v;
    return nullptr;
}

void UiSystem::DispatchPointerEvents() {
    const InputState& input = world_.input();
    if (canvases_.empty()) return;
    float dt = world_.time().unscaledDeltaTime;
    // A snapshot: listeners that add scroll views do so for the next frame.
    viewScratch_.assign(views_.begin(), views_.end());
    // Syncing first applies positions written by game code before a drag moves the content from
    // there.
    for (ScrollView* v : viewScratch_)
        if (v->isActiveAndEnabled()) v->Sync();
    for (const Touch& t : input.touches()) {
        // Keys and pads playing the battle: not for menus.
        if (t.menuBlind) continue;
        DispatchPointerHandlers(t);
        if (t.phase == TouchPhase::Began) {
            // Pointing hides the keyboard focus until the next key.
            focusShown_ = false;
            // A fresh button ignores the press, so a tap meant for the previous screen does not
            // hit one that has just appeared.
            if (Button* b = ButtonAt(*this, t.position); b && !IsFresh(*b)) {
                b->state_ = ButtonState::Pressed;
                presses_.push_back({t.fingerId, b});
            }
            // One finger per view; a touch that stops a coasting list is not a tap.
            if (ScrollView* v = ScrollViewAt(t.position); v && v->fingerId_ < 0)
                if (v->BeginTrack(t.fingerId, t.position)) CancelPress(t.fingerId);
            continue;
        }
        // Views match by finger, not by position, so a drag continues after the finger leaves the
        // list.
        ScrollView* view = TrackingView(t.fingerId);
        // Once a touch drags a list, the button it went down on must not click.
        if (view && t.phase != TouchPhase::Canceled && view->TrackMove(t.position, dt, t.phase == TouchPhase::Ended)) CancelPress(t.fingerId);
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            if (view) view->EndTrack(t.phase == TouchPhase::Ended);
            for (size_t i = 0; i < presses_.size(); ++i) {
                if (presses_[i].fingerId != t.fingerId) continue;
                Ref<Button> b = presses_[i].button;
                // The entry is removed before the click is raised, and the button is kept as a
                // Ref, because a listener may alter the press list or destroy the button.
                presses_.erase(presses_.begin() + static_cast<long>(i));
                if (!b) break;
                b->state_ = ButtonState::Normal;
                // A click is a release over the button that was pressed.
                if (t.phase == TouchPhase::Ended && ButtonAt(*this, t.position) == b.get()) b->onClick.Invoke();
                break;
            }
        }
    }
    if (input.scrollDelta != Vec2(0))
        if (ScrollView* v = ScrollViewAt(input.scrollPosition)) v->Wheel(input.scrollDelta);
    for (ScrollView* v : viewScratch_)
        if (v->isActiveAndEnabled()) {
            // Coasting runs after the touches, so a list released in this frame glides at once,
            // and the scrollbar then shows the final position.
            v->Coast(dt);
            v->UpdateScrollbar();
        }
    // Hover highlight, for a mouse that is not pressed.
    if (input.hoverPosition.x >= 0) {
        // A null result resets every button that is not pressed, so the old highlight goes when
        // the mouse moves off.
        Button* over = ButtonAt(*this, input.hoverPosition);
        world_.FindObjectsOfType(buttonScratch_);
        for (Button* b : buttonScratch_)
            if (b->state_ != ButtonState::Pressed) b->state_ = (b == over) ? ButtonState::Highlighted : ButtonState::Normal;
    }
    // Runs last because the hover pass sets buttons back to Normal; navigation then highlights the
    // focused one again.
    DispatchNavigation();
}

Button* UiSystem::PressableAt(Vec2 p) const { return ButtonAt(*this, p); }

// Each enabling restarts the fresh period, so a screen shown again is protected like a new one.
void Button::OnEnable() { shownAt_ = world().time().unscaledTime; }

bool UiSystem::IsFresh(const Button& button) const {
    return button.shownAt_ >= 0 && world_.time().unscaledTime - button.shownAt_ < Button::kFreshSeconds;
}

}  // namespace td
