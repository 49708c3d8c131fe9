// The HTTP transfers through libcurl (the network module).
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

namespace td {

namespace {
// curl_global_init must run once per process before any transfer, however many clients are made.
std::once_flag curlInit;

// libcurl calls this for each chunk, so the limit is checked against the sum so far, before the
// chunk is appended.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t n = size * count;
    // Returning less than given makes libcurl fail the transfer.
    if (body->size() + n > kHttpMaxBody) return 0;
    body->append(data, n);
    return n;
}

// libcurl polls this during the transfer, and a nonzero result aborts it; that is how a worker
// being destroyed cuts a running request short.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}
}  // namespace

CurlHttpClient::CurlHttpClient() {
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void CurlHttpClient::Send(HttpRequest request, ReplyLinkPtr replyTo, std::function<void(HttpResponse)> done) {
    ++sent_;
    // Runs on the worker thread; only the finished response goes back through the link. A job
    // still queued when the worker stops is dropped, and its callback is not called.
    worker_.Run([this, request = std::move(request), replyTo = std::move(replyTo), done = std::move(done)]() mutable {
        HttpResponse response = Perform(request, worker_.stopFlag());
        replyTo->Post([done = std::move(done), response = std::move(response)]() mutable { done(std::move(response)); });
    });
}

HttpResponse CurlHttpClient::Perform(const HttpRequest& request, const std::atomic<bool>& stop) {
    HttpResponse out;
    if (!HttpUrlAllowed(request.url)) {
        out.failed = true;
        out.error = "only http and https addresses are allowed";
        return out;
    }
    if (request.method != "GET" && request.method != "POST" && request.method != "PUT" && request.method != "DELETE") {
        out.failed = true;
        out.error = "unknown method " + request.method;
        return out;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.failed = true;
        out.error = "libcurl could not start a transfer";
        return out;
    }
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for timeouts, which would be unsafe off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // libcurl takes milliseconds: 10 seconds becomes 10000, covering the whole transfer.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out.body);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stop);
    // Sets only the verb; the options below decide whether a body is sent. This keeps PUT a PUT,
    // though POSTFIELDS alone would make it a POST.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "GET") curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    if ((request.method == "POST" || request.method == "PUT")) {
        headers = curl_slist_append(headers, "Content-Type: application/json; charset=utf-8");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // The explicit size lets a body hold zero bytes. libcurl does not copy the body, so
        // request must outlive the transfer.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.jsonBody.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.jsonBody.c_str());
    }
    CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        out.failed = true;
        out.error = errorText[0] ? errorText : curl_easy_strerror(code);
        // A transfer that broke midway may have left part of a body; it is not passed on.
        out.body.clear();
    } else {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
        // Any HTTP answer counts as a completed transfer: 204 gives success, while 404 gives no
        // success but keeps its status and body. Redirects are not followed, so a 302 ends here
        // too.
        out.success = out.status >= 200 && out.status < 300;
    }
    // The list must live until the transfer is over, as libcurl only keeps a pointer to it.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return out;
}

}  // namespace td
