#pragma once
// The player record that the game keeps in step with its backend. It holds almost no state of
// its own: every persistent value lives in the PlayerData container of the data store, and each
// change the backend must learn of is queued as one command (PlayerCommand) for the command
// layer. Observers learn of wallet and identity changes through Notify; screens learn of others
// through game messages. Main thread only.
//
// Its jobs are parts it owns: the wallet, energy, experience and level, unlocks and helpers,
// identity and the end of a game; the record keeps the data model, access, observers, daily
// challenges and goals, offers and the save, and answers for its parts to its callers.
//
// A fresh player (no backend answer yet, no saved file) starts from the built-in default
// profile, so every object and array the record works on exists from the first run.
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerEnergy.h"
#include "profile/player/PlayerExperience.h"
#include "profile/player/PlayerGameEnd.h"
#include "profile/player/PlayerIdentity.h"
#include "profile/player/PlayerUnlocks.h"
#include "profile/player/PlayerWallet.h"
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
class ProfileContainers;

// Told the record's notification codes (NetworkUserProfile::kNotify...).
class IPlayerRecordObserver {
public:
    virtual ~IPlayerRecordObserver() = default;
    virtual void OnNotify(int32_t code) = 0;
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
    // A record from the backend was refused and the one held kept: the screens read again what
    // the player holds (its reached levels' unlocks among it); no payload.
    static constexpr uint32_t kMessageRecordKept = 804;
    // The player saved a new name or picture on the edit-profile screen; no payload.
    static constexpr uint32_t kMessageProfileEdited = 782;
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
    // The coins kind's one ceiling, which a grant, a loaded save and an accepted record share.
    static constexpr int32_t kMaxCoins = static_cast<int32_t>(Json::OutsideAmount::Ceiling(Json::OutsideAmount::Kind::kCoins));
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

    // ---- The save ----------------------------------------------------------------------------
    // The saved containers the record writes through; the user profile that owns the record lends
    // them (not owned). Without them the record saves PlayerData alone.
    void SetContainers(ProfileContainers* containers) { mContainers = containers; }
    // Runs one way: writes the record's own state (the helper inventory) into PlayerData, saves
    // the containers, then brings the wallet counters in line. False when a save failed.
    bool Save();
    // A grant is saved when it is granted: the application calls this at the end of every frame,
    // once the step that granted (and marked what it paid for) has run whole, and the record is
    // saved when coins, spins or gold-rush games were granted since its last save. False when
    // that save failed.
    bool SaveGrants();

    // The "hash" the command layer sends with every batch.
    kelvstl::string BuildProfileSummary();
    // Coins, experience, spins and gold-rush games told to the observers again.
    void RefreshCounters();
    int32_t GetLifetimeGameCount();
    Zazi::Json::JsonDomArray* PlayerArray(const char16_t* key);

    // ---- Wallet (PlayerWallet) --------------------------------------------------------------
    int32_t CoinCount() { return mWallet.CoinCount(); }
    void StoreCoins(int32_t value, int32_t notify) { mWallet.StoreCoins(value, notify); }
    int32_t GetSpins() { return mWallet.GetSpins(); }
    void SetSpins(int32_t value) { mWallet.SetSpins(value); }
    int32_t GetGoldRushGames() { return mWallet.GetGoldRushGames(); }
    void SetGoldRushGames(int32_t value) { mWallet.SetGoldRushGames(value); }
    void AddSpins(int32_t delta) { mWallet.AddSpins(delta); }
    void AddGoldRushGames(int32_t delta) { mWallet.AddGoldRushGames(delta); }
    void SetBonusSquares(int32_t value) { mWallet.SetBonusSquares(value); }
    void SetUpgradedBonusSquares(int32_t value) { mWallet.SetUpgradedBonusSquares(value); }
    void SetSpinsInStreak(int32_t value) { mWallet.SetSpinsInStreak(value); }
    void SetNextFreeSpinTime(int64_t value) { mWallet.SetNextFreeSpinTime(value); }
    void SetPremiumBoardStartTime(int64_t value) { mWallet.SetPremiumBoardStartTime(value); }
    void SetNextBoardResetTime(int64_t value) { mWallet.SetNextBoardResetTime(value); }
    void ResetDailyBonusBoard(int64_t premiumBoardTime) { mWallet.ResetDailyBonusBoard(premiumBoardTime); }
    void AddCoins(int32_t amount, int32_t reason, const kelvstl::string& text)
        { mWallet.AddCoins(amount, reason, text); }
    void RecordHelperSpending(int32_t amount, const HelperInfo* helper, int32_t mode)
        { mWallet.RecordHelperSpending(amount, helper, mode); }
    void GetLastSignInTime(Zazi::StdC::DateTime& out) { mWallet.GetLastSignInTime(out); }
    void SetSignInTime(const Zazi::StdC::DateTime& date, bool local) { mWallet.SetSignInTime(date, local); }
    void UpdateSignInTimes() { mWallet.UpdateSignInTimes(); }
    void UpdateSignInTimesIfNotLocal() { mWallet.UpdateSignInTimesIfNotLocal(); }
    static int32_t GetMaxCoins() { return kMaxCoins; }

