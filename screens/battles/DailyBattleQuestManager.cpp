/*
 * Keeps the player's progress through a battle quest and draws its rewards. ReadQuest takes the
 * quest and the stored progress from a server reply, and RecordOpponent adds distinct opponents
 * until there are enough. Changes go out through SendAmendBattleQuest, whose command gets its data
 * from WriteQuestProgress, the source that Init sets and Shutdown removes. mQuest is the current
 * quest, while mProgress may still belong to an earlier, completed one, so their ids must be
 * compared before the two are treated as one. DrawQuestRewards goes by the id in mProgress.
 */
#include "screens/battles/DailyBattleQuestManager.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"
#include "screens/battles/BattleTierManager.h"
#include "server/CommandManager.h"
#include "server/UpdateBattleCommand.h"

#include <algorithm>
#include <climits>

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

constexpr int64_t kMsPerSecond = 1000;

// What the amendBattleQuest command writes: the manager's progress.
bool WriteQuestProgress(NARC::BattleQuestState& out) {
    // With no manager the state stays as it was given, and false reports that nothing was written.
    if (!DailyBattleQuestManager::HasInstance()) return false;
    const DailyBattleQuest& progress = DailyBattleQuestManager::GetInstance()->GetDailyBattleQuest();
    out.mId = progress.mQuestId;
    out.mStatus = progress.mStatus;
    out.mUniqueOpponentIds.assign(progress.mUniqueOppIds.begin(), progress.mUniqueOppIds.end());
    return true;
}

NetworkUserProfile* QuestProfile() { return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr; }

// The server clock in milliseconds: the synchronised time, else the device's.
int64_t QuestServerTimeMs() {
    // The synchronised time is returned as it is, while the device clock counts seconds and is
    // scaled: 1700 s becomes 1700000 ms.
    if (TimeManager::HasInstance() && TimeManager::GetInstance()->IsSynchronised()) return TimeManager::GetInstance()->GetSyncedServerTime();
    return TimeManager::GetDeviceTimeSeconds() * kMsPerSecond;
}

} // namespace

DailyBattleQuestManager::~DailyBattleQuestManager() { Shutdown(); }

void DailyBattleQuestManager::Init() {
    mRandom.SeedFromClock();
    mRandom.Next();
    // Keeps a second Init from adding the handler twice. The flag is set only when a server was
    // found, so a later Init can still register.
    if (!mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            server->AddHandler(this, kMsgProfileArrived);
            mListening = true;
        }
    }
    std::fill(std::begin(mSlotFlags), std::end(mSlotFlags), uint8_t{0});
    NARC::UpdateBattleQuestDataCommand::SetQuestSource(&WriteQuestProgress);
}

void DailyBattleQuestManager::Shutdown() {
    // The destructor runs this too, possibly after an explicit call; mListening is false by then
    // and the handler is not removed a second time.
    if (mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandler(this, kMsgProfileArrived);
        mListening = false;
    }
    NARC::UpdateBattleQuestDataCommand::SetQuestSource(nullptr);
    mRewards.clear();
    mRewardsDrawn = false;
    mProgress.mUniqueOppIds.clear();
}

bool DailyBattleQuestManager::HandleMessage(unsigned int, void*) { return false; }

