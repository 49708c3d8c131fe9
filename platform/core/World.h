// The world: every loaded object, the frame order, and the engine services the
// game reaches through its components (time, input, random, log, scenes, sound,
// store, physics, UI, render settings, app facts).
//
// Frame order of one Step(dt):
//   1. time advances (scaled and unscaled); queued main-thread work runs; input is
//      sampled; UI pointer events (button presses and clicks, scroll-view drags,
//      flicks and the mouse wheel) are dispatched
//   2. Start for every active, enabled component that has not started
//   3. Update, in creation order
//   4. routines whose wait is over resume; animators advance
//   5. LateUpdate; contacts are detected and OnTriggerEnter runs on both sides
//   6. the backend renders
//   7. end-of-frame routines resume; destroys are carried out; a requested scene
//      load happens (its objects wake, then the scene-loaded notification)
// Steps 2, 3 and 5 walk the components that existed when step 2 began, in creation
// order, taking each as it stands when its turn comes: what is made during a frame
// first updates on the next one; what is switched off before its turn is skipped,
// and what is switched on ahead of the walk joins it.
//
// Only enabled components of active objects cost a frame: the world marks them in a
// run set over the components' creation order (and the tickers in their own),
// updated the moment a component is enabled or disabled, its object activated or
// deactivated, or it is destroyed. Components on inactive pooled objects are never
// visited.
#pragma once

#include "platform/core/Application.h"
#include "platform/core/Counters.h"
#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/RunSet.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
#include "platform/input/Input.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace td {

class SoundEngine;
class Ticker;
class LocalStore;
class PhysicsWorld;
class UiSystem;
struct RenderSettings;

// A template: a builder that fills a fresh root object with components and children.
struct Prefab {
    std::string name;
    std::function<void(GameObject& root)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

// Drawing hook of a backend (step 6).
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Render(World& world) = 0;
};

class World {
public:
    explicit World(uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // One frame of `dt` real seconds (scaled by the time scale for game time).
    void Step(double dt);

    // Objects ---------------------------------------------------------------
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    GameObject& Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);
    GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    void Destroy(GameObject& target);
    void Destroy(Component& target);
    void DontDestroyOnLoad(GameObject& target);

    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // The same into `out` (cleared first), which keeps its room between calls.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    // Every object of the loaded scenes (also inactive ones and those being
    // destroyed), in creation order, for iteration: `for (GameObject* go : objects())`.
    class ObjectView {
    public:
        using Owned = std::vector<std::unique_ptr<GameObject>>;
        class Iterator {
        public:
            explicit Iterator(Owned::const_iterator at) : at_(at) {}
            GameObject* operator*() const { return at_->get(); }
            Iterator& operator++() {
                ++at_;
                return *this;
            }
            bool operator!=(const Iterator& o) const { return at_ != o.at_; }
            bool operator==(const Iterator& o) const { return at_ == o.at_; }

        private:
            Owned::const_iterator at_;
        };
        explicit ObjectView(const Owned& owned) : owned_(owned) {}
        Iterator begin() const { return Iterator(owned_.begin()); }
        Iterator end() const { return Iterator(owned_.end()); }
        size_t size() const { return owned_.size(); }

    private:
        const Owned& owned_;
    };
    ObjectView objects() const { return ObjectView(objects_); }
    size_t objectCount() const { return objects_.size(); }

    // Scene and prefab builds: components added in between wake together at the end.
    void BeginBuild();
    void EndBuild();

    // Services ---------------------------------------------------------------
    GameTime& time() { return time_; }
    const GameTime& time() const { return time_; }
    InputState& input() { return input_; }
    TouchTracker& touches() { return tracker_; }
    RandomSource& random() { return random_; }
    LogBook& log() { return log_; }
    SceneManager& scenes() { return scenes_; }
    // Routines started and not yet ended (for tests and benchmarks).
    size_t liveRoutineCount() const { return routines_.LiveCount(); }
    MainThreadQueue& mainThread() { return mainThread_; }
    Counters& counters() { return counters_; }
    ServiceRegistry& services() { return services_; }
    const ServiceRegistry& services() const { return services_; }
    Application& app() { return app_; }
    SoundEngine& sound() { return *sound_; }
    LocalStore& store() { return *store_; }
    PhysicsWorld& physics() { return *physics_; }
    UiSystem& ui() { return *ui_; }
    RenderSettings& renderSettings() { return *renderSettings_; }

    void SetSoundEngine(std::unique_ptr<SoundEngine> engine);
    void SetStore(std::unique_ptr<LocalStore> store);
    void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
    void AddInputSource(InputSource* source) { inputSources_.push_back(source); }
    void RemoveInputSource(InputSource* source);

    // Application notifications, delivered to every active, enabled component.
    void NotifyApplicationFocus(bool focused);
    void NotifyApplicationPause(bool paused);
    void NotifyApplicationQuit();
    // The app going to the background (focus lost) and back, as a phone tells it:
    // focus, then pause on the way out; resume, then focus on the way back.
    void NotifyApplicationBackground(bool toBackground);

