#pragma once
// The timer of the game on the board: the time bar above the matrix with the remaining time as
// clock text, the last-seconds warning (red glows along the matrix edges and a tinted overlay
// that pulse, with the low-time alarm), and the frenzy meter's two bars beside the matrix, which
// follow the engine's meter outside frenzy and the moves left during it.
#include "board/BitmapNumberText.h"
#include "board/CoBaseViewIrr.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class RivoriTimer;
class Rules;
} // namespace Zazi::RivoriCore
namespace Zazi::VududaDezor {
class FervoFrenzy;
}

namespace Zazi::RivoriApp {

class ParticlesSystem;

namespace UI::Easing {
class ColorTweener;
}

// A board view that holds the engine's game timer.
class CoTimerView : public CoBaseViewIrr {
public:
    explicit CoTimerView(RivoriCore::RivoriTimer* timer) : mTimer(timer) {}
    RivoriCore::RivoriTimer* GetTimer() const { return mTimer; }

protected:
    RivoriCore::RivoriTimer* mTimer;
};

class CoFervoTimerView : public CoTimerView, public GameFoundation::GameTimeControlled {
public:
    // Game-server requests of the low-time alarm.
    static constexpr uint32_t kGameMsgAlarmOn = 736;
    static constexpr uint32_t kGameMsgAlarmOff = 737;
    // A tournament game reached its tie-break second; its value was kept.
    static constexpr uint32_t kGameMsgTieBreakerReached = 985;
    static constexpr uint32_t kEngineMsgFrenzyShown = 1182;
    static constexpr int32_t kWarningBelowMs = 10000;

    // Quads of the view, in the order of their table.
    enum QuadRole : int32_t {
        kBarBorder,
        kBarFillGlow,
        kBarFill,
        kGlowLeft,
        kGlowRight,
        kGlowBottom,
        kGlowTop,
        kOverlay,
        kRightMeterBack,
        kRightMeterArrow,
        kRightMeterFrame,
        kRightMeterFill,
        kLeftMeterBack,
        kLeftMeterArrow,
        kLeftMeterFrame,
        kLeftMeterFill,
        kQuadCount
    };

    CoFervoTimerView(RivoriCore::RivoriTimer* timer, VududaDezor::FervoFrenzy* frenzy, RivoriCore::Rules* rules);
    ~CoFervoTimerView() override;

    void OnNotify(int32_t changeCode) override;
    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool Show() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "CoFervoTimerView"; }

    void StartMeterFlash();
    void StopMeterFlash();

    UI::Quad& GetQuad(int32_t role) { return mQuads[role]; }
    UI::BitmapNumberText& GetTimeText() { return mTimeText; }
    const kelvstl::string16& GetTimeString() const { return mTimeString; }
    bool AreWarningsEnabled() const { return mWarningsEnabled; }
    bool IsAlarmActive() const { return mAlarmActive; }
    float GetPulse() const { return mPulse; }
    float GetMeterFraction() const { return mFraction; }
    bool IsHolidayTheme() const { return mHolidayTheme; }

private:
    void Subscribe(bool on);
    void RefreshTime();
    void WarningPulse(int32_t remainingMs, int32_t wholeMs, int32_t tickMs);
    void HideWarning();
    void ScaleTimeBar();
    void ShowTimeParts(bool text, bool border, bool fill, bool glow, bool shown);
    int32_t MeterMaximum() const;
    void MeterUpdate();
    // In a tournament game, within its tie-break second: keeps the status's value as its
    // tie-breaker score and says so.
    void CheckTieBreaker();
    void DrainBurst(float oldFraction, float newFraction);
    void MeterDisplayStep(int32_t dtMs);

    VududaDezor::FervoFrenzy* mFrenzy;
    RivoriCore::Rules* mRules;
    UI::Quad mQuads[kQuadCount];
    UI::BitmapNumberText mTimeText;
    ParticlesSystem* mGain = nullptr;
    ParticlesSystem* mDrain = nullptr;
    UI::Easing::ColorTweener* mFlash[2] = {nullptr, nullptr};
    int32_t mLastMeterValue = -1;
    float mTargetValue = 0.0f;
    float mFraction = 0.0f;
    float mDisplayedValue = 0.0f;
    float mPulse = 0.0f;
    bool mPulseRising = true;
    int32_t mArrowMs = 0;
    kelvstl::string16 mTimeString;
    bool mWarningsEnabled = false;
    bool mAlarmActive = false;
    bool mHolidayTheme = false;
    bool mSubscribed = false;
    float mArrowStartY = 0.0f;
    int32_t mFillColor[3] = {192, 0, 255};
};

} // namespace Zazi::RivoriApp