void DailyBattleQuestManager::ReadQuest(Json::JsonDomNode* reply) {
    if (!JsonUtil::AsObject(reply)) return;
    // The copy starts from the known quest, so a field that is not written below keeps its earlier
    // value.
    QuestInfo quest = mQuest;
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(reply, "questId"), Zazi::Json::OutsideAmount::Kind::kId, quest.mQuestId, "questId");
    // Moments the rule refuses leave the ones known before.
    Json::OutsideAmount::ReadTime(JsonUtil::GetMember(reply, "questStartTime"), Json::OutsideAmount::Kind::kSeconds, quest.mStartTime, "battle quest start");
    Json::OutsideAmount::ReadTime(JsonUtil::GetMember(reply, "questEndTime"), Json::OutsideAmount::Kind::kSeconds, quest.mEndTime, "battle quest end");

    Json::JsonDomNode* battleQuest = JsonUtil::AsObject(JsonUtil::GetMember(reply, "battleQuest"));
    mProgress.mUniqueOppIds.clear();
    if (battleQuest) {
        // Cleared first, so that values from an earlier reply cannot pass for this one's when a
        // field is not written.
        mProgress.mQuestId = 0;
        mProgress.mStatus = 0;
        Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(battleQuest, "questId"), Zazi::Json::OutsideAmount::Kind::kId, mProgress.mQuestId, "questId");
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(battleQuest, "status"), INT32_MIN, INT32_MAX, mProgress.mStatus, "status");
        Json::JsonDomNode* ids = JsonUtil::GetArrayMember(battleQuest, "uniqueOppIds");
        if (!ids) ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriApp", 0, "battle quest without its opponents");
        const int32_t count = JsonUtil::GetArraySize(ids);
        for (int32_t i = 0; i < count; ++i) {
            kelvstl::string id;
            if (JsonUtil::GetString(JsonUtil::GetArrayElement(ids, i), id)) mProgress.mUniqueOppIds.push_back(id);
        }
    } else {
        // With no stored progress, the id -1 makes the comparison below start the current quest
        // afresh, unless that quest's id is -1 as well.
        mProgress.mQuestId = -1;
        mProgress.mStatus = kStatusNone;
    }
    mQuest = quest;
    // A completed quest keeps its progress until it is claimed, whatever the current quest.
    if (mProgress.mQuestId != mQuest.mQuestId && mProgress.mStatus != kStatusComplete) {
        // For example, when quest 12 arrives while quest 11 is in progress, 11 is dropped and 12
        // starts as new with no opponents. Had 11 been complete, it would have stayed.
        StartProgressOfCurrentQuest();
        SendAmendBattleQuest();
    }
}

void DailyBattleQuestManager::StartProgressOfCurrentQuest() {
    mProgress.mQuestId = mQuest.mQuestId;
    mProgress.mStatus = kStatusNew;
    mProgress.mUniqueOppIds.clear();
}

// Counts an opponent once per quest. A quest that is over, or an opponent already listed, ends the
// call with nothing changed or sent. A status other than new or in progress leaves the list alone,
// but the progress is still sent.
void DailyBattleQuestManager::RecordOpponent(const kelvstl::string& opponentId) {
    if (IsQuestOver()) return;
    if (mProgress.mQuestId != mQuest.mQuestId) {
        // Starting the current quest here would wipe a completed one before its claim, so the
        // opponent is not counted and the old progress is sent again.
        if (mProgress.mStatus == kStatusComplete) {
            SendAmendBattleQuest();
            return;
        }
        std::fill(std::begin(mSlotFlags), std::end(mSlotFlags), uint8_t{0});
        StartProgressOfCurrentQuest();
    }
    const auto& ids = mProgress.mUniqueOppIds;
    if (std::find(ids.begin(), ids.end(), opponentId) != ids.end()) return;
    if (mProgress.mStatus == kStatusNew || mProgress.mStatus == kStatusInProgress) {
        mProgress.mUniqueOppIds.push_back(opponentId);
        // Taken after the push so that the new opponent is included: the first one gives 1 and
        // sets slot 1.
        const int32_t count = GetOpponentCount();
        if (count < kOpponentsToWin) {
            mProgress.mStatus = kStatusInProgress;
            SetSlotFlag(count, true);
        } else {
            mProgress.mStatus = kStatusComplete;
            SetSlotFlag(kOpponentsToWin, true);
        }
    }
    SendAmendBattleQuest();
}

void DailyBattleQuestManager::SetStatus(int32_t status) {
    mProgress.mStatus = status;
    SendAmendBattleQuest();
}

