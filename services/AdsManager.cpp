#include "services/AdsManager.h"

#include "platform/core/World.h"

namespace td {

Ref<AdsManager> AdsManager::Instance;

void AdsManager::Awake() {
    // Lives on the persistent game-state object: a copy on a removed duplicate goes with it.
    if (!Instance) Instance = this;
}

void AdsManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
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
