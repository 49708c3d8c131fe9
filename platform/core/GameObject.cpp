/*
 * Derives world poses by walking parent links up to the root, and keeps the links between parents
 * and children in step. No world value is stored, so a changed local field shows at once in the
 * transform and everything below it. Moving under another parent, switching the active flag and
 * attaching a component each finish by telling the World, after the object's own state is already
 * updated.
 */
#include "platform/core/GameObject.h"

#include "platform/core/World.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace td {

// Transform -----------------------------------------------------------------

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->gameObject().name == name) return c;
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

Mat4 Transform::LocalMatrix() const {
    // Translation * rotation * scale, written out: the rotation's columns scaled,
    // the position as the last column.
    Mat4 m = glm::mat4_cast(localRotation);
    m[0] *= localScale.x;
    m[1] *= localScale.y;
    m[2] *= localScale.z;
    m[3] = Vec4(localPosition, 1);
    return m;
}

// Each ancestor multiplies from the left, so a point passes through its own local matrix first and
// the root's last.
Mat4 Transform::LocalToWorldMatrix() const {
    Mat4 m = LocalMatrix();
    for (const Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

Vec3 Transform::WorldPositionUnderParent() const { return Vec3(parent_->LocalToWorldMatrix() * Vec4(localPosition, 1)); }

void Transform::SetPositionUnderParent(Vec3 p) {
    localPosition = Vec3(glm::inverse(parent_->LocalToWorldMatrix()) * Vec4(p, 1));
}

Quat Transform::WorldRotationUnderParent() const {
    Quat q = localRotation;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation * q;
    return q;
}

// World rotation is parent times local, so the parent's inverse goes on the left to leave the
// local part.
void Transform::SetRotation(Quat q) {
    localRotation = parent_ ? glm::inverse(parent_->rotation()) * q : q;
}

// A per-axis product that ignores rotations: exact for uniform scales, an approximation when a
// rotated child sits under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale;
    return s;
}

// Multiplying on the left turns about the world's axis; on the right it would be the object's own
// tilted one.
void Transform::RotateAroundWorldUp(float degrees) {
    SetRotation(glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)) * rotation());
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Checked before anything changes: a loop in the parent chain would make every walk to the
    // root endless.
    for (Transform* p = newParent; p; p = p->parent_)
        TD_ASSERT(p != this, "SetParent would make a transform its own ancestor");
    // Read before relinking, since these getters walk the old parent chain.
    Vec3 pos = position();
    Quat rot = rotation();
    Vec3 scale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // World scale 6 under a parent of -2 gives 6 / 2 * -1 = -3, and -3 * -2 is 6 again. The
        // floor prevents division by zero; on an axis where the parent's scale is 0, the sign
        // makes the local scale 0.
        localScale = scale / glm::max(glm::abs(ps), Vec3(1e-6f)) * glm::sign(ps);
    }
    owner_.world().OnActiveChanged(owner_);
}

// GameObject -----------------------------------------------------------------

GameObject::GameObject(World& world, std::string name_, int sceneHandle, uint64_t serial)
    : name(std::move(name_)), world_(world), sceneHandle_(sceneHandle), serial_(serial) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_.OnActiveChanged(*this);
}

Component& GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // The owner is set before registration, so the World receives a component that already knows
    // its object.
    ref.owner_ = this;
    components_.push_back(std::move(c));
    world_.RegisterComponent(ref);
    return ref;
}

}  // namespace td
