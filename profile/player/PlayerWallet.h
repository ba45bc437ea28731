#pragma once
// The player record's wallet: coins with their reasons, premium coins, spins, gold-rush games,
// the bonus board's values and the sign-in days, all kept in PlayerData.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::StdC {
class DateTime;
}

namespace Zazi::RivoriApp {

class NetworkUserProfile;
struct HelperInfo;

class PlayerWallet {
public:
    explicit PlayerWallet(NetworkUserProfile& record) : mRecord(record) {}
    PlayerWallet(const PlayerWallet&) = delete;
    PlayerWallet& operator=(const PlayerWallet&) = delete;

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
    // ---- Coins and sign-in ------------------------------------------------------------------
    void AddCoins(int32_t amount, int32_t reason, const kelvstl::string& text);
    void RecordHelperSpending(int32_t amount, const HelperInfo* helper, int32_t mode);
    void GetLastSignInTime(Zazi::StdC::DateTime& out);
    void SetSignInTime(const Zazi::StdC::DateTime& date, bool local);
    void UpdateSignInTimes();
    void UpdateSignInTimesIfNotLocal();

    // Whether coins, spins or gold-rush games were granted since the record was last saved.
    bool HasUnsavedGrant() const { return mUnsavedGrant; }
    void MarkSaved() { mUnsavedGrant = false; }

private:
    NetworkUserProfile& mRecord;
    bool mUnsavedGrant = false;
};

} // namespace Zazi::RivoriApp