    // ---- Experience and level (PlayerExperience) ------------------------------------------
    int32_t GetCurrentXp() { return mExperience.GetCurrentXp(); }
    void SetCurrentXp(int32_t value) { mExperience.SetCurrentXp(value); }
    int32_t GetLevelIndex() { return mExperience.GetLevelIndex(); }
    void SetLevelIndex(int32_t index) { mExperience.SetLevelIndex(index); }
    int32_t GetXpToNextLevel() { return mExperience.GetXpToNextLevel(); }
    void SetXpToNextLevel(int32_t value) { mExperience.SetXpToNextLevel(value); }
    int32_t GetSinglePlayerCoinsEarned() { return mExperience.GetSinglePlayerCoinsEarned(); }
    int32_t GetSinglePlayerGamesPlayed() { return mExperience.GetSinglePlayerGamesPlayed(); }
    int32_t AddXp(int32_t xp, int32_t reasonCode) { return mExperience.AddXp(xp, reasonCode); }
    void AwardLevelUpForGrandfatheredLevel0Base() { mExperience.AwardLevelUpForGrandfatheredLevel0Base(); }

    // ---- Energy (PlayerEnergy) ----------------------------------------------------------------
    int32_t GetPlayerDataEnergy() { return mEnergy.GetPlayerDataEnergy(); }
    int32_t GetEnergyMax() { return mEnergy.GetEnergyMax(); }
    int32_t GetDefaultMaxEnergy() { return mEnergy.GetDefaultMaxEnergy(); }
    void AddEnergy(int32_t delta) { mEnergy.AddEnergy(delta); }
    void AddEnergyMax(int32_t delta) { mEnergy.AddEnergyMax(delta); }
    void RefillEnergy() { mEnergy.RefillEnergy(); }
    int32_t GetEnergyRefillSecondsLeft() { return mEnergy.GetEnergyRefillSecondsLeft(); }
    bool UpdateEnergyRefill() { return mEnergy.UpdateEnergyRefill(); }

