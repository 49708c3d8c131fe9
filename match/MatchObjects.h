// Small shared steps of the match flow's components: null-safe activation,
// label texts, animation triggers, UI turns, the sound-effect posts, and the
// allocation-free pad hit test that the ready-up and pause screens share.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/sound/SoundEngine.h"

#include <optional>
#include <string_view>

namespace td {

class World;
class GameObject;
class Component;
class Text;
class Image;
class Canvas;
class Animator;
class GameManager;
class SoundEffectAudioController;
class MusicAudioController;

class MatchObjects {
public:
    // Activates or deactivates the object; nothing when it is gone.
    static void SetActive(const Ref<GameObject>& go, bool on);
    // The object of a component, activated or deactivated; nothing when it is gone.
    static void SetActive(Component* c, bool on);
    static void SetText(const Ref<Text>& label, std::string_view text);
    // Shows every character inside a <color=...> tag of the label's text in `tint`
    // instead (the others keep their colour): the text stays as written, only what
    // is drawn follows. Without a tint, the text's own colours again.
    static void TintTaggedRuns(const Ref<Text>& label, std::optional<Color> tint);
    static void Trigger(const Ref<Animator>& animator, std::string_view trigger);
    // Turns a UI panel about the screen's normal (its rect rotation) or, for a
    // scene object, sets its Euler angles.
    static void SetTurn(GameObject& go, Vec3 eulerDegrees);

    // Posts one sound-effect event of the persistent controller on its own object;
    // 0 when the controller is missing.
    static PlayingId PostEffect(World& world, SoundEvent SoundEffectAudioController::*field);
    // The same event with another emitter.
    static PlayingId PostEffectOn(World& world, SoundEvent SoundEffectAudioController::*field, const GameObject& emitter);
    static PlayingId PostMusic(World& world, SoundEvent MusicAudioController::*field);

    // True when `point` lies on the pad: the canvas and the pad are active and
    // enabled, the pad takes hits, and its rect holds the point. No allocation.
    static bool HitsPad(World& world, const Ref<Canvas>& canvas, const Ref<Image>& pad, Vec2 point);
};

}  // namespace td
