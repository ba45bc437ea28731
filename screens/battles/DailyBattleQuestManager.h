#pragma once
// The daily battle quest: win battles against three different opponents before the quest ends.
// The server publishes the current quest and keeps the player's progress; the manager holds
// both, counts the opponent of each won battle, tells the server with amendBattleQuest, and
// draws the reward of the player's tier when the player claims it. Main thread only.
#include "game/core/RivoriRand.h"
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class BattleTierDBQReward;
class BattleTierDBQRewardType;

// The player's progress ("battleQuest" of the reply).
struct DailyBattleQuest {
    int32_t mQuestId = -1;
    int32_t mStatus = -1;
    kelvstl::vector<kelvstl::string> mUniqueOppIds;
};

// One drawn reward.
struct DailyBattleQuestReward {
    static constexpr int32_t kCoins = 0;
    static constexpr int32_t kPowerUp = 2;
    static constexpr int32_t kFinisher = 3;
    int32_t mType = kCoins;
    int32_t mAmount = 0;
    // -1 for coins, else the power-up's or finisher's uid.
    int32_t mId = -1;
};

class DailyBattleQuestManager : public Zazi::GameFoundation::Singleton<DailyBattleQuestManager>, public Messaging::IHandler {
public:
    // The player profile arrived or the social account was linked; registered and ignored.
    static constexpr uint32_t kMsgProfileArrived = 795;
    static constexpr int32_t kStatusNone = -1;
    static constexpr int32_t kStatusNew = 0;
    static constexpr int32_t kStatusInProgress = 1;
    static constexpr int32_t kStatusComplete = 2;
    static constexpr int32_t kStatusClaimed = 3;
    static constexpr int32_t kOpponentsToWin = 3;
    // The most weighted draws one reward makes, whatever the file asks.
    static constexpr int32_t kMaxDraws = 64;

    struct QuestInfo {
        int32_t mQuestId = -1;
        // Seconds on the server clock; 0 while no reply named them.
        int64_t mStartTime = 0;
        int64_t mEndTime = 0;
    };

    DailyBattleQuestManager() = default;
    ~DailyBattleQuestManager() override;
    DailyBattleQuestManager(const DailyBattleQuestManager&) = delete;
    DailyBattleQuestManager& operator=(const DailyBattleQuestManager&) = delete;

    // Seeds the random source, listens for 795, clears the slot flags, and becomes the quest the
    // amendBattleQuest command writes.
    void Init();
    void Shutdown();
    bool HandleMessage(unsigned int id, void* data) override;

    // The current quest and the progress from a current-battle list reply. A reply without the
    // quest's keys keeps the quest known before.
    void ReadQuest(Json::JsonDomNode* reply);
    // Counts the opponent of a won battle towards the quest. A win once the quest has ended on
    // the server clock counts for nothing.
    void RecordOpponent(const kelvstl::string& opponentId);
    // The reward of the player's tier for the progress's quest: drawn once per quest, from a
    // source seeded by the quest and the player, so that reopening the claim shows the same
    // reward. Empty when the tier has no reward definition. The manager keeps ownership.
    kelvstl::vector<const DailyBattleQuestReward*> DrawQuestRewards();

    int32_t GetStatus() const { return mProgress.mStatus; }
    // Sets the status and sends amendBattleQuest.
    void SetStatus(int32_t status);
    int32_t GetOpponentCount() const { return static_cast<int32_t>(mProgress.mUniqueOppIds.size()); }
    // Slots 1 to 3; any other slot reads false and is not set.
    bool GetSlotFlag(int32_t slot) const;
    void SetSlotFlag(int32_t slot, bool value);
    const QuestInfo& GetQuestInfo() const { return mQuest; }
    // Seconds on the server clock.
    int64_t GetQuestEndTime() const { return mQuest.mEndTime; }
    // Milliseconds left before the quest's end at that server time in milliseconds, 0 once it
    // has ended: the end is kept in seconds and compared in milliseconds here, in one place.
    int64_t GetQuestTimeLeftMs(int64_t serverTimeMs) const;
    // The quest's end is known and the server clock has reached it.
    bool IsQuestOver() const;
    const DailyBattleQuest& GetDailyBattleQuest() const { return mProgress; }
    // Queues amendBattleQuest and asks for it to go out at once.
    void SendAmendBattleQuest();

    // Of a draw r in 0..P+F: a power-up or a finisher, the larger weight's kind taking the low
    // numbers.
    static bool DrawIsPowerUp(int32_t powerUpWeight, int32_t finisherWeight, int32_t r);
    // The choice of that kind that a draw a in 0..sum-1 of the weights lands on; null when the
    // kind has no choices or no positive weights.
    static const BattleTierDBQRewardType* ChooseByWeight(const BattleTierDBQReward& reward, int32_t kind, int32_t a);
    // The sum of the kind's weights, 0 when it is not positive.
    static int64_t WeightSum(const BattleTierDBQReward& reward, int32_t kind);

private:
    void StartProgressOfCurrentQuest();
    uint32_t QuestSeed() const;

    kelvstl::vector<DailyBattleQuestReward> mRewards;
    // The progress quest the rewards were drawn for; none while nothing was drawn.
    int32_t mRewardsQuestId = -1;
    bool mRewardsDrawn = false;
    Zazi::RivoriCore::RivoriRand mRandom;
    QuestInfo mQuest;
    DailyBattleQuest mProgress;
    uint8_t mSlotFlags[3] = {0, 0, 0};
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