    // Draws the world as it stands without a step: nothing moves, no time passes
    // (the desktop's help card holds the game this way).
    void Redraw();

private:
    // Calls fn on each component of type T (active ones unless asked), in creation
    // order, while fn returns true.
    template <class T, class Fn>
    void VisitObjectsOfType(bool includeInactive, Fn&& fn) const;
    // Engine internals, for the objects, scenes and routines of this world only ----
    friend class GameObject;
    friend class Transform;
    friend class Component;
    friend class SceneManager;
    friend struct RoutineHandle;
    friend struct EndOfFrame;
    void OnActiveChanged(GameObject& root);
    void RegisterComponent(Component& c);
    void DestroyScene(int sceneHandle);
    // Carries out queued destroys (step 7).
    void ProcessDestroys();
    void SetEnabled(Component& c, bool on);
    bool isBuilding() const { return buildDepth_ > 0; }
    bool isStepping() const { return stepping_; }
    RoutineScheduler& routines() { return routines_; }

    template <class Fn>
    void NotifyActiveComponents(Fn&& notify);
    void WakeComponent(Component& c);
    void RefreshActive(GameObject& go, bool parentActive);
    void ApplyEnabledState(Component& c);
    void DestroyNow(GameObject& go);
    void MarkSubtreeRemoved(GameObject& go);
    void CompactObjects();
    void DestroyComponentNow(Component& c);
    // Run sets: joined when OnEnable is due, left when OnDisable is (see RunSet).
    void SetRunning(Component& c, bool running);
    void JoinSets(Component& c);
    // Steps 2, 3 and 5: `visit` for each component of `set` made before the frame began.
    template <class Fn>
    void WalkComponents(const RunSet& set, Fn&& visit);
    // Drops destroyed components from the creation-order list and renumbers the
    // slots; never while the frame's passes walk them.
    void CompactComponents();
    void CompactComponentsWhenSparse();

    GameTime time_;
    InputState input_;
    TouchTracker tracker_;
    RandomSource random_;
    LogBook log_;
    MainThreadQueue mainThread_;
    Counters counters_;
    ServiceRegistry services_;
    Application app_;
    RoutineScheduler routines_{*this};
    SceneManager scenes_{*this};
    std::unique_ptr<SoundEngine> sound_;
    std::unique_ptr<LocalStore> store_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<RenderSettings> renderSettings_;
    Renderer* renderer_ = nullptr;
    std::vector<InputSource*> inputSources_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;    // creation order (a component's slot); nulls until compacted
    // Beside each slot, its component's type number (-1 once destroyed): finding the
    // components of a final type reads this list and touches only those it finds.
    std::vector<int> componentTypes_;
    RunSet running_;                        // slots of enabled components of active objects
    RunSet unstarted_;                      // ... whose Start has not run
    RunSet updating_;                       // ... that have an Update of their own
    RunSet lateUpdating_;                   // ... that have a LateUpdate of their own
    RunSet runningTickers_;                 // the tickers among them
    size_t frameSlotLimit_ = 0;             // slots from here were made during this frame
    bool inPasses_ = false;                 // steps 2 to 5: slots must not move
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<GameObject*> destroyBatch_;          // the queues' contents while carried out
    std::vector<Component*> componentDestroyBatch_;
    std::vector<Component*> pendingWake_;
    int buildDepth_ = 0;
    uint64_t nextSerial_ = 1;
    // Per component type number: whether its components are tickers and colliders,
    // found by a cast for the first of each type (bit 0: known, 1: ticker, 2: collider).
    std::vector<uint8_t> typeKinds_;
    bool componentsDirty_ = false;
    size_t emptySlots_ = 0;  // nulls in components_ since it was last closed up
    bool stepping_ = false;
};

template <class T, class Fn>
void World::VisitObjectsOfType(bool includeInactive, Fn&& fn) const {
    auto counts = [&](Component* c) {
        return c && !c->destroying_ && (includeInactive || c->gameObject().activeInHierarchy());
    };
    if constexpr (std::is_final_v<T>) {
        int number = ComponentTypeNumberOf<T>();
        for (size_t i = 0; i < components_.size(); ++i)
            if (componentTypes_[i] == number && counts(components_[i]))
                if (!fn(static_cast<T*>(components_[i]))) return;
    } else {
        for (Component* c : components_)
            if (counts(c))
                if (auto* t = c->template As<T>())
                    if (!fn(t)) return;
    }
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    VisitObjectsOfType<T>(includeInactive, [&](T* t) {
        found = t;
        return false;
    });
    return found;
}

template <class T>
void World::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    VisitObjectsOfType<T>(includeInactive, [&](T* t) {
        out.push_back(t);
        return true;
    });
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    FindObjectsOfType(out, includeInactive);
    return out;
}

template <class T>
T* Component::FindObjectOfType(bool includeInactive) const {
    return world().FindObjectOfType<T>(includeInactive);
}

template <class T>
std::vector<T*> Component::FindObjectsOfType(bool includeInactive) const {
    return world().FindObjectsOfType<T>(includeInactive);
}

}  // namespace td
