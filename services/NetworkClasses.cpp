/*
 * Asks the server for its version, compares it with the app's and announces the outcome.
 * GetVersion sends through ClientHandler, which repeats requests answered 401, then raises the
 * events and lastly calls done. baseURL must be set before that, as the address is built from it
 * on each call. NetworkEditorTool only starts the request and logs what the events report.
 */
#include "services/NetworkClasses.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/net/NetServices.h"

namespace td {

std::string NetworkManager::baseURL;

ClientHandler::ClientHandler() : httpClient(std::make_unique<LazyHttpClient>()) {}

void ClientHandler::GetAsync(const std::string& requestUri, ReplyLinkPtr replyTo, std::function<void(HttpResponse)> done) {
    HttpRequest request{.method = "GET", .url = requestUri, .jsonBody = "", .timeoutSeconds = timeoutSeconds};
    httpClient->Send(request, replyTo, [this, requestUri, replyTo, done = std::move(done)](HttpResponse response) mutable {
        // With maxRetries = 3 the test passes for retries 0 to 3, giving four repeats after the
        // first request; the fifth 401 is handed to done.
        if (retries <= maxRetries && response.status == 401) {
            ++retries;
            return GetAsync(requestUri, std::move(replyTo), std::move(done));
        }
        // Reset on the final answer, so the next request starts with its full allowance.
        retries = 0;
        done(std::move(response));
    });
}

// AppVersionText must give text that Parse accepts, since the result is dereferenced directly.
VersionControl::VersionControl() : currentVersion(*VersionNumber::Parse(AppVersionText())) {}

std::string HttpStatusName(long status) {
    switch (status) {
        case 200: return "OK";
        case 201: return "Created";
        case 204: return "NoContent";
        case 400: return "BadRequest";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "NotFound";
        case 500: return "InternalServerError";
        case 502: return "BadGateway";
        case 503: return "ServiceUnavailable";
        case 504: return "GatewayTimeout";
    }
    // A status outside the table comes back as digits, for example 418 as "418".
    return std::to_string(status);
}

void NetworkManager::GetVersion(ReplyLinkPtr replyTo, std::function<void(bool)> done) {
    clientHandler->GetAsync(baseURL + "/game-version", std::move(replyTo), [this, done = std::move(done)](HttpResponse response) {
        bool isCurrentVersion = false;
        if (response.success) {
            VersionModel model;
            std::string why;
            std::optional<VersionNumber> server;
            if (ParseVersionModel(response.body, model, why)) server = VersionNumber::Parse(model.version);
            // An app version equal to or newer than the server's counts as current. An unreadable
            // body or version leaves server empty, which gives false.
            isCurrentVersion = server && VersionControl::Instance().MatchVersion(*server);
            OnVersionControlRequestFinished.Invoke(isCurrentVersion);
        }
        // Raised for failed requests as well, unlike the version event above, so listeners also
        // learn the status of a failure.
        OnAPIRequestFinished.Invoke(response.status, ReadVersionMessage(response.body));
        done(isCurrentVersion);
    });
}

void NetworkEditorTool::Awake() {
    NetworkManager& network = NetworkManager::Instance();
    network.OnVersionControlRequestFinished.AddListener(*this, [this](bool current) { HandleVersionCheckFinished(current); });
    network.OnAPIRequestFinished.AddListener(*this, [this](long status, std::string message) { HandleAPIRequestFinished(status, message); });
}

void NetworkEditorTool::TestGetVersion() {
    Log().Info("Testing GetVersion...");
    // The callback is empty because the results reach the log through the two listeners added in
    // Awake.
    NetworkManager::Instance().GetVersion(NetServices::Of(world()).link(), stake_.Guard<bool>([](bool) {}));
}

void NetworkEditorTool::HandleVersionCheckFinished(bool isCurrentVersion) {
    Log().Info(isCurrentVersion ? "Version is up to date!" : "Version is out of date!");
}

void NetworkEditorTool::HandleAPIRequestFinished(long statusCode, const std::string& message) {
    Log().Info(HttpStatusName(statusCode) + " : " + message);
}

}  // namespace td
