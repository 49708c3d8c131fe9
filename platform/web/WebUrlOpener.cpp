// Opening a web address in a new tab of the player's browser.
#include "platform/web/WebUrlOpener.h"

#include "platform/core/Log.h"
#include "platform/web/Browser.h"

namespace td {

bool WebUrlOpener::Open(const std::string& url) {
    if (!IsWebAddress(url)) {
        log_.Warning("Only http and https addresses are opened; '" + url + "' is not one.");
        return false;
    }
    browser::OpenAddress(url);
    return true;
}

}  // namespace td
