// The version check: the testing switch (no traffic, the popup half a second of
// game time after start for an older app), and the live check against a local
// endpoint: newer, equal and older server versions, two- and three-part versions,
// 401 four times, 500 once, a body that is not JSON or not a version, a reply
// slower than the time-out, no internet, and a component that goes before the reply.
#include "services/VersionUpdateManager.h"

#include "services/NetworkClasses.h"
#include "services/VersionNumber.h"
#include "tests/services/OnlineKit.h"
#include "tests/services/VersionServer.h"

using namespace td;

namespace {

// Drives version checks frame by frame and judges them by the popup, the log and the requests the
// server counted. Check sets up the popup and the checker before the first frame, and Finish steps
// until the network status shows an answer. Live tests create the VersionServer first, because its
// port is part of the base URL, and so it also outlives the Check. The base URL is static and
// stays set after a test, so each Check assigns it again.
struct Check : OnlineWorld {
    VersionUpdateManager* manager = nullptr;
    GameObject* popup = nullptr;
    AppStoreOpener* opener = nullptr;
    // `baseUrl` empty: the testing switch stays on.
    Check(const std::string& appVersion, const std::string& baseUrl, double timeout = 12) {
        world.app().version = appVersion;
        // The popup has an object of its own, so it can still be examined after the checker's
        // object is destroyed.
        popup = &world.CreateObject("Update Popup");
        popup->SetActive(false);
        GameObject& holder = world.CreateObject("Version Check");
        manager = &holder.AddComponent<VersionUpdateManager>();
        opener = &holder.AddComponent<AppStoreOpener>();
        opener->googlePlayUrl = "https://play.example/thumbduel";
        manager->updatePopup = popup;
        manager->requestTimeoutSeconds = timeout;
        manager->testingMode = baseUrl.empty();
        VersionUpdateManager::baseURL = baseUrl;
    }
    // Steps until the check has an answer, then another second of game time.
    void Finish() {
        // A status of "not started" or one containing "pending" counts as unanswered. The limit of
        // 15 real seconds leaves room for the default time-out of 12.
        StepUntil([&] { return net().status.versionCheck != "not started" && net().status.versionCheck.find("pending") == std::string::npos; }, 15);
        // 60 frames of 1/60 s each, so a popup that opens with a delay has time to appear.
        for (int i = 0; i < 60; ++i) Step();
    }
};

}  // namespace

TEST(VersionNumber, ComparesPartByPartAndAMissingPartRanksLowest) {
    struct Case {
        const char* a;
        const char* b;
        bool aOlder;
    };
    const Case cases[] = {
        {"1.0.9", "1.1.0", true}, {"1.1.0", "1.1.0", false}, {"1.1", "1.1.0", true}, {"1.1.0", "1.1", false},
        {"1.10", "1.9", false},   {"2.0", "1.99.99.99", false}, {"1.2.3.4", "1.2.3.5", true}, {"0.0", "0.0.0.0", true},
    };
    // Both results are dereferenced unchecked, so every text in the table must have two to four
    // valid parts.
    for (const Case& c : cases) EXPECT_EQ(*VersionNumber::Parse(c.a) < *VersionNumber::Parse(c.b), c.aOlder) << c.a << " < " << c.b;
}

TEST(VersionNumber, TakesTwoToFourWholeNumbersOnly) {
    // Covers too few and too many parts, empty parts, signs, letters, a trailing dot, a leading
    // space, and a number too large for 32 bits.
    for (const char* bad : {"", "1", "1.2.3.4.5", "1..2", "1.-2", "1.2a", "v1.2", "1.2.", " 1.2", "1.99999999999"})
        EXPECT_FALSE(VersionNumber::Parse(bad)) << bad;
    // Text() must give back the same number of parts: 0.1 does not become 0.1.0, which would
    // compare as newer.
    for (const char* good : {"0.1", "1.2.3", "10.20.30.40"}) EXPECT_EQ(VersionNumber::Parse(good)->Text(), good);
}

