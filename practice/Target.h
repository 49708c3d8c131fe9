// One shooting-range target: its health, its colour (blue, yellow, red by the
// damage taken, shown on its own copy of the renderer's second material), the
// lifetime after which an untouched target heals, and its destruction (effect,
// sound, counted once by the range's TargetManager).
#pragma once

#include "battle/ShotTarget.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"

namespace td {

class TargetManager;

class Target final : public ShotTarget {
public:
    // 0 blue (undamaged), 1 yellow (damaged), 2 red (nearly destroyed).
    int currentState = 0;
    float maxHealth = 12;
    float currentHealth = 0;
    // Not read by the logic; kept for the scene's tuning.
    float blueShotDamage = 10, redShotDamage = 5;
    // Twice this is the red threshold.
    float yellowShotDamage = 2;
    Ref<TargetManager> targetManager;
    // The second material's template; without it the target never heals or changes colour.
    MaterialPtr originalMaterial;
    // This target's own copy of its second material.
    MaterialPtr targetMaterial;
    Prefab destroyParticleEffect;
    Color blue = Color(0.1f, 0.4f, 1), yellow = Color(1, 0.85f, 0.1f), red = Color(1, 0.1f, 0.05f);
    // The object tagged "Player": emitter of the hit sounds.
    Ref<GameObject> player;
    float lifeTime = 60;  // game seconds after which an untouched target heals
    float timer = 0;      // game seconds since set-up or the last heal
    bool startTimer = false;

    void TakeDamage(float damage) override;
    // Health back to full after the lifetime; the colour state stays.
    void Heal();
    bool destroyed() const { return destroyed_; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void UpdateState();
    void UpdateColor();
    void DestroyTarget();
    // Set once: a second hit in the frame of the fatal one changes nothing.
    bool destroyed_ = false;
};

}  // namespace td