    // ---- Unlocks, helpers and receipts (PlayerUnlocks) -------------------------------------
    int32_t FindUnlockIndex(int32_t id) { return mUnlocks.FindUnlockIndex(id); }
    bool IsUnlocked(int32_t id) { return mUnlocks.IsUnlocked(id); }
    int32_t AddUnlock(int32_t id) { return mUnlocks.AddUnlock(id); }
    void RemoveUnlock(int32_t id) { mUnlocks.RemoveUnlock(id); }
    // The tutorial's introduction is over (the starter and welcome unlocks), and its later steps
    // are open too (skipping the whole tutorial takes both).
    void CompleteTutorialIntro() {
        for (int32_t id : {1014, 1022}) mUnlocks.AddUnlock(id);
    }
    void UnlockTutorialSteps() {
        for (int32_t id : {1023, 1024, 1025, 1030}) mUnlocks.AddUnlock(id);
    }
    int32_t GetUnlockCount() { return mUnlocks.GetUnlockCount(); }
    int32_t GetUnlockedPowerUpCount() { return mUnlocks.GetUnlockedPowerUpCount(); }
    void GrantStarterRewards() { mUnlocks.GrantStarterRewards(); }
    void GrantStarterUnlocks() { mUnlocks.GrantStarterUnlocks(); }
    void MigrateFeatureUnlocks() { mUnlocks.MigrateFeatureUnlocks(); }
    Zazi::VududaDezor::FervoHelperInventory* GetHelperInventory(int32_t id, bool create)
        { return mUnlocks.GetHelperInventory(id, create); }
    Zazi::VududaDezor::FervoHelperInventory* FindHelperInventoryFor(const HelperInfo* helper, bool create)
        { return mUnlocks.FindHelperInventoryFor(helper, create); }
    Zazi::VududaDezor::FervoHelperInventory* CreateHelperInventory(const HelperInfo* helper)
        { return mUnlocks.CreateHelperInventory(helper); }
    const PlayerUnlocks::InventoryList& GetHelperInventoryList() const { return mUnlocks.GetHelperInventoryList(); }
    void SaveHelperInventory() { mUnlocks.SaveHelperInventory(); }
    void LoadHelperInventory() { mUnlocks.LoadHelperInventory(); }
    int32_t GetHelperLifetimeUses(const HelperInfo* helper) { return mUnlocks.GetHelperLifetimeUses(helper); }
    int32_t GetHelperPrice(const HelperInfo* helper) { return mUnlocks.GetHelperPrice(helper); }
    int64_t GetCreateDate() { return mUnlocks.GetCreateDate(); }
    bool IsCreatedBeforeFreePowUsesDate() { return mUnlocks.IsCreatedBeforeFreePowUsesDate(); }
    int32_t GetWeeklyPowerUpId() { return mUnlocks.GetWeeklyPowerUpId(); }
    bool HasWeeklyPowerUpChanged() { return mUnlocks.HasWeeklyPowerUpChanged(); }
    void RememberWeeklyPowerUp() { mUnlocks.RememberWeeklyPowerUp(); }
    bool IsWeeklyPowerUpUnlocked(const HelperInfo* helper) { return mUnlocks.IsWeeklyPowerUpUnlocked(helper); }
    bool IsHelperUnlocked(int32_t id) { return mUnlocks.IsHelperUnlocked(id); }
    bool IsHelperLocked(int32_t id) { return mUnlocks.IsHelperLocked(id); }
    bool IsHelperUnowned(int32_t id) { return mUnlocks.IsHelperUnowned(id); }
    bool IsHelperNew(const HelperInfo* helper) { return mUnlocks.IsHelperNew(helper); }
    void AddPendingReceipt(const Zazi::IPSP::StoreProductReceiptBase* receipt) { mUnlocks.AddPendingReceipt(receipt); }
    void RemovePendingReceipt(const Zazi::IPSP::StoreProductReceiptBase* receipt)
        { mUnlocks.RemovePendingReceipt(receipt); }
    int32_t GetPendingReceiptCount() const { return mUnlocks.GetPendingReceiptCount(); }
    const Zazi::IPSP::StoreProductReceiptBase* GetPendingReceipt(int32_t index)
        const { return mUnlocks.GetPendingReceipt(index); }