// Slots are numbered 1 to 3 and stored at 0 to 2. Any other number reads as false here and is
// ignored by SetSlotFlag.
bool DailyBattleQuestManager::GetSlotFlag(int32_t slot) const { return slot >= 1 && slot <= 3 && mSlotFlags[slot - 1] != 0; }

void DailyBattleQuestManager::SetSlotFlag(int32_t slot, bool value) {
    if (slot >= 1 && slot <= 3) mSlotFlags[slot - 1] = value ? 1 : 0;
}

// An end of 1000 s against a clock of 999400 ms leaves 600 ms; from 1000000 ms on the result is 0,
// never negative. An end that cannot be converted gives 0 too.
int64_t DailyBattleQuestManager::GetQuestTimeLeftMs(int64_t serverTimeMs) const {
    // The end passed the rule when it was read; a server clock beyond any moment has passed it.
    int64_t endMs = 0;
    if (!Json::OutsideAmount::SecondsToMs(mQuest.mEndTime, endMs, "battle quest end")) return 0;
    int64_t left = 0;
    // A negative clock can only overflow upwards, which means the end is immensely far off; a
    // positive one can only overflow downwards, which means it is long past.
    if (__builtin_sub_overflow(endMs, serverTimeMs, &left)) return serverTimeMs < 0 ? INT64_MAX : 0;
    return left > 0 ? left : 0;
}

// An end time of 0 or less counts as no end. Without that test, an ordinary clock would make such
// a quest over at once.
bool DailyBattleQuestManager::IsQuestOver() const { return mQuest.mEndTime > 0 && GetQuestTimeLeftMs(QuestServerTimeMs()) == 0; }

// No progress is passed to the command here, so mProgress must hold its new values before this is
// called.
void DailyBattleQuestManager::SendAmendBattleQuest() {
    if (!NARC::CommandManager::HasInstance()) return;
    NARC::CommandManager::GetInstance()->AddCommand(new NARC::UpdateBattleQuestDataCommand());
    NARC::CommandManager::GetInstance()->SweepNow();
}

// The larger weight takes the low part of the range. With weights 70 and 30, r = 50 gives a
// power-up; with 30 and 70, the same r gives a finisher. Equal weights put the finisher first.
bool DailyBattleQuestManager::DrawIsPowerUp(int32_t powerUpWeight, int32_t finisherWeight, int32_t r) {
    if (powerUpWeight > finisherWeight) return r < powerUpWeight;
    return !(r < finisherWeight);
}

int64_t DailyBattleQuestManager::WeightSum(const BattleTierDBQReward& reward, int32_t kind) {
    const bool powerUps = kind == BattleTierDBQRewardType::kPowerUp;
    const int32_t count = powerUps ? reward.GetPowerUpTypeCount() : reward.GetFinisherTypeCount();
    // Summed in 64 bits so that large weights do not wrap; DrawQuestRewards turns away a sum
    // beyond 32 bits.
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) sum += (powerUps ? reward.GetPowerUpType(i) : reward.GetFinisherType(i))->mWeight;
    return sum > 0 ? sum : 0;
}

const BattleTierDBQRewardType* DailyBattleQuestManager::ChooseByWeight(const BattleTierDBQReward& reward, int32_t kind, int32_t a) {
    if (WeightSum(reward, kind) <= 0) return nullptr;
    const bool powerUps = kind == BattleTierDBQRewardType::kPowerUp;
    const int32_t count = powerUps ? reward.GetPowerUpTypeCount() : reward.GetFinisherTypeCount();
    // Walks the list until the weights have used up a. With weights 5, 3 and 2 and a = 6, the
    // first leaves 1 and the second leaves -2, so the second is chosen.
    int64_t left = a;
    for (int32_t i = 0; i < count; ++i) {
        const BattleTierDBQRewardType* choice = powerUps ? reward.GetPowerUpType(i) : reward.GetFinisherType(i);
        left -= choice->mWeight;
        if (left < 0) return choice;
    }
    return nullptr;
}

