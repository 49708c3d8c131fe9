/*
 * Checks the address, hands it to the application and logs the outcome.
 */
#include "menu/URLOpener.h"

#include "platform/core/Log.h"
#include "platform/core/UrlOpener.h"
#include "platform/core/World.h"

namespace td {

void URLOpener::OpenURL() {
    // Application::OpenURL would refuse such an address too, but testing here gives it a warning
    // of its own.
    if (!IsWebAddress(urlToOpen)) {
        Log().Warning("Not opening '" + urlToOpen + "': only http and https addresses open.");
        return;
    }
    if (world().app().OpenURL(urlToOpen)) Log().Info("Opened " + urlToOpen);
    else Log().Info("No browser in this run; " + urlToOpen + " was not opened.");
}

}  // namespace td
