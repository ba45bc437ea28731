#pragma once
// The offer to double a game's coins by watching a rewarded video, nested in the end-of-game
// screens ("FileNode_2XCoins"): the single-player results, a battle's and a tournament's.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// Stand-in until the ads screens land: no rewarded video can be offered yet, so the layer keeps
// the amount and the offer's state it is given and stays hidden; the doubling itself (message 541)
// is the end-of-game screens' and is built.
class PaloLayer2xCoins : public PaloScreenWidget<PaloLayer2xCoins> {
public:
    static constexpr int32_t kVariantPlain = 1;

    static bool IsRegistered();

    void LoadMembers() override { setVisible(false); }
    void SetAnimationVariant(int32_t variant) { mVariant = variant; }
    void ShowCoinAmount(int32_t amount) { mCoinAmount = amount; }
    // With force, the not-available state whatever a video could do; without, whether a video
    // can double the coins now (none can yet).
    void UpdateAdAvailability(bool force) {
        (void)force;
        setVisible(false);
    }
    void SetOfferOpen(bool open) { mOfferOpen = open; }
    bool IsOfferOpen() const { return mOfferOpen; }
    int32_t GetCoinAmount() const { return mCoinAmount; }
    int32_t GetAnimationVariant() const { return mVariant; }

private:
    int32_t mVariant = 0;
    int32_t mCoinAmount = 0;
    bool mOfferOpen = true;
};

} // namespace Zazi::RivoriApp
