#pragma once
// Stand-in until the chime's dragon trail child view is built with the other trail and sparkle
// views: one trail of the chime, its dragon's four frames flying across its band of rows with the
// trail's own pacing (the wait, the flight, the lead trail's hold), but without the sparkles over
// the band's minos and without the burst of score pop-ups.
#include "board/CoBaseViewIrr.h"
#include "board/UrlQuad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::VududaDezor {
class FervoEngine;
class PowerUpChime;
} // namespace Zazi::VududaDezor

namespace Zazi::RivoriApp {

class SingleChimeAnimationView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kFrameCount = 4;
    static constexpr int32_t kLayer = 208;
    static constexpr int32_t kFrameMs = 50;
    static constexpr int32_t kNextMayStartMs = 135;
    static constexpr int32_t kWaitMs = 270;
    static constexpr int32_t kHoldNextMs = 250;
    static constexpr int32_t kHoldMs = 500;
    static constexpr int32_t kFlightStepMs = 29;
    static constexpr float kFlightStepPixels = 25.0f;
    enum State : int32_t { kIdle = 0, kWaiting = 1, kFlying = 2, kHolding = 3 };

    SingleChimeAnimationView(VududaDezor::FervoEngine* engine, int32_t index);
    ~SingleChimeAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    virtual int32_t Start(VududaDezor::PowerUpChime* chime, bool lead);
    virtual void Stop();
    virtual void Reset();
    virtual void Resume();
    virtual void Pause();

    bool IsFinished() const { return mFinished; }
    bool MayNextStart() const { return mNextMayStart; }
    int32_t GetState() const { return mState; }
    float GetX() const { return mX; }
    UI::UrlQuad& GetFrame(int32_t index) { return mFrames[index]; }

private:
    bool FliesRight() const { return mIndex % 2 == 0; }
    void PlaceFrames();
    void StepFlight();

    VududaDezor::FervoEngine* mEngine;
    UI::UrlQuad mFrames[kFrameCount];
    int32_t mFrame = 0;
    float mX = 0.0f;
    float mStartX = 0.0f;
    float mEndX = 0.0f;
    float mHoldX = 0.0f;
    int32_t mState = kIdle;
    int32_t mFrameTimer = 0;
    int32_t mFlightTimer = 0;
    int32_t mHoldTimer = 0;
    int32_t mWaitTimer = 0;
    bool mLead = false;
    bool mFinished = false;
    bool mNextMayStart = false;
    int32_t mIndex;
};

} // namespace Zazi::RivoriApp
