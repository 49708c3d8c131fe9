/*
 * Counts and logs load requests but loads nothing, so a show request logs that and returns false.
 */
#include "services/AdsService.h"

#include "platform/core/Log.h"

namespace td {

void LoggingAdsService::LoadInterstitial() {
    ++loadRequests_;
    log_.Info("Ads: interstitial load requested (offline: no advert will be shown).");
}

bool LoggingAdsService::ShowInterstitial() {
    log_.Info("Ads: no interstitial is loaded; nothing is shown.");
    return false;
}

}  // namespace td
