/*
 * Turns pushed values into sliders, pips and timed flash overlays. A health change moves the main
 * bar at once, then starts a flash and a trailing bar that slides from the old value to the new.
 * Each overlay has a counter of its starts, and only the routine holding the latest number may
 * hide it, so a flash begun during another extends it. A hidden HUD starts no routines; enabling
 * it again brings the overlays and the trailing bar back in line with the health bar.
 */
#include "battle/UIController.h"

#include "battle/GameManager.h"
#include "battle/PlayerHealth.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

namespace td {

void UIController::Start() {
    if (Slider* bar = healthSlider.get()) previousHealth = bar->maxValue;
    GameManager* gm = GameManager::Instance(world());
    bool practiceInSuddenDeath = gm && gm->isTargetPractice && gm->isSuddenDeath;
    // Target practice in sudden death keeps the maximum the slider already has; otherwise it comes
    // from the player's health component.
    if (!practiceInSuddenDeath) {
        GameObject* player = Find(playerNumber == 1 ? "PlayerOne" : "PlayerTwo");
        PlayerHealth* health = player ? player->GetComponent<PlayerHealth>() : nullptr;
        if (health) {
            if (Slider* bar = healthSlider.get()) bar->SetMaxValue(static_cast<float>(health->maxHealth));
            health->SetHealth();
        }
    }
    // Runs after the main bar has its final maximum, so both bars share one scale and the trail
    // starts full.
    if (Slider* trail = damageIndicator.get()) {
        if (Slider* bar = healthSlider.get()) {
            trail->SetMaxValue(bar->maxValue);
            trail->SetValue(bar->maxValue);
        }
    }
    // A training HUD shows player two's points even when its own number is 1. Without a
    // GameManager the count is 0, which lights nothing.
    int points = gm ? (playerNumber == 1 && !isTraining ? gm->p1Points : gm->p2Points) : 0;
    UpdateWinCount(points);
}

// Pips ------------------------------------------------------------------------------------

void UIController::ShowPips(const Ref<Image>* pips, int total, int count) {
    for (int i = 0; i < total; ++i)
        if (Image* pip = pips[i].get()) pip->gameObject().SetActive(i < count);
}

void UIController::UpdateBulletCharge(int bulletCharge) {
    // Counts outside 0..6 (a dry release, a shield's extra bullet) leave the display as it was.
    if (bulletCharge < 0 || bulletCharge > 6) return;
    const Ref<Image> pips[6] = {bulletCharge1, bulletCharge2, bulletCharge3, bulletCharge4, bulletCharge5, bulletCharge6};
    ShowPips(pips, 6, bulletCharge);
    if (bulletCharge == 0) Run(BulletFlash());
}

void UIController::UpdateShieldCharge(int shieldCharge) {
    if (shieldCharge < 0 || shieldCharge > 3) return;
    const Ref<Image> pips[3] = {shieldCharge1, shieldCharge2, shieldCharge3};
    ShowPips(pips, 3, shieldCharge);
}

void UIController::UpdateWinCount(int winCount) {
    // Markers are only ever lit here.
    if (winCount == 1 || winCount == 2)
        if (GameObject* w = winner1.get()) w->SetActive(true);
    // A count of 2 lights both markers, so a HUD that starts at two wins needs no earlier call
    // with 1.
    if (winCount == 2)
        if (GameObject* w = winner2.get()) w->SetActive(true);
}

// Health -------------------------------------------------------------------------------------

bool UIController::TenPercentOfSlider(const Slider& slider) { return slider.value() <= slider.maxValue * 0.1f; }

bool UIController::HealthIsLow() const {
    Slider* bar = healthSlider.get();
    return bar && TenPercentOfSlider(*bar);
}

void UIController::PlayHealthFlasher() {
    GameObject* flasher = healthFlasher.get();
    if (!flasher) return;
    flasher->SetActive(true);
    // Rewinding restarts the animation even when the overlay was already showing.
    if (auto* anim = flasher->GetComponent<Animator>()) {
        anim->Rebind();
        anim->Evaluate(0);
    }
}

void UIController::UpdateHealth(float health) {
    Slider* bar = healthSlider.get();
    if (!bar) return;
    // Taken from the bar before it is overwritten, as this is where the trail starts: from 80 to
    // 65 the bar jumps to 65 and the trail slides down behind it.
    previousHealth = bar->value();
    bar->SetValue(health);
    // Low health keeps flashing while it stays that low.
    if (HealthIsLow()) PlayHealthFlasher();
    // An unchanged value gets no damage flash and no slide.
    if (previousHealth == health) return;
    Run(DamageFlash());
    Run(UpdateDamageIndicatorDelayed(previousHealth, health));
    previousHealth = health;
}

void UIController::OnEnable() {
    // The first enabling comes before Start has set up the bars, so there is nothing to restore
    // yet.
    if (!hasStarted()) return;
    if (GameObject* flasher = healthFlasher.get()) {
        if (HealthIsLow()) PlayHealthFlasher();
        else flasher->SetActive(false);
    }
    if (GameObject* flasher = bulletFlasher.get()) flasher->SetActive(false);
    if (GameObject* flasher = blockFlasher.get()) flasher->SetActive(false);
    if (Slider* trail = damageIndicator.get())
        if (Slider* bar = healthSlider.get()) trail->SetValue(bar->value());
}

Routine UIController::DamageFlash() {
    Ref<UIController> self = this;
    int flash = ++damageFlashes_;
    // An overlay already lit, for instance by the low-health check just before, keeps its
    // animation running instead of being rewound.
    if (GameObject* flasher = healthFlasher.get(); flasher && !flasher->activeSelf()) PlayHealthFlasher();
    co_await WaitForSecondsRealtime(kFlashSeconds);
    if (!self || flash != damageFlashes_) co_return;
    // Health is checked again after the wait: the overlay stays on if it is low by now, whatever
    // it was when the flash began.
    if (!HealthIsLow())
        if (GameObject* flasher = healthFlasher.get()) flasher->SetActive(false);
}

Routine UIController::UpdateDamageIndicatorDelayed(float fromHealth, float toHealth) {
    Ref<UIController> self = this;
    Ref<Slider> trail = damageIndicator;
    float elapsed = 0;
    // Game time: the trailing bar slides in slow motion after a knock-out.
    while (elapsed < kFlashSeconds) {
        if (!trail) co_return;
        // Linear in time: from 80 to 60, a quarter of a second in, the trail stands at 75.
        trail->SetValue(fromHealth + (toHealth - fromHealth) * Clamp01(elapsed / kFlashSeconds));
        co_await NextFrame();
        // The clock below is reached through this component, so it must still exist after the
        // wait.
        if (!self) co_return;
        elapsed += Time().deltaTime;
    }
    // The loop ends once the time is up without drawing that last step, so the exact end value is
    // set here.
    if (trail) trail->SetValue(toHealth);
}

bool UIController::Run(Routine routine) {
    if (!gameObject().activeInHierarchy()) return false;
    StartCoroutine(std::move(routine));
    return true;
}

// Flashes ---------------------------------------------------------------------------------------

Routine UIController::BulletFlash() { return Flash(bulletFlasher, bulletFlashes_); }

Routine UIController::ShieldFlash() { return Flash(blockFlasher, shieldFlashes_); }

Routine UIController::Flash(Ref<GameObject> flasher, int& starts) {
    Ref<UIController> self = this;
    int flash = ++starts;
    if (flasher) flasher->SetActive(true);
    co_await WaitForSecondsRealtime(kFlashSeconds);
    // The test of self must come first: starts refers to a counter inside the controller and may
    // not be read once that is gone.
    if (self && flash == starts && flasher) flasher->SetActive(false);
}

}  // namespace td
