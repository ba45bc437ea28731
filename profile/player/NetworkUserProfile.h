#pragma once
// The player record that the game keeps in step with its backend. It holds almost no state of
// its own: every persistent value lives in the PlayerData container of the data store, and each
// change the backend must learn of is queued as one command (PlayerCommand) for the command
// layer. Observers learn of wallet and identity changes through Notify; screens learn of others
// through game messages. Main thread only.
//
// A fresh player (no backend answer yet, no saved file) starts from the built-in default
// profile, so every object and array the record works on exists from the first run.
#include "profile/player/Requirement.h"
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::Json {
class JsonDomNode;
class JsonDomObject;
class JsonDomArray;
} // namespace Zazi::Json

namespace Zazi::StdC {
class DateTime;
}

namespace Zazi::IPSP {
class StoreProductReceiptBase;
}

namespace Zazi::VududaDezor {
class FervoHelperInventory;
}

namespace Zazi::RivoriApp {

struct HelperInfo;
class PlayerCommand;

// Told the record's notification codes (NetworkUserProfile::kNotify...).
class IPlayerRecordObserver {
public:
    virtual ~IPlayerRecordObserver() = default;
    virtual void OnNotify(int32_t code) = 0;
};

// What the game side reports of a finished game: its mode, the engine's statistics and what
// was equipped. The game-play state fills it from the engine and the session.
struct FinishedGame {
    static constexpr int32_t kModeSinglePlayer = 0;
    static constexpr int32_t kModeTournament = 1;
    static constexpr int32_t kModeLoadedGame = 2;
    static constexpr int32_t kModeBattle = 3;
    static constexpr int32_t kModeDailyChallenge = 4;
    static constexpr int32_t kModeGoldRush = 5;

    int32_t mMode = kModeSinglePlayer;
    int32_t mPoints = 0;
    int32_t mLinesCleared = 0;
    int32_t mMultiplier = 0;
    int32_t mFourLineClears = 0;
    int32_t mTSpins = 0;
    int32_t mCascadeLineClears = 0;
    int32_t mDroppedQuadrels = 0;
    int32_t mFinisherScore = 0;
    // Equipped power-up ids (0 for an empty slot) and the finisher id (0 for none).
    int32_t mPowerUps[3] = {0, 0, 0};
    int32_t mFinisher = 0;
    bool mHadFinisher = false;
    bool mGoldenMinos = false;
};

// The last-game summary and the golden-mino coins of the running game. The statistics records
// fed by each game (best and lifetime) sit above the game core, with the code that hands a
// finished engine over (game/stats).
struct MarathonGameSummary {
    bool mNewHighScore = false;
    int32_t mGoldenMinoCoins = 0;
    int32_t mLastLinesCleared = 0;
    int32_t mLastScore = 0;
    int32_t mLastGameCoins = 0;
    int32_t mLastMultiplier = 0;
    int32_t mLastXp = 0;
    int32_t mLastFinisherScore = 0;
    int32_t mPreviousBestScore = 0;
    int32_t mGoldenMinosSeen = 0;
};

class NetworkUserProfile {
public:
    // Observer codes.
    static constexpr int32_t kNotifyCoins = 0;
    static constexpr int32_t kNotifyIdentity = 1;
    static constexpr int32_t kNotifyNames = 3;
    static constexpr int32_t kNotifySocialName = 4;

    // Game messages sent by the record.
    static constexpr uint32_t kMessageBonusBoardReset = 495;   // payload 1 in the data word
    static constexpr uint32_t kMessageProfileReplaced = 793;
    static constexpr uint32_t kMessageSpinsChanged = 501;      // no payload
    static constexpr uint32_t kMessageNewSignInDay = 561;      // no payload
    static constexpr uint32_t kMessageCoinsChanged = 629;      // payload CoinChange
    static constexpr uint32_t kMessageSocialLoginReward = 459; // no payload
    static constexpr uint32_t kMessageStartLoadedGame = 15;    // no payload

    struct CoinChange {
        int32_t mAmount;
        int32_t mReason;
    };

    // Coin reason codes the record itself uses.
    static constexpr int32_t kReasonPurchaseItem = 0;
    static constexpr int32_t kReasonFinishingGame = 1;
    static constexpr int32_t kReasonRealMoney = 6;
    static constexpr int32_t kReasonLevelReward = 10;
    static constexpr int32_t kReasonSocialLogin = 12;
    static constexpr int32_t kReasonGoldenMino = 28;
    static constexpr int32_t kReasonNone = 37;

