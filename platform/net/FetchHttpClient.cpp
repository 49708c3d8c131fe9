// The browser's fetch behind the game's HTTP interface.
#include "platform/net/FetchHttpClient.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace td {

namespace {
// Only an explicit false counts as offline; true means the browser has a network, not that a
// server can be reached.
EM_JS(int, JsOnline, (), { return navigator.onLine === false ? 0 : 1; });

// What one transfer keeps until the browser answers.
struct Transfer {
    HttpRequest request;
    ReplyLinkPtr replyTo;
    std::function<void(HttpResponse)> done;
};

// Both callbacks end here. It takes the Transfer back from userData and frees it on return, so it
// must run only once per fetch.
void Finish(emscripten_fetch_t* fetch, bool answered) {
    std::unique_ptr<Transfer> t(static_cast<Transfer*>(fetch->userData));
    HttpResponse r;
    r.status = fetch->status;
    // A status of 0 is no answer at all: refused, cut off, or barred by the browser's
    // cross-origin rules (it says which in its own console).
    if (!answered && fetch->status == 0) {
        r.failed = true;
        r.error = fetch->statusText[0] ? fetch->statusText : "no answer (refused, timed out or not allowed by the browser)";
    } else if (fetch->numBytes > static_cast<uint64_t>(kHttpMaxBody)) {
        // Checked before the copy, so an oversized answer leaves the body empty.
        r.failed = true;
        r.error = "the answer is larger than " + std::to_string(kHttpMaxBody) + " bytes";
    } else {
        // An HTTP error such as 404 is still an answer: `success` is false, `failed` is not set
        // here, and the body is kept for the caller.
        r.success = r.status >= 200 && r.status < 300;
        if (fetch->data && fetch->numBytes > 0) r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    // Closing frees the fetch and its data, so status, error text and body have to be copied out
    // before this.
    emscripten_fetch_close(fetch);
    // Without a reply link the answer is dropped and `done` is never called.
    if (t->replyTo) t->replyTo->Post([done = std::move(t->done), r = std::move(r)]() mutable { done(std::move(r)); });
}

void Answered(emscripten_fetch_t* fetch) { Finish(fetch, true); }
// The browser side reports HTTP error statuses through onerror too, so a nonzero status counts as
// answered.
void NotAnswered(emscripten_fetch_t* fetch) { Finish(fetch, fetch->status != 0); }
}  // namespace

bool FetchHttpClient::InternetReachable() const { return JsOnline() != 0; }

void FetchHttpClient::Send(HttpRequest request, ReplyLinkPtr replyTo, std::function<void(HttpResponse)> done) {
    // Counts refused requests as well, since it comes before the address check.
    ++sent_;
    if (!HttpUrlAllowed(request.url)) {
        HttpResponse refused;
        refused.failed = true;
        refused.error = "only http and https addresses are sent";
        if (replyTo) replyTo->Post([done = std::move(done), refused]() mutable { done(std::move(refused)); });
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->replyTo = std::move(replyTo);
    t->done = std::move(done);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // Cut to leave room for the terminator, which keeps the strcpy within attr.requestMethod.
    std::string method = t->request.method.substr(0, sizeof attr.requestMethod - 1);
    std::strcpy(attr.requestMethod, method.c_str());
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // 2.5 seconds becomes 2500; zero or less becomes 1 ms, because a timeout of 0 would mean no
    // limit.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1.0, t->request.timeoutSeconds * 1000));
    // The headers' and body's storage lives in the transfer until the answer.
    static const char* const kJsonHeaders[] = {"Content-Type", "application/json; charset=utf-8", nullptr};
    // A body given with any other method is left out, along with its content type.
    bool withBody = !t->request.jsonBody.empty() && (t->request.method == "POST" || t->request.method == "PUT");
    if (withBody) {
        attr.requestHeaders = kJsonHeaders;
        attr.requestData = t->request.jsonBody.data();
        attr.requestDataSize = t->request.jsonBody.size();
    }
    attr.onsuccess = Answered;
    attr.onerror = NotAnswered;
    attr.userData = t.get();
    std::string url = t->request.url;
    // Ownership passes to the callbacks before the fetch starts. `t` is null from here on, which
    // is why the url was copied first.
    Transfer* held = t.release();
    if (!emscripten_fetch(&attr, url.c_str())) {
        // With no fetch to carry it, the Transfer is taken back so that it is freed here and its
        // `done` can still report the failure.
        std::unique_ptr<Transfer> back(held);
        HttpResponse failed;
        failed.failed = true;
        failed.error = "the browser would not start the request";
        if (back->replyTo) back->replyTo->Post([done = std::move(back->done), failed]() mutable { done(std::move(failed)); });
    }
}

}  // namespace td
