// A player's health: turns a projectile hit into lost health with the reaction
// of its hit class (flinch, heavy flinch, 3.5-second freeze), rewards the other
// player with a shield charge, colours the health indicator, and when health
// runs out ends the round (death effects, slow motion, the survivor's point).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"

#include <array>
#include <string_view>

namespace td {

class PlayerMovement;
class UIController;
class PlayerAudioController;

class PlayerHealth : public Component {
public:
    int maxHealth = 30;
    float currentHealth = 0;
    // Spawned three times at death.
    Prefab deathParticles;
    bool isDead = false;
    bool hasDied = false;
    Ref<Animator> animator;  // triggers "DamageLight", "DamageHeavy", "Freeze"; flag "Dead"
    Ref<GameObject> enemy;
    // Indicator material: base colour and "_EmissionColor".
    MaterialPtr healthIndicator;
    Color red{1, 0.1f, 0.1f, 1};
    Color gray{0.3f, 0.3f, 0.3f, 1};
    Ref<PlayerMovement> playerMovement;
    Ref<UIController> uIController;
    int playerNumber = 1;
    Ref<PlayerAudioController> playerAudioController;
    bool isInvinsible = false;
    // Last colour given by SetPlayerColor; the celebration dances in it.
    Color setColor{0, 0, 0, 0};
    float colorCycleInterval = 0.2f;
    float colorCycleTimer = 0;
    std::array<Color, 12> emissionColors;
    int currentColorIndex = 0;

    // Freeze length of a "Max" hit (game seconds).
    static constexpr float kFreezeSeconds = 3.5f;

    PlayerHealth();

    void TakeDamage(float damage, std::string_view bulletType);
    void SetHealth();
    void SetPlayerColor(int r, int g, int b);
    void SetPlayerEmissionColor(Color color);
    // The next rainbow colour, skipping those that read as the other player's colour.
    void CyclePlayer2EmissionColor();
    Routine StopMovement();
    void EndGame();

    void Start() override;
    void Update() override;

private:
    void SetIndicator(Color color);
    bool EnemyIsDead() const;
    // The colour the other player was given (alpha 0 while it has none).
    Color EnemyColor() const;
    // The other player's health: the one kept from the last call while it lives on
    // that player (components are only ever added after it, so it stays the first),
    // else looked up again.
    PlayerHealth* EnemyHealth() const;
    mutable Ref<PlayerHealth> enemyHealth_;
    // Freezing hits so far: only the routine of the latest one ends the freeze.
    int freezes_ = 0;
};

}  // namespace td
