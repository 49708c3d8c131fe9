// Render data: what the renderer needs to draw a world, and nothing more.
// Meshes are primitives; materials are named colour, float and keyword
// properties; cameras have a viewport, a projection and a depth order; particle
// effects and animators are described here and played by the engine. The
// headless backend keeps this data and draws nothing.
//
// Material properties the game and the renderer agree on:
//   colours "_BaseColor" (albedo; `color` is the same slot), "_EmissionColor" (glow),
//           "_CharacterColor"; "_SkyTop", "_SkyHorizon", "_SkyBottom", "_SkyAccent" (backdrops)
//   floats  "_progress" (dissolve 0..1), "_Nivel", "_Rotation" (sky, degrees),
//           "_Metallic", "_Smoothness"
//   keywords "_EMISSION"
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ticker.h"
#include "platform/physics/Physics.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace td {

struct GameTime;

enum class PrimitiveMesh { None, Cube, Sphere, Capsule, Cylinder, Plane, Quad };

// How a material is drawn.
enum class ShaderKind { Lit, Unlit, Sky, Particle };

class Material {
public:
    Material() = default;
    explicit Material(std::string name_, Color base = Color::White(), ShaderKind shader_ = ShaderKind::Lit)
        : name(std::move(name_)), shader(shader_) { SetColor("_BaseColor", base); }

    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    // Drawn blended, after the opaque objects.
    bool transparent = false;

    // A repeating pattern drawn across what the material covers ("" = none; the
    // patterns: "diamonds", "dots", "stripes", "checker"): the pattern's coordinates
    // are the covered rectangle's own 0..1 coordinates times `mainTextureScale` (the
    // number of tiles) plus `mainTextureOffset`, wrapped into one tile. A tile holds
    // 12 x 12 of the pattern's figures.
    std::string mainTexture;
    Vec2 mainTextureOffset{0};
    Vec2 mainTextureScale{1};

    Color color() const { return GetColor("_BaseColor"); }
    void SetBaseColor(Color c) { SetColor("_BaseColor", c); }

    void SetColor(std::string_view property, Color c);
    Color GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property) const;
    bool HasFloat(std::string_view property) const;
    void EnableKeyword(std::string_view keyword) { keywords_.insert(std::string(keyword)); }
    void DisableKeyword(std::string_view keyword) { keywords_.erase(std::string(keyword)); }
    bool IsKeywordEnabled(std::string_view keyword) const { return keywords_.count(std::string(keyword)) > 0; }

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::set<std::string> keywords_;
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(std::string name, Color base = Color::White(), ShaderKind shader = ShaderKind::Lit) {
    return std::make_shared<Material>(std::move(name), base, shader);
}

class MeshRenderer final : public Component {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    // Shared between renderers until `material()` is asked for, which gives this
    // renderer its own copy.
    MaterialPtr sharedMaterial;
    bool visible = true;
    // Lies under everything else in the scene, as an arena's floor does: drawn
    // before the other bodies, which it never hides. A renderer may then keep it
    // with the backdrop while it and the camera hold still.
    bool ground = false;

    MaterialPtr material();

    // Further materials: each draws the whole mesh once more, over the first (an
    // emissive coat whose colour tells a state, say). Slot 0 is the material above,
    // slots from 1 are these.
    std::vector<MaterialPtr> extraMaterials;
    size_t materialCount() const { return 1 + extraMaterials.size(); }
    // The material in `slot`, shared, or nullptr for a slot past the end.
    MaterialPtr sharedMaterialAt(size_t slot) const;
    // Puts `m` in `slot` (slot 0 is `sharedMaterial`); a slot past the end grows the list.
    void SetSharedMaterialAt(size_t slot, MaterialPtr m);

private:
    bool ownsMaterial_ = false;
};

enum class CameraClear { Skybox, SolidColor, DepthOnly };

class Camera final : public Component {
public:
    // Viewport in screen fractions, origin bottom left.
    Rect viewport{0, 0, 1, 1};
    float fieldOfView = 60;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5;  // half height in world units
    float nearClip = 0.1f;
    float farClip = 200;
    // Cameras draw in ascending depth; later ones draw over earlier ones.
    int depth = 0;
    CameraClear clear = CameraClear::Skybox;
    Color background = Color(0.02f, 0.02f, 0.05f, 1);

