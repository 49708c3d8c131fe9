// Scene objects: GameObject (name, tag, active flag, transform, components) and
// Transform (position, rotation, scale, parent, children; local and world).
#pragma once

#include "platform/core/ComponentType.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace td {

class World;
class Component;
class GameObject;

// A node of the scene tree that stores its pose relative to its parent and computes world values
// on request. Parent and child pointers do not own anything; SetParent changes both sides
// together, so a transform is listed once, under its current parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    // Free to be written directly: nothing derived from these three is cached, so there is nothing
    // to refresh afterwards.
    Vec3 localPosition{0};
    // GLM's constructor takes w first, so this is the identity rotation.
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1};

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // Throws std::out_of_range on a bad index; -1 becomes a huge size_t and throws too.
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    // Direct child by object name, or nullptr.
    Transform* Find(std::string_view name) const;
    // Re-parents; with worldPositionStays the world pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    // Position in the parent's child list, found by a linear search; 0 for every root.
    int GetSiblingIndex() const;

    // A root's world pose is its local one: answered here, without a call.
    Vec3 position() const { return parent_ ? WorldPositionUnderParent() : localPosition; }
    void SetPosition(Vec3 p) {
        if (parent_) SetPositionUnderParent(p);
        else localPosition = p;
    }
    Quat rotation() const { return parent_ ? WorldRotationUnderParent() : localRotation; }
    void SetRotation(Quat q);
    // Angles come back wrapped into 0 up to 360, so a yaw set as -90 reads as 270. Compare angles
    // with that in mind, not with the value that was set.
    Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(EulerToQuat(degrees)); }
    Vec3 localEulerAngles() const { return QuatToEuler(localRotation); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation = EulerToQuat(degrees); }
    // Own scale times that of each ancestor, axis by axis, without regard to rotation.
    Vec3 lossyScale() const;

    // The axes come from rotation alone, so scale never changes their length.
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorldMatrix() const;
    Vec3 TransformPoint(Vec3 local) const { return Vec3(LocalToWorldMatrix() * Vec4(local, 1)); }
    // Inverts the whole matrix on each call; a zero scale on an axis, here or in an ancestor,
    // leaves no inverse and the result is meaningless. For many points, invert
    // LocalToWorldMatrix() once and reuse it.
    Vec3 InverseTransformPoint(Vec3 world) const { return Vec3(glm::inverse(LocalToWorldMatrix()) * Vec4(world, 1)); }
    // Turns about the world's vertical axis through this transform's position.
    void RotateAroundWorldUp(float degrees);

private:
    friend class World;
    // The two position helpers dereference parent_ unchecked, so callers test it first, as
    // position() and SetPosition() do.
    Vec3 WorldPositionUnderParent() const;
    void SetPositionUnderParent(Vec3 p);
    Quat WorldRotationUnderParent() const;
    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

// Owns its components and holds its transform by value, so a Transform pointer in the tree is
// valid just as long as the object it belongs to. Being an Object, it cannot be copied, and a Ref
// to it reads as none after destruction.
class GameObject final : public Object {
public:
    GameObject(World& world, std::string name, int sceneHandle, uint64_t serial);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    // Only stores the reference, so handing over a partly constructed object is fine here.
    Transform transform{*this};

    World& world() const { return world_; }
    int sceneHandle() const { return sceneHandle_; }
    uint64_t serial() const { return serial_; }
    bool activeSelf() const { return activeSelf_; }
    // Stored rather than computed from the ancestors. GameObject itself only changes activeSelf_
    // and then calls World::OnActiveChanged; no method of this class writes this flag.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool isDestroying() const { return destroying_; }
    // Activation: OnEnable/OnDisable run at once for the subtree; deactivation drops
    // the routines of every component in the subtree.
    void SetActive(bool active);

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object and its descendants, depth first; inactive descendants only on request.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object and its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    Component& Attach(std::unique_ptr<Component> c);
    // Calls fn for each T in the subtree, an object's own before its children's. When fn returns
    // false, the rest of that object's components and its descendants are skipped, but siblings
    // are still visited.
    template <class T, class Fn>
    void VisitChildren(bool includeInactive, Fn&& fn) const;

    World& world_;
    int sceneHandle_;
    uint64_t serial_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool removed_ = false;  // destroyed; freed at the next compaction
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace td

#include "platform/core/Component.h"

namespace td {

// The templates are defined below the include of Component.h because their bodies need Component
// as a complete type.
template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the move, which leaves c null. It also keeps the concrete type, where Attach
    // returns a plain Component.
    T& ref = *c;
    Attach(std::move(c));
    return ref;
}

// Returns the first match in the order of attachment, or nullptr.
template <class T>
T* GameObject::GetComponent() const {
    // UI hit tests ask this of every element: a final type compares numbers (Component::As).
    for (auto& c : components_)
        if (auto* t = c->template As<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = c->template As<T>()) out.push_back(t);
    return out;
}

template <class T, class Fn>
void GameObject::VisitChildren(bool includeInactive, Fn&& fn) const {
    // An inactive object ends the walk for its whole subtree, not just for itself.
    if (!includeInactive && !activeInHierarchy_) return;
    // fn must not add components to the object being visited: growing the vector would invalidate
    // this loop. The callers below only record pointers.
    for (auto& c : components_)
        if (auto* t = c->template As<T>())
            if (!fn(t)) return;
    for (Transform* child : transform.children())
        child->gameObject().VisitChildren<T>(includeInactive, fn);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    // Returning false does not stop the siblings. If children B and C both have a T, C's is still
    // offered after B's, and the test on found keeps B's.
    VisitChildren<T>(includeInactive, [&](T* t) {
        if (!found) found = t;
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitChildren<T>(includeInactive, [&](T* t) {
        out.push_back(t);
        return true;
    });
    return out;
}

// Defined here, not with Component, because it needs GameObject's template.
template <class T>
T* Component::GetComponent() const {
    return gameObject().GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // Starts at this object, so its own component wins over an ancestor's. Active flags are not
    // looked at.
    for (const Transform* t = &transform; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace td