    // ---- Identity (PlayerIdentity) ------------------------------------------------------------
    // "0" when empty or absent.
    kelvstl::string GetRivoriId() { return mIdentity.GetRivoriId(); }
    bool HasRivoriId() { return mIdentity.HasRivoriId(); }
    kelvstl::string GetAvatarName() { return mIdentity.GetAvatarName(); }
    void SetRivoriId(const char* id, int32_t forceValidate) { mIdentity.SetRivoriId(id, forceValidate); }
    kelvstl::string GetStutsRub() { return mIdentity.GetStutsRub(); }
    bool HasStutsRub() { return mIdentity.HasStutsRub(); }
    void SetStutsRub(const char* token) { mIdentity.SetStutsRub(token); }
    bool MoveStutsRubOutOfPlayerData() { return mIdentity.MoveStutsRubOutOfPlayerData(); }
    void SetZaziMobileUserId(const char* id) { mIdentity.SetZaziMobileUserId(id); }
    void SetSocialNetworkInfo(const char16_t* displayName, const char16_t* userName, const char* socialNetworkId)
        { mIdentity.SetSocialNetworkInfo(displayName, userName, socialNetworkId); }
    kelvstl::string16 GetUsername() { return mIdentity.GetUsername(); }
    kelvstl::string16 GetDisplayName() { return mIdentity.GetDisplayName(); }
    void SetAvatarName(const char* name, int32_t send) { mIdentity.SetAvatarName(name, send); }
    void SetAvatarIconId(int32_t id, int32_t send) { mIdentity.SetAvatarIconId(id, send); }
    int32_t GetPlayerDataAvatarIconId() { return mIdentity.GetPlayerDataAvatarIconId(); }
    kelvstl::string GetVentrixId() { return mIdentity.GetVentrixId(); }
    void SendDeviceDetails() { mIdentity.SendDeviceDetails(); }
    bool IsIdValidated() const { return mIdentity.IsIdValidated(); }
    void SetIdValidated(bool validated) { mIdentity.SetIdValidated(validated); }
    bool GrantSocialLoginReward() { return mIdentity.GrantSocialLoginReward(); }
    void SetSocialName(const char16_t* name) { mIdentity.SetSocialName(name); }
    const kelvstl::string16& GetSocialName() const { return mIdentity.GetSocialName(); }
    void ClearFriends() { mIdentity.ClearFriends(); }
    void AddFriend(const PlayerIdentity::FriendEntry& entry) { mIdentity.AddFriend(entry); }
    int32_t GetFriendCount() const { return mIdentity.GetFriendCount(); }
    const PlayerIdentity::Friend* GetFriend(int32_t index) const { return mIdentity.GetFriend(index); }
    int32_t GetFriendCountForServer() { return mIdentity.GetFriendCountForServer(); }
    void SetAge(int32_t age) { mIdentity.SetAge(age); }
    void ApplyAgeSettings() { mIdentity.ApplyAgeSettings(); }
    kelvstl::string GetAgeText() { return mIdentity.GetAgeText(); }
    bool IsContentLimitedForAge() { return mIdentity.IsContentLimitedForAge(); }
    bool IsWatchButtonEnabled() { return mIdentity.IsWatchButtonEnabled(); }
    bool IsSchoolOfFervoEnabled() { return mIdentity.IsSchoolOfFervoEnabled(); }
    bool IsWhatsNewEnabled() { return mIdentity.IsWhatsNewEnabled(); }
    bool HasPowerUpOfWeekUser(int32_t type, const char16_t* socialNetworkId)
        { return mIdentity.HasPowerUpOfWeekUser(type, socialNetworkId); }
    void AddPowerUpOfWeekUser(int32_t type, const char* socialNetworkId, const char* displayName)
        { mIdentity.AddPowerUpOfWeekUser(type, socialNetworkId, displayName); }
    int32_t GetPowerUpOfWeekUserCount() { return mIdentity.GetPowerUpOfWeekUserCount(); }

