/*
 * Connects a component to its world: services, queries, coroutines and destruction are forwarded
 * through the owning object. The owner pointer is null during construction, so none of these calls
 * can be used in a constructor; Awake is the earliest lifecycle step for them.
 */
#include "platform/core/Component.h"

#include "platform/core/World.h"

namespace td {

Transform& Component::transform() const { return owner_->transform; }
World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool on) {
    // Setting the current value again does nothing, so the world handles real changes alone.
    if (enabled_ == on) return;
    world().SetEnabled(*this, on);
}

// Runs for a component that does not override Update, and takes it out of the updating set. An
// override that called this would drop itself from later frames.
void Component::Update() {
    hasUpdate_ = false;
    world().updating_.Remove(slot_);
}

// Has its own flag and set, so a component without a LateUpdate still keeps its Update.
void Component::LateUpdate() {
    hasLateUpdate_ = false;
    world().lateUpdating_.Remove(slot_);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && awoken_ && !destroying_ && owner_->activeInHierarchy();
}

// Event asks this at each raise, so a disabled owner misses that notification but stays
// subscribed.
bool HearsNotifications(const Component& owner) { return owner.isActiveAndEnabled(); }

RoutineHandle Component::StartCoroutine(Routine routine) { return world().routines().Start(*this, std::move(routine)); }
void Component::StopCoroutine(RoutineHandle handle) {
    // An empty handle is ignored, so callers may stop a routine they never started.
    if (handle) world().routines().Stop(handle.id);
}
void Component::StopAllCoroutines() { world().routines().StopAllOwnedBy(this); }

GameTime& Component::Time() const { return world().time(); }
InputState& Component::Input() const { return world().input(); }
RandomSource& Component::Random() const { return world().random(); }
LogBook& Component::Log() const { return world().log(); }
SceneManager& Component::Scenes() const { return world().scenes(); }
SoundEngine& Component::Sound() const { return world().sound(); }
LocalStore& Component::Store() const { return world().store(); }

GameObject* Component::Find(std::string_view name) const { return world().Find(name); }
GameObject* Component::FindWithTag(std::string_view tag) const { return world().FindWithTag(tag); }
std::vector<GameObject*> Component::FindGameObjectsWithTag(std::string_view tag) const {
    return world().FindGameObjectsWithTag(tag);
}

GameObject& Component::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) const {
    return world().Instantiate(prefab, position, rotation, parent);
}

void Component::Destroy(GameObject& target) const { world().Destroy(target); }
void Component::Destroy(Component& target) const { world().Destroy(target); }

}  // namespace td
