// Keeps one object tagged "Persistent" alive across scene changes: the first
// copy stays; a later copy, made when its scene is loaded again, removes itself.
// The object carrying this component is expected to carry the tag itself.
#pragma once

#include "platform/core/Component.h"

namespace td {

class DoNotDestroyScript : public Component {
public:
    static constexpr const char* kTag = "Persistent";
    void Awake() override;
};

}  // namespace td
