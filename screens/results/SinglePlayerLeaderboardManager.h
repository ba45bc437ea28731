#pragma once
// The owner of the two single-player leaderboards (this week's and the last): it decides when to
// ask the game server for fresh standings, stores the answer on the device, rebuilds both boards
// from it, keeps the player's rank and score from before the last change (from which the
// leaderboard screen animates the climb) and opens the weekly reset popup.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class SPLeaderboard;

class SinglePlayerLeaderboardManager : public Zazi::GameFoundation::Singleton<SinglePlayerLeaderboardManager>,
                                       public Zazi::Messaging::IHandler {
public:
    // Posted (no payload) once both boards were rebuilt, and when a refresh starts or a request
    // failed while rows are shown.
    static constexpr uint32_t kMessageLeaderboardsRebuilt = 449;
    static constexpr uint32_t kMessageLeaderboardRefreshing = 450;
    // The social network's friends list is ready; its session closed.
    static constexpr uint32_t kMessageFriendsLoaded = 676;
    static constexpr uint32_t kMessageSocialSessionClosed = 678;
    // A request unanswered for this long no longer holds back the next one: an answer the
    // command layer never delivers (a dropped command, a lost batch) must not end the refreshes.
    static constexpr int64_t kRequestTimeLimitSeconds = 120;
    static constexpr const char* kResetPopup = "Popup_SinglePlayerResetLeaderboard";
    static constexpr const char* kMenuView = "CoverFlow";

    SinglePlayerLeaderboardManager();
    ~SinglePlayerLeaderboardManager() override;
    SinglePlayerLeaderboardManager(const SinglePlayerLeaderboardManager&) = delete;
    SinglePlayerLeaderboardManager& operator=(const SinglePlayerLeaderboardManager&) = delete;

    // The application's start-up and shutdown hooks; the work is done by construction and
    // destruction.
    void Init() {}
    void Shutdown() {}

    // 1 this week's board, 0 the last week's; null for any other kind.
    SPLeaderboard* GetLeaderboard(int32_t kind) const;
    void RequestUpdate(bool force);
    void LoadLeaderboards(Json::JsonDomNode* response);
    void ReloadFromStoredResponse();
    void ShowResetPopupIfDue();
    bool IsResetPopupPending() const { return mResetPopupPending; }
    // Tells the server the weekly reset was seen and clears the stored reset flag (saved); the
    // reset popup and the box claim call it once the week's reward is granted, so that a reward
    // is never acknowledged before the player has it.
    void AcknowledgeReset();
    bool IsWeeklyWrapDue();
    bool IsWeekRunning();
    void SetMaxRankClaimed(int32_t rank);
    // A new seed for this week's board, from the device time; stored and sent to the server.
    int64_t GenerateSeed();
    int32_t GetPreviousScore();
    int32_t GetPreviousRank();
    void StorePreviousRankAndScore(int32_t score, bool force);
    void SetEndGameEventPending(bool value);
    bool IsEndGameEventPending();
    // The friends passed since the last stored rank, lowest first.
    void CollectPassedFriends();
    // The leaderboard's telemetry: the climb after a game (clears the pending mark), the board as
    // a plain single-player game starts, and last week's board as its reset popup shows.
    void SendEndGameTelemetry();
    void SendLeaderboardViewTelemetry();
    void SendResetTelemetry();
    const kelvstl::vector<int64_t>& GetPassedFriendIds() const { return mPassedFriendIds; }
    void RefreshPlayerAvatar();
    void SetLastUpdateTimestamp(int64_t time);
    int64_t GetLastUpdateTimestamp();
    int64_t GetMaxWaitTimeMs();

    int32_t GetClaimableRewardCount() const { return mClaimableRewardCount; }
    void SetClaimableRewardCount(int32_t count) { mClaimableRewardCount = count; }
    bool IsRequestInFlight() const { return mRequestInFlight; }
    bool IsLoading() const { return mLoading; }

    bool HandleMessage(unsigned int id, void* data) override;

    // Whether a social-network session is signed in; the boards add friends and social rewards
    // only then.
    static bool IsSocialLoggedIn();

private:
    void ApplyLoadedCombos();
    int32_t PreviousValue(const char16_t* key, bool rank);
    void RefreshForced();
    // The reset conditions without the screen: the settings allow it, the board is unlocked, the
    // server turned the week and the player played the last one.
    bool IsLastWeekToShow();

    int32_t mClaimableRewardCount = 0;
    bool mResetPopupPending = false;
    bool mRequestInFlight = false;
    bool mLoading = false;
    SPLeaderboard* mCurrent;
    SPLeaderboard* mPrevious;
    kelvstl::vector<int64_t> mPassedFriendIds;
    bool mCloudDownloadAccepted = false;
    // Device time in seconds when the request in flight was queued.
    int64_t mRequestQueuedAt = 0;
};

} // namespace Zazi::RivoriApp
