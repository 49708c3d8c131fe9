// Signing the player in. The result of a sign-in arrives later on the main thread:
// a status, the player's display name, and a stable player id that names their
// cloud record. The embedded backend is the local profile: the display name from a
// setting or the system account, and a random player id made on the first sign-in
// and kept in the local store from then on.
#pragma once

#include "platform/net/ReplyLink.h"

#include <functional>
#include <string>

namespace td {

class LocalStore;

enum class SignInStatus { Success, Canceled, Failed };
const char* SignInStatusName(SignInStatus status);

struct SignInResult {
    SignInStatus status = SignInStatus::Failed;
    std::string displayName;
    std::string playerId;
};

class SignInService {
public:
    virtual ~SignInService() = default;
    // Automatic (`interactive` false) or manual sign-in.
    virtual void SignIn(bool interactive, std::function<void(SignInResult)> done) = 0;
    // The social platform's local user: success and that user's id.
    virtual void SocialSignIn(std::function<void(bool, std::string)> done) = 0;
    // A one-time code for a game server; a fresh one each call. Never log it.
    virtual void RequestServerAccessCode(std::function<void(std::string)> done) = 0;
};

// Store key of the local profile's player id.
inline constexpr const char* kPlayerIdKey = "OnlinePlayerId";

class LocalProfileSignIn final : public SignInService {
public:
    // `displayName` empty: the system account's name. `store` gives the world's
    // store as it is at the time (the world may swap it after this is made).
    LocalProfileSignIn(std::function<LocalStore&()> store, ReplyLinkPtr link, std::string displayName);
    void SignIn(bool interactive, std::function<void(SignInResult)> done) override;
    void SocialSignIn(std::function<void(bool, std::string)> done) override;
    void RequestServerAccessCode(std::function<void(std::string)> done) override;

    // The stable id, made and stored on first use (32 hex digits from the OS's randomness).
    std::string PlayerId();
    const std::string& displayName() const { return displayName_; }

private:
    std::function<LocalStore&()> store_;
    ReplyLinkPtr link_;
    std::string displayName_;
};

// 2 * `bytes` hex digits from std::random_device.
std::string RandomHex(size_t bytes);
// The name of the account running the program ("Player" when there is none).
std::string SystemAccountName();

}  // namespace td
