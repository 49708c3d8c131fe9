#include "menu/VisibilityBasedOnDistance.h"

#include "platform/core/GameObject.h"

namespace td {

void VisibilityBasedOnDistance::Start() {
    if (!objectRenderer) return;
    objectMaterials_.clear();
    for (size_t slot = 0; slot < objectRenderer->materialCount(); ++slot) {
        MaterialPtr shared = objectRenderer->sharedMaterialAt(slot);
        if (!shared) continue;
        auto own = std::make_shared<Material>(*shared);
        // Drawn blended, or its opacity would show as nothing.
        own->transparent = true;
        objectMaterials_.push_back(own);
    }
}

void VisibilityBasedOnDistance::Update() {
    if (!mainCamera || !objectRenderer) return;
    float a = Clamp01(1 - glm::distance(mainCamera->transform().position(), transform().position()) / influenceDistance);
    // No log here: this runs every frame for every material.
    for (const MaterialPtr& m : objectMaterials_)
        if (m->HasColor("_BaseColor")) m->SetColor("_BaseColor", m->GetColor("_BaseColor").WithAlpha(a));
    for (size_t slot = 0; slot < objectMaterials_.size(); ++slot) objectRenderer->SetSharedMaterialAt(slot, objectMaterials_[slot]);
}

}  // namespace td
