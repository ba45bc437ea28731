#pragma once
// The player record's energy: its capacity, its spending and its refill over time.

#include <cstdint>

namespace Zazi::RivoriApp {

class NetworkUserProfile;

class PlayerEnergy {
public:
    explicit PlayerEnergy(NetworkUserProfile& record) : mRecord(record) {}
    PlayerEnergy(const PlayerEnergy&) = delete;
    PlayerEnergy& operator=(const PlayerEnergy&) = delete;

    int32_t GetPlayerDataEnergy();
    int32_t GetEnergyMax();
    int32_t GetDefaultMaxEnergy();
    void AddEnergy(int32_t delta);
    void AddEnergyMax(int32_t delta);
    void RefillEnergy();
    int32_t GetEnergyRefillSecondsLeft();
    bool UpdateEnergyRefill();

private:
    NetworkUserProfile& mRecord;
};

} // namespace Zazi::RivoriApp
