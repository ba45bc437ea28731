#pragma once
// The game-side bookkeeper of the social network. The wrapper reports what the social network did
// as game messages; this manager turns them into game state: the one-time login reward, the
// signed-in user's identity and playing friends in the player record, the per-friend request
// lists with their waiting times, the outcome of a social reward claim, the two links the posts
// use, and the friends' profile pictures, cached as PNG files in the writable data folder and
// remembered in the "DownloadedFiles" record.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Zazi::Json {
class JsonDomArray;
}

namespace Zazi::RivoriApp {

class FriendPictureRequest;

// One reward of a social claim, as the rewards popup shows it (kinds as the popup's: 1 coins,
// 2 spins, 3 energy, 4 a helper named by its id, 5 gold-rush games, 6 a locked item).
struct SocialRewardItem {
    int32_t mKind = 0;
    int32_t mAmount = 0;
    int32_t mId = 0;
    kelvstl::string mTitle;
    kelvstl::string mDescription;
};

// The screens the manager opens, installed by the screen framework (which lies above this
// library); with none installed nothing is shown and a login asked for offline only sends 458.
class ISocialPopups {
public:
    virtual ~ISocialPopups() = default;
    // The scene manager's current state is exactly "MenuState".
    virtual bool IsInMenuState() = 0;
    virtual void ShowRewards(const std::vector<SocialRewardItem>& rewards) = 0;
    // A generic popup of two string ids.
    virtual void ShowError(const char* headerId, const char* contentId) = 0;
    virtual void ShowNetworkErrorRetry() = 0;
};
ISocialPopups* GetSocialPopups();
void SetSocialPopups(ISocialPopups* popups);

class FacebookManager : public Messaging::IHandler, public Zazi::GameFoundation::Singleton<FacebookManager> {
public:
    static constexpr unsigned int kMsgRequestLogin = 453;
    static constexpr unsigned int kMsgPlayAsGuest = 454;
    static constexpr unsigned int kMsgRequestLogout = 455;
    static constexpr unsigned int kMsgLoginOffline = 458;
    static constexpr unsigned int kMsgClaimResult = 566;
    static constexpr unsigned int kMsgRegistered = 581;
    static constexpr unsigned int kMsgTelemetryTrigger = 587;
    static constexpr unsigned int kMsgFriendsCopied = 676;
    static constexpr unsigned int kMsgLogoutHandled = 677;
    static constexpr unsigned int kMsgRequestSent = 684;
    static constexpr unsigned int kMsgSceneChanged = 969;

    // The request lists; the name is also the last part of the list's data-store key.
    enum FriendRequestList : int32_t {
        kFriendInvites = 0,
        kFriendReminders = 1,
        kPowHelpRequests = 2,
        kEnergyHelpRequests = 3,
        kFriendBattleInvites = 4,
    };
    static constexpr int64_t kDefaultTimerMs = 86400000;

    // Picture sizes in pixels, and how long a picture stays fresh without its coefficient.
    static constexpr int32_t kSmallPicturePixels = 64;
    static constexpr int32_t kLargePicturePixels = 256;
    static constexpr int64_t kDefaultPictureDays = 30;
    static constexpr const char* kBlankPicture = "facebook_friend_blank.png";
    // The longest friend id that becomes a file name and an address segment.
    static constexpr size_t kMaxFriendIdLength = 64;

    FacebookManager() = default;
    ~FacebookManager() override;
    FacebookManager(const FacebookManager&) = delete;
    FacebookManager& operator=(const FacebookManager&) = delete;

    // Listens for the wrapper's reports and the screens' requests on the game server.
    void Init();
    void Shutdown();
    bool HandleMessage(unsigned int id, void* data) override;

    // ---- Request lists ------------------------------------------------------------------------
    void SaveInviteTime(int32_t list, const char* friendId);
    // True while a request of the list to that friend is within the list's waiting time; an
    // expired entry is removed (and the settings saved) by the check that finds it.
    bool HasRecentRequest(int32_t list, const char* friendId);
    static kelvstl::string GetRequestListName(int32_t list);
    static kelvstl::string16 GetRequestListKey(int32_t list);
    static Json::JsonDomArray* GetRequestList(int32_t list);
    static int64_t GetRequestTimerMs(int32_t list);
    void SetCurrentRequestList(int32_t list) { mCurrentRequestList = list; }

