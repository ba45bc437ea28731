#pragma once
// The board views that the game scene creates and whose own issues have not landed yet. Each is
// a stand-in under its real class name: it takes its place in the scene's slots, opens, closes
// and ticks with the others, and shows nothing. The timer intro and the countdown report their
// start and end at once, so that the start sequence that waits for them runs through.
#include "board/CoBaseViewIrr.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// Stand-in until the black background view lands.
class CoBlackBackgroundView : public CoBaseViewIrr {};

// Stand-in until the timer views land.
class CoFervoTimerView : public CoBaseViewIrr {};

// Stand-in until the timer intro view lands: an intro of no length, started and finished on the
// tick after Start.
class CoTimerIntroView : public CoBaseViewIrr {
public:
    void Start() { mStartPending = true; }
    bool IsRunning() const { return mStartPending; }
    void Pause() {}
    void Resume() {}
    void Tick(uint32_t nowMs, int32_t tickMs) override;

private:
    bool mStartPending = false;
};

// Stand-in until the countdown view lands: a countdown of no length, started and finished on the
// tick after it opened.
class CoCountdownView : public CoBaseViewIrr {
public:
    void OnOpened() override { mReportPending = true; }
    void Tick(uint32_t nowMs, int32_t tickMs) override;

private:
    bool mReportPending = false;
};

} // namespace Zazi::RivoriApp
