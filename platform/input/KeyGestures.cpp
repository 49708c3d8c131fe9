// The two players' key and pad gestures: bindings, the request queues and the
// order in which each hand plays them (see the header's Timing).
#include "platform/input/KeyGestures.h"

#include <algorithm>
#include <cmath>

namespace td {

KeyGestures::KeyGestures(TouchTracker& tracker)
    : tracker_(tracker),
      hands_{GestureSynth(tracker, ScreenHalf::Lower, kPlayerBase[0], kPlayerIds - kLeftThumbIds),
             GestureSynth(tracker, ScreenHalf::Upper, kPlayerBase[1], kPlayerIds - kLeftThumbIds)},
      leftThumbs_{GestureSynth(tracker, ScreenHalf::Lower, kPlayerBase[0] + kPlayerIds - kLeftThumbIds, kLeftThumbIds),
                  GestureSynth(tracker, ScreenHalf::Upper, kPlayerBase[1] + kPlayerIds - kLeftThumbIds, kLeftThumbIds)} {
    // Clear of the left-thumb pads, as the gestures' spots are: player one's on the
    // screen's left, player two's (turned half round) on its right.
    hands_[0].leftEdge = 0.5f;
    hands_[1].rightEdge = 0.5f;
    // Battle gestures: a shoot key never presses a menu button under its spot.
    for (GestureSynth& hand : hands_) hand.menuBlind = true;
    for (GestureSynth& thumb : leftThumbs_) thumb.menuBlind = true;
    SetScreen(screenWidth_, screenHeight_);
}

void KeyGestures::SetScreen(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
    for (GestureSynth& hand : hands_) hand.SetScreen(width, height);
    for (GestureSynth& thumb : leftThumbs_) thumb.SetScreen(width, height);
}

Vec2 KeyGestures::Spot(int player, bool left) const {
    Vec2 f = player == 0 ? (left ? layout.playerOneLeftSpot : layout.playerOneSpot)
                         : (left ? layout.playerTwoLeftSpot : layout.playerTwoSpot);
    return {std::floor(f.x * static_cast<float>(screenWidth_)), std::floor(f.y * static_cast<float>(screenHeight_))};
}

void KeyGestures::Queue(int player, PadAction action, Vec2 direction) {
    Player& p = players_[static_cast<size_t>(player)];
    if (action == PadAction::LeftTap) {
        p.leftTap = true;
        return;
    }
    if (p.count == static_cast<int>(p.requests.size())) return;  // a full queue drops the newest
    p.requests[static_cast<size_t>(p.count++)] = {action, direction};
}

void KeyGestures::HoldPad(int player, bool down) {
    Player& p = players_[static_cast<size_t>(player)];
    if (down == p.holdPad) return;
    p.holdPad = down;
    Queue(player, down ? PadAction::Press : PadAction::Release);
}

void KeyGestures::Pop(Player& p) {
    std::move(p.requests.begin() + 1, p.requests.begin() + p.count, p.requests.begin());
    --p.count;
}

void KeyGestures::Advance() {
    for (int i = 0; i < 2; ++i) Advance(i);
}

void KeyGestures::Advance(int index) {
    Player& p = players_[static_cast<size_t>(index)];
    GestureSynth& hand = hands_[static_cast<size_t>(index)];
    GestureSynth& thumb = leftThumbs_[static_cast<size_t>(index)];
    // The gestures in progress take this frame's step.
    hand.Advance();
    thumb.Advance();
    if (p.leftTap) {
        p.leftTap = false;
        // Tapped again while still down: that touch lifts as the new one lands.
        thumb.Release();
        thumb.Press(Spot(index, true), layout.leftTapFrames);
    }
    while (p.count > 0) {
        const Request r = p.requests[0];
        if (hand.held()) {
            // Holding: a direction key slides the thumb (the game reads a step while
            // charging), the key coming up lifts it, a second press is the same thumb;
            // two thumbs cannot land while one is down, so a shield waits for the lift.
            if (r.action == PadAction::Shield) return;
            if (r.action == PadAction::Swipe) hand.Slide(r.direction * layout.chargingStep);
            if (r.action == PadAction::Release) hand.Release();
            Pop(p);
            continue;
        }
        // A release whose press never began (dropped, or made while another held).
        if (r.action == PadAction::Release) {
            Pop(p);
            continue;
        }
        if (hand.busy()) {
            // What is left of a swipe or shield the game has seen changes nothing it
            // reads: lift it so the waiting gesture need not sit out its length.
            if (!hand.seen()) return;
            hand.Release();
        }
        // A whole tap behind a swipe goes first: the swipe can begin in the tap's ended
        // frame, while a tap must wait for a frame without the swipe's touch.
        bool tapBehind = p.count >= 3 && p.requests[1].action == PadAction::Press && p.requests[2].action == PadAction::Release;
        if (r.action == PadAction::Swipe && tapBehind && hand.clear()) {
            std::rotate(p.requests.begin(), p.requests.begin() + 1, p.requests.begin() + 3);
            continue;
        }
        if (!hand.clear() && !(r.action == PadAction::Swipe && hand.ending())) return;
        Vec2 spot = Spot(index, false);
        switch (r.action) {
            case PadAction::Swipe: hand.Swipe(spot, r.direction, layout.swipeStep, layout.swipeFrames); break;
            // A release queued in the same frame makes a tap.
            case PadAction::Press: hand.Press(spot, GestureSynth::kUntilReleased); break;
            case PadAction::Shield: hand.Shield(spot - kThumbSpread, spot + kThumbSpread, layout.shieldFrames); break;
            case PadAction::Release:
            case PadAction::LeftTap: break;
        }
        Pop(p);
    }
}

void KeyGestures::ReleaseAll() {
    for (GestureSynth& hand : hands_) hand.Cancel();
    for (GestureSynth& thumb : leftThumbs_) thumb.Cancel();
    for (Player& p : players_) {
        p.count = 0;
        p.leftTap = false;
        p.holdKey = p.holdPad = false;
    }
}

bool KeyGestures::Key(GameKey key, bool down) {
    struct Binding {
        GameKey key;
        int player;
        PadAction action;
        Vec2 direction;
    };
    // Player two's directions are for the person at the top edge (see the header).
    static const Binding kBindings[] = {
        {GameKey::W, 0, PadAction::Swipe, kSwipeUp},         {GameKey::S, 0, PadAction::Swipe, kSwipeDown},
        {GameKey::A, 0, PadAction::Swipe, kSwipeLeft},       {GameKey::D, 0, PadAction::Swipe, kSwipeRight},
        {GameKey::Space, 0, PadAction::Press, {}},           {GameKey::LeftShift, 0, PadAction::Shield, {}},
        {GameKey::E, 0, PadAction::LeftTap, {}},             {GameKey::Up, 1, PadAction::Swipe, kSwipeDown},
        {GameKey::Down, 1, PadAction::Swipe, kSwipeUp},      {GameKey::Left, 1, PadAction::Swipe, kSwipeRight},
        {GameKey::Right, 1, PadAction::Swipe, kSwipeLeft},   {GameKey::Enter, 1, PadAction::Press, {}},
        {GameKey::RightShift, 1, PadAction::Shield, {}},     {GameKey::RightCtrl, 1, PadAction::LeftTap, {}},
    };
    // Escape goes back in menus and pauses a battle (the game decides which).
    if (down && key == GameKey::Escape) {
        tracker_.Back();
        return true;
    }
    // Menu navigation reads the keys upright, for whoever holds them; the same keys
    // also make their battle gestures below (which menus ignore).
    if (down) {
        switch (key) {
            case GameKey::W: case GameKey::Up: tracker_.Navigate(0, 1); break;
            case GameKey::S: case GameKey::Down: tracker_.Navigate(0, -1); break;
            case GameKey::A: case GameKey::Left: tracker_.Navigate(-1, 0); break;
            case GameKey::D: case GameKey::Right: tracker_.Navigate(1, 0); break;
            case GameKey::Space: case GameKey::Enter: tracker_.Submit(); break;
            default: break;
        }
    }
    for (const Binding& b : kBindings) {
        if (b.key != key) continue;
        Player& p = players_[static_cast<size_t>(b.player)];
        if (b.action == PadAction::Press) {
            if (down == p.holdKey) return true;
            p.holdKey = down;
            Queue(b.player, down ? PadAction::Press : PadAction::Release);
        } else if (down) {
            Queue(b.player, b.action, b.direction);
        }
        return true;
    }
    return false;
}

}  // namespace td