    // Projection for a viewport of this aspect (width / height), or the one code set.
    Mat4 projectionMatrix(float aspect) const;
    // A projection code made. Given the viewport aspect it was made for, it keeps
    // the picture's proportions when the window later changes shape (its horizontal
    // scale follows the new aspect), as the camera's own projection does.
    void SetProjectionMatrix(const Mat4& m, float madeForAspect = 0) {
        customProjection_ = m;
        customAspect_ = madeForAspect;
        hasCustomProjection_ = true;
    }
    void ResetProjectionMatrix() { hasCustomProjection_ = false; }
    bool hasCustomProjection() const { return hasCustomProjection_; }
    Mat4 viewMatrix() const;
    // Aspect of this camera's viewport on a screen of the given size.
    float Aspect(int screenWidth, int screenHeight) const;
    // Ray from the camera through a screen point (pixels, y from the bottom).
    Ray ScreenPointToRay(Vec2 screenPoint, int screenWidth, int screenHeight) const;
    // Screen point (pixels) of a world point; z is the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world, int screenWidth, int screenHeight) const;

private:
    Mat4 customProjection_{1};
    float customAspect_ = 0;
    bool hasCustomProjection_ = false;
};

enum class LightType { Directional, Point };

class Light final : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;  // point lights
};

// Scene-wide look: the backdrop and the ambient light derived from it.
struct RenderSettings {
    MaterialPtr skybox;
    Color ambient{0.25f, 0.25f, 0.3f, 1};
    // Recomputes the ambient light from the backdrop's colours.
    void UpdateAmbientFromSkybox();
};

// A simple particle effect: glowing billboards emitted from a point or a sphere.
// The engine only keeps the play state; the renderer simulates what is drawn.
class ParticleSystem final : public Component {
public:
    Color startColor = Color::White();
    float startSize = 0.2f;
    float startSpeed = 1.5f;
    float lifetime = 0.6f;
    float emissionRate = 0;   // per second while playing
    int burstCount = 20;      // emitted at once when play starts
    float duration = 1;       // seconds of emission per cycle
    bool loop = false;
    float shapeRadius = 0.1f;
    float gravity = 0;
    bool playOnAwake = true;
    MaterialPtr material;     // optional; "_CharacterColor" and "_Nivel" tint it

    void Awake() override;
    void Play();
    void Stop(bool clear = false);
    void Clear() { ++clearSerial_; }
    bool isPlaying() const { return playing_; }
    // Bumped by Play and Clear so the renderer can restart its simulation.
    uint32_t playSerial() const { return playSerial_; }
    uint32_t clearSerial() const { return clearSerial_; }
    double playStartedAt() const { return playStartedAt_; }

private:
    bool playing_ = false;
    uint32_t playSerial_ = 0;
    uint32_t clearSerial_ = 0;
    double playStartedAt_ = 0;
};

// Animation controllers: states with lengths (for state time), transitions on
// triggers and flags, and an optional pose function that scene content uses to
// move or tint the object while a state plays.

// A named moment of a state's clip: the animator raises it when that state's time
// passes `time` (seconds), once per pass (each cycle of a looping state).
struct AnimationEvent {
    std::string state;
    float time = 0;
    std::string name;
};

struct AnimatorState {
    std::string name;
    float length = 1;        // seconds
    bool loop = false;
    std::string next;        // state entered when a non-looping state ends ("" stays)
    std::function<void(GameObject& target, float seconds, float normalized)> pose;
    // A non-looping state with no next whose end pose stands: once posed at its end
    // it is not posed again until entered anew (a pooled effect that has played out
    // costs nothing while it waits for its next use).
    bool holdsEnd = false;
};

struct AnimatorTransition {
    std::string from;        // "" = from any state
    std::string to;
    std::string trigger;     // fires on this trigger (consumed), or
    std::string flag;        // on this flag having `flagValue`
    bool flagValue = true;
};

struct AnimatorController {
    std::string entry;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<AnimationEvent> events;
    const AnimatorState* FindState(std::string_view name) const;
};

