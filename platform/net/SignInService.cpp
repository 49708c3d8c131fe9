/*
 * Signs the player in from local data alone: a display name fixed at construction and an id kept
 * in the store. PlayerId makes that id when needed, and both sign-in calls go through it. Answers
 * are posted through the link, so `done` never runs inside the call that asked.
 */
#include "platform/net/SignInService.h"

#include "platform/store/LocalStore.h"

#include <pwd.h>
#include <random>
#include <unistd.h>

namespace td {

const char* SignInStatusName(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success: return "Success";
        case SignInStatus::Canceled: return "Canceled";
        case SignInStatus::Failed: return "Failed";
    }
    // Reached only by a value outside the enum.
    return "Failed";
}

std::string RandomHex(size_t bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::string out;
    for (size_t i = 0; i < bytes; ++i) {
        // Uses the low eight bits of each draw, high digit first: 0x3f becomes "3f".
        unsigned b = device() & 0xff;
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string SystemAccountName() {
    // getpwuid gives null for an account with no entry, and its result lives in shared storage, so
    // the name is returned as a copy.
    if (passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    return "Player";
}

LocalProfileSignIn::LocalProfileSignIn(std::function<LocalStore&()> store, ReplyLinkPtr link, std::string displayName)
    : store_(std::move(store)), link_(std::move(link)), displayName_(displayName.empty() ? SystemAccountName() : std::move(displayName)) {}

std::string LocalProfileSignIn::PlayerId() {
    LocalStore& store = store_();
    std::string id = store.GetString(kPlayerIdKey);
    // A stored id of any other shape (edited by hand, cut short) is replaced.
    bool valid = id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (!valid) {
        id = RandomHex(16);
        store.SetString(kPlayerIdKey, id);
        // Saved at once because the id names the cloud record: if it were lost, the next run would
        // make another.
        store.Save();
    }
    return id;
}

void LocalProfileSignIn::SignIn(bool, std::function<void(SignInResult)> done) {
    // The local profile is always there; the answer still comes on a later frame,
    // as from any sign-in service.
    SignInResult result{SignInStatus::Success, displayName_, PlayerId()};
    link_->Post([done = std::move(done), result = std::move(result)] { done(result); });
}

void LocalProfileSignIn::SocialSignIn(std::function<void(bool, std::string)> done) {
    // Fetched before posting, so the continuation holds no pointer to this object.
    std::string id = PlayerId();
    link_->Post([done = std::move(done), id] { done(true, id); });
}

void LocalProfileSignIn::RequestServerAccessCode(std::function<void(std::string)> done) {
    std::string code = RandomHex(16);
    link_->Post([done = std::move(done), code] { done(code); });
}

}  // namespace td
