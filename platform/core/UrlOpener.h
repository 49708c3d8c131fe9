// Opening a web address in the player's browser: the one thing the game may open
// outside itself. Only http and https addresses are handed on; the desktop opens
// them through the window system, a headless run has no opener and opens nothing.
#pragma once

#include <string>
#include <string_view>

namespace td {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the address was handed to the browser.
    virtual bool Open(const std::string& url) = 0;
};

// An address of the form http://host... or https://host... (the scheme in any case)
// with no control characters or spaces in it.
bool IsWebAddress(std::string_view url);

}  // namespace td