class Animator final : public Ticker {
public:
    std::shared_ptr<const AnimatorController> controller;
    // Advance with unscaled time (UI cards that must move during slow motion).
    bool unscaledTime = false;
    float speed = 1;
    // Back to the entry state each time it is enabled (a modal that plays its
    // opening at every opening); otherwise it carries on where it was.
    bool rebindOnEnable = false;
    // The clip events of the playing state, by name, as its time passes them.
    Event<const std::string&> onAnimationEvent;
    // A state is left (for another, or entered anew), with the name of the one left.
    Event<const std::string&> onStateExit;

    void SetBool(std::string_view name, bool v);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name) { triggers_.insert(std::string(name)); }
    void ResetTrigger(std::string_view name) { triggers_.erase(std::string(name)); }
    bool IsTriggerSet(std::string_view name) const { return triggers_.count(std::string(name)) > 0; }
    void SetFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
    float GetFloat(std::string_view name) const;

    // Back to the entry state with parameters cleared.
    void Rebind();
    // Advances by dt seconds now (0 applies the current pose).
    void Evaluate(float dt);
    const std::string& currentState() const { return state_; }
    float stateTime() const { return stateTime_; }
    float normalizedTime() const;
    // Names of the triggers that have fired a transition, in order (tests read it).
    const std::vector<std::string>& firedTriggers() const { return fired_; }

    void Awake() override { Rebind(); }
    void OnEnable() override {
        if (rebindOnEnable) Rebind();
    }
    void Tick(const GameTime& time) override;

private:
    void Enter(const std::string& name, int index);
    // Raises the events of `s` whose time lies in [from, to) of its clip.
    void RaiseEvents(const AnimatorState& s, float from, float to);
    // Mutable as resolving gives each transition's flag its place here (a flag never
    // set reads false either way).
    mutable std::map<std::string, bool, std::less<>> bools_;
    // The flag last read or written, by its key in bools_: a component that asks for
    // the same flag every frame finds it with one comparison.
    mutable std::map<std::string, bool, std::less<>>::iterator lastBool_ = bools_.end();
    std::map<std::string, bool, std::less<>>::iterator FindBool(std::string_view name) const;
    std::map<std::string, float, std::less<>> floats_;
    std::set<std::string, std::less<>> triggers_;
    std::vector<std::string> fired_;
    std::string state_;
    float stateTime_ = 0;
    bool endPosed_ = false;  // the current state's end pose stands (holdsEnd)
    // The controller's names resolved to indices, for the controller in use (checked by
    // its pointer and its lists' ends at each step): a step then compares no string.
    struct Resolved {
        const AnimatorController* controller = nullptr;
        // The lists' ends when resolved: a list changed in place is resolved again.
        const AnimatorState* statesEnd = nullptr;
        const AnimatorTransition* transitionsEnd = nullptr;
        const AnimationEvent* eventsEnd = nullptr;
        // Per transition, packed so that a step reads them in a row.
        struct Transition {
            int from, to;       // a state's index, kAnyState or kNoState
            const bool* flag;   // its flag's value in bools_ (null: none)
            bool flagValue;
            bool trigger;       // fires on a trigger
        };
        std::vector<Transition> transitions;
        std::vector<int> next;       // per state: the next state's index or kNoState
        std::vector<int> eventState; // per clip event: its state's index or kNoState
    };
    static constexpr int kAnyState = -1, kNoState = -2;
    // Names that are no state of the controller (kNoState) are compared by name, as
    // the animator may be put in such a state.
    void Resolve() const;
    int IndexOf(std::string_view name) const;
    bool InState(int index, const std::string& name) const {
        return index >= 0 ? current_ == index : state_ == name;
    }
    mutable Resolved resolved_;
    mutable int current_ = kNoState;  // the current state's index
    const AnimatorState* CurrentState() const {
        if (!controller) return nullptr;
        const AnimatorController& c = *controller;
        if (resolved_.controller != &c || resolved_.statesEnd != c.states.data() + c.states.size() ||
            resolved_.transitionsEnd != c.transitions.data() + c.transitions.size() ||
            resolved_.eventsEnd != c.events.data() + c.events.size())
            Resolve();
        return current_ >= 0 ? &c.states[static_cast<size_t>(current_)] : nullptr;
    }
};
}  // namespace td
