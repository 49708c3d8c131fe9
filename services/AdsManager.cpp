#include "services/AdsManager.h"

#include "battle/BattleEvents.h"
#include "platform/core/World.h"

namespace td {

AdsManager* AdsManager::Instance(const World& world) { return world.services().Get<AdsManager>(); }

// Lives on the persistent game-state object: a copy on a removed duplicate goes with it.
void AdsManager::Awake() {
    if (!world().services().Claim(*this)) return;
    BattleEvents::Of(world()).interstitialWanted.AddListener(*this, [this](bool& requested) {
        LoadInterstitial();
        requested = true;
    });
}

AdsService& AdsManager::Service() {
    if (!service) service = std::make_shared<LoggingAdsService>(Log());
    return *service;
}

void AdsManager::LoadInterstitial() { Service().LoadInterstitial(); }

void AdsManager::ShowInterstitial() {
    AdsService& s = Service();
    if (s.IsInterstitialLoaded()) s.ShowInterstitial();
    else s.LoadInterstitial();
}

}  // namespace td
