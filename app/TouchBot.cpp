#include "app/TouchBot.h"

#include "battle/BulletScript.h"
#include "battle/PoolManager.h"
#include "battle/ShotKind.h"
#include "platform/core/GameTime.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace td {

namespace {
// Frames per second the bot's timings are written for (the headless step).
constexpr float kFps = 60;
// How close (world units along the lane) an incoming shot must be to raise the shield.
constexpr float kThreatNear = 0.3f, kThreatFar = 2.3f;
constexpr float kLaneHalfWidth = 0.7f;

bool IsShot(const GameObject& go) {
    for (const ShotKindNames& kind : kShotKinds)
        if (go.tag == kind.projectileTag) return true;
    return false;
}

int Frames(float seconds) { return static_cast<int>(std::lround(seconds * kFps)); }
}  // namespace

TouchBot::TouchBot(World& world, int playerNumber, uint64_t seed)
    : world_(world), player_(playerNumber), random_(seed * 7919u + static_cast<uint64_t>(playerNumber) * 104729u),
      // Touch ids 1000+ for the first player's bot, 2000+ for the second's. The hand
      // writes to the world's tracker, the one that Feed is handed.
      hand_(world.touches(), playerNumber == 1 ? ScreenHalf::Lower : ScreenHalf::Upper, playerNumber * 1000, 1000) {
    wait_ = 20 + random_.Range(0, 40);
}

// Perception ----------------------------------------------------------------------------

GameObject* TouchBot::Named(Ref<GameObject>& kept, std::string_view name) const {
    // Names never change and each player is one object, so the kept one is the one a
    // search would find for as long as it lives and stays active.
    if (GameObject* go = kept.get(); go && go->activeInHierarchy()) return go;
    GameObject* found = world_.Find(name);
    kept = found;
    return found;
}

TouchBot::View TouchBot::Look() const {
    View v;
    GameObject* me = Named(me_, player_ == 1 ? "PlayerOne" : "PlayerTwo");
    GameObject* enemy = Named(enemy_, player_ == 1 ? "PlayerTwo" : "PlayerOne");
    // Alone, the player has one thing to shoot at: in the training room the dummy,
    // in the shooting range the target nearest its lane.
    if (!enemy && player_ == 1) enemy = world_.Find("Training Dummy");
    if (!enemy && me && player_ == 1) enemy = NearestTarget(me->transform.position().x);
    if (!me || !enemy) return v;
    v.valid = true;
    Vec3 mine = me->transform.position();
    v.myX = mine.x;
    v.enemyX = enemy->transform.position().x;
    // Shots come toward PlayerOne along -z and toward PlayerTwo along +z.
    float toward = player_ == 1 ? 1.0f : -1.0f;
    // Called for active objects only: most pooled shots are put away at any moment.
    auto threatens = [&](const GameObject& go) {
        if (!IsShot(go)) return false;
        auto* bullet = go.GetComponent<BulletScript>();
        if (!bullet || bullet->playerNumber == player_) return false;
        Vec3 p = go.transform.position();
        float ahead = (p.z - mine.z) * toward;
        return ahead > kThreatNear && ahead < kThreatFar && std::abs(p.x - mine.x) < kLaneHalfWidth;
    };
    // Every shot comes from the projectile pools: looking there is looking at all of them.
    if (const PoolManager* pools = PoolManager::Instance(world_)) {
        for (const ShotKindNames& kind : kShotKinds) {
            auto queue = pools->poolDictionary.find(kind.poolTag);
            if (queue == pools->poolDictionary.end()) continue;
            for (const Ref<GameObject>& kept : queue->second.objects)
                if (GameObject* go = kept.get(); go && go->activeInHierarchy() && threatens(*go)) {
                    v.threat = true;
                    return v;
                }
        }
        return v;
    }
    for (GameObject* go : world_.objects())
        if (go->activeInHierarchy() && threatens(*go)) {
            v.threat = true;
            break;
        }
    return v;
}

GameObject* TouchBot::NearestTarget(float x) const {
    GameObject* nearest = nullptr;
    float best = 0;
    for (GameObject* go : world_.objects()) {
        if (!go->CompareTag("Target") || !go->activeInHierarchy() || go->isDestroying()) continue;
        float d = std::abs(go->transform.position().x - x);
        if (!nearest || d < best) {
            nearest = go;
            best = d;
        }
    }
    return nearest;
}

GameObject* TouchBot::FindPad() const {
    int scene = world_.scenes().ActiveSceneHandle();
    bool lost = std::any_of(pads_.begin(), pads_.end(), [](const Ref<GameObject>& pad) { return !pad; });
    if (!padsGathered_ || lost || padsObjectCount_ != world_.objectCount() || padsScene_ != scene) {
        const std::string_view prefix = player_ == 1 ? "P1 Pad" : "P2 Pad";
        pads_.clear();
        for (GameObject* go : world_.objects())
            if (go->name.starts_with(prefix)) pads_.emplace_back(go);
        padsObjectCount_ = world_.objectCount();
        padsScene_ = scene;
        padsGathered_ = true;
    }
    // With two pads up at once (the two thumb images), the one not tapped last.
    GameObject* found = nullptr;
    for (const Ref<GameObject>& pad : pads_) {
        GameObject* go = pad.get();
        if (!go->activeInHierarchy() || go->isDestroying() || !go->GetComponent<RectTransform>()) continue;
        if (go != lastPad_.get()) return go;
        found = go;
    }
    return found;
}

Vec2 TouchBot::PadCentre(GameObject& pad, const InputState& state) const {
    auto corners = pad.GetComponent<RectTransform>()->ScreenCorners(state.screenWidth, state.screenHeight);
    return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
}

