// The cloud save's tests run against every cloud database backend: each backend
// gives a way to make a fresh connection to one shared database, so two worlds can
// play two installs of the game.
#pragma once

#include "platform/net/CloudDatabase.h"
#include "services/CloudSaveManager.h"
#include "tests/services/OnlineKit.h"

#include <memory>
#include <ostream>
#include <string>

namespace td {

struct CloudBackend {
    std::string name;
    // A new connection to the test's database (the same database every call within a test).
    std::function<std::unique_ptr<CloudDatabase>(ReplyLinkPtr)> connect;
};

// Test names show the backend, not its bytes.
inline void PrintTo(const CloudBackend& backend, std::ostream* out) { *out << backend.name; }

// A world with a cloud save manager on `backend`, initialised and signed in as `user`.
struct CloudInstall : OnlineWorld {
    CloudSaveManager* manager = nullptr;
    CloudInstall(const CloudBackend& backend, const std::string& user) {
        net().SetCloud(backend.connect(net().link()));
        manager = &Add<CloudSaveManager>("Cloud Save");
        bool ready = StepUntil([&] { return manager->isCloudInitialized; });
        EXPECT_TRUE(ready) << "the " << backend.name << " cloud database did not initialise";
        if (!user.empty()) manager->SetUserId(user);
    }
    // Uploads `record` and waits for the answer.
    void Upload(const LoadOutData& record) {
        // Any of the three endings, counted from now.
        auto endings = [this] {
            return Logged("Loadout data saved successfully.") + Logged("Failed to save loadout data: ", LogLevel::Error, true) +
                   Logged("Failed to load user data: ", LogLevel::Error, true);
        };
        int before = endings();
        manager->SaveLoadoutData(record);
        EXPECT_TRUE(StepUntil([&] { return endings() > before; })) << "no answer to the upload";
    }
    struct Restored {
        bool answered = false;
        bool success = false;
        std::optional<LoadOutData> record;
    };
    Restored Restore() {
        Restored out;
        manager->LoadLoadoutData([&out](std::optional<LoadOutData> record, bool success) {
            out = {true, success, std::move(record)};
        });
        EXPECT_TRUE(StepUntil([&] { return out.answered; })) << "no answer to the restore";
        return out;
    }
};

inline LoadOutData RecordOf(std::vector<int32_t> p1, std::vector<int32_t> rest = {1, 0}) {
    LoadOutData d;
    d.p1ColorsUnlocked = std::move(p1);
    for (size_t i = 1; i < LoadOutData::kFields; ++i) d.Field(i) = rest;
    return d;
}

// Registers the contract tests for `backend` (CloudSaveContractTest.cpp).
class CloudSaveContract : public ::testing::TestWithParam<CloudBackend> {};

}  // namespace td