    // Unlock ids with a meaning here.
    static constexpr int32_t kUnlockSpecialA = 1002;
    static constexpr int32_t kUnlockSocialLoginReward = 1006;
    static constexpr int32_t kUnlockSpecialB = 1003;
    static constexpr int32_t kUnlockStarterB = 1014;
    static constexpr int32_t kUnlockStarterA = 1022;
    static constexpr int32_t kUnlockWeeklyPowerUp = 1029;
    static constexpr int32_t kUnlockSinglePlayerLeaderboard = 1104;
    static constexpr int32_t kUnlockLevelFeature = 1145;
    static constexpr int32_t kUnlockFeatureMigration = 1153;
    static constexpr int32_t kUnlockDailyChallengeFtue = 1154;
    static constexpr int32_t kUnlockBonusFervo = 1155;
    static constexpr int32_t kUnlockStarterFeatureA = 1156;
    static constexpr int32_t kUnlockStarterFeatureB = 1157;
    static constexpr int32_t kUnlockFirstGameHandled = 2000;

    // Unlock of the next goal: 1200 plus the first list value of the first goal not done; 1199
    // when every goal is done.
    static constexpr int32_t kUnlockNextGoalBase = 1200;
    static constexpr int32_t kUnlockAllGoalsDone = 1199;
    static constexpr int32_t kDefaultMaxFriendsToServer = 150;
    static constexpr int32_t kMaxCoins = 99999999;
    static constexpr int32_t kDefaultPowerUpPace = 7;

    NetworkUserProfile();
    virtual ~NetworkUserProfile();
    NetworkUserProfile(const NetworkUserProfile&) = delete;
    NetworkUserProfile& operator=(const NetworkUserProfile&) = delete;

    // ---- Observers ----------------------------------------------------------------------------
    // Adds once; null and observers already listed are ignored.
    bool AddObserver(IPlayerRecordObserver* observer);
    bool RemoveObserver(IPlayerRecordObserver* observer);
    virtual void Notify(int32_t code);

    MarathonGameSummary& GetMarathonStats() { return mMarathonStats; }

    // ---- Defaults -----------------------------------------------------------------------------
    // Makes PlayerData from the built-in default profile when it is not loaded, and adds every
    // object and array the record works on that the loaded data lacks.
    void EnsurePlayerData();

    // ---- Access (keys relative to "PlayerData.") --------------------------------------------
    int32_t GetPlayerDataInt(const char16_t* key);
    void SetPlayerDataInt(const char16_t* key, int32_t value);
    kelvstl::string GetPlayerDataString(const char16_t* key);
    void SetPlayerDataString(const char16_t* key, const char* text);
    kelvstl::string16 GetPlayerDataWideString(const char16_t* key);
    bool TryGetPlayerDataWideString(const char16_t* key, kelvstl::string16& out);
    // Stored as UTF-8.
    void SetPlayerDataWideString(const char16_t* key, const char16_t* text);
    int32_t GetPlayerDataIntOr(const char16_t* key, int32_t fallback);
    int64_t GetPlayerDataInt64Or(const char16_t* key, int64_t fallback);
    void SetPlayerDataInt64(const char16_t* key, int64_t value);
    void SetPlayerDataBool(const char16_t* key, bool value);
    bool TryGetPlayerDataString(const char16_t* key, kelvstl::string& out);

    // ---- Wallet counters --------------------------------------------------------------------
    int32_t CoinCount();
    void StoreCoins(int32_t value, int32_t notify);
    int32_t GetSpins();
    void SetSpins(int32_t value);
    int32_t GetGoldRushGames();
    void SetGoldRushGames(int32_t value);
    void AddSpins(int32_t delta);
    void AddGoldRushGames(int32_t delta);
    void SetBonusSquares(int32_t value);
    void SetUpgradedBonusSquares(int32_t value);
    void SetSpinsInStreak(int32_t value);
    void SetNextFreeSpinTime(int64_t value);
    void SetPremiumBoardStartTime(int64_t value);
    void SetNextBoardResetTime(int64_t value);
    void ResetDailyBonusBoard(int64_t premiumBoardTime);
    void RefreshCounters();

    // ---- Experience and level ---------------------------------------------------------------
    int32_t GetCurrentXp();
    void SetCurrentXp(int32_t value);
    // 0-based; 0 when LevelData is missing.
    int32_t GetLevelIndex();
    void SetLevelIndex(int32_t index);
    int32_t GetXpToNextLevel();
    void SetXpToNextLevel(int32_t value);
    int32_t GetSinglePlayerCoinsEarned();
    int32_t GetSinglePlayerGamesPlayed();
    // Adds experience and levels up; the number of levels gained (negative when a stored level
    // beyond the table was brought back).
    int32_t AddXp(int32_t xp, int32_t reasonCode);
    void AwardLevelUpForGrandfatheredLevel0Base();

