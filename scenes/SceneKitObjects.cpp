// Placing objects and walking paths of child names (see SceneKitObjects.h).
#include "scenes/SceneKitObjects.h"

#include <array>
#include <cstdint>
#include <utility>

namespace td::kit {

Quat EulerRotation(Vec3 degrees) {
    // A few recent angles and their rotations, keyed by the angles' exact bits (so
    // -0 and 0 stay apart and the result is always what EulerToQuat gives).
    struct Entry {
        std::array<uint32_t, 3> bits{};
        Quat rotation{1, 0, 0, 0};
        bool used = false;
    };
    thread_local std::array<Entry, 16> recent;
    const std::array<uint32_t, 3> bits = {FloatBits(degrees.x), FloatBits(degrees.y),
                                          FloatBits(degrees.z)};
    uint32_t mix = (bits[0] * 0x9E3779B1u) ^ (bits[1] * 0x85EBCA77u) ^ (bits[2] * 0xC2B2AE3Du);
    Entry& entry = recent[(mix >> 28) & (recent.size() - 1)];
    if (!entry.used || entry.bits != bits) {
        entry.bits = bits;
        entry.rotation = EulerToQuat(degrees);
        entry.used = true;
    }
    return entry.rotation;
}

void SetPose(GameObject& go, const Place& place) {
    go.transform.localPosition = place.position;
    go.transform.localRotation = EulerRotation(place.euler);
    go.transform.localScale = place.scale;
}

GameObject& AddObject(World& world, std::string name, Transform* parent, const Place& place) {
    GameObject& go = world.CreateObject(std::move(name), parent);
    SetPose(go, place);
    return go;
}

Transform* FindPath(Transform* root, std::string_view path) {
    Transform* at = root;
    while (at && !path.empty()) {
        size_t slash = path.find('/');
        at = at->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

}  // namespace td::kit
