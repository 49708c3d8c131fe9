// A seeded bot that plays one player by touching that player's half of the
// screen, through the same input path as a person: swipes, taps, holds of
// varying length (some past the banking time, with charging swipes), two-thumb
// shields, and taps on the UI pads meant for its player (every active UI object
// whose name starts with "P<N> Pad"). It looks at the arena as a player would:
// where the two players stand (in the shooting range, where the targets
// stand) and which shots come its way. It decides what to
// do; a GestureSynth turns that into touches.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/input/GestureSynth.h"
#include "platform/input/Input.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace td {

class World;
class GameObject;

class TouchBot final : public InputSource {
public:
    // `playerNumber` 1 plays the lower half, 2 the upper half.
    TouchBot(World& world, int playerNumber, uint64_t seed);

    void Feed(TouchTracker& tracker, InputState& state, const GameTime& time) override;

    int playerNumber() const { return player_; }
    // Gestures started so far, for tests and reports.
    int taps() const { return taps_; }
    int swipes() const { return swipes_; }
    int holds() const { return holds_; }
    int shields() const { return shields_; }
    int padTaps() const { return padTaps_; }
    int longestHoldFrames() const { return longestHold_; }

private:
    enum class Act { Idle, Tap, Swipe, Hold, Shield };

    struct View {
        bool valid = false;
        float myX = 0, enemyX = 0;
        bool threat = false;  // an enemy shot is about to reach this player's lane
    };

    void Decide(const InputState& state);
    // Starts the gesture that Decide chose.
    void StartGesture(const InputState& state);
    // Lets the gesture in progress take its step; back to idle when it has ended.
    void ContinueGesture();
    View Look() const;
    // The active object named `name`: the one `kept` holds while it stays active,
    // else found again by name (and kept).
    GameObject* Named(Ref<GameObject>& kept, std::string_view name) const;
    // The live shooting-range target whose x is nearest `x`, or nullptr.
    GameObject* NearestTarget(float x) const;
    // An active pad of this player, or nullptr.
    GameObject* FindPad() const;
    Vec2 PadCentre(GameObject& pad, const InputState& state) const;
    // A random point on the right part of this player's half (pads sit on the left).
    Vec2 RandomPoint(const InputState& state);
    // Screen direction that steps toward world +x (right) or -x.
    static Vec2 SideStep(float worldDx);
    void Begin(Act act, int length);

    World& world_;
    int player_;
    RandomSource random_;
    GestureSynth hand_;

    Act act_ = Act::Idle;
    int length_ = 0;    // frames the act lasts
    int wait_ = 30;     // idle frames left
    // Where the chosen gesture lands and which way a swipe goes.
    Vec2 at_{0}, dir_{0};
    int padCooldown_ = 0;
    Ref<GameObject> lastPad_;
    // Every object named as this player's pad, in creation order, and the world's
    // object count and scene when they were gathered. Pads are made with their
    // scene, so the list is gathered again only when objects come or go or the
    // scene changes, not at every look.
    mutable std::vector<Ref<GameObject>> pads_;
    mutable size_t padsObjectCount_ = 0;
    mutable int padsScene_ = 0;
    mutable bool padsGathered_ = false;
    // The two players as last seen.
    mutable Ref<GameObject> me_, enemy_;
    int lookCooldown_ = 0;

    int taps_ = 0, swipes_ = 0, holds_ = 0, shields_ = 0, padTaps_ = 0, longestHold_ = 0;
};

}  // namespace td