    // The "hash" the command layer sends with every batch.
    kelvstl::string BuildProfileSummary();

    // ---- Energy -------------------------------------------------------------------------------
    int32_t GetPlayerDataEnergy();
    int32_t GetEnergyMax();
    int32_t GetDefaultMaxEnergy();
    void AddEnergy(int32_t delta);
    void AddEnergyMax(int32_t delta);
    void RefillEnergy();
    int32_t GetEnergyRefillSecondsLeft();
    bool UpdateEnergyRefill();

    // ---- Unlocks ------------------------------------------------------------------------------
    int32_t FindUnlockIndex(int32_t id);
    bool IsUnlocked(int32_t id) { return FindUnlockIndex(id) != -1; }
    int32_t AddUnlock(int32_t id);
    void RemoveUnlock(int32_t id);
    int32_t GetUnlockCount();
    int32_t GetUnlockedPowerUpCount();
    void GrantStarterRewards();
    void GrantStarterUnlocks();
    void MigrateFeatureUnlocks();
    int32_t GetLifetimeGameCount();
    int32_t GetDCFTUESetsCompleted();

    // ---- Helper inventory ---------------------------------------------------------------------
    using InventoryList =
        std::vector<Zazi::VududaDezor::FervoHelperInventory*, kelvstl::allocator<Zazi::VududaDezor::FervoHelperInventory*>>;
    Zazi::VududaDezor::FervoHelperInventory* GetHelperInventory(int32_t id, bool create);
    Zazi::VududaDezor::FervoHelperInventory* FindHelperInventoryFor(const HelperInfo* helper, bool create);
    Zazi::VududaDezor::FervoHelperInventory* CreateHelperInventory(const HelperInfo* helper);
    const InventoryList& GetHelperInventoryList() const { return mHelperInventory; }
    void SaveHelperInventory();
    void LoadHelperInventory();
    int32_t GetHelperLifetimeUses(const HelperInfo* helper);
    int32_t GetHelperPrice(const HelperInfo* helper);
    int64_t GetCreateDate();
    bool IsCreatedBeforeFreePowUsesDate();
    int32_t GetWeeklyPowerUpId();
    bool HasWeeklyPowerUpChanged();
    void RememberWeeklyPowerUp();
    void LoadGoalData();

    // ---- Helper availability and receipts -----------------------------------------------------
    bool IsWeeklyPowerUpUnlocked(const HelperInfo* helper);
    bool IsHelperUnlocked(int32_t id);
    bool IsHelperLocked(int32_t id);
    bool IsHelperUnowned(int32_t id);
    bool IsHelperNew(const HelperInfo* helper);
    void AddPendingReceipt(const Zazi::IPSP::StoreProductReceiptBase* receipt);
    void RemovePendingReceipt(const Zazi::IPSP::StoreProductReceiptBase* receipt);
    int32_t GetPendingReceiptCount() const { return static_cast<int32_t>(mPendingReceipts.size()); }
    const Zazi::IPSP::StoreProductReceiptBase* GetPendingReceipt(int32_t index) const { return mPendingReceipts[index]; }
    static int32_t GetMaxCoins() { return kMaxCoins; }

    // ---- Coins and sign-in ------------------------------------------------------------------
    void AddCoins(int32_t amount, int32_t reason, const kelvstl::string& text);
    void RecordHelperSpending(int32_t amount, const HelperInfo* helper, int32_t mode);
    void GetLastSignInTime(Zazi::StdC::DateTime& out);
    void SetSignInTime(const Zazi::StdC::DateTime& date, bool local);
    void UpdateSignInTimes();

