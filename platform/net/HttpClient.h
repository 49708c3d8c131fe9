// HTTP as the game sees it: one request (GET, POST, PUT or DELETE, an optional
// JSON body), answered later on the main thread with the status, a success flag
// (2xx) and the body, or with the reason no answer came (`failed`). Only http and
// https addresses are sent. The backend is libcurl on a worker thread, with TLS
// peer and host checks on and a time-out per request.
#pragma once

#include "platform/net/ReplyLink.h"
#include "platform/net/Worker.h"

#include <functional>
#include <memory>
#include <string>

namespace td {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    // Sent with POST and PUT as UTF-8 "application/json" when not empty.
    std::string jsonBody;
    double timeoutSeconds = 12;
};

struct HttpResponse {
    // No response at all (refused, timed out, a bad address): `error` says why.
    bool failed = false;
    std::string error;
    long status = 0;
    bool success = false;  // status 2xx
    std::string body;
};

// Replies above this size are cut off and fail: no endpoint of the game sends more.
inline constexpr size_t kHttpMaxBody = 1 << 20;

// Whether `url` may be sent: http:// or https:// with a host.
bool HttpUrlAllowed(const std::string& url);

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Whether the device has a way to the internet at all.
    virtual bool InternetReachable() const = 0;
    // `done` runs on the main thread behind `replyTo`; nothing runs if the link closed.
    virtual void Send(HttpRequest request, ReplyLinkPtr replyTo, std::function<void(HttpResponse)> done) = 0;
    // Transfers made so far (for tests and the report).
    virtual int requestsSent() const = 0;
};

// The client the game uses: the real one (libcurl, in the network module) is made
// with the first request, so a run that sends nothing never loads it.
class LazyHttpClient final : public HttpClient {
public:
    bool InternetReachable() const override { return true; }
    void Send(HttpRequest request, ReplyLinkPtr replyTo, std::function<void(HttpResponse)> done) override;
    int requestsSent() const override { return sent_; }

private:
    std::unique_ptr<HttpClient> real_;
    int sent_ = 0;
};

// In the network module (see NetBackends.h).
class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient();
    bool InternetReachable() const override { return true; }
    void Send(HttpRequest request, ReplyLinkPtr replyTo, std::function<void(HttpResponse)> done) override;
    int requestsSent() const override { return sent_.load(); }

    // The blocking transfer itself (the worker runs it); `stop` cancels it early.
    static HttpResponse Perform(const HttpRequest& request, const std::atomic<bool>& stop);

private:
    std::atomic<int> sent_{0};
    Worker worker_;
};

}  // namespace td
