// Turns the kit's state and transition rows into animator controllers (see SceneKitAnimation.h).
#include "scenes/SceneKitAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"
#include "scenes/SceneKitConstants.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace td::kit {

// Rows are taken by value and their strings and poses moved out, so a caller's temporaries cost no
// extra copies. The braces fill AnimatorState and AnimatorTransition by position, so the order of
// values here must follow the order of those fields.
ControllerPtr MakeController(std::string entry, std::vector<State> states, std::vector<Transition> transitions,
                             std::vector<AnimationEvent> events) {
    auto c = std::make_shared<AnimatorController>();
    c->entry = std::move(entry);
    c->states.reserve(states.size());
    for (State& s : states) c->states.push_back({std::move(s.name), s.length, s.loop, std::move(s.next), std::move(s.pose), s.holdsEnd});
    c->transitions.reserve(transitions.size());
    for (Transition& t : transitions)
        c->transitions.push_back({std::move(t.from), std::move(t.to), std::move(t.trigger), std::move(t.flag), t.flagValue});
    c->events = std::move(events);
    return c;
}

Animator& AddAnimator(GameObject& go, ControllerPtr controller, bool unscaledTime) {
    auto& animator = go.AddComponent<Animator>();
    animator.controller = std::move(controller);
    animator.unscaledTime = unscaledTime;
    return animator;
}

// Each pose works from the captured `base`, not from the current scale, so frames never add up to
// a drift. With amount 0.1 the factor is 1.1 at n = 0.25 and 0.9 at n = 0.75; the sine is zero at
// both ends, so the loop has no jump.
ControllerPtr PulseController(Vec3 base, float amount, float period) {
    return MakeController("Pulse", {{.name = "Pulse",
                                      .length = period,
                                      .loop = true,
                                      .pose = [base, amount](GameObject& g, float, float n) {
                                          g.transform.localScale = base * (1 + amount * std::sin(kTau * n));
                                      }}});
}

void Spinner::Update() {
    float degrees = degreesPerSecond * Time().deltaTime;
    // The first frame has no stored turn yet. After that only an exact change of the step, from
    // frame time or speed, costs a new angleAxis; 45 degrees a second over 0.02 s is a step of
    // 0.9.
    if (!stepKnown_ || FloatBits(degrees) != FloatBits(stepDegrees_)) {
        stepTurn_ = glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0));
        stepDegrees_ = degrees;
        stepKnown_ = true;
    }
    // Multiplying from the left turns about the parent's vertical axis, so a tilted object keeps
    // its tilt while it spins.
    transform().localRotation = stepTurn_ * transform().localRotation;
}

}  // namespace td::kit
