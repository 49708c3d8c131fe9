// A small HTTP server of the test's own on 127.0.0.1 (an ephemeral port), standing
// in for the version endpoint: it answers GET /v1/game-version from a script of
// replies (the last one repeats) and counts the requests.
#pragma once

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace td {

struct ScriptedReply {
    int status = 200;
    std::string body;
    // Real seconds the server waits before it answers.
    double delay = 0;
};

class VersionServer {
public:
    explicit VersionServer(std::vector<ScriptedReply> script) : script_(std::move(script)) {
        server_.Get("/v1/game-version", [this](const httplib::Request&, httplib::Response& res) {
            ScriptedReply reply;
            {
                std::lock_guard lock(mutex_);
                size_t n = requests_++;
                reply = script_[std::min(n, script_.size() - 1)];
            }
            if (reply.delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(reply.delay));
            res.status = reply.status;
            res.set_content(reply.body, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~VersionServer() {
        server_.stop();
        thread_.join();
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1"; }
    int requests() {
        std::lock_guard lock(mutex_);
        return static_cast<int>(requests_);
    }

private:
    httplib::Server server_;
    std::vector<ScriptedReply> script_;
    std::mutex mutex_;
    size_t requests_ = 0;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace td
