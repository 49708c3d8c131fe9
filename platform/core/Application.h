// App facts and requests: version, reachability, quitting, opening a URL, and the
// screen's sleep time-out. The backend acts on the requests.
#pragma once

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

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void OpenURL(std::string url) { openedUrls_.push_back(std::move(url)); }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

private:
    bool quitRequested_ = false;
    std::vector<std::string> openedUrls_;
};

}  // namespace td
