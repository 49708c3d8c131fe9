/*
 * Signs the player in through the shared sign-in service and publishes the resulting id. The
 * automatic attempt from Start and the manual one both end in ProcessAuthentication, which stores
 * the id and name before raising OnSignedIn. The social path sets userId and raises the event
 * itself, leaving displayName and the status text alone.
 */
#include "services/GameServiceManager.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/net/NetServices.h"

namespace td {

GameServiceManager* GameServiceManager::Instance(const World& world) { return world.services().Get<GameServiceManager>(); }

void GameServiceManager::Awake() { world().services().Claim(*this); }

void GameServiceManager::Start() { SignIn(); }

void GameServiceManager::SignIn() {
    NetServices::Of(world()).status.signIn = "signing in";
    NetServices::Of(world()).signIn().SignIn(false, stake_.Guard<SignInResult>([this](SignInResult r) { ProcessAuthentication(r); }));
}

// Unlike SignIn, this does not set "signing in", so the earlier status text stands until the
// reply.
void GameServiceManager::TriggerManualSignIn() {
    NetServices::Of(world()).signIn().SignIn(true, stake_.Guard<SignInResult>([this](SignInResult r) { ProcessAuthentication(r); }));
}

void GameServiceManager::ProcessAuthentication(const SignInResult& result) {
    auto& status = NetServices::Of(world()).status.signIn;
    // A success without a player id counts as a failure, because an empty userId means nobody is
    // signed in.
    if (result.status != SignInStatus::Success || result.playerId.empty()) {
        // Replaced only while no id is held, so a failed manual attempt leaves "signed in as"
        // standing.
        if (userId.empty()) status = std::string("not signed in (") + SignInStatusName(result.status) + ")";
        return;
    }
    userId = result.playerId;
    displayName = result.displayName;
    status = "signed in as " + displayName;
    OnSignedIn.Invoke(userId);
}

void GameServiceManager::AuthenticateSocialUser() {
    NetServices::Of(world()).signIn().SocialSignIn(stake_.Guard<bool, std::string>([this](bool ok, std::string id) {
        if (!ok) {
            Log().Error("Failed to sign in to Game Center.");
            return;
        }
        userId = id;
        Log().Info("Signed in with ID: " + id);
        OnSignedIn.Invoke(userId);
    }));
}

void GameServiceManager::RequestServerSideAccess() {
    // The code is a credential: it is neither logged nor kept.
    NetServices::Of(world()).signIn().RequestServerAccessCode(
        stake_.Guard<std::string>([this](std::string) { Log().Info("Received server auth code: "); }));
}

}  // namespace td
