/*
 * Decides whether the running app is older than the server's version and, if so, brings up the
 * update popup. Start leads to CheckVersionAndUpdateUI, which asks GetVersion for a yes, a no or
 * no verdict; GetVersion fetches the reply through SendHttpRequestWithRetries, and Attempt repeats
 * itself from its own reply callback. Results travel back through the `done` callbacks, and Note
 * records the outcome in the world's net status. The `retries` member is shared by all requests of
 * one component.
 */
#include "services/VersionUpdateManager.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/net/NetServices.h"
#include "services/VersionModel.h"
#include "services/VersionNumber.h"

namespace td {

std::string VersionUpdateManager::baseURL;

namespace {
std::string Format(const char* mode, const std::string& current, const std::string& server) {
    return std::string(mode) + " Mode: Current App Version = " + current + ", Server Version = " + server;
}
}  // namespace

void VersionUpdateManager::Note(const std::string& result) { NetServices::Of(world()).status.versionCheck = result; }

void VersionUpdateManager::Start() {
    // A client set before Start is kept; otherwise the world's own is used.
    if (!httpClient) httpClient = &NetServices::Of(world()).http();
    CheckVersionAndUpdateUI();
}

void VersionUpdateManager::CheckVersionAndUpdateUI() {
    if (!httpClient || !world().app().internetReachable || !httpClient->InternetReachable()) {
        Log().Info("No internet connection. Skipping version check.");
        Note("skipped: no internet");
        return;
    }
    GetVersion(stake_.Guard<std::optional<bool>>([this](std::optional<bool> upToDate) {
        // No verdict: GetVersion has already noted the reason, so the status is left as it is.
        if (!upToDate) return;
        if (!*upToDate && retries <= 3) {
            Note("out of date: the update popup is shown");
            ShowUpdatePopup();
        } else if (*upToDate) {
            Note("up to date");
        }
    }));
}

// `done` can run before this returns, as it does in testing mode and for an unreadable app
// version; otherwise it runs from the HTTP reply.
void VersionUpdateManager::GetVersion(std::function<void(std::optional<bool>)> done) {
    const std::string& appVersion = world().app().version;
    auto current = VersionNumber::Parse(appVersion);
    if (!current) {
        Log().Warning("Version check ended: the app's own version '" + appVersion + "' is not a version number.");
        Note("failed: the app's version is no version number");
        return done(std::nullopt);
    }
    if (testingMode) {
        // Sends no request. An app at 1.1 counts as out of date here, since it ranks below 1.1.0,
        // while 1.1.0 and 1.2 pass.
        auto server = *VersionNumber::Parse("1.1.0");
        Log().Info(Format("Testing", current->Text(), server.Text()));
        return done(*current >= server);
    }
    SendHttpRequestWithRetries(baseURL + "/game-version", "GET", "",
                               [this, current = *current, done = std::move(done)](std::optional<HttpResponse> response) {
        if (!response) {
            Note("failed: no answer from the version endpoint");
            return done(std::nullopt);
        }
        if (!response->success) {
            Log().Info("Failed to retrieve version from server.");
            return done(false);
        }
        VersionModel model;
        std::string why;
        std::optional<VersionNumber> server;
        if (ParseVersionModel(response->body, model, why)) {
            server = VersionNumber::Parse(model.version);
            // Set only when the JSON was fine but the text was not a version, so the parser's own
            // reason is kept otherwise. The cut at 40 bytes keeps a long reply out of the log and
            // the status.
            if (!server) why = "\"" + model.version.substr(0, 40) + "\" is not a version number";
        }
        // A reply that is not what the endpoint sends ends the check: no popup.
        if (!server) {
            Log().Warning("Version check ended: the version endpoint's reply was not understood (" + why + ").");
            Note("failed: " + why);
            return done(std::nullopt);
        }
        Log().Info(Format("Live", current.Text(), model.version));
        done(current >= *server);
    });
}

void VersionUpdateManager::SendHttpRequestWithRetries(const std::string& requestUri, const std::string& method,
                                                      const std::string& body,
                                                      std::function<void(std::optional<HttpResponse>)> done) {
    HttpRequest request{.method = method, .url = requestUri, .jsonBody = body, .timeoutSeconds = requestTimeoutSeconds};
    Attempt(std::move(request), std::nullopt, std::move(done));
}

// `held` is the latest 401 response, carried along so that a transfer failing afterwards can still
// end with a real answer instead of none.
void VersionUpdateManager::Attempt(HttpRequest request, std::optional<HttpResponse> held,
                                   std::function<void(std::optional<HttpResponse>)> done) {
    ++requestsSent_;
    // Copied because `request` is moved into Send below, and a repeat needs it whole.
    HttpRequest again = request;
    auto reply = [this, again = std::move(again), held = std::move(held), done = std::move(done)](HttpResponse response) mutable {
        if (response.failed) {
            Log().Error("Error in HTTP request: " + response.error);
            // With `retries` at 0, failures raise it to 1, 2 and 3 and send again each time; the
            // fourth failure hands over `held`, which is empty if no 401 came before.
            if (retries < 3) {
                ++retries;
                return Attempt(std::move(again), std::move(held), std::move(done));
            }
            return done(std::move(held));
        }
        // Counts 0, 1 and 2 allow a repeat, so the fourth 401 in a row is passed on as an ordinary
        // response.
        if (response.status == 401 && retries <= 2) {
            ++retries;
            return Attempt(std::move(again), std::move(response), std::move(done));
        }
        // A response that is handed over clears the count, giving the next request its full number
        // of repeats.
        retries = 0;
        done(std::move(response));
    };
    httpClient->Send(std::move(request), NetServices::Of(world()).link(), stake_.Guard<HttpResponse>(std::move(reply)));
}

void VersionUpdateManager::ShowUpdatePopup() { StartCoroutine(ShowUpdatePopupWithDelay(0.5f)); }

Routine VersionUpdateManager::ShowUpdatePopupWithDelay(float delay) {
    co_await WaitForSeconds(delay);
    // Fetched after the wait, not before it, because the object may have changed or gone in that
    // half second.
    if (GameObject* popup = updatePopup.get()) popup->SetActive(true);
}

void VersionUpdateManager::LoadNextScene() { Scenes().LoadScene("MainMenu"); }

void AppStoreOpener::OpenAppStore() {
    // Without a configured address the call does nothing.
    if (!googlePlayUrl.empty()) world().app().OpenURL(googlePlayUrl);
}

}  // namespace td
