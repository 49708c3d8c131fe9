// World: object lifetime, activation, the frame order and application notifications.
//
// Sections: construction | frame | objects | activation and lifecycle | destroys | queries
#include "platform/core/World.h"

#include "platform/core/Ticker.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/sound/SoundEngine.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/UI.h"

#include <algorithm>

namespace td {

// Construction ---------------------------------------------------------------

World::World(uint64_t seed)
    : random_(seed),
      sound_(std::make_unique<RecordingSoundEngine>(log_, time_)),
      store_(std::make_unique<MemoryStore>()),
      physics_(std::make_unique<PhysicsWorld>(*this)),
      ui_(std::make_unique<UiSystem>(*this)),
      renderSettings_(std::make_unique<RenderSettings>()) {}

World::~World() {
    // Routine frames hold Refs and `this` of components: free them first.
    routines_.DestroyAll();
    // Makes WakeComponent and DestroyComponentNow return at once for these components while their
    // objects are torn down. OnDestroy is not called from here.
    for (auto& go : objects_)
        for (auto& c : go->components_) c->destroying_ = true;
    // Cleared by hand while every member is still alive: components_ and the run sets are declared
    // after objects_, so plain member destruction would end them before the objects.
    objects_.clear();
}

// The previous engine is destroyed here, so a reference taken earlier from sound() must not be
// kept across this call. The same holds for SetStore and store().
void World::SetSoundEngine(std::unique_ptr<SoundEngine> engine) { sound_ = std::move(engine); }
void World::SetStore(std::unique_ptr<LocalStore> store) { store_ = std::move(store); }

// Sources are held as plain pointers and not owned. One that dies before the world must be removed
// first, since each Step calls Feed on it.
void World::RemoveInputSource(InputSource* source) { std::erase(inputSources_, source); }

// Frame ------------------------------------------------------------------------

void World::Step(double dt) {
    TD_ASSERT(!stepping_, "World::Step called from inside a frame");
    stepping_ = true;
    // 1. Time, queued completions, input, UI pointer events.
    time_.Advance(dt);
    log_.frame = time_.frameCount;
    mainThread_.Drain();
    for (InputSource* source : inputSources_) source->Feed(tracker_, input_, time_);
    tracker_.Commit(input_, time_.unscaledTime);
    ui_->DispatchPointerEvents();

    // 2. Start. What is made from here on first updates on the next frame.
    frameSlotLimit_ = components_.size();
    inPasses_ = true;
    WalkComponents(unstarted_, [this](Component& c) {
        // Both marks change before Start runs: if Start switches its own component off and on
        // again, JoinSets sees started_ and does not queue a second Start.
        c.started_ = true;
        unstarted_.Remove(c.slot_);
        c.Start();
    });

    // 3. Update.
    WalkComponents(updating_, [](Component& c) {
        // A component switched on after step 2 can already be in this set without having started.
        // It is passed over here and gets its Start in the next frame, so Update never comes
        // before Start.
        if (c.started_) c.Update();
    });

    // 4. Routines, then animators and other engine tickers (also those made by the routines).
    routines_.ResumeDue();
    // Walked without the frame's slot limit and without asking for started_, so a ticker made
    // during this frame already ticks in it.
    runningTickers_.Walk(RunSet::kNone, [this](size_t slot) { static_cast<Ticker*>(components_[slot])->Tick(time_); });

    // 5. LateUpdate, then contacts.
    WalkComponents(lateUpdating_, [](Component& c) {
        if (c.started_) c.LateUpdate();
    });
    physics_->DetectContacts();
    // From here on slots may be renumbered, which the destroys and loads below rely on.
    inPasses_ = false;

    // 6. Render.
    if (renderer_) renderer_->Render(*this);

    // 7. End-of-frame routines, destroys, scene loads.
    routines_.ResumeEndOfFrame();
    // Destroys run before loads, so what was queued this frame is gone by the time a new scene's
    // Awake looks for objects.
    ProcessDestroys();
    scenes_.ProcessPending();
    CompactComponentsWhenSparse();
    stepping_ = false;
}

template <class Fn>
void World::WalkComponents(const RunSet& set, Fn&& visit) {
    // Each slot in a run set has a live component behind it, because DestroyComponentNow leaves
    // the sets before it clears the slot. That is why the pointer is used without a null check.
    set.Walk(frameSlotLimit_, [&](size_t slot) { visit(*components_[slot]); });
}

void World::CompactComponentsWhenSparse() {
    // Empty slots cost a skipped bit in the walks: the list is closed up once an
    // eighth of it is empty, so a frame that destroys one effect costs no renumbering.
    if (componentsDirty_ && emptySlots_ * 8 >= components_.size()) CompactComponents();
}

void World::CompactComponents() {
    // The dirty flag stays set on this early return, so a later call outside the passes does the
    // work.
    if (inPasses_) return;
    emptySlots_ = 0;
    size_t kept = 0;
    // Closes the gaps while keeping creation order: A, null, B becomes A, B, and B moves from slot
    // 2 to slot 1. The type list moves in step, as both are read by the same index.
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i]) {
            components_[kept] = components_[i];
            componentTypes_[kept++] = componentTypes_[i];
        }
    components_.resize(kept);
    componentTypes_.resize(kept);
    // The run sets store slot numbers, which have just changed, so they are emptied and refilled
    // from each component's own flags. enabledCalled_ tells who belonged to them.
    for (RunSet* set : {&running_, &unstarted_, &updating_, &lateUpdating_, &runningTickers_}) set->Clear();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        c.slot_ = i;
        if (c.enabledCalled_) JoinSets(c);
    }
    componentsDirty_ = false;
}

