// What the online services' tests share: a world whose network services are made
// for the test, stepping it until something has happened (the replies come from
// other threads, so the test waits in real time, a frame at a time), and the
// longest frame seen while doing so.
#pragma once

#include "platform/core/World.h"
#include "platform/net/NetServices.h"
#include "platform/net/SignInService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace td {

// A sign-in service whose answer the test gives.
class HeldSignIn final : public SignInService {
public:
    std::function<void(SignInResult)> pending;
    void SignIn(bool, std::function<void(SignInResult)> done) override { pending = std::move(done); }
    void SocialSignIn(std::function<void(bool, std::string)> done) override { done(false, ""); }
    void RequestServerAccessCode(std::function<void(std::string)> done) override { done("SECRET-CODE"); }
};

struct OnlineWorld {
    World world;
    // Wall seconds of the longest single frame stepped by StepUntil.
    double longestFrame = 0;
    int framesStepped = 0;

    explicit OnlineWorld(const NetSettings& settings = {}) {
        // TD_TEST_ECHO=1 shows every line while a test runs.
        world.log().echo = std::getenv("TD_TEST_ECHO") != nullptr;
        world.log().echoLevel = LogLevel::Info;
        NetServices::Of(world).Configure(world, settings);
    }
    NetServices& net() { return NetServices::Of(world); }

    void Step() {
        auto start = std::chrono::steady_clock::now();
        world.Step(1.0 / 60.0);
        longestFrame = std::max(longestFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++framesStepped;
    }
    // Steps (with a short real pause between frames) until `done` holds or `seconds` pass.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Steps for `seconds` of wall time, whatever happens.
    void StepFor(double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        StepUntil([&] { return std::chrono::steady_clock::now() > end; }, seconds + 1);
    }
    template <class T>
    T& Add(const char* name = "Online") {
        return world.CreateObject(name).AddComponent<T>();
    }
    // The raw document at `path`, or "" when there is none.
    std::string Raw(const std::string& path) {
        std::string out;
        bool answered = false;
        net().cloud().Read(path, [&](CloudReadResult r) {
            answered = true;
            if (const CloudDocument* d = r.snapshot.Value()) out = d->json;
        });
        EXPECT_TRUE(StepUntil([&] { return answered; }));
        return out;
    }
    void Put(const std::string& path, const std::string& json) {
        bool answered = false;
        net().cloud().Write(path, json, std::nullopt, [&](CloudWriteResult r) {
            answered = true;
            EXPECT_TRUE(r.ok) << r.error;
        });
        EXPECT_TRUE(StepUntil([&] { return answered; }));
    }
    int Logged(const std::string& text, LogLevel level = LogLevel::Info, bool contains = false) {
        return world.log().CountText(text, level, contains);
    }
};

}  // namespace td
