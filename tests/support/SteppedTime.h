#pragma once
// The application's time, the UI engine's and the touches' moved by the test, one fixed step a
// frame, as a recorded game's frames move it: a window test then sees the game do the same in a
// frame on a fast machine and on a slow one, and a wait for the game is bounded in the game's time.
#include "app/TouchControllerBase.h"
#include "host/AppDelegate.h"
#include "palo/runtime/DisplayLinkDirector.h"

#include <cstdint>

namespace TestSupport {

class SteppedTime {
public:
    // One frame of the window's 30 a second, in nanoseconds.
    static constexpr uint64_t kFrameStepNs = 1000000000ull / 30;

    SteppedTime() = default;
    SteppedTime(const SteppedTime&) = delete;
    SteppedTime& operator=(const SteppedTime&) = delete;
    // The process-wide clocks go back to their own; the application's goes with its delegate.
    ~SteppedTime() {
        if (!sRunning) return;
        palo2d::Director::setMonotonicClock(nullptr);
        Zazi::RivoriApp::TouchControllerBase::SetTimeSource(nullptr);
        sRunning = false;
    }

    // From the delegate's time now, so the first step is a frame's like the others; a delegate
    // started again after another goes on from the last one's time if that is later, so the
    // application's clock never runs backwards across a relaunch.
    void Start(Zazi::Brasq::AppDelegate& delegate) {
        const uint64_t platformNs = delegate.GetSystem().GetTime();
        sNowNs = platformNs > sNowNs ? platformNs : sNowNs;
        sUiOffsetUs = palo2d::Director::now() - static_cast<int64_t>(sNowNs / 1000u);
        delegate.GetSystem().SetClock(&Ns);
        palo2d::Director::setMonotonicClock(&Us);
        Zazi::RivoriApp::TouchControllerBase::SetTimeSource(&Ms);
        sRunning = true;
    }
    // Before the delegate is deleted.
    void Stop(Zazi::Brasq::AppDelegate* delegate) {
        if (!sRunning) return;
        if (delegate) delegate->GetSystem().SetClock(nullptr);
        palo2d::Director::setMonotonicClock(nullptr);
        Zazi::RivoriApp::TouchControllerBase::SetTimeSource(nullptr);
        sRunning = false;
    }
    bool IsRunning() const { return sRunning; }
    // The UI engine's reading now, in microseconds; a test that gave the UI engine a clock of its
    // own for a while starts it from here and hands back with ResumeUiClock, so the frames'
    // time never runs backwards.
    static int64_t UiNowUs() { return sRunning ? Us() : palo2d::Director::now(); }
    static void ResumeUiClock() { palo2d::Director::setMonotonicClock(sRunning ? &Us : nullptr); }
    // One frame's step; nothing while stopped.
    void Step() {
        if (sRunning) sNowNs += kFrameStepNs;
    }
    // The frames a wait of so much of the game's time takes.
    static uint64_t FramesFor(uint64_t gameMs) { return gameMs * 1000000u / kFrameStepNs + 1; }

private:
    static uint64_t Ns() { return sNowNs; }
    static int64_t Us() { return static_cast<int64_t>(sNowNs / 1000u) + sUiOffsetUs; }
    static uint64_t Ms() { return sNowNs / 1000000u; }

    static inline uint64_t sNowNs = 0;
    static inline int64_t sUiOffsetUs = 0;
    static inline bool sRunning = false;
};

} // namespace TestSupport
