#pragma once
// The coins collected in the running game, at the left screen edge on the score line: a coin
// icon and a number. Arriving coins go into the game's statistics at once; the icon dips, a
// sparkle turns behind it, the number pulses and counts up to the new total in about a second.
#include "board/BitmapNumberText.h"
#include "board/CoBaseViewIrr.h"
#include "board/NineSlice.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class ScaleTweener;
class RotateTweener;
class PositionTweener;
} // namespace UI::Easing

class CoCoinView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    // Game-server message: coins reached the icon (payload int: how many).
    static constexpr uint32_t kGameMsgCoinsArrived = 745;
    static constexpr int32_t kSnapDistance = 10;
    static constexpr float kIconX = 30.0f;

    CoCoinView() = default;
    ~CoCoinView() override;

    bool Init() override;
    bool Activate() override;
    bool Deactivate() override { return CoBaseView::Deactivate(); }
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool Show() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override { StepCounter(nowMs, tickMs); }
    const char* GetName() const override { return "CoCoinView"; }

    void StepCounter(int64_t nowMs, int32_t tickMs);

    int32_t GetShownCoins() const { return mShown; }
    int32_t GetTargetCoins() const { return mTarget; }
    UI::BitmapNumberText& GetDigits() { return mDigits; }
    UI::Quad& GetCoin() { return mCoin; }
    UI::Quad& GetSparkle() { return mSparkle; }
    UI::Easing::ScaleTweener* GetPulse() const { return mPulse; }
    UI::Easing::RotateTweener* GetSparkleTurn() const { return mSparkleTurn; }
    UI::Easing::PositionTweener* GetDip() const { return mDip; }

private:
    void Subscribe(bool on);

    UI::BitmapNumberText mDigits;
    UI::Quad mCoin;
    UI::Quad mSparkle;
    UI::ThreeSlice mTab;
    UI::Easing::ScaleTweener* mPulse = nullptr;
    UI::Easing::RotateTweener* mSparkleTurn = nullptr;
    UI::Easing::PositionTweener* mDip = nullptr;
    int32_t mShown = 0;
    int32_t mRateTarget = 0;
    int32_t mRate = 0;
    int32_t mTarget = 0;
    int32_t mLastWritten = 0;
    bool mSubscribed = false;
};

} // namespace Zazi::RivoriApp