template <class Fn>
void World::NotifyActiveComponents(Fn&& notify) {
    // A snapshot: a handler may add, remove or deactivate components.
    std::vector<Component*> targets;
    running_.Walk(RunSet::kNone, [&](size_t slot) { targets.push_back(components_[slot]); });
    // Components added by a handler are not in the snapshot and miss this notification. The state
    // is checked again at each turn because an earlier handler may have switched this one off.
    for (Component* c : targets)
        if (c->isActiveAndEnabled()) notify(*c);
}

void World::NotifyApplicationFocus(bool focused) {
    NotifyActiveComponents([focused](Component& c) { c.OnApplicationFocus(focused); });
}
void World::NotifyApplicationPause(bool paused) {
    NotifyActiveComponents([paused](Component& c) { c.OnApplicationPause(paused); });
}
void World::NotifyApplicationBackground(bool toBackground) {
    if (toBackground) {
        NotifyApplicationFocus(false);
        NotifyApplicationPause(true);
    } else {
        NotifyApplicationPause(false);
        NotifyApplicationFocus(true);
    }
}
void World::Redraw() {
    TD_ASSERT(!stepping_, "World::Redraw called from inside a frame");
    if (renderer_) renderer_->Render(*this);
}

void World::NotifyApplicationQuit() {
    NotifyActiveComponents([](Component& c) { c.OnApplicationQuit(); });
}

// Objects ----------------------------------------------------------------------

GameObject& World::CreateObject(std::string name, Transform* parent) {
    // A scene under construction takes the new object first, then the active scene. A parent
    // overrides both, so a child made under a persistent object during a scene build is persistent
    // too.
    int handle = scenes_.BuildingHandle() ? scenes_.BuildingHandle() : scenes_.ActiveSceneHandle();
    if (parent) handle = parent->gameObject().sceneHandle();
    // Each object has its own allocation, so references to it stay valid when the list grows.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), handle, nextSerial_++));
    GameObject& go = *objects_.back();
    if (parent) {
        go.transform.parent_ = &parent->gameObject().transform;
        parent->children_.push_back(&go.transform);
        // Under an inactive parent the object starts inactive, and Awake of its components waits
        // until the hierarchy is switched on.
        go.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
    }
    return go;
}

