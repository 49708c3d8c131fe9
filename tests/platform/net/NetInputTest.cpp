// What the network layer takes from outside or from settings: JSON under a size
// and nesting limit, http and https addresses only, broker addresses, record path
// segments that nothing typed can break out of, and push payloads.
#include "platform/net/CloudDatabase.h"
#include "platform/net/HttpClient.h"
#include "platform/net/JsonInput.h"
#include "platform/net/PushService.h"

#include <gtest/gtest.h>

#include <set>

using namespace td;

TEST(JsonInput, RefusesTooLongTooDeepAndNotJson) {
    struct Case {
        std::string text;
        bool read;
        const char* why;
    };
    // The reasons also fix the order of the checks. A hundred open brackets are broken JSON too,
    // yet the depth is what gets reported, and 70000 spaces are refused for their size before
    // anything is said about their content.
    const Case cases[] = {
        {R"({"a":[1,{"b":2}]})", true, ""},
        {std::string(100, '['), false, "it nests deeper than 16 levels"},
        {"[\"[[[[[[[[[[[[[[[[[[[[[[[[\"]", true, ""},  // brackets inside a string do not nest
        {std::string(70000, ' '), false, "it is 70000 bytes, more than 65536"},
        {"{\"a\":", false, "it is not JSON"},
        {"", false, "it is not JSON"},
    };
    for (const Case& c : cases) {
        // A fresh string each round, so an accepted text must leave the reason empty and no
        // message carries over from the row before.
        std::string why;
        EXPECT_EQ(ReadOutsideJson(c.text, {}, why).has_value(), c.read) << c.text.substr(0, 30);
        EXPECT_EQ(why, c.why) << c.text.substr(0, 30);
    }
}

TEST(HttpClient, SendsOnlyHttpAndHttpsAddresses) {
    for (const char* good : {"http://127.0.0.1:8080/v1", "https://example.org/v1"}) EXPECT_TRUE(HttpUrlAllowed(good)) << good;
    for (const char* bad : {"", "ftp://example.org", "file:///etc/passwd", "http://", "https:///x", "HTTP//x", "gopher://a"})
        EXPECT_FALSE(HttpUrlAllowed(bad)) << bad;
    std::atomic<bool> stop{false};
    // Perform refuses the address itself, without relying on its caller to have asked
    // HttpUrlAllowed. The stop flag stays false, so the failure cannot come from a cancelled
    // request.
    HttpResponse r = CurlHttpClient::Perform({.method = "GET", .url = "file:///etc/hostname", .jsonBody = "", .timeoutSeconds = 1}, stop);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.error, "only http and https addresses are allowed");
}

TEST(BrokerAddress, ReadsHostAndPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    // With no port given, 1883 is used. A port must be a whole number in range, so 0, 70000 and
    // "12x" fail, as do an empty host and one with a space. The host and port of a refused row are
    // not compared.
    for (Case c : {Case{"127.0.0.1:1884", true, "127.0.0.1", 1884}, Case{"broker.local", true, "broker.local", 1883},
                   Case{"host:0", false, "", 0}, Case{"host:70000", false, "", 0}, Case{":1883", false, "", 0},
                   Case{"host:12x", false, "", 0}, Case{"a b:1", false, "", 0}}) {
        BrokerAddress a;
        EXPECT_EQ(BrokerAddress::Parse(c.text, a), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(a.host, c.host);
            EXPECT_EQ(a.port, c.port);
        }
    }
}

TEST(CloudPathSegment, IsOneSegmentAndDistinctForDistinctNames) {
    // "." and "%2E" stand together on purpose: if the dot were escaped to %2E while a typed "%2E"
    // passed unchanged, two names would share one record.
    const std::string names[] = {"..", ".", "a/b", "../users/other", "", "name\n\x01", "Ünïcode", "%2E", "plain-id_7"};
    std::set<std::string> seen;
    for (const std::string& name : names) {
        std::string segment = CloudPathSegment(name);
        EXPECT_EQ(segment.find('/'), std::string::npos) << name;
        EXPECT_NE(segment, ".");
        EXPECT_NE(segment, "..");
        EXPECT_EQ(segment.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_%"), std::string::npos) << name;
        EXPECT_TRUE(seen.insert(segment).second) << name << " shares its segment";
    }
    // A name made only of plain characters is kept as it is.
    EXPECT_EQ(CloudPathSegment("plain-id_7"), "plain-id_7");
}

TEST(CloudSnapshot, GivesTheChildAndItsValue) {
    // A child is matched by whole path segments. "users/a/loadout" and "users/a/loadout/deep"
    // belong to it, which makes 2 documents, while "users/a/loadoutx" merely begins with the same
    // letters and stays out.
    CloudSnapshot node{"users/a", {{"users/a/loadout", "{}", 3}, {"users/a/loadoutx", "[]", 1}, {"users/a/loadout/deep", "1", 1}}};
    CloudSnapshot child = node.Child("loadout");
    ASSERT_NE(child.Value(), nullptr);
    EXPECT_EQ(child.Value()->revision, 3);
    EXPECT_EQ(child.documents.size(), 2u);
    EXPECT_FALSE(node.Child("missing").Exists());
    // Value is the document at exactly the node's own path. Here there are only documents below
    // "users/a", so it is null.
    EXPECT_EQ(node.Value(), nullptr);
}

TEST(PushPayload, ReadsSenderAndData) {
    struct Case {
        std::string payload;
        bool ok;
        const char* from;
        bool hasData;
        size_t entries;
    };
    // The sender falls back to the "all" passed in when "from" is absent or not a string. An empty
    // data object counts as data with 0 entries, null counts as no data, and an array refuses the
    // whole payload. A number such as 2 is still taken as an entry.
    const Case cases[] = {
        {R"({"from":"lobby","data":{"a":"1","b":2}})", true, "lobby", true, 2},
        {R"({"data":{}})", true, "all", true, 0},
        {R"({"from":"x","data":null})", true, "x", false, 0},
        {R"({"from":7})", true, "all", false, 0},
        {R"("just text")", false, "", false, 0},
        {R"({"data":[1]})", false, "", false, 0},
        {"\xff\xfe", false, "", false, 0},
    };
    for (const Case& c : cases) {
        PushMessage m;
        std::string why;
        EXPECT_EQ(ParsePushPayload("all", c.payload, m, why), c.ok) << c.payload;
        if (!c.ok) {
            // A refusal must give a reason, but its wording is left open, and the message is not
            // looked at.
            EXPECT_FALSE(why.empty());
            continue;
        }
        EXPECT_EQ(m.from, c.from) << c.payload;
        EXPECT_EQ(m.hasData, c.hasData) << c.payload;
        EXPECT_EQ(m.data.size(), c.entries) << c.payload;
    }
}
