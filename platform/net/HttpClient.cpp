/*
 * Decides which addresses may be sent, and makes the real HTTP client only when a request needs
 * it.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/NetBackends.h"

namespace td {

bool HttpUrlAllowed(const std::string& url) {
    for (const char* scheme : {"http://", "https://"}) {
        std::string_view s(scheme);
        if (url.size() > s.size() && url.compare(0, s.size(), s) == 0 && url[s.size()] != '/') return true;
    }
    return false;
}

void LazyHttpClient::Send(HttpRequest request, ReplyLinkPtr replyTo, std::function<void(HttpResponse)> done) {
    ++sent_;
    // After a failed load real_ stays null, so the next request asks for the backends again.
    if (!real_) {
        std::string error;
        if (const NetBackends* backends = LoadNetBackends(error)) real_ = backends->makeHttp();
        if (!real_) {
            // Without the network module nothing can be sent: the caller hears so, on the main thread.
            HttpResponse failed;
            failed.failed = true;
            failed.error = error.empty() ? "no HTTP backend" : error;
            if (replyTo) replyTo->Post([done = std::move(done), failed]() mutable { done(std::move(failed)); });
            return;
        }
    }
    real_->Send(std::move(request), std::move(replyTo), std::move(done));
}

}  // namespace td
