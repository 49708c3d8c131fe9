// HTTP in the browser: each request goes out through the browser's fetch (so the
// browser's own TLS checks, and its cross-origin rules, apply) and its answer comes
// back through the reply link, on the main thread, like every other backend's.
// Only http and https addresses are sent. Web build only.
#pragma once

#include "platform/net/HttpClient.h"

namespace td {

class FetchHttpClient final : public HttpClient {
public:
    bool InternetReachable() const override;
    void Send(HttpRequest request, ReplyLinkPtr replyTo, std::function<void(HttpResponse)> done) override;
    int requestsSent() const override { return sent_; }

private:
    int sent_ = 0;
};

}  // namespace td
