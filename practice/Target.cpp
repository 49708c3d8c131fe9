#include "practice/Target.h"

#include "audio/PlayerAudioController.h"
#include "audio/SoundEffectAudioController.h"
#include "match/MatchEvents.h"
#include "practice/TargetManager.h"
#include "platform/core/GameTime.h"

namespace td {

namespace {
// Emission is drawn brighter than the state colour itself.
constexpr float kGlowBoost = 1.5f;
}  // namespace

// Whole and known to its manager from the moment it exists: a shot may touch it
// in the frame it appears, before its first frame.
void Target::Awake() {
    player = FindWithTag("Player");
    targetManager = FindObjectOfType<TargetManager>();
    currentHealth = maxHealth;
}

void Target::Start() {
    if (!originalMaterial) {
        Log().Error("Original material is not assigned!");
        return;
    }
    // The coat drawn over the body: this target's own copy, so its colour is its own.
    MeshRenderer* renderer = gameObject().GetComponentInChildren<MeshRenderer>();
    MaterialPtr second = renderer ? renderer->sharedMaterialAt(1) : nullptr;
    targetMaterial = std::make_shared<Material>(second ? *second : *originalMaterial);
    if (renderer) renderer->SetSharedMaterialAt(1, targetMaterial);
    UpdateColor();
    startTimer = true;
}

void Target::Update() {
    if (!startTimer || destroyed_) return;
    timer += Time().deltaTime;
    if (timer > lifeTime) Heal();
}

void Target::Heal() {
    timer = 0;
    currentHealth = maxHealth;
    UpdateState();
    if (SoundEffectAudioController* sfx = SoundEffectAudioController::Instance(world())) sfx->Post(sfx->Rally_Fail);
}

void Target::TakeDamage(float damage) {
    if (destroyed_) return;
    if (GameObject* p = player.get())
        if (auto* audio = p->GetComponent<PlayerAudioController>()) audio->Play_Player_LowHit.Post(Sound(), *p);
    currentHealth -= damage;
    UpdateState();
}

void Target::UpdateState() {
    if (currentHealth <= 0) {
        DestroyTarget();
        return;
    }
    if (currentHealth <= 2 * yellowShotDamage) currentState = 2;
    else if (currentHealth < maxHealth) currentState = 1;
    UpdateColor();
}

void Target::UpdateColor() {
    Material* m = targetMaterial.get();
    if (!m) return;
    Color c = currentState == 2 ? red : currentState == 1 ? yellow : blue;
    m->SetColor("_EmissionColor", Color(c.r * kGlowBoost, c.g * kGlowBoost, c.b * kGlowBoost, c.a * kGlowBoost));
    m->EnableKeyword("_EMISSION");
}

void Target::DestroyTarget() {
    destroyed_ = true;
    startTimer = false;
    if (destroyParticleEffect) Instantiate(destroyParticleEffect, transform().position(), Quat(1, 0, 0, 0));
    MatchEvents::Of(world()).CheckTargetDestroyed();
    if (GameObject* p = player.get())
        if (auto* audio = p->GetComponent<PlayerAudioController>()) audio->Play_DummySound1.Post(Sound(), *p);
    // Marked for the end of the frame before the manager counts it, so a target it
    // spawns at once never sees this one as still standing.
    Destroy(gameObject());
    if (TargetManager* manager = targetManager.get()) manager->TargetDestroyed(gameObject());
}

}  // namespace td
