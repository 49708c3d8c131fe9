// A button that opens a web address in the player's browser. Only http and https
// addresses go; a run without a browser (headless) opens nothing. Every attempt is
// logged.
#pragma once

#include "platform/core/Component.h"

#include <string>

namespace td {

class URLOpener : public Component {
public:
    std::string urlToOpen;

    void OpenURL();
};

}  // namespace td
