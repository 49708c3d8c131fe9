/*
 * Collects the particle systems below its object at start, then lowers their start colour's alpha
 * frame by frame while FadeOut runs.
 */
#include "match/FadeParticals.h"

#include "platform/core/World.h"
#include "platform/render/Render.h"

namespace td {

void FadeParticals::Start() {
    particleSystems.clear();
    for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true)) particleSystems.emplace_back(ps);
}

Routine FadeParticals::FadeOut() {
    Ref<FadeParticals> self(this);
    // Only particles emitted from now on take the fading start colour.
    float elapsed = 0;
    // The component may be destroyed between frames, so self is tested before its members are
    // touched again.
    while (self && elapsed < kFadeSeconds) {
        elapsed += Time().deltaTime;
        float alpha = 1 - Clamp01(elapsed / kFadeSeconds);
        for (auto& ref : particleSystems)
            if (ParticleSystem* ps = ref.get()) ps->startColor = ps->startColor.WithAlpha(alpha);
        co_await NextFrame();
    }
}

}  // namespace td
