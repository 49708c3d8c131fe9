// Keeps an object on the gun: every frame its position relative to its parent
// is set to the gun's world position.
#pragma once

#include "platform/core/Component.h"

namespace td {

class GameObject;

class GunTipPosition : public Component {
public:
    Ref<GameObject> gunPosition;
    void Update() override;
};

}  // namespace td
