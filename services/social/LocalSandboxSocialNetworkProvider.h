#pragma once
// The local sandbox of the social network: a fixed profile and a few friends read from a JSON
// file of ours, so that a player can walk the social flows on this machine. A login is granted
// once the player confirms it in the sandbox's question (at once without one), the friend list is the file's, a request dialog completes with its recipients; shares
// and stories go nowhere, and the flows' popups say "sandbox". It is chosen at start-up only
// when the setting names the file.
//
//     {"profile": {"id": "...", "name": "...", "firstName": "..."},
//      "friends": [{"id": "...", "name": "...", "installed": true}, ...]}
#include "services/social/SocialNetworkProvider.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

class LocalSandboxSocialNetworkProvider : public ISocialNetworkProvider {
public:
    // The setting that chooses the sandbox: the path of its file.
    static constexpr const char* kSandboxFileVariable = "VUDUDA_SOCIAL_SANDBOX";
    // The host friends' pictures are fetched from (https), in the sandbox or not.
    static constexpr const char* kGraphHostVariable = "VUDUDA_SOCIAL_GRAPH";
    static constexpr size_t kMaxFriends = 100;
    static constexpr size_t kMaxNameBytes = 128;
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    struct Friend {
        std::string mId;
        std::string mName;
        bool mInstalled = false;
    };
    struct Contents {
        SocialProfile mProfile;
        std::vector<Friend> mFriends;
    };

    // Reads the file's text; false (and the contents left empty) when it is no sandbox file: a
    // profile whose id passes the friend-id check and a name, friends with checked ids and names
    // within the bounds (a friend that fails is left out, a file with too many is refused).
    static bool Parse(const std::string& text, Contents& contents);

    // Asked before every sign-in with the profile and its friends' count; the reply may come
    // later, on the main thread. Without one a sign-in is granted at once.
    using SignInConfirmer = std::function<void(const SocialProfile& profile, size_t friends, std::function<void(bool)> reply)>;
    static void SetSignInConfirmer(SignInConfirmer confirmer);

    explicit LocalSandboxSocialNetworkProvider(Contents contents) : mContents(std::move(contents)) {}

    bool IsSandbox() const override { return true; }
    void SetNoticeListener(INoticeListener* listener) override { mNotices = listener; }
    std::string GetAccessToken() const override { return mSignedIn ? kToken : std::string(); }
    bool TokenHasPermission(const std::string& permission) const override;
    bool GetCurrentProfile(SocialProfile& profile) const override;
    void LogIn(const std::vector<std::string>& permissions, bool systemAccount, LoginCompletion completion) override;
    void LogOut() override { mSignedIn = false; }
    void RefreshToken(std::function<void(bool)> completion) override;
    void GraphRequest(const std::string& path, const std::map<std::string, std::string>* parameters, const std::string& method,
                      GraphCompletion completion) override;
    void ShowRequestDialog(const std::string& title, const std::string& message, const std::vector<std::string>& recipients,
                           int32_t filter, DialogCompletion completion) override;
    void ShowShareDialog(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void ShareOpenGraph(const std::string&, const std::string&, const std::map<std::string, std::string>&) override {}
    void SetUsageSharingLimited(bool) override {}
    bool CanOpenAppUrls() const override { return false; }
    void OpenAppUrl(const std::string&) override {}

private:
    static constexpr const char* kToken = "sandbox-token";

    Contents mContents;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    bool mSignedIn = false;
    INoticeListener* mNotices = nullptr;
};

// Installs the provider and the picture host the environment names (at start-up, before the
// social session is made); nothing when neither is set or the sandbox file does not read.
void InstallSocialProviderFromEnvironment();

} // namespace Zazi::RivoriApp
