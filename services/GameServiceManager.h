// Sign-in with the game service. `userId` names the player's cloud record: it is
// the stable player id the service gives (not the display name, which two players
// can share and which may hold anything they type). A sign-in that succeeds raises
// `OnSignedIn`, so a screen that copied the empty id before can follow a sign-in
// that completes later. Only a success changes `userId`; a failure logs nothing.
#pragma once

#include "platform/core/Component.h"
#include "match/CloudUnlocks.h"
#include "platform/core/Event.h"
#include "platform/net/ReplyLink.h"
#include "platform/net/SignInService.h"

#include <string>

namespace td {

class World;

class GameServiceManager : public Component, public SignInSource {
public:
    std::string userId;
    // The signed-in player's name as the service reports it (shown, never a key).
    std::string displayName;
    // Raised with `userId` on every successful sign-in.
    Event<const std::string&> OnSignedIn;

    // The world's instance, or nullptr.
    static GameServiceManager* Instance(const World& world);

    // What the loadout screen follows.
    const std::string& SignedInId() const override { return userId; }
    ListenerId SubscribeSignedIn(Component& owner, std::function<void(const std::string&)> fn) override {
        return OnSignedIn.AddListener(owner, std::move(fn));
    }

    void Awake() override;
    void Start() override;

    void SignIn();
    void TriggerManualSignIn();
    void ProcessAuthentication(const SignInResult& result);
    void AuthenticateSocialUser();
    void RequestServerSideAccess();

private:
    AsyncStake stake_;
};

// Declares the social platform's user id; no behaviour.
class SocialServiceManager : public Component {
public:
    std::string userId;
};

// A component without behaviour.
class NotificationManager : public Component {};

}  // namespace td