    // Replaces PlayerData with a whole profile from the backend and brings the caches, the
    // user profile's settings, the wallet counters and the energy bound in line, then sends
    // kMessageProfileReplaced. Text that is not a JSON object keeps the current PlayerData and
    // answers false.
    bool ApplyProfileText(const char16_t* json);
    // Queues the last game's record (DeviceSettings.LastGameRecord) for the backend.
    void StoreGameData(const kelvstl::string& type, const kelvstl::string& value);
    // Asks the backend for another player's recorded game; offline shows the no-internet popup
    // and queues nothing. flag: show errors (the command layer then announces the answer with
    // its show-errors message instead of the quiet one).
    void RequestGameData(const kelvstl::string& rivoriId, const kelvstl::string& type, const kelvstl::string& value,
                         bool flag);
    // The finisher first, then the power-ups; empty unless the record is valid.
    std::vector<int32_t> GetLoadedGameHelpers();
    // PlayerData.Tier and PrevTier: "<tier name>-<division>".
    kelvstl::string GetTierKey();
    kelvstl::string GetPreviousTierKey();
    // The battle tier manager's index of the tier named before the '-', -1 when unknown.
    int32_t GetCurrentBattleTier();
    int32_t GetPreviousBattleTier();
    int32_t GetCurrentTierDivision();
    int32_t GetPreviousTierDivision();
    // PlayerData.AvatarName, else the localized default name.
    kelvstl::string GetAvatarName();

    // Identity. The session token lives in the private identity folder, never in PlayerData.
    kelvstl::string GetRivoriId();  // "0" when empty or absent
    bool HasRivoriId();
    void SetRivoriId(const char* id, int32_t forceValidate);
    kelvstl::string GetStutsRub();
    bool HasStutsRub();
    void SetStutsRub(const char* token);
    // A token found in PlayerData (older saves, profiles from the backend) moves to the private
    // file and leaves the container; true when one was moved.
    bool MoveStutsRubOutOfPlayerData();
    void SetZaziMobileUserId(const char* id);
    void SetSocialNetworkInfo(const char16_t* displayName, const char16_t* userName, const char* socialNetworkId);
    kelvstl::string16 GetUsername();
    kelvstl::string16 GetDisplayName();
    void SetAvatarName(const char* name, int32_t send);
    void SetAvatarIconId(int32_t id, int32_t send);
    int32_t GetPlayerDataAvatarIconId();
    // The platform SDK's backend id; empty while unknown.
    kelvstl::string GetVentrixId();
    // Queues the device id, the SDK's backend id and the device model, and asks every sweeper
    // to send.
    void SendDeviceDetails();
    // Set by the command layer once the backend accepted the player id.
    bool IsIdValidated() const { return mIdValidated; }
    void SetIdValidated(bool validated) { mIdValidated = validated; }
    // Once per player, with a social login and a validated id: unlock 1006, the social-login
    // coins of the gameplay coefficients, a save and kMessageSocialLoginReward.
    // True when granted now.
    bool GrantSocialLoginReward();

    // The social network's name and friends, in memory only (rebuilt after each login).
    struct Friend {
        kelvstl::string mId;
        kelvstl::string mName;
    };
    // What the social network lists; only entries marked as friends are kept.
    struct FriendEntry {
        bool mIsFriend = false;
        kelvstl::string mId;
        kelvstl::string mName;
    };
    void SetSocialName(const char16_t* name);
    const kelvstl::string16& GetSocialName() const { return mSocialName; }
    void ClearFriends() { mFriends.clear(); }
    void AddFriend(const FriendEntry& entry);
    int32_t GetFriendCount() const { return static_cast<int32_t>(mFriends.size()); }
    // Null for an index outside the list.
    const Friend* GetFriend(int32_t index) const;
    // The social coefficients' friend limit for the server (150 when absent), at most the friend
    // count.
    int32_t GetFriendCountForServer();

    // Age.
    void SetAge(int32_t age);
    // Passes the age on: ads are not child-directed, push is registered from age 1, and the
    // SDK gets "year-month" of the date of birth.
    void ApplyAgeSettings();
    // A text of its own for each call.
    kelvstl::string GetAgeText();
    bool IsContentLimitedForAge();
    // Kill switches (false when absent).
    bool IsWatchButtonEnabled();
    bool IsSchoolOfFervoEnabled();
    bool IsWhatsNewEnabled();
    // The current daily challenge's definition id, 0 without one.
    int32_t GetCurrentDailyChallengeId();
    // The unlock of the first goal not done (see kUnlockNextGoalBase) is owned.
    bool IsNextGoalUnlocked();
    // Power-up of the week received from social users.
    bool HasPowerUpOfWeekUser(int32_t type, const char16_t* socialNetworkId);
    void AddPowerUpOfWeekUser(int32_t type, const char* socialNetworkId, const char* displayName);
    int32_t GetPowerUpOfWeekUserCount();

    // A "playerProfile" node of a response; null changes nothing.
    bool ApplyProfileNode(Zazi::Json::JsonDomNode* node);
    void UpdateSignInTimesIfNotLocal();