GameObject& World::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
    // Holds back waking until the builder has finished, so Awake sees the final pose and every
    // component and child of the prefab. The pose is set before the builder, which can therefore
    // read or change it.
    BeginBuild();
    GameObject& root = CreateObject(prefab.name.empty() ? "Prefab" : prefab.name, parent);
    root.transform.SetPosition(position);
    root.transform.SetRotation(rotation);
    if (prefab.build) prefab.build(root);
    else log_.Error("Instantiate: the prefab '" + prefab.name + "' has no builder.");
    EndBuild();
    return root;
}

GameObject& World::Instantiate(const Prefab& prefab, Transform* parent) {
    Vec3 pos = parent ? parent->position() : Vec3(0);
    Quat rot = parent ? parent->rotation() : Quat(1, 0, 0, 0);
    return Instantiate(prefab, pos, rot, parent);
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
    TD_ASSERT(buildDepth_ > 0, "EndBuild without a matching BeginBuild");
    // Only the outermost build wakes anything. A scene builder that instantiates a prefab goes
    // from depth 1 to 2 and back to 1, and the prefab's components wait for the scene's own
    // EndBuild. They then wake in the order they were registered.
    if (--buildDepth_ > 0) return;
    // Waking may build more (prefabs made in Awake): those wake in their own EndBuild.
    std::vector<Component*> batch;
    batch.swap(pendingWake_);
    for (Component* c : batch) WakeComponent(*c);
}

void World::DontDestroyOnLoad(GameObject& target) {
    // DestroyScene picks whole trees by the handle of their root, so marking a child alone would
    // not keep it. The climb to the root makes the entire tree persistent; children created under
    // it later take over the handle in CreateObject.
    GameObject* root = &target;
    while (root->transform.parent()) root = &root->transform.parent()->gameObject();
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        go->sceneHandle_ = SceneManager::PersistentHandle;
        for (Transform* c : go->transform.children()) stack.push_back(&c->gameObject());
    }
}

// Activation and lifecycle ----------------------------------------------------------

void World::RegisterComponent(Component& c) {
    c.serial_ = nextSerial_++;
    c.slot_ = components_.size();
    components_.push_back(&c);
    c.typeNumber_ = ComponentTypeNumber(typeid(c));
    componentTypes_.push_back(c.typeNumber_);
    auto number = static_cast<size_t>(c.typeNumber_);
    if (number >= typeKinds_.size()) typeKinds_.resize(number + 1, 0);
    uint8_t& kinds = typeKinds_[number];
    // Bit 0 is always set once a type is known, so a plain type stores 1, a ticker 3 and a
    // collider 5. Zero therefore means not yet looked at, and the casts run once per type rather
    // than per component.
    if (!kinds)
        kinds = static_cast<uint8_t>(1 | (dynamic_cast<Ticker*>(&c) ? 2 : 0) | (dynamic_cast<Collider*>(&c) ? 4 : 0));
    c.isTicker_ = kinds & 2;
    c.isCollider_ = kinds & 4;
    if (buildDepth_ > 0) pendingWake_.push_back(&c);
    else WakeComponent(c);
}

void World::WakeComponent(Component& c) {
    if (c.awoken_ || c.destroying_) return;
    // Awake waits until the object is first active in the hierarchy.
    if (!c.gameObject().activeInHierarchy()) return;
    // Set before the call, so an Awake that switches its object off and on does not wake the
    // component a second time.
    c.awoken_ = true;
    c.Awake();
    // A component that is not enabled still gets its Awake; only OnEnable is held back.
    ApplyEnabledState(c);
}

// Brings a component in line with what its flags ask for. Comparing with enabledCalled_ pairs the
// callbacks: OnEnable runs only after a switch to running, OnDisable only after a switch back, and
// a repeated request does nothing.
void World::ApplyEnabledState(Component& c) {
    bool want = c.enabled_ && c.awoken_ && !c.destroying_ && c.gameObject().activeInHierarchy();
    if (want && !c.enabledCalled_) {
        // The state changes before the callback, so an OnEnable that disables its own component
        // finds it running and gets a proper OnDisable.
        SetRunning(c, true);
        c.OnEnable();
    } else if (!want && c.enabledCalled_) {
        SetRunning(c, false);
        c.OnDisable();
    }
}

