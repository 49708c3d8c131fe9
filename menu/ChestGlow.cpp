/*
 * Turns a click on the object into one run of the glow. The click handler starts the Glow
 * coroutine and posts the sound; Glow clears canActivate and sets it again after the wait, and
 * clicks in between only reach the log.
 */
#include "menu/ChestGlow.h"

#include "audio/SoundEffectAudioController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/PointerEvents.h"

namespace td {

void ChestGlow::Awake() {
    PointerHandler& handler = PointerHandler::Of(gameObject());
    handler.onPointerClick.AddListener(*this, [this](const PointerEventData& e) { OnPointerClick(e); });
}

void ChestGlow::OnPointerClick(const PointerEventData&) {
    Log().Info("Image clicked!");
    if (!canActivate) return;
    StartCoroutine(Glow());
    if (SoundEffectAudioController* effects = SoundEffectAudioController::Instance(world())) effects->Post(effects->Play_Box_Glow);
}

Routine ChestGlow::Glow() {
    Log().Info("Activating Glow Effect");
    canActivate = false;
    // Stays 0 without a particle system, so no cycle time then holds back the next click.
    float cycle = 0;
    if (ParticleSystem* glow = glowEffect.get()) {
        glow->Play();
        cycle = glow->duration;
    }
    co_await WaitForSeconds(cycle);
    canActivate = true;
}

}  // namespace td