    // ---- End of a game (PlayerGameEnd) --------------------------------------------------------
    MarathonGameSummary& GetMarathonStats() { return mGameEnd.GetMarathonStats(); }
    void OnGameFinished(const FinishedGame& game) { mGameEnd.OnGameFinished(game); }
    int32_t GetGameXp(const FinishedGame& game) { return mGameEnd.GetGameXp(game); }
    void RecordLastGame(const FinishedGame& game, int32_t coins) { mGameEnd.RecordLastGame(game, coins); }
    void UpdateBestStats() { mGameEnd.UpdateBestStats(); }
    void UpdateLifetimeStats(const FinishedGame& game, int32_t coins) { mGameEnd.UpdateLifetimeStats(game, coins); }
    void SubmitSinglePlayerScore(const FinishedGame& game) { mGameEnd.SubmitSinglePlayerScore(game); }
    void UpdateSinglePlayerData(int32_t coins) { mGameEnd.UpdateSinglePlayerData(coins); }
    void IncrementHelperUses(int32_t helperId) { mGameEnd.IncrementHelperUses(helperId); }
    void RefreshFromPlayerData(bool goldenMinos = false) { mGameEnd.RefreshFromPlayerData(goldenMinos); }
    int32_t GetGameScorePayout(int32_t score) { return mGameEnd.GetGameScorePayout(score); }
    void CheckSinglePlayerReset() { mGameEnd.CheckSinglePlayerReset(); }
    void ResetSinglePlayerData() { mGameEnd.ResetSinglePlayerData(); }
    void ResetDailyChallengeRetryAdCount() { mGameEnd.ResetDailyChallengeRetryAdCount(); }
    const LastGameResult& GetLastGame() const { return mGameEnd.GetLastGame(); }

    // Replaces PlayerData with a whole profile from the backend and brings the caches, the
    // user profile's settings, the wallet counters and the energy bound in line, then sends
    // kMessageProfileReplaced. Text that is not a JSON object, or a record the amount rule
    // refuses, keeps the current PlayerData, with every unlock of the levels it has reached, sends
    // kMessageRecordKept and answers false.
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

    // A "playerProfile" node of a response; null changes nothing.
    bool ApplyProfileNode(Zazi::Json::JsonDomNode* node);

    // The current daily challenge's definition id, 0 without one.
    int32_t GetCurrentDailyChallengeId();
    // The unlock of the first goal not done (see kUnlockNextGoalBase) is owned.
    bool IsNextGoalUnlocked();
    int32_t GetDCFTUESetsCompleted();
    void LoadGoalData();

    // ---- Spending, requirements, offers -------------------------------------------------------
    int32_t GetAmountSpent();
    bool IsSpender();
    void RecordPurchase(int32_t cents, const kelvstl::string& sellId);
    // The store transactions whose prizes this record holds, the latest few: an id goes in with
    // its grant and reaches the file in the same save, so a transaction the store delivers again
    // (the program ended before the store heard of the grant) is known and grants nothing. Empty
    // ids and ids longer than any store gives are never kept nor found.
    bool HasGrantedPurchase(const kelvstl::string& transactionId);
    void RecordGrantedPurchase(const kelvstl::string& transactionId);
    int32_t GetDaysSinceLastPurchase();
    bool IsRequirementMet(const Requirement& requirement);
    bool AreRequirementsMet(const RequirementData& list);
    int32_t GetSaleBannerKind();
    bool IsNonSpenderBannerActive();
    bool IsSpenderBannerActive();
    Zazi::Json::JsonDomObject* GetNonSpenderBannerOffer();
    Zazi::Json::JsonDomObject* GetSpenderBannerOffer();
    void OnPropertySet(const char16_t* key);

private:
    using ObserverList = std::vector<IPlayerRecordObserver*, kelvstl::allocator<IPlayerRecordObserver*>>;

    Zazi::Json::JsonDomObject* FindGoalRecord(int32_t goalId);
    void AppendGoalRecord(int32_t goalId, int32_t state, int32_t value, int32_t completions, int64_t date,
                          bool wideDate);
    void WriteDailyChallengeMember(const char16_t* member, int64_t value);
    bool IsBannerWindowOpen(const char16_t* bundleKey, const char16_t* startKey);
    static Zazi::Json::JsonDomObject* PickOffer(Zazi::Json::JsonDomNode* offers, int32_t games);

    ObserverList mObservers;
    ProfileContainers* mContainers = nullptr;
    PlayerWallet mWallet{*this};
    PlayerExperience mExperience{*this};
    PlayerEnergy mEnergy{*this};
    PlayerUnlocks mUnlocks{*this};
    PlayerIdentity mIdentity{*this};
    PlayerGameEnd mGameEnd{*this};
};

} // namespace Zazi::RivoriApp
