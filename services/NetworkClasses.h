// The diagnostic network classes: the same version request as the version check,
// made for the editor tool through program-wide single instances. ClientHandler
// repeats a request that is answered 401 (at most five tries); VersionControl holds
// the app's version; NetworkManager asks the endpoint and raises two notifications.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/net/HttpClient.h"
#include "services/Singleton.h"
#include "services/VersionModel.h"
#include "services/VersionNumber.h"

#include <memory>

namespace td {

class ClientHandler : public Singleton<ClientHandler> {
public:
    ClientHandler();
    std::unique_ptr<HttpClient> httpClient;
    double timeoutSeconds = 12;
    int retries = 0;
    int maxRetries = 3;

    // `done` runs on the main thread behind `replyTo`.
    void GetAsync(const std::string& requestUri, ReplyLinkPtr replyTo, std::function<void(HttpResponse)> done);
    bool ExceededRetries() const { return retries > maxRetries; }
};

class VersionControl : public Singleton<VersionControl> {
public:
    VersionControl();
    VersionNumber currentVersion;
    bool MatchVersion(const VersionNumber& version) const { return currentVersion >= version; }
};

// The name of an HTTP status ("OK", "Unauthorized", ...), or its number.
std::string HttpStatusName(long status);

using BoolCallbackDelegate = Event<bool>;
using StatusCallbackDelegate = Event<long, std::string>;

class NetworkManager : public Singleton<NetworkManager> {
public:
    ClientHandler* clientHandler = &ClientHandler::Instance();
    static std::string baseURL;
    BoolCallbackDelegate OnVersionControlRequestFinished;
    StatusCallbackDelegate OnAPIRequestFinished;

    void GetVersion(ReplyLinkPtr replyTo, std::function<void(bool)> done);
};

// Diagnostic component: asks for the version and logs what the notifications say.
class NetworkEditorTool : public Component {
public:
    void Awake() override;
    void TestGetVersion();
    void HandleVersionCheckFinished(bool isCurrentVersion);
    void HandleAPIRequestFinished(long statusCode, const std::string& message);

private:
    AsyncStake stake_;
};

}  // namespace td
