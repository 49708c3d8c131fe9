// Helpers of the objects that live for the whole run: claiming the single live
// instance, and following the scene-loaded notification while enabled.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

#include <functional>

namespace td {

// The first component to call this becomes `instance` and its object survives
// scene changes; a later copy destroys its own object. Returns whether `self` won.
template <class T>
bool ClaimInstance(Ref<T>& instance, T& self) {
    if (instance) {
        self.world().Destroy(self.gameObject());
        return false;
    }
    instance = &self;
    self.world().DontDestroyOnLoad(self.gameObject());
    return true;
}

// One listener on the scene-loaded notification, added and removed on demand.
class SceneLoadListener {
public:
    using Handler = std::function<void(const Scene&, LoadSceneMode)>;
    // Starts listening unless already listening or the owner is on its way out.
    void Listen(const Component& owner, Handler handler) {
        if (id_ || owner.gameObject().isDestroying()) return;
        scenes_ = &owner.world().scenes();
        id_ = scenes_->sceneLoaded.AddListener(std::move(handler));
    }
    void Stop() {
        if (!id_) return;
        scenes_->sceneLoaded.RemoveListener(id_);
        id_ = 0;
    }
    bool listening() const { return id_ != 0; }

private:
    SceneManager* scenes_ = nullptr;
    ListenerId id_ = 0;
};

}  // namespace td
