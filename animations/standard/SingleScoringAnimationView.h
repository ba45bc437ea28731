#pragma once
// One score pop-up: the points grow, hold, then shrink while they fly to the score display, over
// a glow. Stepped by its parent; when the flight has ended the score display is told to add the
// points, and the pop-up is free for the next score.
#include "board/BitmapNumberText.h"
#include "board/CoBaseViewIrr.h"
#include "board/IQuadBehavior.h"
#include "board/Quad.h"

#include <cstdint>

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {

namespace UI::Easing {
class AlphaTweener;
class PositionTweener;
class ScaleTweener;
} // namespace UI::Easing

// The style the next pop-up may be given (the payload of the engine's pop-up style message, copied
// whole).
struct ScorePopupStyle {
    int32_t mExtraHoldMs = 0;
    int32_t mShowDelayMs = 0;
    float mSizePercent = 100.0f;
    int32_t mOuterRed = 0;
    int32_t mOuterGreen = 0;
    int32_t mOuterBlue = 0;
    uint8_t mUseOuterColour = 0;
    int32_t mInnerRed = 0;
    int32_t mInnerGreen = 0;
    int32_t mInnerBlue = 0;
    uint8_t mUseInnerColour = 0;
};

class SingleScoringAnimationView : public CoBaseViewIrr, public UI::IQuadBehaviorListener {
public:
    static constexpr int32_t kBaseHoldMs = 180;
    static constexpr int32_t kFlightMs = 720;
    static constexpr int32_t kDigits = 11;

    explicit SingleScoringAnimationView(VududaDezor::FervoEngine* engine);
    ~SingleScoringAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Hide() override;
    void OnBehaviorFrame(int32_t) override {}
    void OnBehaviorFinished() override { RequestEnd(); }

    virtual void Update(int64_t nowMs, int32_t tickMs);
    // popUpTest: whether the game mode counts pop-ups in flight with the engine.
    virtual void Start(int32_t points, int32_t x, int32_t y, int32_t scale, const ScorePopupStyle* style,
                       bool popUpTest);
    virtual void RequestEnd() { mEndRequested = true; }
    // Hides the numbers and the glow.
    virtual void HideAll();
    virtual void Resume();
    virtual void Pause();
    // Back to free, shown nothing and owing the score display nothing.
    void Free();

    // The holiday look of the game in progress, read once per game by the parent.
    void SetHolidaySnow(bool snow) { mHolidaySnow = snow; }

    bool IsFree() const { return mFree; }
    int32_t GetPoints() const { return mPoints; }
    UI::BitmapNumberText& GetOuter() { return mOuter; }
    UI::BitmapNumberText& GetInner() { return mInner; }
    UI::Quad& GetGlow() { return mGlow; }

private:
    struct NumberTweens {
        UI::Easing::ScaleTweener* mGrow = nullptr;
        UI::Easing::ScaleTweener* mSettle = nullptr;
        UI::Easing::ScaleTweener* mShrink = nullptr;
        UI::Easing::PositionTweener* mFlight = nullptr;
    };
    void BuildTweens(UI::BitmapNumberText& number, NumberTweens& tweens);
    void SetTweens(NumberTweens& tweens, float peak, float rest, int32_t holdMs, int32_t x, int32_t y);

    VududaDezor::FervoEngine* mEngine;
    bool mFree = true;
    UI::Quad mGlow;
    UI::BitmapNumberText mOuter;
    UI::BitmapNumberText mInner;
    NumberTweens mOuterTweens;
    NumberTweens mInnerTweens;
    UI::Easing::AlphaTweener* mGlowFade = nullptr;
    int32_t mPoints = 0;
    bool mEndRequested = false;
    bool mHolidaySnow = false;
};

} // namespace Zazi::RivoriApp
