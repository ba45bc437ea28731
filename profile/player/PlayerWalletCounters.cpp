/*
 * Keeps a shown copy of the wallet values that may lag behind the stored ones. The refresh methods
 * copy the stored values over, while the add methods move one shown value and then announce it.
 * Coins are read through the player record and the rest from the settings store; nothing here
 * writes to either.
 */
#include "profile/player/PlayerWalletCounters.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

// S stored, C shown, N = C + amount.
int32_t StepTowards(int32_t shown, int32_t stored, int32_t amount) {
    // Summed in 64 bits so that it cannot overflow before it is limited.
    const int64_t next = static_cast<int64_t>(shown) + amount;
    // Shown 100, stored 130 and an award of 50 give 130, not 150.
    if (amount >= 1) return static_cast<int32_t>(std::min<int64_t>(next, stored));
    // Shown 100, stored 70 and a spending of 50 give 70, not 50.
    if (next < stored) return stored;
    return static_cast<int32_t>(std::min<int64_t>(next, shown));
}

void Announce(uint32_t id, int32_t amount, float x, float y) {
    PlayerWalletCounters::WalletChange change{amount, x, y};
    SendGameMessage(id, &change);
}

} // namespace

PlayerWalletCounters::PlayerWalletCounters()
    : mProfile(UserProfile::GetInstance()->GetNetworkUserProfile()) {
    Refresh();
}

int32_t PlayerWalletCounters::Refresh() {
    // Only this method heeds the frozen state; the narrower refreshes and the add methods still
    // work.
    if (!mLive) return 0;
    mCoins = mProfile->CoinCount();
    RefreshEnergy();
    RefreshXpAndLevel();
    mTrophies = Store()->GetGain(u"PlayerData.Trophies", Zazi::Json::OutsideAmount::Kind::kTrophies);
    return mTrophies;
}

void PlayerWalletCounters::RefreshXpAndLevel() {
    mXp = Store()->GetGain(u"PlayerData.LevelData.CurrentXp", Zazi::Json::OutsideAmount::Kind::kExperience);
    // Stored levels count from 1 and the index from 0, so level 5 gives 4; without level data it
    // is 0.
    mLevelIndex = Store()->HasKey(u"PlayerData.LevelData") ? Store()->GetGain(u"PlayerData.LevelData.Level", Zazi::Json::OutsideAmount::Kind::kCount) - 1 : 0;
}

void PlayerWalletCounters::RefreshEnergy() {
    mEnergy = Store()->GetGain(u"PlayerData.Energy", Zazi::Json::OutsideAmount::Kind::kEnergy);
    ClampEnergy(&mEnergy);
}

int32_t PlayerWalletCounters::GetEnergyMax() { return Store()->GetGain(u"PlayerData.EnergyMax", Zazi::Json::OutsideAmount::Kind::kEnergy); }

void PlayerWalletCounters::ClampEnergy(int32_t* value) {
    bool clamp = true;
    Store()->TryGetBool(u"GameplayCoefficients.ClampEnergyMax", clamp);
    if (!clamp) return;
    if (*value < 0)
        *value = 0;
    else
        *value = std::min(*value, GetEnergyMax());
}

void PlayerWalletCounters::AddCoins(int32_t amount, float x, float y) {
    mCoins = StepTowards(mCoins, mProfile->CoinCount(), amount);
    Announce(kMessageCoinsChanged, amount, x, y);
}

void PlayerWalletCounters::AddEnergy(int32_t amount, float x, float y) {
    mEnergy = StepTowards(mEnergy, Store()->GetGain(u"PlayerData.Energy", Zazi::Json::OutsideAmount::Kind::kEnergy), amount);
    ClampEnergy(&mEnergy);
    Announce(kMessageEnergyChanged, amount, x, y);
}

void PlayerWalletCounters::AddXp(int32_t amount, float x, float y) {
    // Not held to the stored XP, unlike coins and energy; RefreshXpAndLevel brings it back in
    // line.
    mXp = SaturatingAdd(mXp, amount);
    Announce(kMessageXpChanged, amount, x, y);
}

} // namespace Zazi::RivoriApp