void World::JoinSets(Component& c) {
    running_.Add(c.slot_);
    // Start runs once in a component's life: one that has started does not return to this set when
    // enabled again.
    if (!c.started_) unstarted_.Add(c.slot_);
    if (c.hasUpdate_) updating_.Add(c.slot_);
    if (c.hasLateUpdate_) lateUpdating_.Add(c.slot_);
    if (c.isTicker_) runningTickers_.Add(c.slot_);
}

void World::SetRunning(Component& c, bool running) {
    c.enabledCalled_ = running;
    if (running) {
        JoinSets(c);
    } else {
        for (RunSet* set : {&running_, &unstarted_, &updating_, &lateUpdating_, &runningTickers_}) set->Remove(c.slot_);
    }
    // Physics is told at the same moment as the run sets. The cast relies on isCollider_, worked
    // out at registration.
    if (c.isCollider_) physics_->SetRunning(static_cast<Collider&>(c), running);
}

void World::SetEnabled(Component& c, bool on) {
    c.enabled_ = on;
    // Before Awake only the flag is stored; WakeComponent applies it later.
    if (c.awoken_) ApplyEnabledState(c);
}

void World::OnActiveChanged(GameObject& go) {
    Transform* parent = go.transform.parent();
    RefreshActive(go, parent ? parent->gameObject().activeInHierarchy() : true);
}

void World::RefreshActive(GameObject& go, bool parentActive) {
    bool now = parentActive && go.activeSelf_;
    // An unchanged result means the whole subtree is unchanged too. Switching on a child under an
    // inactive parent gives false before and after, so nothing below is visited and no callback
    // runs.
    if (now == go.activeInHierarchy_) return;
    go.activeInHierarchy_ = now;
    // Index loops: callbacks may add components or children.
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (!now) {
            // Deactivating an object ends its components' routines for good; disabling a single
            // component through SetEnabled leaves them running.
            routines_.StopAllOwnedBy(&c);
            ApplyEnabledState(c);
        } else if (!c.awoken_) {
            if (buildDepth_ == 0) WakeComponent(c);
        } else {
            ApplyEnabledState(c);
        }
    }
    // The current flag is passed down rather than the value computed above, since a callback may
    // have switched this object again in the meantime.
    for (size_t i = 0; i < go.transform.children_.size(); ++i)
        RefreshActive(go.transform.children_[i]->gameObject(), go.activeInHierarchy_);
}

// Destroys -----------------------------------------------------------------------

void World::Destroy(GameObject& target) {
    if (target.destroying_) return;
    // The flag keeps an object from being queued twice. Until the queue is carried out it stays in
    // objects_ and its components go on running.
    target.destroying_ = true;
    destroyQueue_.push_back(&target);
}

void World::Destroy(Component& target) {
    // A component of an object already on its way out goes with the object.
    if (target.destroying_ || target.gameObject().destroying_) return;
    componentDestroyQueue_.push_back(&target);
}

// Ends a whole tree, children before the object's own components, without freeing anything. The
// memory goes in CompactObjects, so callbacks can still reach the other objects being destroyed.
void World::DestroyNow(GameObject& go) {
    go.destroying_ = true;
    for (size_t i = 0; i < go.transform.children_.size(); ++i) DestroyNow(go.transform.children_[i]->gameObject());
    for (size_t i = 0; i < go.components_.size(); ++i) DestroyComponentNow(*go.components_[i]);
}

