// The advertising service behind the advertising component: loads and shows
// full-screen interstitial adverts. The default backend has no network: it logs
// each request and shows nothing.
#pragma once

namespace td {

class LogBook;

class AdsService {
public:
    virtual ~AdsService() = default;
    // Asks for an interstitial to be loaded in the background.
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialLoaded() const = 0;
    // Shows the loaded interstitial; false when none is ready (nothing happens then).
    virtual bool ShowInterstitial() = 0;
};

// Offline default: logs the requests; never has an advert to show.
class LoggingAdsService final : public AdsService {
public:
    explicit LoggingAdsService(LogBook& log) : log_(log) {}
    void LoadInterstitial() override;
    bool IsInterstitialLoaded() const override { return false; }
    bool ShowInterstitial() override;
    int loadRequests() const { return loadRequests_; }

private:
    LogBook& log_;
    int loadRequests_ = 0;
};

}  // namespace td
