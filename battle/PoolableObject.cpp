/*
 * Looks up an effect's particle systems and animator on waking and rewinds them whenever the
 * object is reset.
 */
#include "battle/PoolableObject.h"

#include "platform/core/World.h"
#include "platform/render/Render.h"

namespace td {

void RestartableParts::Collect(GameObject& root) {
    particles.clear();
    for (ParticleSystem* p : root.GetComponentsInChildren<ParticleSystem>(true)) particles.push_back(p);
    animator = root.GetComponent<Animator>();
    collected = true;
}

void RestartableParts::Restart(GameObject& root) {
    // Covers a reset that comes before Awake has run, at the cost of one search.
    if (!collected) Collect(root);
    for (auto& p : particles) {
        if (ParticleSystem* ps = p.get()) {
            ps->Stop(true);
            ps->Play();
        }
    }
    if (Animator* a = animator.get()) {
        a->Rebind();
        a->Evaluate(0);
    }
}

void PoolableObject::Awake() { parts_.Collect(gameObject()); }

void PoolableObject::ResetObject() { parts_.Restart(gameObject()); }

}  // namespace td