TEST(VersionUpdateManager, TestingModeComparesWithTheFixedVersionWithoutTraffic) {
    struct Case {
        const char* app;
        bool popup;
    };
    // Against the fixed 1.1.0 only 1.0.9 is older. The two-part 1.2 is already newer at its second
    // part, so its missing third part does not matter.
    for (Case c : {Case{"1.0.9", true}, Case{"1.1.0", false}, Case{"1.2", false}}) {
        Check check(c.app, "");
        // 29 frames are 29/60 s, about 0.483 s and just short of the half second; the 3 further
        // frames below bring it to 32/60 s, about 0.533 s.
        for (int i = 0; i < 29; ++i) check.Step();
        EXPECT_FALSE(check.popup->activeSelf()) << c.app << ": the popup waits half a second";
        for (int i = 0; i < 3; ++i) check.Step();
        EXPECT_EQ(check.popup->activeSelf(), c.popup) << c.app;
        EXPECT_EQ(check.manager->requestsSent(), 0);
        EXPECT_EQ(check.Logged(std::string("Testing Mode: Current App Version = ") + c.app + ", Server Version = 1.1.0"), 1);
    }
}

TEST(VersionUpdateManager, LiveCheckAgainstTheEndpoint) {
    struct Case {
        const char* name;
        const char* app;
        std::vector<ScriptedReply> replies;
        bool popup;
        int requests;
        const char* log;  // an info line the check writes, or ""
    };
    // A 401 is asked again, up to four requests in all, while a 500 is not: its second reply would
    // raise the count to 2 and hide the popup. A final 401 or 500 shows the popup, but a 200 whose
    // version cannot be read does not. The two-part cases follow the missing-part rule: app 1.2 is
    // older than server 1.2.0, and app 1.2.0 is not older than server 1.2.
    const Case cases[] = {
        {"newer server", "1.1.0", {{200, R"({"version":"1.2.0"})"}}, true, 1, "Live Mode: Current App Version = 1.1.0, Server Version = 1.2.0"},
        {"equal", "1.2.0", {{200, R"({"version":"1.2.0","extra":3})"}}, false, 1, ""},
        {"older server", "1.3", {{200, R"({"version":"1.2.0"})"}}, false, 1, ""},
        {"two-part server", "1.2.0", {{200, R"({"version":"1.2"})"}}, false, 1, ""},
        {"two-part app", "1.2", {{200, R"({"version":"1.2.0"})"}}, true, 1, ""},
        {"401 four times", "1.2.0", {{401, "{}"}}, true, 4, "Failed to retrieve version from server."},
        {"401 then 200", "1.2.0", {{401, "{}"}, {200, R"({"version":"1.0"})"}}, false, 2, ""},
        {"500 once", "1.2.0", {{500, "oops"}, {200, R"({"version":"1.0"})"}}, true, 1, "Failed to retrieve version from server."},
        {"not JSON", "1.0", {{200, "<html>"}}, false, 1, ""},
        {"not a version", "1.0", {{200, R"({"version":"latest"})"}}, false, 1, ""},
        {"version not text", "1.0", {{200, R"({"version":2})"}}, false, 1, ""},
    };
    for (const Case& c : cases) {
        VersionServer server(c.replies);
        Check check(c.app, server.baseUrl());
        check.Finish();
        EXPECT_EQ(check.popup->activeSelf(), c.popup) << c.name;
        EXPECT_EQ(server.requests(), c.requests) << c.name;
        if (*c.log) {
            EXPECT_EQ(check.Logged(c.log), 1) << c.name;
        }
        // The counter is back at zero even after the case that used four requests.
        EXPECT_EQ(check.manager->retries, 0) << c.name;
    }
}

TEST(VersionUpdateManager, AReplySlowerThanTheTimeOutFailsFourTimesAndShowsNothing) {
    // Each reply takes 1 s against a time-out of 0.2 s, so no attempt can succeed; four attempts
    // take about 0.8 s, well within the limit in Finish.
    VersionServer server({{200, R"({"version":"9.0"})", 1.0}});
    Check check("1.0", server.baseUrl(), 0.2);
    check.Finish();
    EXPECT_EQ(check.Logged("Error in HTTP request: ", LogLevel::Error, true), 4);
    EXPECT_FALSE(check.popup->activeSelf());
    // The first attempt plus three retries make the four errors. Unlike after a 401, the counter
    // keeps its value here.
    EXPECT_EQ(check.manager->retries, 3);
    // A frame that waited for the network would last at least the 0.2 s time-out, so this shows
    // the frames go on during the requests.
    EXPECT_LT(check.longestFrame, 0.05);
}

