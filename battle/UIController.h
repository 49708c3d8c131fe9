// One player's HUD: health bar with a trailing damage bar, three shield pips,
// six bullet pips, two round-win markers and three flash overlays (low health,
// shields used up, out of bullets). Holds no game state beyond the last health
// shown; the player components push values into it.
#pragma once

#include "platform/core/Component.h"

namespace td {

class GameObject;
class Image;
class Slider;

class UIController : public Component {
public:
    int playerNumber = 1;
    Ref<Image> shieldCharge1, shieldCharge2, shieldCharge3;
    Ref<Image> bulletCharge1, bulletCharge2, bulletCharge3, bulletCharge4, bulletCharge5, bulletCharge6;
    Ref<GameObject> healthFlasher;
    Ref<GameObject> blockFlasher;
    Ref<GameObject> bulletFlasher;
    Ref<Slider> healthSlider;
    Ref<Slider> damageIndicator;
    float previousHealth = 0;
    Ref<GameObject> winner1, winner2;
    bool isTraining = false;

    // Length of each flash and of the damage bar's slide.
    static constexpr float kFlashSeconds = 1;

    void UpdateBulletCharge(int bulletCharge);
    void UpdateShieldCharge(int shieldCharge);
    void UpdateHealth(float health);
    void UpdateWinCount(int winCount);
    Routine BulletFlash();
    Routine ShieldFlash();
    Routine DamageFlash();
    Routine UpdateDamageIndicatorDelayed(float fromHealth, float toHealth);
    static bool TenPercentOfSlider(const Slider& slider);
    // Starts one of this HUD's routines, unless the HUD is hidden (its routines
    // could not run); returns whether it started.
    bool Run(Routine routine);

    void Start() override;
    // Back from hidden (a pause hides the HUD, and its routines are dropped):
    // the flashes and the trailing bar show the state as it is now.
    void OnEnable() override;

private:
    // Pips 1..count shown, the rest hidden.
    static void ShowPips(const Ref<Image>* pips, int total, int count);
    void PlayHealthFlasher();
    // Shows `flasher` for one second; `starts` counts the starts of that flash.
    Routine Flash(Ref<GameObject> flasher, int& starts);
    bool HealthIsLow() const;
    // Starts of each flash: a flash's routine hides its overlay only when no later
    // flash of the same overlay has started meanwhile.
    int damageFlashes_ = 0;
    int bulletFlashes_ = 0;
    int shieldFlashes_ = 0;
};

}  // namespace td
