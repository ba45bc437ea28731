#pragma once
// The rewards the game server grants to players as a whole: gifts and rewards of coins, spins,
// energy, power-ups, finishers and gold-rush games, each with a start and an end, a lowest player
// level and the builds it is for. The manager fetches and merges the server's list, tells the
// menu which kind of reward waits (903), schedules the notes of a reward's start and end, and
// when the player claims the waiting reward grants its items, shows them and acknowledges the
// claim to the server.
//
// A claim is acknowledged only once its grant is saved in the player record, with the reward's
// id among the claimed ones: a run that ends before the acknowledgement reaches the server keeps
// the reward claimed when the server sends it again, and the saved acknowledgement goes out at
// the next start.
#include "profile/player/PaloGenericRewardInfo.h"
#include "runtime/GameTimeControlled.h"
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class GlobalRewardsManager : public Messaging::IHandler,
                             public Zazi::GameFoundation::GameTimeControlled,
                             public Zazi::GameFoundation::Singleton<GlobalRewardsManager> {
public:
    // The application came back to the foreground: the list is fetched again.
    static constexpr uint32_t kMsgWillEnterForeground = 4;
    // Sent: the waiting kind changed (data word: the kind).
    static constexpr uint32_t kMsgRewardBadge = 903;

    // The waiting kind.
    static constexpr int32_t kWaitingGift = 0;
    static constexpr int32_t kWaitingReward = 1;
    static constexpr int32_t kWaitingNone = 2;

    // The player record's and the telemetry's reason for a global reward.
    static constexpr int32_t kReasonGlobalReward = 35;
    // Bounds on what a server list may hold; the rest is ignored.
    static constexpr int32_t kMaxRewards = 64;
    static constexpr int32_t kMaxItemsPerReward = 16;

    struct Item {
        kelvstl::string mType;
        int32_t mId = 0;
        int32_t mQuantity = 0;
    };
    struct Reward {
        int64_t mId = 0;
        kelvstl::string mTitle;
        kelvstl::string mInfo;
        kelvstl::string mType;
        kelvstl::string mTelemetryReason;
        int64_t mStartTime = 0;
        int64_t mEndTime = 0;
        bool mClaimed = false;
        kelvstl::vector<Item> mItems;
    };
    using RewardList = kelvstl::vector<Reward*>;

    ~GlobalRewardsManager() override;
    GlobalRewardsManager(const GlobalRewardsManager&) = delete;
    GlobalRewardsManager& operator=(const GlobalRewardsManager&) = delete;

    // Queues the first fetch, registers for the foreground message and takes the server's
    // answers.
    void Init();
    void Shutdown();
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "GlobalRewardsManager"; }

    // Merges a server list (the answer's "obj").
    void UpdateFromServer(Json::JsonDomNode* node);
    // Recomputes the waiting reward, the count, the notes and 903.
    void RefreshState();
    // Claims the waiting reward (the menu's energy button).
    void ClaimActiveReward();

    // The waiting kind of a server's reward type: "GIFT" and "REWARD", none for any other.
    static int32_t WaitingKindOfType(const kelvstl::string& type);
    // The string id of the note that a reward of the type is waiting (with expiry: that it ends
    // soon). The type is the server's code word: each known type has a whole text of its own and
    // any other a neutral one, so that the word never reaches the player and no text has to
    // agree with a word put into it.
    static const char* NoteTextId(bool expiry, const kelvstl::string& type);

    int32_t GetWaitingKind() const { return mWaitingKind; }
    bool IsClaimed() const { return mClaimed; }
    int64_t GetWaitingRewardId() const { return mWaitingRewardId; }
    int32_t GetActiveCount() const { return mActiveCount; }
    const RewardList& GetRewards() const { return mRewards; }

private:
    friend class Zazi::GameFoundation::Singleton<GlobalRewardsManager>;
    GlobalRewardsManager() = default;

    void ResetSummary();
    void QueueFetch();
    void CancelRewardNotes();
    void ScheduleNote(bool expiry, int64_t msFromNow, const kelvstl::string& type);
    // Grants one item; false for an item that gives nothing.
    bool GrantItem(const Item& item, PaloGenericRewardInfo& entry, kelvstl::vector<struct CurrencyItem>& currency);
    // The ids of the claimed rewards, the latest of them kept in the player record.
    bool IsClaimSaved(int64_t id) const;
    bool SaveClaim(int64_t id);

    int32_t mWaitingKind = kWaitingNone;
    bool mClaimed = false;
    int64_t mWaitingRewardId = -1;
    int64_t mWaitingEndTime = 0;
    int32_t mActiveCount = 0;
    bool mRegistered = false;
    RewardList mRewards;
    PaloGenericRewardList mPopupEntries;
};

} // namespace Zazi::RivoriApp
