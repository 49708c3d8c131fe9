// Component: the base of all behaviour. Lifecycle, in the order a component meets it:
//   Awake      once, when created (for scene and prefab builds: after the whole build,
//              so the builder's field values are in place); delayed until the object
//              is first active in the hierarchy
//   OnEnable   each time it becomes enabled and active
//   Start      once, before its first Update (at step 2 of the frame)
//   Update     every frame, in creation order       LateUpdate  after routines
//   OnDisable  each time it stops being enabled and active
//   OnDestroy  once, at the end of the frame in which it was destroyed (if it woke)
// plus OnTriggerEnter on contact and the application pause/focus/quit notifications.
#pragma once

#include "platform/core/ComponentType.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <string_view>
#include <type_traits>
#include <vector>

namespace td {

class World;
class GameObject;
class Transform;
class Collider;
struct GameTime;
class InputState;
class RandomSource;
class LogBook;
class SceneManager;
class SoundEngine;
class LocalStore;
struct Prefab;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    // This component as a T, or null. A final type has no subclasses: comparing the
    // exact type's number is all a cast would find out, at a fraction of its cost.
    template <class T>
    T* As() {
        if constexpr (std::is_final_v<T>) return typeNumber_ == ComponentTypeNumberOf<T>() ? static_cast<T*>(this) : nullptr;
        else return dynamic_cast<T*>(this);
    }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool hasStarted() const { return started_; }
    // A component of the same object.
    template <class T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions note that the component has none of its own, and the frame's
    // passes stop visiting it (overrides never call them).
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Timed routines owned by this component (see Routine.h).
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

protected:
    // Engine services, reached through the owning world.
    GameTime& Time() const;
    InputState& Input() const;
    RandomSource& Random() const;
    LogBook& Log() const;
    SceneManager& Scenes() const;
    SoundEngine& Sound() const;
    LocalStore& Store() const;

    // Queries over the loaded scenes (active objects only, in creation order).
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // Builds a copy of the prefab; its components wake before this returns and
    // first update on the next frame.
    GameObject& Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr) const;

    // Deferred to the end of the frame.
    void Destroy(GameObject& target) const;
    void Destroy(Component& target) const;

private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;
    GameObject* owner_ = nullptr;
    // Routines this component owns that have not ended: deactivating an object with
    // none of them costs no look through the scheduler.
    int liveRoutines_ = 0;
    uint64_t serial_ = 0;
    size_t slot_ = 0;  // index in the world's creation-order list
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool destroying_ = false;
    // The most-derived type's number (ComponentType.h), set at registration.
    int typeNumber_ = -1;
    // Engine kinds with run sets of their own, found once at registration.
    bool isTicker_ = false;
    bool isCollider_ = false;
    // Cleared the first time the base Update or LateUpdate runs.
    bool hasUpdate_ = true;
    bool hasLateUpdate_ = true;
};

}  // namespace td