void World::DestroyComponentNow(Component& c) {
    // A child queued beside its parent is reached twice, once through each; the second visit stops
    // here, so its callbacks run once.
    if (c.destroying_) return;
    routines_.StopAllOwnedBy(&c);
    if (c.enabledCalled_) {
        SetRunning(c, false);
        c.OnDisable();
    }
    // Set before OnDestroy so that type queries made from it no longer return this component.
    c.destroying_ = true;
    // A component that never woke, such as one on an object that was never active, gets no
    // OnDestroy.
    if (c.awoken_) c.OnDestroy();
    if (c.slot_ < components_.size() && components_[c.slot_] == &c) {
        // The slot is emptied rather than erased, because erasing would shift the slots that a
        // running walk and the run sets refer to. Type -1 keeps queries for final types from
        // matching it.
        components_[c.slot_] = nullptr;
        componentTypes_[c.slot_] = -1;
        ++emptySlots_;
        componentsDirty_ = true;
    }
}

void World::ProcessDestroys() {
    // OnDestroy may destroy more: loop until the queues stay empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Taken out by swapping with lists kept for it, so the queues keep their room
        // and a frame that destroys something allocates nothing for it.
        std::vector<Component*>& comps = componentDestroyBatch_;
        comps.clear();
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            DestroyComponentNow(*c);
            auto& list = c->gameObject().components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        // Queue entries are raw pointers: every queued object is still owned by
        // objects_ until the compaction below.
        std::vector<GameObject*>& gos = destroyBatch_;
        gos.clear();
        gos.swap(destroyQueue_);
        for (GameObject* go : gos) DestroyNow(*go);
        // Marking is a second pass, after all callbacks have run, so children that a callback
        // added to a dying object are included.
        for (GameObject* go : gos) MarkSubtreeRemoved(*go);
        CompactObjects();
    }
}

void World::DestroyScene(int sceneHandle) {
    // Roots are collected first because callbacks run by DestroyNow may create objects and so
    // reallocate objects_. Children go with their root, whatever handle they carry themselves.
    std::vector<GameObject*> roots;
    for (auto& go : objects_)
        if (go->sceneHandle_ == sceneHandle && !go->transform.parent()) roots.push_back(go.get());
    for (GameObject* go : roots) DestroyNow(*go);
    for (GameObject* go : roots) MarkSubtreeRemoved(*go);
    CompactObjects();
}

void World::MarkSubtreeRemoved(GameObject& go) {
    // Differs from destroying_, which is also set on objects that are merely queued: removed_
    // means the next CompactObjects frees the object.
    go.removed_ = true;
    for (Transform* c : go.transform.children_) MarkSubtreeRemoved(c->gameObject());
}

void World::CompactObjects() {
    // Destroys asked for by OnDisable/OnDestroy of what is being removed now must
    // not outlive their targets.
    std::erase_if(destroyQueue_, [](GameObject* g) { return g->removed_; });
    std::erase_if(componentDestroyQueue_, [](Component* c) { return c->gameObject().removed_; });
    // Detach surviving parents from removed children before anything is freed.
    for (auto& go : objects_) {
        if (!go->removed_) continue;
        Transform* parent = go->transform.parent_;
        // Only the top of a removed tree needs this; inside the tree both parent and child are
        // freed together.
        if (parent && !parent->gameObject().removed_) std::erase(parent->children_, &go->transform);
    }
    // Freeing comes last because the steps above read removed_ through plain pointers. The objects
    // that stay keep their creation order.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& go) { return go->removed_; });
    CompactComponentsWhenSparse();
}

// Queries ------------------------------------------------------------------------

GameObject* World::Find(std::string_view name) const {
    for (auto& go : objects_)
        if (go->activeInHierarchy_ && !go->removed_ && go->name == name) return go.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& go : objects_)
        if (go->activeInHierarchy_ && !go->removed_ && go->tag == tag) return go.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    // A fresh list, empty when nothing matches; later creations and destroys do not update it, so
    // its pointers should not be kept across frames.
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (go->activeInHierarchy_ && !go->removed_ && go->tag == tag) out.push_back(go.get());
    return out;
}

}  // namespace td
