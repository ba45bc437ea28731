/*
 * Answers the social session's calls from a small file held in memory, with no network. At
 * start-up the environment's file is read and parsed whole, and the resulting provider is
 * installed for the session to use. Signing in flips one flag, and the token, permissions,
 * profile, friend list and request dialog all depend on it. Completions run inside the call that
 * takes them, before it returns, so a caller must have its own state ready first; a sign-in that
 * waits for the player's answer is the exception.
 */
#include "services/social/LocalSandboxSocialNetworkProvider.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = GameFoundation::JsonUtil;

// Leaves out untouched on failure, which lets a caller put in its own fallback.
bool ReadSandboxText(Json::JsonDomNode* object, const char* name, std::string& out) {
    kelvstl::string text;
    if (!JsonUtil::GetString(JsonUtil::GetMember(object, name), text)) return false;
    // The bound counts bytes, not characters: 128 bytes pass and 129 fail, so a name in a
    // multi-byte script reaches it with fewer letters.
    if (text.empty() || text.size() > LocalSandboxSocialNetworkProvider::kMaxNameBytes) return false;
    // Control characters have no place in a name the screens show.
    for (unsigned char c : text) {
        // The byte must be unsigned here: as a signed char, UTF-8 bytes from 0x80 up would be
        // negative, fall below 0x20 and reject every accented name.
        if (c < 0x20 || c == 0x7f) return false;
    }
    out.assign(text.c_str(), text.size());
    return true;
}

SocialValue SandboxRecord(std::map<std::string, SocialValue> members) {
    SocialValue value;
    value.mKind = SocialValue::Kind::kRecord;
    value.mRecord = std::move(members);
    return value;
}

std::unique_ptr<LocalSandboxSocialNetworkProvider> gSandbox;

} // namespace

bool LocalSandboxSocialNetworkProvider::Parse(const std::string& text, Contents& contents) {
    contents = Contents();
    if (text.empty() || text.size() > kMaxFileBytes) return false;
    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
    Json::JsonDomObject* root = JsonUtil::GetRootObject(&document);
    Json::JsonDomNode* profile = root ? JsonUtil::GetMember(root, "profile") : nullptr;
    if (!profile || profile->mKind != Json::JsonDomNode::kKindObject) return false;
    // Filled apart from the caller's contents and moved over at the end, so a refusal halfway
    // through never leaves a partial profile behind.
    Contents read;
    if (!ReadSandboxText(profile, "id", read.mProfile.mUserId) || !FacebookManager::IsValidFriendId(read.mProfile.mUserId.c_str()) ||
        !ReadSandboxText(profile, "name", read.mProfile.mName))
        return false;
    // The first name is optional: one that is missing or fails the text check becomes the full
    // name.
    if (!ReadSandboxText(profile, "firstName", read.mProfile.mFirstName)) read.mProfile.mFirstName = read.mProfile.mName;
    Json::JsonDomArray* friends = JsonUtil::GetArrayMember(root, "friends");
    const int32_t count = friends ? JsonUtil::GetArraySize(friends) : 0;
    // Counts entries before the bad ones are dropped: 100 are accepted, while 101 refuse the file
    // even if some would have been skipped.
    if (count < 0 || static_cast<size_t>(count) > kMaxFriends) return false;
    for (int32_t index = 0; index < count; ++index) {
        Json::JsonDomObject* entry = JsonUtil::GetArrayObject(friends, index);
        Friend person;
        if (!entry || !ReadSandboxText(entry, "id", person.mId) || !FacebookManager::IsValidFriendId(person.mId.c_str()) ||
            !ReadSandboxText(entry, "name", person.mName))
            continue;
        bool installed = false;
        // Counts as installed when the flag reads as a boolean and is true; a flag that cannot be
        // read means not installed, and the friend is still kept.
        person.mInstalled = JsonUtil::GetBool(JsonUtil::GetMember(entry, "installed"), installed) && installed;
        read.mFriends.push_back(std::move(person));
    }
    contents = std::move(read);
    return true;
}

bool LocalSandboxSocialNetworkProvider::TokenHasPermission(const std::string& permission) const {
    // The sandbox grants reading friends and publishing, which publishes nowhere.
    return mSignedIn && (permission == "user_friends" || permission == "publish_actions");
}

bool LocalSandboxSocialNetworkProvider::GetCurrentProfile(SocialProfile& profile) const {
    if (!mSignedIn) return false;
    profile = mContents.mProfile;
    return true;
}

namespace {

// One confirmer shared by all sandbox providers, so it can be set before a provider exists and
// outlasts its replacement.
LocalSandboxSocialNetworkProvider::SignInConfirmer& SandboxSignInConfirmer() {
    static LocalSandboxSocialNetworkProvider::SignInConfirmer confirmer;
    return confirmer;
}

} // namespace

void LocalSandboxSocialNetworkProvider::SetSignInConfirmer(SignInConfirmer confirmer) { SandboxSignInConfirmer() = std::move(confirmer); }

