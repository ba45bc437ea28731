#pragma once
// The wallet values the screens show, cached so that an animated change can run towards the
// stored value.
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class PlayerWalletCounters : public Zazi::GameFoundation::Singleton<PlayerWalletCounters> {
public:
    // Sent on the game message server with an EnergyChange after the cached energy moved.
    static constexpr uint32_t kMessageEnergyChanged = 875;

    struct EnergyChange {
        int32_t mDelta;
        float mX;
        float mY;
    };

    // Adds delta to the cached energy, not past the stored energy, clamps it to [0, EnergyMax]
    // when GameplayCoefficients.ClampEnergyMax (default true) and sends the message.
    void AddEnergy(int32_t delta, float x, float y);
    // Re-reads the cached values from PlayerData.
    void Refresh();
    int32_t GetEnergy() const { return mEnergy; }

private:
    int32_t mEnergy = 0;
};

} // namespace Zazi::RivoriApp
