#pragma once
// The player's level table with the rewards of each level, the skill stages shown beside the
// level, and the experience and cap settings of each game mode. Everything comes from the
// coefficient containers LevelingAwards and GameDesignerCoefficients of the data store.
// One lazily made instance; main thread only.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {
class NetworkUserProfile;
}

namespace Zazi::RivoriApp::Profile {

// One reward of a level, as the level's "rewards" array gives it.
class LevelReward {
public:
    LevelReward();

    // Gives the reward to the player; the type is compared ignoring letter case, and the unlock
    // flag unlocks uId whatever the type.
    void Grant(NetworkUserProfile& profile, int32_t reasonCode) const;
    // The type is data: ASCII letter case is ignored.
    bool IsType(const char* name) const;
    // The quantity as it is granted and shown: read whole, it passes the amount rule for the kind
    // its type grants (coins, spins, energy, helper uses, gold-rush games). False, logged, when
    // the rule refuses it, and false for a type that grants no amount; out is then untouched.
    bool Quantity(int32_t& out) const;

    kelvstl::string mType;
    int32_t mUId = 0;
    // As the data gives it, whole; granting and showing go through Quantity.
    int64_t mQuantity = 0;
    bool mVisible = true;
    // Set by "unlock", and always for a reward whose type is "unlock" in any letter case.
    bool mUnlock = false;
};

class LevelRecord {
public:
    LevelRecord();
    ~LevelRecord();
    LevelRecord(const LevelRecord&) = delete;
    LevelRecord& operator=(const LevelRecord&) = delete;

    int32_t mLevel = 0;
    int32_t mXpToNext = 0;
    // Owned, in file order.
    std::vector<LevelReward*, kelvstl::allocator<LevelReward*>> mRewards;
};

class SkillStage {
public:
    SkillStage();

    int32_t mMinLevel = 1;
    int32_t mMaxLevel = 10;
    // A string id of the string tables.
    kelvstl::string mStage;
};

class LevelingManager : public Zazi::GameFoundation::Singleton<LevelingManager>, public Zazi::Messaging::IHandler {
public:
    // Game modes of the game session; any other mode is treated as single player.
    static constexpr int32_t kModeSinglePlayer = 0;
    static constexpr int32_t kModeTournament = 1;
    static constexpr int32_t kModeBattle = 3;
    static constexpr int32_t kModeDailyChallenge = 4;

    // Game messages. A level reached carries the 0-based level index in the data word itself
    // (an intptr_t, not a pointer to one); a replaced container carries its name as a
    // zero-terminated narrow text.
    static constexpr uint32_t kMessageLevelReached = 630;
    static constexpr uint32_t kMessageLevelUpShown = 631;

    // The instance, made (and its tables loaded) on first use.
    static LevelingManager* Create() { return GetInstance(); }

    // Loads both tables from the data store.
    LevelingManager();
    ~LevelingManager() override;
    LevelingManager(const LevelingManager&) = delete;
    LevelingManager& operator=(const LevelingManager&) = delete;

    // kMessageLevelReached grants the level's awards, kMessageLevelUpShown clears the pending
    // level-up, JsonSettingsStore::kMessageContainerReplaced for "LevelingAwards" reloads the
    // tables.
    bool HandleMessage(unsigned int id, void* data) override;

    // Grants the rewards of the level reached and catches up the missed unlocks of the levels
    // below it; the granted rewards become mRecentAwards.
    void GrantLevelAwards(int32_t levelIndex, NetworkUserProfile& profile);
    // Unlocks every unlocking reward of the levels reached (level 0 aside) that is missing.
    void EnsureUnlocksForReachedLevels();
    // The currency-change report of the recent helper, spin and gold-rush rewards.
    void ReportAwards();
    void MigrateLevelUnlocksOnce();
    int32_t GetXpToNextForLevel(int32_t index);
    bool IsLevelUpDue() const { return mLevelUpPending && !mRecentAwards.empty(); }

    // Deletes every level record with its rewards and every skill stage.
    void ClearTables();
    // Append to the tables from LevelingAwards.levels and LevelingAwards.userSkillAcquisition.
    // Null elements are skipped, and so is any other element that is not an object (with a log
    // line); a missing array loads nothing.
    void LoadLevels();
    void LoadSkillStages();

    // Null when the index lies outside the table.
    LevelRecord* GetLevel(int32_t index) const;
    // -1 for an empty table.
    int32_t GetMaxLevelIndex() const;
    int32_t GetLevelCount() const { return static_cast<int32_t>(mLevels.size()); }
    // The "level" of the first record that has an unlocking reward of that id; -1 when none.
    int32_t FindLevelForUnlock(int32_t id) const;

    int32_t GetSkillStageCount() const { return static_cast<int32_t>(mSkillStages.size()); }
    // Empty text and 0 for an index outside the table.
    kelvstl::string GetSkillStageName(int32_t index) const;
    int32_t GetSkillStageMinLevel(int32_t index) const;
    // The stage of the last stage passed while walking the stages whose minLevel is at most
    // level; empty when the first stage starts above it. Stages are kept in ascending minLevel.
    kelvstl::string GetSkillStageForLevel(int32_t level) const;

    // The per-mode settings. The mode is the current game session's mode, which the caller
    // reads from the user profile's session: this layer does not reach into the game core.
    int32_t GetXpPerGame(int32_t mode) const;
    int32_t GetMaxXpForMode(int32_t mode) const;
    int32_t GetMaxLineClearForMode(int32_t mode) const;
    int32_t GetMaxMultiplierForMode(int32_t mode) const;

    // Not owned: rewards of the table granted by the last level reached, in grant order.
    std::vector<LevelReward*, kelvstl::allocator<LevelReward*>> mRecentAwards;
    std::vector<LevelRecord*, kelvstl::allocator<LevelRecord*>> mLevels;
    std::vector<SkillStage*, kelvstl::allocator<SkillStage*>> mSkillStages;
    bool mLevelUpPending = false;

private:
    static LevelRecord* ReadLevel(Zazi::Json::JsonDomNode* object);
    static LevelReward* ReadReward(Zazi::Json::JsonDomNode* object);
    static SkillStage* ReadSkillStage(Zazi::Json::JsonDomNode* object);
};

} // namespace Zazi::RivoriApp::Profile
