// The advertising component: the persistent game state asks it for the first
// interstitial before its first frame, and a control bound in a scene may ask
// it to show one. Without a service of its own it uses the logging default.
#pragma once

#include "platform/core/Component.h"
#include "services/AdsService.h"

#include <memory>

namespace td {

class AdsManager : public Component {
public:
    // Set by the scene or a test; the logging default when left empty.
    std::shared_ptr<AdsService> service;

    // The world's instance, or nullptr.
    static AdsManager* Instance(const World& world);

    void LoadInterstitial();
    // Shows an interstitial if one is loaded; otherwise asks for the next one.
    void ShowInterstitial();

    void Awake() override;

private:
    AdsService& Service();
};

}  // namespace td