TEST(VersionUpdateManager, NoInternetSkipsTheCheck) {
    VersionServer server({{200, R"({"version":"9.0"})"}});
    Check check("1.0", server.baseUrl());
    // Set before the first frame. The server is running and would offer a newer version, so zero
    // requests means the check itself held back.
    check.world.app().internetReachable = false;
    check.Finish();
    EXPECT_EQ(check.Logged("No internet connection. Skipping version check."), 1);
    EXPECT_EQ(server.requests(), 0);
    EXPECT_FALSE(check.popup->activeSelf());
}

TEST(VersionUpdateManager, AReplyAfterTheComponentIsGoneDoesNothing) {
    VersionServer server({{200, R"({"version":"9.0"})", 0.2}});
    Check check("1.0", server.baseUrl());
    // One frame starts the check, and the object is destroyed while the server still holds its
    // reply for 0.2 s. The 0.6 s of stepping then outlasts that reply.
    check.Step();
    check.world.Destroy(check.manager->gameObject());
    check.StepFor(0.6);
    EXPECT_EQ(check.Logged("Live Mode: ", LogLevel::Info, true), 0);
    EXPECT_FALSE(check.popup->activeSelf());
}

TEST(AppStoreOpener, OpensThePageWhenItIsSet) {
    Check check("1.0", "");
    check.opener->OpenAppStore();
    check.opener->googlePlayUrl.clear();
    check.opener->OpenAppStore();
    // Two calls but one entry: the call with the cleared URL opens nothing.
    EXPECT_EQ(check.world.app().openedUrls(), (std::vector<std::string>{"https://play.example/thumbduel"}));
}

TEST(NetworkEditorTool, LogsTheVersionAndTheStatusWithItsMessage) {
    struct Case {
        ScriptedReply reply;
        const char* versionLog;  // "" when none
        const char* statusLog;
    };
    // The versions 0.1 and 99.0 lie far to either side of the world's app version. A reply without
    // a message logs "No Message", and the unreadable 500 logs a status but no version line.
    const Case cases[] = {
        {{200, R"({"version":"0.1","message":"all good"})"}, "Version is up to date!", "OK : all good"},
        {{200, R"({"version":"99.0"})"}, "Version is out of date!", "OK : No Message"},
        {{500, "not json"}, "", "InternalServerError : No Message"},
    };
    for (const Case& c : cases) {
        VersionServer server({c.reply});
        OnlineWorld online;
        NetworkManager::baseURL = server.baseUrl();
        auto& tool = online.Add<NetworkEditorTool>();
        tool.TestGetVersion();
        ASSERT_TRUE(online.StepUntil([&] { return online.Logged(c.statusLog) == 1; })) << c.statusLog;
        EXPECT_EQ(online.Logged("Testing GetVersion..."), 1);
        // The else branch searches for the start shared by both version lines, so neither may
        // appear.
        if (*c.versionLog) EXPECT_EQ(online.Logged(c.versionLog), 1);
        else EXPECT_EQ(online.Logged("Version is ", LogLevel::Info, true), 0);
    }
}

TEST(ClientHandler, RepeatsA401UpToFiveTries) {
    // The single scripted 401 repeats for every request, so only the handler's own limit ends the
    // tries.
    VersionServer server({{401, "{}"}});
    OnlineWorld online;
    bool answered = false;
    long status = 0;
    ClientHandler::Instance().GetAsync(server.baseUrl() + "/game-version", online.net().link(), [&](HttpResponse r) {
        answered = true;
        status = r.status;
    });
    ASSERT_TRUE(online.StepUntil([&] { return answered; }));
    EXPECT_EQ(status, 401);
    EXPECT_EQ(server.requests(), 5);
    // The instance is shared, so a count left over here would carry into the next request.
    EXPECT_EQ(ClientHandler::Instance().retries, 0);
}
