// Placing objects and walking paths of child names (see SceneKitObjects.h).
#include "scenes/SceneKitObjects.h"

#include <utility>

namespace td::kit {

void SetPose(GameObject& go, const Place& place) {
    go.transform.localPosition = place.position;
    go.transform.SetLocalEulerAngles(place.euler);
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
