// Web addresses: which ones the application hands to its browser.
#include "platform/core/Application.h"
#include "platform/core/UrlOpener.h"

#include <gtest/gtest.h>

#include <memory>

using namespace td;

TEST(UrlOpener, HandsOnlyWebAddressesToTheBrowser) {
    struct Browser : UrlOpener {
        int opened = 0;
        // Counts the call and reports success: the count is at least 1 after the increment, so the
        // result is true.
        bool Open(const std::string&) override { return ++opened > 0; }
    };
    struct Case {
        const char* url;
        bool web;
    };
    // The scheme may mix upper and lower case, but a leading space, a control character, a missing
    // slash or an empty host turns the address down.
    const Case cases[] = {{"http://a.example", true},   {"HttpS://a.example/x?y=1", true}, {"https://a.example/\n", false},
                          {"https:/a.example", false},   {"http:///path", false},           {"mailto:a@b.example", false},
                          {" https://a.example", false}, {"https://a\x7f", false},          {"https://", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(IsWebAddress(c.url), c.web);
        Application app;
        EXPECT_FALSE(app.OpenURL(c.url));  // no browser: nothing opens
        auto browser = std::make_shared<Browser>();
        app.urlOpener = browser;
        EXPECT_EQ(app.OpenURL(c.url), c.web);
        // The count shows that a refused address never reached the browser; a new browser for each
        // case keeps it at 0 or 1.
        EXPECT_EQ(browser->opened, c.web ? 1 : 0);
    }
}
