#pragma once
// The wallet values the screens show: coins, energy, XP, level and trophies, copied from the
// player record and moved towards the stored values in steps the callers make, each step
// announced on the game message server so that the counter widgets can follow it.
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class NetworkUserProfile;

class PlayerWalletCounters : public Zazi::GameFoundation::Singleton<PlayerWalletCounters> {
public:
    // Sent synchronously on the game message server with a WalletChange.
    static constexpr uint32_t kMessageCoinsChanged = 872;
    static constexpr uint32_t kMessageEnergyChanged = 875;
    static constexpr uint32_t kMessageXpChanged = 877;

    struct WalletChange {
        int32_t mAmount;  // the change asked for, not the step applied
        float mX;         // screen point the change comes from; -1 when none
        float mY;
    };

    // Reads the player profile's record (making the profile when absent) and refreshes.
    PlayerWalletCounters();
    ~PlayerWalletCounters() = default;
    PlayerWalletCounters(const PlayerWalletCounters&) = delete;
    PlayerWalletCounters& operator=(const PlayerWalletCounters&) = delete;

    // When live, re-reads all five values and answers the trophies; 0 and no change when frozen.
    int32_t Refresh();
    void RefreshXpAndLevel();
    void RefreshEnergy();
    void SetLive(bool live) { mLive = live; }
    bool IsLive() const { return mLive; }
    int32_t GetEnergyMax();

    // Step the shown value towards the stored one: an award never shows more than is stored,
    // a spending never less.
    void AddCoins(int32_t amount, float x, float y);
    void AddEnergy(int32_t amount, float x, float y);
    void AddXp(int32_t amount, float x, float y);
    // Into [0, EnergyMax] when GameplayCoefficients.ClampEnergyMax (true when absent).
    void ClampEnergy(int32_t* value);

    int32_t GetCoins() const { return mCoins; }
    int32_t GetEnergy() const { return mEnergy; }
    int32_t GetXp() const { return mXp; }
    int32_t GetLevelIndex() const { return mLevelIndex; }
    int32_t GetTrophies() const { return mTrophies; }

private:
    NetworkUserProfile* mProfile;
    int32_t mCoins = 0;
    int32_t mEnergy = 0;
    int32_t mXp = 0;
    int32_t mLevelIndex = 0;
    int32_t mTrophies = 0;
    bool mLive = true;
};

} // namespace Zazi::RivoriApp
