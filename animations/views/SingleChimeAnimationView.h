#pragma once
// One dragon trail of the chime: a four-frame dragon flying across the board along its band of
// five rows (even trails left to right, odd ones right to left), a trail of chevron sparkles
// glittering over the band's minos ahead of it, and a burst of score pop-ups in the middle of
// the band when the dragon passes its burst point. The lead trail holds once half way.
#include "board/CoBaseViewIrr.h"
#include "board/Quad.h"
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
    static constexpr int32_t kSparkleCount = 15;
    static constexpr int32_t kLayer = 208;
    static constexpr int32_t kSparkleLayer = 77;
    static constexpr int32_t kFrameMs = 50;
    static constexpr int32_t kTrailStepMs = 29;
    static constexpr int32_t kNextMayStartMs = 135;
    static constexpr int32_t kWaitMs = 270;
    static constexpr int32_t kHoldNextMs = 250;
    static constexpr int32_t kHoldMs = 500;
    static constexpr int32_t kFlightStepMs = 29;
    static constexpr float kFlightStepPixels = 25.0f;
    static constexpr int32_t kBandRows = 5;
    static constexpr int32_t kDefaultPopUpCount = 5;
    // The game message that a trail has taken off (its payload 1 for the first trail).
    static constexpr uint32_t kGameMsgTrailTakesOff = 742;
    enum State : int32_t { kIdle = 0, kWaiting = 1, kFlying = 2, kHolding = 3 };

    SingleChimeAnimationView(VududaDezor::FervoEngine* engine, int32_t index);
    ~SingleChimeAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "SingleChimeAnimationView"; }
    virtual int32_t Start(VududaDezor::PowerUpChime* chime, bool lead);
    virtual void Stop();
    virtual void Reset();
    virtual void Resume();
    virtual void Pause();

    bool IsFinished() const { return mFinished; }
    bool MayNextStart() const { return mNextMayStart; }
    bool IsLead() const { return mLead; }
    bool IsBurstDone() const { return mBurstDone; }
    bool IsTrailDone() const { return mTrailDone; }
    int32_t GetState() const { return mState; }
    int32_t GetTrailRow() const { return mTrailRow; }
    int32_t GetTrailColumn() const { return mTrailColumn; }
    int32_t GetPoints() const { return mPoints; }
    int32_t GetPopUpCount() const { return mPopUpCount; }
    float GetX() const { return mX; }
    float GetEndX() const { return mEndX; }
    UI::UrlQuad& GetFrame(int32_t index) { return mFrames[index]; }
    UI::Quad& GetSparkle(int32_t index) { return mSparkles[index]; }

private:
    bool FliesRight() const { return mIndex % 2 == 0; }
    // +value for a trail flying right, -value for one flying left.
    float Signed(float value) const { return FliesRight() ? value : -value; }
    int32_t InitialTrailColumn() const { return FliesRight() ? -1 : 10; }
    void StepFlight();
    void StepTrail();
    void ShowSparkle(UI::Quad& sparkle, int32_t column, int32_t row);
    void BurstScore();

    VududaDezor::FervoEngine* mEngine;
    UI::UrlQuad mFrames[kFrameCount];
    int32_t mFrame = 1;
    float mX = 0.0f;
    float mEndX = 0.0f;
    int32_t mState = kIdle;
    int32_t mFrameTimer = 0;
    int32_t mFlightTimer = 0;
    int32_t mHoldTimer = 0;
    int32_t mWaitTimer = 0;
    int32_t mTrailTimer = 0;
    bool mLead = false;
    bool mFinished = false;
    bool mNextMayStart = false;
    bool mBurstDone = false;
    int32_t mIndex;
    int32_t mPoints = 0;
    int32_t mPopUpCount = kDefaultPopUpCount;
    UI::Quad mSparkles[kSparkleCount];
    int32_t mTrailRow;
    int32_t mTrailColumn;
    bool mTrailDone = false;
};

} // namespace Zazi::RivoriApp
