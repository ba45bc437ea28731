#pragma once
// What the social-network session asks of the platform's social network: tokens and the
// signed-in profile, the login screen, graph requests, the request and share dialogs. One
// provider is chosen at start-up; the session above it never knows which one runs. Every answer
// arrives through the completion given, on the main thread, possibly inside the call.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

// One value of a graph answer: a text, a flag, a list or a record of further values.
struct SocialValue {
    enum class Kind { kNone, kText, kFlag, kList, kRecord };
    Kind mKind = Kind::kNone;
    std::string mText;
    bool mFlag = false;
    std::vector<SocialValue> mList;
    std::map<std::string, SocialValue> mRecord;

    static SocialValue Text(std::string text) { SocialValue v; v.mKind = Kind::kText; v.mText = std::move(text); return v; }
    static SocialValue Flag(bool flag) { SocialValue v; v.mKind = Kind::kFlag; v.mFlag = flag; return v; }
    // The value under the key of a record; null when this is no record or the key is absent.
    const SocialValue* Find(const std::string& key) const;
    // A text value's text; null for anything else.
    const std::string* AsText() const { return mKind == Kind::kText ? &mText : nullptr; }
};

// The signed-in user as the social network knows them.
struct SocialProfile {
    std::string mUserId;
    std::string mName;
    std::string mFirstName;
};

// An error the social network reports, with its description for the player's language.
struct SocialError {
    std::string mDescription;
};

class ISocialNetworkProvider {
public:
    // The token's and the profile's change notices.
    class INoticeListener {
    public:
        virtual ~INoticeListener() = default;
        virtual void OnTokenChanged() = 0;
        virtual void OnProfileChanged() = 0;
    };
    enum class LoginOutcome { kGranted, kCancelled, kFailed };
    struct LoginResult {
        LoginOutcome mOutcome = LoginOutcome::kFailed;
        SocialError mError;
        std::vector<std::string> mGrantedPermissions;
    };
    enum class DialogOutcome { kCompleted, kCancelled, kFailed };
    struct DialogResult {
        DialogOutcome mOutcome = DialogOutcome::kFailed;
        SocialError mError;
        SocialValue mResults;
    };
    struct GraphResult {
        bool mFailed = false;
        SocialError mError;
        SocialValue mAnswer;
    };
    using LoginCompletion = std::function<void(const LoginResult&)>;
    using DialogCompletion = std::function<void(const DialogResult&)>;
    using GraphCompletion = std::function<void(const GraphResult&)>;

    virtual ~ISocialNetworkProvider() = default;

    // A local sandbox, which the flows' popups mark as such.
    virtual bool IsSandbox() const = 0;
    virtual void SetNoticeListener(INoticeListener* listener) = 0;
    // The current access token's text; empty when there is none.
    virtual std::string GetAccessToken() const = 0;
    virtual bool TokenHasPermission(const std::string& permission) const = 0;
    // False when no profile is known.
    virtual bool GetCurrentProfile(SocialProfile& profile) const = 0;
    // The login screen for the permissions; the system-account behaviour when asked for.
    virtual void LogIn(const std::vector<std::string>& permissions, bool systemAccount, LoginCompletion completion) = 0;
    virtual void LogOut() = 0;
    virtual void RefreshToken(std::function<void(bool refreshed)> completion) = 0;
    // method is "GET" or "POST".
    virtual void GraphRequest(const std::string& path, const std::map<std::string, std::string>* parameters,
                              const std::string& method, GraphCompletion completion) = 0;
    // The game-request dialog: recipient filter 2 keeps to friends who do not play.
    virtual void ShowRequestDialog(const std::string& title, const std::string& message,
                                   const std::vector<std::string>& recipients, int32_t filter,
                                   DialogCompletion completion) = 0;
    // The link-share dialog (its web feed mode); results are not reported.
    virtual void ShowShareDialog(const std::string& title, const std::string& description, const std::string& link,
                                 const std::string& picture) = 0;
    // An open-graph story shared without a dialog; its properties by name.
    virtual void ShareOpenGraph(const std::string& actionType, const std::string& objectKey,
                                const std::map<std::string, std::string>& properties) = 0;
    virtual void SetUsageSharingLimited(bool limited) = 0;
    // Whether the social network's own app can open its links on this machine.
    virtual bool CanOpenAppUrls() const = 0;
    virtual void OpenAppUrl(const std::string& url) = 0;
};

// The provider of a system without a social network: nobody is signed in, a login fails at
// once with the "unavailable" error, every request and dialog fails, and nothing is shared.
class UnavailableSocialNetworkProvider : public ISocialNetworkProvider {
public:
    static constexpr const char* kUnavailableDescription = "The social network is not available on this system.";

    bool IsSandbox() const override { return false; }
    void SetNoticeListener(INoticeListener*) override {}
    std::string GetAccessToken() const override { return std::string(); }
    bool TokenHasPermission(const std::string&) const override { return false; }
    bool GetCurrentProfile(SocialProfile&) const override { return false; }
    void LogIn(const std::vector<std::string>&, bool, LoginCompletion completion) override;
    void LogOut() override {}
    void RefreshToken(std::function<void(bool)> completion) override;
    void GraphRequest(const std::string&, const std::map<std::string, std::string>*, const std::string&,
                      GraphCompletion completion) override;
    void ShowRequestDialog(const std::string&, const std::string&, const std::vector<std::string>&, int32_t,
                           DialogCompletion completion) override;
    void ShowShareDialog(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void ShareOpenGraph(const std::string&, const std::string&, const std::map<std::string, std::string>&) override {}
    void SetUsageSharingLimited(bool) override {}
    bool CanOpenAppUrls() const override { return false; }
    void OpenAppUrl(const std::string&) override {}
};

// The provider the session is made over: the unavailable one unless one was installed. The
// installed provider is not owned; null restores the unavailable one.
ISocialNetworkProvider* GetSocialNetworkProvider();
// False on a system without a social network (no provider, or the unavailable one, installed):
// a login there has nothing to reach, whatever the connection.
bool SocialNetworkAvailable();
void SetSocialNetworkProvider(ISocialNetworkProvider* provider);

} // namespace Zazi::RivoriApp
