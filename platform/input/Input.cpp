#include "platform/input/Input.h"

#include <algorithm>

namespace td {

TouchTracker::Live* TouchTracker::FindLive(int id) {
    for (auto& l : live_)
        if (l.id == id && !l.upPending && !l.cancelPending) return &l;
    return nullptr;
}

bool TouchTracker::IsDown(int id) const {
    for (auto& l : live_)
        if (l.id == id && !l.upPending && !l.cancelPending) return true;
    return false;
}

void TouchTracker::Down(int id, Vec2 position, bool menuBlind) {
    // A second down for a live id ends the old touch first.
    Live* again = FindLive(id);
    // A hand has only so many fingers. A re-press of a live id ends the old touch
    // and is taken while the list holds at most twice that (ended touches leave it
    // at the next commit), so no event ever searches a long list.
    if (live_.size() >= (again ? 2 * kMaxTouches : kMaxTouches)) return;
    if (again) again->upPending = true;
    live_.push_back({id, position, position, position, now_, true, false, false, false, menuBlind});
}

void TouchTracker::Move(int id, Vec2 position) {
    if (Live* l = FindLive(id)) l->position = position;
}

void TouchTracker::Up(int id, Vec2 position) {
    if (Live* l = FindLive(id)) {
        l->position = position;
        l->upPending = true;
    }
}

void TouchTracker::Cancel(int id) {
    if (Live* l = FindLive(id)) l->cancelPending = true;
}

void TouchTracker::CancelAll() {
    for (auto& l : live_)
        if (!l.upPending) l.cancelPending = true;
}

void TouchTracker::Scroll(Vec2 notches, Vec2 position) {
    scrollPending_ += notches;
    scrollAt_ = position;
}

void TouchTracker::Navigate(int moveX, int moveY) {
    // One step a frame: the last direction reported wins.
    navigationPending_.moveX = std::clamp(moveX, -1, 1);
    navigationPending_.moveY = std::clamp(moveY, -1, 1);
}

void TouchTracker::Submit() { navigationPending_.submit = true; }
void TouchTracker::Back() { navigationPending_.back = true; }

void TouchTracker::Commit(InputState& out, double unscaledNow) {
    out.navigation = navigationPending_;
    navigationPending_ = MenuNavigation{};
    out.scrollDelta = scrollPending_;
    out.scrollPosition = scrollAt_;
    scrollPending_ = Vec2(0);
    out.touches_.clear();
    // Entries for the same id may be queued twice (a quick re-press); the older one goes first.
    for (auto& l : live_) {
        Touch t;
        t.fingerId = l.id;
        t.position = l.position;
        t.menuBlind = l.menuBlind;
        if (l.began) {
            // Report the press where it landed; a move or release is seen next frame.
            t.phase = TouchPhase::Began;
            t.position = l.downPosition;
            t.deltaTime = static_cast<float>(unscaledNow - now_);
            l.lastChange = unscaledNow;
            l.began = false;
            l.reported = l.downPosition;
        } else if (l.cancelPending) {
            t.phase = TouchPhase::Canceled;
        } else if (l.upPending) {
            t.phase = TouchPhase::Ended;
        } else if (l.position != l.reported) {
            t.phase = TouchPhase::Moved;
        } else {
            t.phase = TouchPhase::Stationary;
        }
        if (t.phase != TouchPhase::Began) {
            t.deltaPosition = l.position - l.reported;
            t.deltaTime = static_cast<float>(unscaledNow - l.lastChange);
            if (t.phase == TouchPhase::Moved) l.lastChange = unscaledNow;
            l.reported = l.position;
            l.gone = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        }
        out.touches_.push_back(t);
    }
    // Ended and cancelled touches are listed once, then forgotten; one released before
    // its Began was reported stays for its Ended frame.
    std::erase_if(live_, [](const Live& l) { return l.gone; });
    now_ = unscaledNow;

    bool wasHeld = out.pointerHeld_;
    out.pointerDown_ = out.pointerUp_ = false;
    if (!out.touches_.empty()) {
        const Touch& first = out.touches_.front();
        out.pointerPosition_ = first.position;
        out.pointerDown_ = first.phase == TouchPhase::Began;
        out.pointerUp_ = first.phase == TouchPhase::Ended || first.phase == TouchPhase::Canceled;
        out.pointerHeld_ = !out.pointerUp_;
    } else {
        out.pointerHeld_ = false;
        out.pointerUp_ = wasHeld;
    }
}

}  // namespace td