// Gestures -------------------------------------------------------------------------------

Vec2 TouchBot::RandomPoint(const InputState& state) {
    float w = static_cast<float>(state.screenWidth), h = static_cast<float>(state.screenHeight);
    float y = player_ == 1 ? random_.Range(0.12f, 0.40f) : random_.Range(0.60f, 0.88f);
    return {w * random_.Range(0.55f, 0.92f), h * y};
}

Vec2 TouchBot::SideStep(float worldDx) {
    // Swipes are read in screen space for both players: screen right steps toward +x.
    return worldDx > 0 ? Vec2(1, 0) : Vec2(-1, 0);
}

void TouchBot::Begin(Act act, int length) {
    act_ = act;
    length_ = length;
}

void TouchBot::Decide(const InputState& state) {
    View v = Look();
    float r = random_.Value();
    at_ = RandomPoint(state);
    if (v.valid && v.threat && r < 0.85f) {
        if (r < 0.6f) {
            Begin(Act::Shield, Frames(random_.Range(0.1f, 0.3f)));
        } else {
            // Dodge sideways, toward the middle when at an edge.
            dir_ = SideStep(v.myX > 0.5f ? -1.0f : v.myX < -0.5f ? 1.0f : (random_.Value() < 0.5f ? -1.0f : 1.0f));
            Begin(Act::Swipe, 4);
        }
        return;
    }
    bool lined = v.valid && std::abs(v.myX - v.enemyX) < 0.5f;
    if (v.valid && !lined && r < 0.55f) {
        dir_ = SideStep(v.enemyX - v.myX);
        Begin(Act::Swipe, 4);
        return;
    }
    r = random_.Value();
    if (r < 0.42f) {
        Begin(Act::Tap, random_.Range(1, 6));
    } else if (r < 0.74f) {
        // Holds of every charge level, some past the banking time.
        float b = random_.Value();
        float seconds = b < 0.2f ? random_.Range(0.35f, 0.9f)
                        : b < 0.5f ? random_.Range(1.05f, 2.4f)
                        : b < 0.8f ? random_.Range(2.6f, 3.9f)
                                   : random_.Range(4.1f, 5.6f);
        Begin(Act::Hold, Frames(seconds));
    } else if (r < 0.86f) {
        float d = random_.Value();
        dir_ = d < 0.25f ? Vec2(1, 0) : d < 0.5f ? Vec2(-1, 0) : d < 0.75f ? Vec2(0, 1) : Vec2(0, -1);
        Begin(Act::Swipe, 4);
    } else if (r < 0.93f) {
        Begin(Act::Shield, Frames(random_.Range(0.1f, 0.3f)));
    } else {
        wait_ = random_.Range(20, 60);
    }
}

void TouchBot::StartGesture(const InputState& state) {
    switch (act_) {
        case Act::Shield:
            // The second thumb lands to the left of the first, on the same half.
            hand_.Shield(at_, hand_.KeepInside(at_ + Vec2(-0.3f * static_cast<float>(state.screenWidth), 20)), length_);
            ++shields_;
            break;
        case Act::Swipe:
            hand_.Swipe(at_, dir_, 30, length_);
            ++swipes_;
            break;
        case Act::Tap:
            hand_.Press(at_, length_);
            ++taps_;
            break;
        case Act::Hold:
            hand_.Press(at_, length_);
            ++holds_;
            longestHold_ = std::max(longestHold_, length_);
            break;
        case Act::Idle: break;
    }
}

void TouchBot::ContinueGesture() {
    // While charging, every 18 frames (counting the one this step brings): give up
    // the charge for a shot coming down the lane, or slide the thumb to line up with
    // the other player. Before the step, so a slide in the hold's last frame still
    // moves the thumb before it lifts.
    if (act_ == Act::Hold && (hand_.frame() + 1) % 18 == 0) {
        View v = Look();
        if (v.valid && v.threat && random_.Value() < 0.5f) {
            hand_.Release();
            act_ = Act::Idle;
            wait_ = 1;
            return;
        }
        if (v.valid && std::abs(v.myX - v.enemyX) > 0.5f && random_.Value() < 0.6f) hand_.Slide(SideStep(v.enemyX - v.myX) * 40.0f);
    }
    hand_.Advance();
    if (hand_.busy()) return;
    // The gesture has ended: a pause before the next.
    wait_ = act_ == Act::Swipe ? random_.Range(6, 24) : act_ == Act::Shield ? random_.Range(10, 30) : random_.Range(6, 30);
    act_ = Act::Idle;
}

void TouchBot::Feed(TouchTracker&, InputState& state, const GameTime&) {
    if (padCooldown_ > 0) --padCooldown_;
    if (lookCooldown_ > 0) --lookCooldown_;
    hand_.SetScreen(state.screenWidth, state.screenHeight);

    if (act_ != Act::Idle) {
        ContinueGesture();
        return;
    }
    // UI pads meant for this player come first, as a person would tap them.
    if (padCooldown_ == 0) {
        padCooldown_ = 10;
        if (GameObject* pad = FindPad()) {
            hand_.Press(PadCentre(*pad, state), 3);
            lastPad_ = pad;
            Begin(Act::Tap, 3);
            ++padTaps_;
            padCooldown_ = 45;
            return;
        }
    }
    // A shot coming down the lane cuts the pause short.
    if (wait_ > 1 && lookCooldown_ == 0) {
        lookCooldown_ = 3;
        if (Look().threat) wait_ = 1;
    }
    if (--wait_ > 0) return;
    Decide(state);
    StartGesture(state);
}

}  // namespace td
