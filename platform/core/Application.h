// App facts and requests: version, reachability, quitting, opening a URL, and the
// screen's sleep time-out. The backend acts on the requests.
#pragma once

#include "platform/core/UrlOpener.h"

#include <memory>
#include <string>
#include <vector>

namespace td {

enum class SleepTimeout { SystemSetting, NeverSleep };

class Application {
public:
    std::string version = "1.0.0";
    bool internetReachable = true;
    SleepTimeout sleepTimeout = SleepTimeout::SystemSetting;
    // The loaded screen is one for two players, each on their own half (a battle).
    // Only such a screen may be seated side by side on a desktop; others (menus) are
    // shown whole. Cleared by every single-mode scene load; the scene sets it.
    bool screenSharedByTwo = false;

    // Whether the platform lets the game close itself (a browser tab cannot: its
    // menus then offer no Quit). Set by the backend before the first scene loads.
    bool canQuit = true;
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // The backend's browser; none in a headless run.
    std::shared_ptr<UrlOpener> urlOpener;
    // Hands a web address to the browser; true when it went. Other addresses are
    // refused and not kept. The web addresses asked for are kept in order.
    bool OpenURL(std::string url) {
        if (!IsWebAddress(url)) return false;
        openedUrls_.push_back(url);
        return urlOpener && urlOpener->Open(url);
    }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

private:
    bool quitRequested_ = false;
    std::vector<std::string> openedUrls_;
};

}  // namespace td
