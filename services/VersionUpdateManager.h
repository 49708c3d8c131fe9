// The version check: when its scene starts, the app's version is compared with the
// one the version endpoint reports (or, under the testing switch, with a fixed
// one), and an older app shows the update popup half a second of game time later.
// Requests are repeated at once on a failed transfer (three more times) and on a 401
// (up to three more times); `retries` counts them for the whole component.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReplyLink.h"

#include <functional>
#include <optional>
#include <string>

namespace td {

class VersionUpdateManager : public Component {
public:
    Ref<GameObject> updatePopup;
    HttpClient* httpClient = nullptr;
    int retries = 0;
    bool testingMode = true;
    // The endpoint's base, ending in "/v1" (a setting).
    static std::string baseURL;

    // Seconds one request may take before it counts as a failed transfer.
    double requestTimeoutSeconds = 12;

    void Start() override;

    void CheckVersionAndUpdateUI();
    // true: the app is at least the server's version; nullopt: the check failed.
    void GetVersion(std::function<void(std::optional<bool>)> done);
    // The response, or none when every attempt failed.
    void SendHttpRequestWithRetries(const std::string& requestUri, const std::string& method, const std::string& body,
                                    std::function<void(std::optional<HttpResponse>)> done);
    void ShowUpdatePopup();
    Routine ShowUpdatePopupWithDelay(float delay);
    void LoadNextScene();

    // Requests sent by this component.
    int requestsSent() const { return requestsSent_; }

private:
    void Attempt(HttpRequest request, std::optional<HttpResponse> held, std::function<void(std::optional<HttpResponse>)> done);
    void Note(const std::string& result);
    AsyncStake stake_;
    int requestsSent_ = 0;
};

// Opens the game's page in the platform's app store.
class AppStoreOpener : public Component {
public:
    std::string googlePlayUrl;
    std::string appStoreUrl;
    void OpenAppStore();
};

}  // namespace td
