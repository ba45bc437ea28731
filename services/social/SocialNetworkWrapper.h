#pragma once
// The game's side of the social network: one wrapper that every screen and manager asks to log
// in and out, who is signed in and who their friends are, and to open the dialogs. It owns the
// bridge to the session and is the session's listener: each report becomes a game message.
#include "runtime/MessageRC.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"
#include "services/social/IFBSessionListener.h"
#include "services/social/IFacebookImp.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Zazi::VududaDezor {
class FervoHelper;
class FervoGameSession;
} // namespace Zazi::VududaDezor

namespace Zazi::RivoriApp {

// The payload of the logged-in message: whether the player asked for this login.
class MessageFacebookLoggedIn : public Messaging::MessageRC {
public:
    explicit MessageFacebookLoggedIn(bool playerAsked) : mPlayerAsked(playerAsked) {}
    bool IsPlayerAsked() const { return mPlayerAsked; }

private:
    bool mPlayerAsked;
};

// Stand-in until the social posts land, for PublishToWall and the Post...Story operations only:
// the story and its texts are dropped.
class SocialNetworkWrapper : public IFBSessionListener, public Zazi::GameFoundation::Singleton<SocialNetworkWrapper> {
public:
    static constexpr unsigned int kMsgSocialRequestStarted = 340;
    static constexpr unsigned int kMsgLoggedIn = 674;
    static constexpr unsigned int kMsgFriendsLoaded = 675;
    static constexpr unsigned int kMsgLoggedOut = 678;
    static constexpr unsigned int kMsgLoginFailed = 679;
    static constexpr unsigned int kMsgLoginCancelled = 680;
    static constexpr unsigned int kMsgChallengeSent = 682;
    static constexpr unsigned int kMsgNotify683 = 683;
    static constexpr unsigned int kMsgNotifyText684 = 684;
    static constexpr unsigned int kMsgNotify685 = 685;
    static constexpr unsigned int kMsgNotify686 = 686;
    static constexpr unsigned int kMsgSocialError = 689;
    static constexpr unsigned int kMsgRequestDialogCompleted = 690;
    static constexpr unsigned int kMsgClaimPending = 565;
    static constexpr unsigned int kMsgNotificationOpened = 132;
    // The screens' error popups, asked for by kind: no internet and login error.
    static constexpr unsigned int kMsgShowErrorPopup = 438;
    static constexpr intptr_t kPopupNoInternet = 0;
    static constexpr intptr_t kPopupLoginError = 2;
    static constexpr int32_t kErrorCodeNoInternet = 100;
    // The statistics event an invite's recipients count for.
    static constexpr int32_t kStatInvitesSent = 22;
    static constexpr const char* kLikePageKey = "GameplayCoefficients.facebookLikeURL";

    SocialNetworkWrapper() = default;
    ~SocialNetworkWrapper() override;
    SocialNetworkWrapper(const SocialNetworkWrapper&) = delete;
    SocialNetworkWrapper& operator=(const SocialNetworkWrapper&) = delete;

    // Makes the bridge (and with it the session's silent login) when not made yet.
    void Init() { Bridge(); }
    void Shutdown() {}

    void Login();
    void Logout();
    bool IsLoggedIn() const { return mLoggedIn; }
    // Reads the link's target parameters: a claim token waits for the player's consent, a
    // notification link while online is announced (132); then the bridge sees the link.
    void HandleOpenURL(const char* url, const void* platformUrl);
    kelvstl::string GetAccessToken();
    // The signed-in user's id; empty when nobody is signed in.
    kelvstl::string GetUserId();
    kelvstl::string16 GetUserName();
    kelvstl::string16 GetFirstName();
    // The graph address, "/", the user id and "/picture"; empty while signed out, without a
    // graph address or for an id that is not a plain run of letters and digits.
    kelvstl::string16 GetProfilePictureUrl();
    int32_t GetFriendCount();
    void GetFriend(FacebookFriendRecord& record, int32_t index);
    // Leaves the record filled with the friend of that id, or cleared when none has it.
    void FindFriendById(FacebookFriendRecord& record, const char* id);
    void InviteFriends(const char* title, const char* message);
    void SendScore(int32_t score);
    bool HasPublishPermissions();
    void DeleteAllRequests();
    void SetUsageSharingDisabled(bool disabled);
    void LikePage();
    void OnEnterBackground() {}
    void OnEnterForeground() {}
    virtual void RefreshFriends();
    // Whether the provider behind the session is the local sandbox, which the flows mark.
    bool IsSandbox();

    // Settings: the graph address and the social network's web address (https, empty by default).
    static void SetGraphAddress(const std::string& address);
    static void SetWebAddress(const std::string& address);

    // The story (title, text, second text, link, picture link, telemetry source) is dropped.
    void PublishToWall(const char*, const char*, const char*, const char*, const char*, const char*) {}
    void PostFinisherStory(const VududaDezor::FervoHelper*) {}
    void PostPowerUpUseStory(const VududaDezor::FervoHelper*) {}
    void PostAllClearStory() {}
    void PostCascadeStory(int32_t) {}
    void PostPowerUpCombinationStory(const VududaDezor::FervoGameSession*, int32_t) {}
    void PostLevelUpStory(int32_t) {}

    // The session's reports.
    void OnLoggedIn() override;
    void OnFriendsLoaded() override;
    void OnIgnored() override {}
    void OnLoggedOut() override;
    void OnNotify685() override { Send(kMsgNotify685); }
    void OnNotify686() override { Send(kMsgNotify686); }
    void OnRequestCompleted(const char* text, int32_t kind) override;
    void OnNotify683() override { Send(kMsgNotify683); }
    void OnError() override;
    void OnClaimCheck() override;
    void OnLoginCancelled() override;
    void OnErrorCode(int32_t code) override;
    void OnNotifyText684(const char* text) override;

private:
    // Null only while the bridge is being made: reports during the silent login reach this
    // wrapper, and a call they make finds no second bridge being made.
    IFacebookImp* Bridge();
    static void Send(unsigned int id, void* data = nullptr);
    static void Post(unsigned int id, Messaging::IMessageRC* message = nullptr);

    std::unique_ptr<IFacebookImp> mBridge;
    bool mMakingBridge = false;
    bool mLoggedIn = false;
    bool mLoginFlag = false;
    bool mLogoutRequested = false;
    bool mUserInitiated = true;
};

} // namespace Zazi::RivoriApp