uint32_t DailyBattleQuestManager::QuestSeed() const {
    // FNV-1a over the quest id and the player's id: one draw per player and quest.
    uint32_t hash = 2166136261u;
    auto mix = [&hash](uint8_t byte) { hash = (hash ^ byte) * 16777619u; };
    // Shifts take the bytes lowest first whatever the machine's byte order: id 258 mixes in 2, 1,
    // 0, 0. Without a profile the seed rests on the quest id alone.
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<uint8_t>(static_cast<uint32_t>(mProgress.mQuestId) >> shift));
    if (NetworkUserProfile* profile = QuestProfile()) {
        for (char c : profile->GetRivoriId()) mix(static_cast<uint8_t>(c));
    }
    return hash;
}

// The pointers returned point into mRewards. They hold until a draw for another quest id or
// Shutdown clears that list, so callers should not keep them.
kelvstl::vector<const DailyBattleQuestReward*> DailyBattleQuestManager::DrawQuestRewards() {
    kelvstl::vector<const DailyBattleQuestReward*> drawn;
    if (!mRewardsDrawn || mRewardsQuestId != mProgress.mQuestId) {
        mRewards.clear();
        mRewardsDrawn = true;
        mRewardsQuestId = mProgress.mQuestId;
        NetworkUserProfile* profile = QuestProfile();
        const BattleTierManager* tiers = BattleTierManager::HasInstance() ? BattleTierManager::GetInstance() : nullptr;
        const BattleTier* tier = profile && tiers ? tiers->FindTier(tiers->GetTierIndex(profile->GetTierKey())) : nullptr;
        const BattleTierDBQReward* reward = tier ? tier->GetQuestReward() : nullptr;
        if (reward) {
            // Seeding here makes the sequence repeat for the same player and quest, so the same
            // tier data give the same rewards after a restart. Adding, removing or reordering a
            // Range call below changes what the later draws give.
            mRandom.SetSeed(QuestSeed());
            mRewards.push_back(DailyBattleQuestReward{DailyBattleQuestReward::kCoins, reward->mGuaranteedCoins, -1});
            // The weights bound a draw's range: negative ones count as 0, and a range past 32 bits
            // draws nothing.
            const int32_t powerUpWeight = std::max(reward->mPowerUpWeight, 0);
            const int32_t finisherWeight = std::max(reward->mFinisherWeight, 0);
            const bool drawable = static_cast<int64_t>(powerUpWeight) + finisherWeight < INT32_MAX;
            for (int32_t i = 0; drawable && i < reward->mNumRewards && i < kMaxDraws; ++i) {
                const int32_t r = mRandom.Range(0, powerUpWeight + finisherWeight);
                const int32_t kind = DrawIsPowerUp(powerUpWeight, finisherWeight, r) ? BattleTierDBQRewardType::kPowerUp
                                                                                      : BattleTierDBQRewardType::kFinisher;
                const int64_t sum = WeightSum(*reward, kind);
                // A skipped round is not made up for, so fewer than mNumRewards may be drawn. The
                // upper bound keeps the cast below within 32 bits.
                if (sum <= 0 || sum > INT32_MAX) continue;
                // The top value is sum - 1 because ChooseByWeight, given the sum itself, would end
                // at exactly 0 and choose nothing.
                const BattleTierDBQRewardType* choice = ChooseByWeight(*reward, kind, mRandom.Range(0, static_cast<int32_t>(sum - 1)));
                if (!choice) continue;
                mRewards.push_back(DailyBattleQuestReward{
                    kind == BattleTierDBQRewardType::kPowerUp ? DailyBattleQuestReward::kPowerUp : DailyBattleQuestReward::kFinisher,
                    choice->mCount, choice->mUid});
            }
        }
    }
    for (const DailyBattleQuestReward& reward : mRewards) drawn.push_back(&reward);
    return drawn;
}

} // namespace Zazi::RivoriApp
