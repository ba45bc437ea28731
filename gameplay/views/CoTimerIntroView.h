#pragma once
// The timer intro of the start sequence: the game's length as large clock text flies into the
// time bar and shrinks away while the engine's game timer is filled up to the whole game time in
// steps, one per game tick, and the timer view's time text blinks. It reports its start and end
// on the game server (350 and 349 with its view id), turns the timer's warnings off while it runs
// and on at its end. It runs once per game: the time added is never given back by a new start.
#include "board/BitmapNumberText.h"
#include "board/CoBaseViewIrr.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class Rules;
}

namespace Zazi::RivoriApp {

namespace UI::Easing {
class PositionTweener;
class ScaleTweener;
class AlphaTweener;
} // namespace UI::Easing

class CoTimerIntroView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kIntroMs = 2441;
    // The fill and the blink begin this long before the end.
    static constexpr int32_t kFillMs = 875;
    static constexpr int32_t kBlinkMs = 60;
    static constexpr int32_t kDefaultGameTimeMs = 120000;

    explicit CoTimerIntroView(RivoriCore::Rules* rules);
    ~CoTimerIntroView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "CoTimerIntroView"; }

    void Start();
    bool IsRunning() const { return !mPaused && mElapsedMs != 0; }
    bool Pause();
    bool Resume();

    int32_t GetElapsedMs() const { return mElapsedMs; }
    int32_t GetTimeAddedMs() const { return mTimeAddedMs; }
    int32_t GetTimeToAddMs() const { return mTimeToAddMs; }
    bool IsPaused() const { return mPaused; }

private:
    UI::Quad mGlow;
    UI::BitmapNumberText mText;
    // Owned by the text and the glow, which delete them.
    UI::Easing::PositionTweener* mFlyIn = nullptr;
    UI::Easing::ScaleTweener* mSquash = nullptr;
    UI::Easing::PositionTweener* mFlyUp = nullptr;
    UI::Easing::ScaleTweener* mShrink = nullptr;
    UI::Easing::AlphaTweener* mGlowFade = nullptr;
    int32_t mIntroMs = kIntroMs;
    int32_t mElapsedMs = 0;
    int32_t mBlinkMs = 0;
    bool mBlinkShown = false;
    bool mPaused = false;
    int32_t mTimeAddedMs = 0;
    int32_t mTimeToAddMs = 0;
    RivoriCore::Rules* mRules;
};

} // namespace Zazi::RivoriApp