void LocalSandboxSocialNetworkProvider::LogIn(const std::vector<std::string>& permissions, bool, LoginCompletion completion) {
    // The player's answer may come after this provider was replaced: it then changes nothing.
    std::weak_ptr<bool> alive = mAlive;
    auto grant = [this, alive, permissions, completion](bool confirmed) {
        if (alive.expired()) return;
        LoginResult result;
        result.mOutcome = confirmed ? LoginOutcome::kGranted : LoginOutcome::kCancelled;
        if (confirmed) {
            // Set before the completion runs, so that a completion asking for the token or profile
            // already gets them. A refusal leaves the flag as it was, so an earlier sign-in
            // survives it.
            mSignedIn = true;
            result.mGrantedPermissions = permissions;
        }
        if (completion) completion(result);
        // The token notice follows the completion, so the login's own result is handled before the
        // listener hears of the change.
        if (confirmed && mNotices) mNotices->OnTokenChanged();
    };
    const SignInConfirmer& confirmer = SandboxSignInConfirmer();
    if (!confirmer) {
        grant(true);
        return;
    }
    confirmer(mContents.mProfile, mContents.mFriends.size(), grant);
}

void LocalSandboxSocialNetworkProvider::RefreshToken(std::function<void(bool)> completion) {
    // The token is a constant, so there is nothing to renew: the answer is whether the player is
    // signed in.
    if (completion) completion(mSignedIn);
}

void LocalSandboxSocialNetworkProvider::GraphRequest(const std::string& path, const std::map<std::string, std::string>*,
                                                     const std::string& method, GraphCompletion completion) {
    GraphResult result;
    if (!mSignedIn) {
        result.mFailed = true;
        // A prefix test, so "me/friends" with a query after it also matches. The whole list goes
        // out as one page with no paging member. Other requests, such as posting a score, succeed
        // with an answer left at its default.
        result.mError.mDescription = "Not signed in to the sandbox.";
    } else if (method == "GET" && path.rfind("me/friends", 0) == 0) {
        SocialValue list;
        list.mKind = SocialValue::Kind::kList;
        for (const Friend& person : mContents.mFriends) {
            list.mList.push_back(SandboxRecord({{"id", SocialValue::Text(person.mId)},
                                                {"name", SocialValue::Text(person.mName)},
                                                {"installed", SocialValue::Flag(person.mInstalled)}}));
        }
        result.mAnswer = SandboxRecord({{"data", list}});
    }
    if (completion) completion(result);
}

void LocalSandboxSocialNetworkProvider::ShowRequestDialog(const std::string&, const std::string&, const std::vector<std::string>& recipients,
                                                          int32_t, DialogCompletion completion) {
    DialogResult result;
    if (!mSignedIn) {
        result.mOutcome = DialogOutcome::kFailed;
        result.mError.mDescription = "Not signed in to the sandbox.";
    } else {
        result.mOutcome = DialogOutcome::kCompleted;
        SocialValue to;
        to.mKind = SocialValue::Kind::kList;
        for (const std::string& recipient : recipients) to.mList.push_back(SocialValue::Text(recipient));
        std::map<std::string, SocialValue> results{{"to", to}};
        // The first recipient also under the key a challenge's answer is read by.
        if (!recipients.empty()) results["to[0]"] = SocialValue::Text(recipients.front());
        result.mResults = SandboxRecord(std::move(results));
    }
    if (completion) completion(result);
}

void InstallSocialProviderFromEnvironment() {
    // Applied before the sandbox file is looked at, so the picture host takes effect even when no
    // sandbox is chosen. An unset or empty variable keeps the current address.
    if (const char* host = std::getenv(LocalSandboxSocialNetworkProvider::kGraphHostVariable); host && *host) {
        std::string address = std::string("https://") + host;
        while (!address.empty() && address.back() == '/') address.pop_back();
        SocialNetworkWrapper::SetGraphAddress(address);
    }
    const char* file = std::getenv(LocalSandboxSocialNetworkProvider::kSandboxFileVariable);
    if (!file || !*file) return;
    std::ifstream in(file, std::ios::binary);
    std::string text;
    char buffer[4096];
    // Stops once the text passes the limit instead of reading a huge file whole. Exactly 65536
    // bytes still passes the test, so one more read is tried; any further byte makes the text too
    // long and Parse refuses it, so a cut-off file is never taken for a complete one.
    while (in && text.size() <= LocalSandboxSocialNetworkProvider::kMaxFileBytes) {
        in.read(buffer, sizeof(buffer));
        text.append(buffer, static_cast<size_t>(in.gcount()));
    }
    LocalSandboxSocialNetworkProvider::Contents contents;
    // A file that could not be opened arrives here as empty text, which Parse refuses, so the
    // provider in place stays.
    if (!LocalSandboxSocialNetworkProvider::Parse(text, contents)) return;
    // gSandbox owns the provider and the installer gets a plain pointer, so the object must stay
    // here for as long as it is installed.
    gSandbox = std::make_unique<LocalSandboxSocialNetworkProvider>(std::move(contents));
    SetSocialNetworkProvider(gSandbox.get());
}

} // namespace Zazi::RivoriApp
