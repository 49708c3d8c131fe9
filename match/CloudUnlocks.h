// What the loadout component asks of the cloud save and of the sign-in, which sit
// beside it and cannot be named from it: the online services implement these two
// interfaces on their components, and the loadout component finds them in the
// scene by interface. The arrays are one per cosmetic category, in the loadout's
// category order, one entry per catalogue position (1 unlocked, 0 locked).
#pragma once

#include "platform/core/Event.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace td {

class Component;

// Six categories; progression checks that this matches its own count.
inline constexpr size_t kCloudCategories = 6;
using CloudUnlockArrays = std::array<std::optional<std::vector<int32_t>>, kCloudCategories>;

// A record read back from the cloud: absent arrays were missing or unusable.
struct RestoredUnlocks {
    CloudUnlockArrays states;
};

class CloudUnlockStore {
public:
    virtual bool CloudReady() const = 0;
    // Heard while `owner` lives (and is active); raised once the database is ready.
    virtual ListenerId SubscribeCloudInitialized(Component& owner, std::function<void()> fn) = 0;
    virtual void SetUserId(const std::string& id) = 0;
    virtual void SaveUnlocks(const CloudUnlockArrays& states) = 0;
    // `done(record, success)` runs on the main thread, at once when nothing can be read.
    virtual void LoadUnlocks(std::function<void(std::optional<RestoredUnlocks>, bool)> done) = 0;

protected:
    ~CloudUnlockStore() = default;
};

class SignInSource {
public:
    // The signed-in player's id, empty while nobody is signed in.
    virtual const std::string& SignedInId() const = 0;
    // Heard while `owner` lives (and is active), with the id, on every successful sign-in.
    virtual ListenerId SubscribeSignedIn(Component& owner, std::function<void(const std::string&)> fn) = 0;

protected:
    ~SignInSource() = default;
};

}  // namespace td
