/*
 * Keeps the state a renderer reads and does the arithmetic on it: named material values, camera
 * matrices, ambient light, particle play state and animator steps. Camera picking and projection
 * both combine projectionMatrix and viewMatrix, with Aspect supplying the viewport's shape. An
 * animator step goes through Evaluate, which picks a transition, advances time, raises clip
 * events, follows the state's successor and then poses the object. CurrentState comes first there,
 * because it refreshes the table of indices and flag pointers that the rest of the step reads.
 * Listeners run in the middle of a step, so the current state is fetched again after them.
 */
#include "platform/render/Render.h"

#include "platform/core/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace td {

// Material -------------------------------------------------------------------------

void Material::SetColor(std::string_view property, Color c) {
    auto it = colors_.find(property);
    // The lookup compares the view directly, so a string is built only when the property is new.
    if (it == colors_.end()) colors_.emplace(std::string(property), c);
    else it->second = c;
}

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    // An unset colour reads as Clear, so HasColor is what tells it from one set to that value.
    return it == colors_.end() ? Color::Clear() : it->second;
}

bool Material::HasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }

void Material::SetFloat(std::string_view property, float v) {
    auto it = floats_.find(property);
    if (it == floats_.end()) floats_.emplace(std::string(property), v);
    else it->second = v;
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }

