// The objects that live for the whole run: the first component of its type
// becomes the world's instance and its object survives scene changes; a later
// copy (one that came with a reloaded scene) destroys its own object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace td {

// Returns whether `self` became the instance.
template <class T>
bool ClaimInstance(T& self) {
    World& world = self.world();
    if (!world.services().template Claim<T>(self)) {
        world.Destroy(self.gameObject());
        return false;
    }
    world.DontDestroyOnLoad(self.gameObject());
    return true;
}

}  // namespace td
