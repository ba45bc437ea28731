#pragma once
// The popups an end-of-game screen opens one after another when the player leaves it: the
// level-up popup when a level is due, the finisher-share popup after a game played with a
// finisher, one power-up-unlock popup per power-up goal the game completed, then done. A popup
// that cannot open is passed over, so that the screen's leaving never waits on a popup that will
// not close. The screen ticks the chain, hands it every popup that closes, and reports itself
// done to its view when the chain says so.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class WrapPopupChain {
public:
    enum Step : int32_t { kNone = 0, kLevelUp = 1, kFinisherShare = 2, kPowerUpUnlock = 3, kDone = 4 };
    enum Tick : int32_t { kIdle = 0, kOpened = 1, kFinished = 2 };
    static constexpr const char* kLevelUpPopup = "Popup_LevelUp";
    static constexpr const char* kSocialPopup = "Popup_Social";
    static constexpr const char* kPowerUpUnlockPopup = "Popup_PowerupUnlock";
    // The statistics section of the power-up goals.
    static constexpr int32_t kPowerUpGoalSection = 2;

    // Nothing shown, nothing wanted, no finisher to share.
    void Reset();
    // The finisher the game was played with, for its share popup: its picture (a frame of a sheet)
    // and its name's text id; none without a picture.
    void SetFinisher(const kelvstl::string& image, const kelvstl::string& nameId);
    // After the out-animation: what is due now decides the first popup. The power-up goals of
    // the statistics section given are the ones whose unlocks are shown.
    void Begin(int32_t powerUpGoalSection = kPowerUpGoalSection);
    // No popup at all: the chain is done at its next tick.
    void Skip() { mWanted = kDone; }
    // Opens the wanted popup when it is not the one shown; kFinished once the chain is done.
    Tick Advance();
    void OnPopupClosed(const kelvstl::string& popupName);

    int32_t GetShown() const { return mShown; }
    int32_t GetWanted() const { return mWanted; }
    bool HasFinisher() const { return !mFinisherImage.empty(); }
    int32_t GetUnlockCount() const { return mUnlockCount; }

private:
    int32_t AfterLevelUp() const { return HasFinisher() ? kFinisherShare : AfterShare(); }
    int32_t AfterShare() const { return mUnlockCount > 0 ? kPowerUpUnlock : kDone; }
    void Open(int32_t step);
    void OpenFinisherShare();

    int32_t mShown = kNone;
    int32_t mWanted = kNone;
    int32_t mUnlockCount = 0;
    int32_t mSection = kPowerUpGoalSection;
    kelvstl::string mFinisherImage;
    kelvstl::string mFinisherNameId;
};

} // namespace Zazi::RivoriApp