MaterialPtr MeshRenderer::material() {
    // The first call swaps the shared material for a copy, or for a default one when there is
    // none, so edits through the result don't reach other renderers. Later calls return that same
    // copy.
    if (!ownsMaterial_) {
        sharedMaterial = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return sharedMaterial;
}

MaterialPtr MeshRenderer::sharedMaterialAt(size_t slot) const {
    if (slot == 0) return sharedMaterial;
    // With two extra materials, slot 2 reads index 1 and slot 3 is past the end.
    return slot - 1 < extraMaterials.size() ? extraMaterials[slot - 1] : nullptr;
}

void MeshRenderer::SetSharedMaterialAt(size_t slot, MaterialPtr m) {
    if (slot == 0) {
        // Shared again: `material()` makes a copy of it when asked.
        sharedMaterial = std::move(m);
        ownsMaterial_ = false;
        return;
    }
    // Slots skipped over by the growth hold null: setting slot 3 on an empty list leaves slots 1
    // and 2 null, so readers must accept a null material.
    if (slot - 1 >= extraMaterials.size()) extraMaterials.resize(slot);
    extraMaterials[slot - 1] = std::move(m);
}

// Camera -----------------------------------------------------------------------------

Mat4 Camera::projectionMatrix(float aspect) const {
    if (hasCustomProjection_) {
        // An aspect of zero or less on either side means there is nothing to adapt to, and the
        // matrix is used as given.
        if (customAspect_ <= 0 || aspect <= 0 || aspect == customAspect_) return customProjection_;
        Mat4 reshape(1);
        // Multiplying from the left scales clip x alone. A matrix made for aspect 2 and shown at
        // aspect 1 gets x doubled, which keeps shapes in proportion by showing less at the sides.
        reshape[0][0] = customAspect_ / aspect;
        return reshape * customProjection_;
    }
    if (orthographic) {
        // A half height of 5 at aspect 1.6 gives a half width of 8.
        float h = orthographicSize, w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    // Left-handed with depth from -1 to 1; ScreenPointToRay relies on that range for its near and
    // far points.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Mat4 Camera::viewMatrix() const {
    Vec3 eye = transform().position();
    Quat q = transform().rotation();
    // The camera looks along its local +Z with local +Y up; the transform's scale is not read.
    return glm::lookAtLH(eye, eye + q * Vec3(0, 0, 1), q * Vec3(0, 1, 0));
}

float Camera::Aspect(int screenWidth, int screenHeight) const {
    float w = viewport.width * static_cast<float>(screenWidth);
    float h = viewport.height * static_cast<float>(screenHeight);
    // A viewport without height would divide by zero, so it counts as square.
    return h > 0 ? w / h : 1.0f;
}

Ray Camera::ScreenPointToRay(Vec2 p, int screenWidth, int screenHeight) const {
    float vx = viewport.x * static_cast<float>(screenWidth), vy = viewport.y * static_cast<float>(screenHeight);
    float vw = viewport.width * static_cast<float>(screenWidth), vh = viewport.height * static_cast<float>(screenHeight);
    // Maps the viewport's pixels to -1..1. For a viewport covering the right half of an 800 pixel
    // wide screen, x 600 gives (600 - 400) / 400 * 2 - 1 = 0, its centre.
    Vec2 ndc((p.x - vx) / vw * 2 - 1, (p.y - vy) / vh * 2 - 1);
    Mat4 inv = glm::inverse(projectionMatrix(Aspect(screenWidth, screenHeight)) * viewMatrix());
    Vec4 nearP = inv * Vec4(ndc, -1, 1);
    Vec4 farP = inv * Vec4(ndc, 1, 1);
    // Unprojected points need the divide by w. The ray starts on the near plane, not at the eye,
    // so distances along it count from there.
    Vec3 a = Vec3(nearP) / nearP.w, b = Vec3(farP) / farP.w;
    return {a, NormalizedOrZero(b - a)};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, int screenWidth, int screenHeight) const {
    Vec4 clip = projectionMatrix(Aspect(screenWidth, screenHeight)) * viewMatrix() * Vec4(world, 1);
    // A point in the camera's own plane has w 0 under perspective; dividing by 1 keeps the result
    // finite.
    Vec3 ndc = Vec3(clip) / (clip.w != 0 ? clip.w : 1.0f);
    float vx = viewport.x * static_cast<float>(screenWidth), vy = viewport.y * static_cast<float>(screenHeight);
    float vw = viewport.width * static_cast<float>(screenWidth), vh = viewport.height * static_cast<float>(screenHeight);
    // Depth is taken from view space, where +z is forward, so a negative z marks a point behind
    // the camera whose x and y should not be trusted.
    Vec3 eye = Vec3(viewMatrix() * Vec4(world, 1));
    return {vx + (ndc.x + 1) * 0.5f * vw, vy + (ndc.y + 1) * 0.5f * vh, eye.z};
}

// Render settings ----------------------------------------------------------------------

void RenderSettings::UpdateAmbientFromSkybox() {
    // Without a backdrop the ambient colour stays as it was set.
    if (!skybox) return;
    // Average of the sky's bands, dimmed: the arena takes the backdrop's mood.
    Color top = skybox->GetColor("_SkyTop"), horizon = skybox->GetColor("_SkyHorizon"),
          bottom = skybox->GetColor("_SkyBottom");
    // A channel averaging 0.5 becomes 0.5 * 0.6 + 0.08 = 0.38; the added 0.08 keeps a black sky
    // from leaving the scene unlit.
    ambient = Color((top.r + horizon.r + bottom.r) / 3 * 0.6f + 0.08f, (top.g + horizon.g + bottom.g) / 3 * 0.6f + 0.08f,
                    (top.b + horizon.b + bottom.b) / 3 * 0.6f + 0.08f, 1);
}

// Particles --------------------------------------------------------------------------------

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    playing_ = true;
    // Counts up even when already playing, so a repeated Play shows as a restart.
    ++playSerial_;
    playStartedAt_ = world().time().time;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    // Without `clear` the clear serial stays put, so a reader sees that play stopped but gets no
    // signal to drop existing particles.
    if (clear) Clear();
}

// Animator ------------------------------------------------------------------------------------

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    // The first of two states with the same name wins. The pointer leads into `states` and lasts
    // until that list is changed.
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

std::map<std::string, bool, std::less<>>::iterator Animator::FindBool(std::string_view name) const {
    // Map iterators survive insertions, so the remembered one stays good until bools_ is cleared;
    // Rebind resets it then. A name not found is not remembered.
    if (lastBool_ != bools_.end() && lastBool_->first == name) return lastBool_;
    auto it = bools_.find(name);
    if (it != bools_.end()) lastBool_ = it;
    return it;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = FindBool(name);
    return it != bools_.end() && it->second;
}

void Animator::SetBool(std::string_view name, bool v) {
    auto it = FindBool(name);
    if (it == bools_.end()) lastBool_ = it = bools_.emplace(std::string(name), v).first;
    it->second = v;
}

float Animator::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::Rebind() {
    bools_.clear();
    lastBool_ = bools_.end();
    floats_.clear();
    triggers_.clear();
    // Emptied before Enter, which therefore tells no onStateExit listener about a rebind.
    state_.clear();
    stateTime_ = 0;
    // The flags' places in bools_ are gone with it.
    resolved_.controller = nullptr;
    if (controller) Enter(controller->entry, IndexOf(controller->entry));
}

int Animator::IndexOf(std::string_view name) const {
    const AnimatorState* s = controller ? controller->FindState(name) : nullptr;
    // FindState returns an element of `states`, so the pointer difference is its index.
    return s ? static_cast<int>(s - controller->states.data()) : kNoState;
}

void Animator::Resolve() const {
    const AnimatorController& c = *controller;
    Resolved& r = resolved_;
    r.controller = &c;
    r.statesEnd = c.states.data() + c.states.size();
    r.transitionsEnd = c.transitions.data() + c.transitions.size();
    r.eventsEnd = c.events.data() + c.events.size();
    r.transitions.clear();
    // Taking a flag's address inserts it as false if absent. Map nodes don't move, so the pointer
    // holds while other flags are added, and SetBool changes are seen through it without a lookup.
    for (const AnimatorTransition& t : c.transitions)
        r.transitions.push_back({t.from.empty() ? kAnyState : IndexOf(t.from), IndexOf(t.to),
                                 t.flag.empty() ? nullptr : &bools_[t.flag], t.flagValue, !t.trigger.empty()});
    r.next.clear();
    for (const AnimatorState& s : c.states) r.next.push_back(s.next.empty() ? kNoState : IndexOf(s.next));
    r.eventState.clear();
    for (const AnimationEvent& e : c.events) r.eventState.push_back(IndexOf(e.state));
    // The list may have changed order or content, so the index is found again from the state's
    // name.
    current_ = IndexOf(state_);
}

void Animator::Enter(const std::string& name, int index) {
    // The name left is kept only for listeners: a battle's animators enter states
    // without a heap allocation.
    bool tell = !state_.empty() && onStateExit.ListenerCount() > 0;
    std::string left;
    if (tell) left = std::exchange(state_, name);
    else state_ = name;
    current_ = index;
    stateTime_ = 0;
    endPosed_ = false;
    // Invoked last, so listeners already see the new state at time 0 and may themselves move the
    // animator on.
    if (tell) onStateExit.Invoke(left);
}

void Animator::RaiseEvents(const AnimatorState& s, float from, float to) {
    const auto& events = controller->events;
    // `s` must be an element of the current controller's `states`, not a copy, for this difference
    // to be an index.
    int index = static_cast<int>(&s - controller->states.data());
    for (size_t i = 0; i < events.size(); ++i) {
        const AnimationEvent& e = events[i];
        // The range leaves out its end: with steps 0.4 to 0.5 and 0.5 to 0.6, an event at 0.5
        // belongs to the second.
        if (resolved_.eventState[i] == index && e.time >= from && e.time < to) onAnimationEvent.Invoke(e.name);
    }
}

float Animator::normalizedTime() const {
    const AnimatorState* s = CurrentState();
    if (!s || s->length <= 0) return 0;
    // Not wrapped or capped: a looping state of length 1 at 2.5 seconds gives 2.5, while its pose
    // function is handed 0.5.
    return stateTime_ / s->length;
}

void Animator::Evaluate(float dt) {
    if (!controller) return;
    // Brings the resolved names up to date with the controller in use.
    const AnimatorState* s = CurrentState();
    const auto& transitions = controller->transitions;
    // Transitions: the first that applies wins; a trigger is consumed by it.
    bool entered = false;
    for (size_t i = 0; i < resolved_.transitions.size(); ++i) {
        const Resolved::Transition& r = resolved_.transitions[i];
        // A trigger whose transition starts from another state is not consumed here; it stays set
        // until a transition takes it or it is reset.
        if (r.from != kAnyState && !InState(r.from, transitions[i].from)) continue;
        if (r.trigger) {
            if (triggers_.empty()) continue;
            const AnimatorTransition& t = transitions[i];
            auto it = triggers_.find(t.trigger);
            if (it == triggers_.end()) continue;
            triggers_.erase(it);
            // The record stops at 256 names, so a long run doesn't grow it without end.
            if (fired_.size() < 256) fired_.push_back(t.trigger);
            Enter(t.to, r.to);
            entered = true;
            break;
        }
        // A flag stays set, so without the check on the target state the transition would enter it
        // again at every step and hold its time near 0. Triggers are consumed, so they may restart
        // the current state.
        if (r.flag && *r.flag == r.flagValue && !InState(r.to, transitions[i].to)) {
            Enter(transitions[i].to, r.to);
            entered = true;
            break;
        }
    }
    // Entering tells listeners, who may change anything.
    if (entered) s = CurrentState();
    if (!s) return;
    float before = stateTime_;
    stateTime_ += dt * speed;
    if (!controller->events.empty() && stateTime_ > before) {
        if (s->loop && s->length > 0) {
            // Within the cycle: a pass over its end raises the rest of this cycle and the start of the next.
            float from = std::fmod(before, s->length), to = from + (stateTime_ - before);
            // With length 1, going from 0.9 by 0.3 raises [0.9, 1) and then [0, 0.2). A step
            // longer than the cycle goes round several times.
            for (; to > 0; from = 0, to -= s->length) RaiseEvents(*s, from, std::min(to, s->length));
        } else {
            // The clip's last moment is raised as the state reaches its end.
            bool ends = s->length > 0 && stateTime_ >= s->length && before < s->length;
            // The range excludes its end, so it is widened slightly: a step from 0.9 to 1.0 at
            // length 1 still raises an event at 1.0, before a successor state can replace this
            // one.
            RaiseEvents(*s, before, ends ? std::max(stateTime_, s->length) + 1e-6f : stateTime_);
        }
        // A listener may have changed the state, the controller or the parameters.
        s = CurrentState();
        if (!s) return;
    }
    if (!s->loop && s->length > 0 && stateTime_ >= s->length && !s->next.empty()) {
        // Time past the end is dropped: a state of length 1 that reached 1.3 starts its successor
        // at 0, and one step follows at most one successor.
        Enter(s->next, resolved_.next[static_cast<size_t>(current_)]);
        s = CurrentState();
        if (!s) return;
    }
    if (s->pose && !endPosed_) {
        float norm = s->length > 0 ? stateTime_ / s->length : 0;
        // Keeps the fraction of the cycle, 2.25 becoming 0.25; a state that doesn't loop stays at
        // 1 after its end.
        if (s->loop) norm -= std::floor(norm);
        else norm = std::min(norm, 1.0f);
        s->pose(gameObject(), stateTime_, norm);
        // Set after posing, so the end pose is applied once before later steps skip it; Enter
        // resets it.
        endPosed_ = s->holdsEnd && !s->loop && s->next.empty() && norm >= 1;
    }
}

void Animator::Tick(const GameTime& time) { Evaluate(unscaledTime ? time.unscaledDeltaTime : time.deltaTime); }

}  // namespace td
