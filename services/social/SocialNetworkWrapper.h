#pragma once
// The game's side of the social network: one wrapper that every screen and manager asks to log
// in and out, who is signed in and who their friends are, and to open the dialogs. It owns the
// bridge to the session and is the session's listener: each report becomes a game message.
#include "data/strings/TemplateArgument.h"
#include "runtime/MessageRC.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"
#include "services/social/IFBSessionListener.h"
#include "services/social/IFacebookImp.h"

#include <cstdint>
#include <initializer_list>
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

// The checked formatter of the string tables' templates (the application's), installed at
// start-up: a template whose conversions do not match its arguments gives the English template's
// text instead. Without one, nothing that needs a formatted text is published.
using CheckedTemplateFormatter = kelvstl::string (*)(const char* templateId, const char* englishTemplate,
                                                     std::initializer_list<TemplateArgument> arguments);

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
    static const std::string& GetGraphAddress();
    static void SetWebAddress(const std::string& address);

    // ---- Posts and stories ---------------------------------------------------------------
    // The settings of the posts: the game's display name, its web link and the stories' pictures
    // (on a host of ours; none of them is built from player data).
    static constexpr const char* kGameDisplayName = "Vududa";
    static constexpr const char* kGameWebLink = "https://vududa.example/facebook/link";
    static constexpr const char* kBragPicture = "https://vududa.example/social/brag.png";
    static constexpr const char* kAllClearPicture = "https://vududa.example/social/all_clear.png";
    static constexpr const char* kCascadePicture = "https://vududa.example/social/cascade.png";
    static constexpr const char* kLevelUpPicture = "https://vududa.example/social/level_up.png";
    static const char* const kCombinationPicturesOfThree[2];
    static const char* const kCombinationPicturesOfFewer[3];
    static void SetTemplateFormatter(CheckedTemplateFormatter formatter);

    // caption, name, description, link, picture, telemetry source.
    void PublishToWall(const char* caption, const char* name, const char* description, const char* link, const char* picture,
                       const char* source);
    void PublishStory(const char* text, const char* caption, const char* name, const char* description, const char* link,
                      const char* picture, const char* source);
    // Offline: false and nothing done. Signed out: a login instead (false for the challenge).
    // which: 1 the current score, else the previous one.
    virtual bool Brag(const char* text, int32_t which);
    virtual bool Share(uint32_t messageAfterLogin, int32_t which);
    virtual bool ChallengeShare(const char* friendId);
    // recipients: comma-separated friend ids.
    virtual bool RemindFriends(const char* recipients, const char* source);
    void PostFinisherStory(const VududaDezor::FervoHelper* helper);
    void PostPowerUpUnlockStory(const VududaDezor::FervoHelper* helper);
    void PostPowerUpUseStory(const VududaDezor::FervoHelper* helper);
    void PostAllClearStory();
    void PostCascadeStory(int32_t cascade);
    void PostPowerUpCombinationStory(const VududaDezor::FervoGameSession* session, int32_t score);
    void PostLevelUpStory(int32_t level);
    // The figure grouped by threes with the translated separator.
    static kelvstl::string ScoreText(int32_t figure);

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
    // The login that a post asked for while signed out.
    bool LoginInstead();
    void PostHelperStory(const char* action, const char* type, const VududaDezor::FervoHelper* helper);

    std::unique_ptr<IFacebookImp> mBridge;
    bool mMakingBridge = false;
    bool mLoggedIn = false;
    bool mLoginFlag = false;
    bool mLogoutRequested = false;
    bool mUserInitiated = true;
};

} // namespace Zazi::RivoriApp