    // ---- Daily challenge and goals ------------------------------------------------------------
    int64_t GetDailyChallengeId();
    void SetDailyChallengeServerID(int64_t id);
    int32_t GetPowerUpPace();
    int64_t GetFTUEDailyChallengeExpiryTime();
    int32_t GetChallengeState(int32_t index);
    void SetDailyChallengeStats(int32_t completed, int32_t pace);
    void ResetDailyChallengeData();
    void IncrementDCFTUESetsCompleted();
    void UpdateDailyChallengeProgress();
    void SetGoalState(int32_t goalId, int32_t state);
    void SetGoalValue(int32_t goalId, int32_t value);
    void AddGoalValue(int32_t goalId, int32_t amount);
    void AddGoalCompletions(int32_t goalId, int32_t count);
    void SetGoalCompletionDate(int32_t goalId, int64_t date);
    int64_t GetGoalCompletionDate(int32_t goalId);
    void ResetExpiredGoals();

    // ---- End of a game ------------------------------------------------------------------------
    void OnGameFinished(const FinishedGame& game);
    int32_t GetGameXp(const FinishedGame& game);
    void RecordLastGame(const FinishedGame& game, int32_t coins);
    void UpdateBestStats();
    void UpdateLifetimeStats(const FinishedGame& game, int32_t coins);
    void SubmitSinglePlayerScore(const FinishedGame& game);
    void UpdateSinglePlayerData(int32_t coins);
    void IncrementHelperUses(int32_t helperId);
    void RefreshFromPlayerData(bool goldenMinos = false);
    int32_t GetGameScorePayout(int32_t score);
    void CheckSinglePlayerReset();
    void ResetSinglePlayerData();
    void ResetDailyChallengeRetryAdCount();

    // ---- Spending, requirements, offers -------------------------------------------------------
    int32_t GetAmountSpent();
    bool IsSpender();
    void RecordPurchase(int32_t cents, const kelvstl::string& sellId);
    int32_t GetDaysSinceLastPurchase();
    bool IsRequirementMet(const Requirement& requirement);
    bool AreRequirementsMet(const RequirementData& list);
    int32_t GetSaleBannerKind();
    bool IsNonSpenderBannerActive();
    bool IsSpenderBannerActive();
    Zazi::Json::JsonDomObject* GetNonSpenderBannerOffer();
    Zazi::Json::JsonDomObject* GetSpenderBannerOffer();
    void OnPropertySet(const char16_t* key);

    // The last game's summary (filled at the end of each game, not persisted).
    int32_t mGameScore = 0;
    int32_t mGameLinesCleared = 0;
    int32_t mGameMultiplier = 0;
    int32_t mGameFourLineClears = 0;
    int32_t mGameXp = 0;
    int32_t mGameCoins = 0;
    int32_t mGameFinisherScore = 0;
    int32_t mGamePowerUpCount = 0;
    bool mGameHadFinisher = false;
    int32_t mLevelIndexBeforeGame = 0;
    int32_t mXpBeforeGame = 0;
    int32_t mXpToNextLevelBeforeGame = 0;

private:
    using ObserverList = std::vector<IPlayerRecordObserver*, kelvstl::allocator<IPlayerRecordObserver*>>;
    using ReceiptList =
        std::vector<Zazi::IPSP::StoreProductReceiptBase*, kelvstl::allocator<Zazi::IPSP::StoreProductReceiptBase*>>;

    void Save();
    Zazi::Json::JsonDomArray* PlayerArray(const char16_t* key);
    // Appends {"Id": id, members...} to a PlayerData array, made when absent.
    void AppendUnlock(int32_t id);
    Zazi::Json::JsonDomObject* FindGoalRecord(int32_t goalId);
    void AppendGoalRecord(int32_t goalId, int32_t state, int32_t value, int32_t completions, int64_t date,
                          bool wideDate);
    void WriteDailyChallengeMember(const char16_t* member, int64_t value);
    bool IsBannerWindowOpen(const char16_t* bundleKey, const char16_t* startKey);
    static Zazi::Json::JsonDomObject* PickOffer(Zazi::Json::JsonDomNode* offers, int32_t games);

    ObserverList mObservers;
    MarathonGameSummary mMarathonStats;
    ReceiptList mPendingReceipts;
    int32_t mLastReportedPowerUpCount = -1;
    InventoryList mHelperInventory;
    kelvstl::string16 mSocialName;
    std::vector<Friend, kelvstl::allocator<Friend>> mFriends;
    bool mIdValidated = false;
};

} // namespace Zazi::RivoriApp
