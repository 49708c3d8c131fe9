// The scene kit's object part: placing an object in its parent, and finding a
// descendant by its path of names ("Health Bar/Health Slider/Fill").
#pragma once

#include "platform/core/World.h"

#include <string>
#include <string_view>

namespace td::kit {

// Where an object sits in its parent: position, turn (Euler degrees) and scale.
struct Place {
    Vec3 position{0};
    Vec3 euler{0};
    Vec3 scale{1};
};

// The rotation of Euler angles `degrees`, exactly as EulerToQuat makes it. Poses
// set the same angles frame after frame (a body at rest, a gun held at the end of
// its swing): those are looked up instead of worked out again.
Quat EulerRotation(Vec3 degrees);
void SetPose(GameObject& go, const Place& place);
GameObject& AddObject(World& world, std::string name, Transform* parent = nullptr, const Place& place = {});

// The descendant of `root` down a path of child names separated by '/', or
// nullptr when a step is missing (or `root` is). An empty path is `root` itself.
Transform* FindPath(Transform* root, std::string_view path);

// The component of that descendant, or nullptr.
template <class T>
T* FindComponent(Transform* root, std::string_view path) {
    Transform* t = FindPath(root, path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

}  // namespace td::kit