    // ---- Links the posts use ------------------------------------------------------------------
    static kelvstl::string GetDefaultPublishPictureLink();
    static kelvstl::string GetAppPageLink();

    // ---- Friends ------------------------------------------------------------------------------
    void LogFriendsTelemetry();
    int32_t SyncFriendsToProfile();
    bool AreFriendsLoaded() const { return mFriendsLoaded; }
    // Sent once the next login has been handled (a share asked for while signed out).
    void SetPendingMessageId(uint32_t id) { mPendingMessageId = id; }
    uint32_t GetPendingMessageId() const { return mPendingMessageId; }

    // ---- Pictures -----------------------------------------------------------------------------
    // A social-network id that may become a file name and an address segment: 1 to 64 ASCII
    // letters, digits, '_' or '-'. No separator, dot, percent sign or blank gets through, so a
    // hostile id can neither leave the data folder nor change the address it is asked from.
    static bool IsValidFriendId(const char* id);
    // The cached picture (full path with the flag, else the file name), or the blank picture
    // while none is fresh, in which case a download is asked for: once per file until it ends,
    // however often the picture is asked for meanwhile. An id that fails the check gets the
    // blank picture and nothing is asked for.
    kelvstl::string GetSmallPicturePath(const char* id, bool fullPath, const void* listener);
    kelvstl::string GetLargePicturePath(const char* id, bool fullPath, const void* listener);
    // The id in UTF-16; anything outside ASCII fails the check.
    kelvstl::string GetSmallPicturePathForWideId(const kelvstl::string16& id, bool fullPath, const void* listener);
    kelvstl::string GetLargePicturePathForWideId(const kelvstl::string16& id, bool fullPath, const void* listener);
    bool IsPictureFresh(const char* fileName);
    void RequestPicture(const char* id, const char* fileName, int32_t width, int32_t height, const void* listener);
    // The address the file was loaded from, when the file and its record exist; else empty.
    kelvstl::string GetPictureUrl(const char* fileName);
    // Whether a download of the file is under way (asked for and not ended).
    bool IsPictureRequested(const char* fileName) const;
    // The address a picture of the id and size is asked from: the graph address, "/", the id,
    // "/picture?width=W&height=H"; empty for an id that fails the check or without an https
    // graph address.
    static kelvstl::string PictureAddress(const char* id, int32_t width, int32_t height);

    // ---- Claim results ------------------------------------------------------------------------
    const std::vector<SocialRewardItem>& GetRewardList() const { return mRewardList; }
    bool IsRewardsPopupPending() const { return mRewardsPopupPending; }

private:
    friend class FriendPictureRequest;

    void OnLoggedIn(void* data);
    void OnFriendsLoaded();
    void OnLoggedOut(void* data);
    void OnLoginAsked();
    void OnClaimResult(void* data);
    void OnSceneChanged();
    void ShowRewardList();
    void ShowClaimError(const char* contentId);
    kelvstl::string GetPicturePath(const char* id, bool large, bool fullPath, const void* listener);
    // The picture's download ended (or was dropped): the other listeners hear the same news.
    void OnPictureRequestEnded(const FriendPictureRequest* request, bool stored);

    struct PendingPicture {
        const FriendPictureRequest* mRequest = nullptr;
        std::vector<const void*> mOtherListeners;
    };

    int32_t mCurrentRequestList = kFriendReminders;
    bool mLoginHandled = false;
    bool mFriendsLoaded = false;
    std::vector<SocialRewardItem> mRewardList;
    bool mRewardsPopupPending = false;
    kelvstl::string mClaimErrorText;
    uint32_t mPendingMessageId = 0;
    bool mListening = false;
    std::map<std::string, PendingPicture> mPendingPictures;
};

} // namespace Zazi::RivoriApp
