// Sign-in with the local profile: the player id is made once, kept in the store
// and names the cloud record (the display name does not); a sign-in that completes
// later is heard through the signed-in notification; a failed one changes nothing
// and logs nothing; the server access code is never logged.
#include "services/GameServiceManager.h"

#include "platform/store/LocalStore.h"
#include "services/CloudSaveManager.h"
#include "tests/services/OnlineKit.h"

using namespace td;

TEST(GameServiceManager, SignsInWithAStablePlayerIdKeptInTheStore) {
    std::string first;
    {
        NetSettings settings;
        settings.displayName = "Ann/../B";
        OnlineWorld online(settings);
        auto& manager = online.Add<GameServiceManager>();
        ASSERT_TRUE(online.StepUntil([&] { return !manager.userId.empty(); }));
        first = manager.userId;
        EXPECT_EQ(manager.displayName, "Ann/../B");
        EXPECT_EQ(online.world.store().GetString(kPlayerIdKey), first);
        EXPECT_EQ(CloudSaveManager::RecordPath(first), "users/" + first + "/loadout");
        // A second sign-in on the same store gives the same id.
        manager.TriggerManualSignIn();
        online.StepFor(0.05);
        EXPECT_EQ(manager.userId, first);
    }
    EXPECT_EQ(first.size(), 32u);
}

TEST(GameServiceManager, ALateSignInIsHeardAndAFailedOneChangesNothing) {
    OnlineWorld online;
    auto* held = new HeldSignIn;
    online.net().SetSignIn(std::unique_ptr<SignInService>(held));
    auto& manager = online.Add<GameServiceManager>();
    std::vector<std::string> heard;
    manager.OnSignedIn.AddListener([&](const std::string& id) { heard.push_back(id); });
    online.StepFor(0.05);
    ASSERT_TRUE(held->pending);
    held->pending({SignInStatus::Canceled, "", ""});
    EXPECT_TRUE(manager.userId.empty());
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(online.world.log().Entries().size(), 0u);

    manager.TriggerManualSignIn();
    held->pending({SignInStatus::Success, "Bea", "id-42"});
    EXPECT_EQ(manager.userId, "id-42");
    EXPECT_EQ(heard, (std::vector<std::string>{"id-42"}));

    manager.RequestServerSideAccess();
    manager.AuthenticateSocialUser();
    EXPECT_EQ(online.Logged("Received server auth code: "), 1);
    EXPECT_EQ(online.Logged("Failed to sign in to Game Center.", LogLevel::Error), 1);
    for (auto& e : online.world.log().Entries()) EXPECT_EQ(e.text.find("SECRET-CODE"), std::string::npos);
}

TEST(GameServiceManager, ASignInAfterTheComponentIsGoneDoesNothing) {
    OnlineWorld online;
    auto* held = new HeldSignIn;
    online.net().SetSignIn(std::unique_ptr<SignInService>(held));
    auto& manager = online.Add<GameServiceManager>();
    online.Step();
    ASSERT_TRUE(held->pending);
    online.world.Destroy(manager.gameObject());
    online.Step();
    held->pending({SignInStatus::Success, "Late", "late-id"});
    EXPECT_EQ(online.net().status.signIn, "signing in");
}
