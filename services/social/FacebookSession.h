#pragma once
// The platform side of the social network: the only code that talks to the provider. It logs
// the player in with "user_friends", keeps the signed-in user, fetches the friend list a page
// at a time, shows the request and share dialogs, posts scores and shares stories, and reports
// every outcome the game must know to its one listener. The bridge makes it and is its only
// caller.
#include "services/social/SocialNetworkProvider.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

class IFBSessionListener;

class FacebookSession : public ISocialNetworkProvider::INoticeListener {
public:
    static constexpr const char* kReadPermission = "user_friends";
    static constexpr const char* kPublishPermission = "publish_actions";
    static constexpr const char* kFriendsPath = "me/friends";
    static constexpr const char* kScoresPath = "me/scores";
    static constexpr const char* kStoryPrefix = "vududadezor:";
    // Request kinds: none open, an invite, a challenge.
    static constexpr int32_t kNoRequest = -1;
    // A friend list never runs to more pages or friends than these, whatever the answers say.
    static constexpr int32_t kMaxFriendPages = 100;
    static constexpr size_t kMaxFriends = 5000;
    // The connection type of no network.
    static constexpr int kConnectionNone = 1;

    // Made over the given provider, or the one installed now when none is given.
    explicit FacebookSession(ISocialNetworkProvider* provider = nullptr);
    ~FacebookSession() override;
    FacebookSession(const FacebookSession&) = delete;
    FacebookSession& operator=(const FacebookSession&) = delete;

    // Stores the listener and tries the silent login; the id and suffix are not used here.
    void initWithAppId(const std::string& appId, const std::string& appSuffix, IFBSessionListener* listener);
    bool openSessionWithAllowLoginUI(bool allowLoginUI);
    void fbLogin();
    void fbLogout();
    void fbResetUserData();
    void fbDidLogin();
    void fbDidLogout();
    void observeProfileChange();
    void observeTokenChange();
    std::string getFBAccessToken() const;
    void extendToken();
    void populateFriendDetails();
    void GetPlayingFriendsDetails(const std::string& path, const std::map<std::string, std::string>* parameters);
    void showInviteFriendsFacebookDialog(const std::string& title, const std::string& message, const std::string& url);
    // recipients: comma-separated ids, or null.
    void sendRequest(const char* recipients, const std::string& message);
    void sendScore(int32_t score);
    void performPublishAction(std::function<void()> action);
    void publish(const std::string& text, const std::string& name, const std::string& caption,
                 const std::string& description, const std::string& link, const std::string& picture);
    void sendGenericOpenGraph(const std::string& action, const std::string& type, const std::string& title,
                              const std::string& image, const std::string& description);
    bool hasPublishPermissions() const;
    bool acceptsAppURLs() const;
    void openLikeAppPage(const std::string& pageId);
    bool handleOpenURL(const std::string& url);
    void deleteAllRequests() {}
    void DisableUsageSharing(bool disabled);
    // Pairs split at "&" and "=", each part percent-decoded; a later key replaces an earlier
    // one. A piece without "=" is a key with an empty value.
    static std::map<std::string, std::string> parseURLParams(const std::string& query);

    // Device tests of the original phones; on this system the machine name is uname's.
    static std::string machineName();
    static bool isOlderDevice(const std::string& machine);
    static bool isIOS6() { return true; }
    // The system's own social-network account service: none here.
    static bool hasFBServiceAvail() { return false; }
    static bool forceWebLogin();

    // The game-request dialog open now (kNoRequest, invite or challenge), shared by the module.
    static int32_t GetSocialRequestKind();

    // The short link the open-graph stories carry; a setting.
    void SetShortLink(const std::string& link) { mShortLink = link; }

    const std::string& getUserName() const { return mUserName; }
    const std::string& getFirstName() const { return mFirstName; }
    const std::string& getUserId() const { return mUserId; }
    const std::vector<SocialValue>& getFriendList() const { return mFriendList; }
    const std::string& getErrorMsg() const { return mErrorMsg; }
    bool HasInitiatedLogout() const { return mInitiatedLogout; }
    bool IsFetchingFriends() const { return mFetchFriendsInitiated; }
    bool IsSandbox() const { return mProvider->IsSandbox(); }

    void OnTokenChanged() override { observeTokenChange(); }
    void OnProfileChanged() override { observeProfileChange(); }

private:
    void OnFriendPage(const ISocialNetworkProvider::GraphResult& result);
    void OnRequestDialog(const ISocialNetworkProvider::DialogResult& result);
    void ReportError(const SocialError& error);
    // Wraps a completion so that it does nothing once the session is gone.
    template <typename Result>
    std::function<void(const Result&)> WhileAlive(void (FacebookSession::*handler)(const Result&));

    std::string mUserName;
    std::string mFirstName;
    std::string mUserId;
    std::vector<SocialValue> mFriendList;
    IFBSessionListener* mListener = nullptr;
    bool mInitiatedLogout = true;
    bool mFetchFriendsInitiated = false;
    int32_t mFriendPages = 0;
    std::string mErrorMsg;
    std::string mShortLink;
    ISocialNetworkProvider* mProvider;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Zazi::RivoriApp
