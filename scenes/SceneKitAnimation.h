// The scene kit's animation part: animator controllers written as rows of states
// and transitions, the animator that plays one, and the pose scene content uses
// most (a pulse of the scale, a steady spin).
//
//   kit::MakeController("Off",
//       {{.name = "Off", .pose = ...}, {.name = "On", .length = 0.2f, .loop = true, .pose = ...}},
//       {{.from = "Off", .to = "On", .flag = "Lit"}, {.from = "On", .to = "Off", .flag = "Lit", .flagValue = false}});
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Render.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace td::kit {

using ControllerPtr = std::shared_ptr<const AnimatorController>;
using PoseFunction = std::function<void(GameObject& target, float seconds, float normalized)>;

// A row of AnimatorState: every field but the name may be left out.
struct State {
    std::string name{};
    float length = 1;        // seconds
    bool loop = false;
    std::string next{};      // entered when a non-looping state ends ("" stays)
    PoseFunction pose{};
    bool holdsEnd = false;   // its end pose stands: not posed again until re-entered
};

// A row of AnimatorTransition: a trigger, or a flag with its value, fires it.
struct Transition {
    std::string from{};      // "" = from any state
    std::string to{};
    std::string trigger{};
    std::string flag{};
    bool flagValue = true;
};

// `events`: named moments of the states' clips (AnimationEvent).
ControllerPtr MakeController(std::string entry, std::vector<State> states, std::vector<Transition> transitions = {},
                             std::vector<AnimationEvent> events = {});

// Unscaled animators keep their pace through slow motion and a pause.
Animator& AddAnimator(GameObject& go, ControllerPtr controller, bool unscaledTime = false);

// One looping state, "Pulse": the object's scale swells and shrinks by `amount`
// around `base` once every `period` seconds.
ControllerPtr PulseController(Vec3 base, float amount, float period);

// Turns its object about the vertical axis, in game time.
class Spinner : public Component {
public:
    float degreesPerSecond = 45;
    void Update() override;

private:
    // The last frame's turn and the degrees it was made for: frames of one length
    // turn by the same rotation, worked out once.
    float stepDegrees_ = 0;
    Quat stepTurn_{1, 0, 0, 0};
    bool stepKnown_ = false;
};

}  // namespace td::kit
