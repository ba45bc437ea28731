#pragma once
// The eased tween that every tweener of the kit runs: a run of durationMs after an optional
// delay, played forwards, backwards or there and back, repeated loopsLeft more times, and one
// notification at its end (the listener, then the end message on the game message server).
// The curve and easing numbering is also read from data, so the numbers are fixed.
#include "board/IQuadBehavior.h"

#include <cstdint>

namespace Zazi::RivoriApp::UI::Easing {

enum InterpolationType : int32_t {
    kBack = 0,
    kBounce = 1,
    kCirc = 2,
    kCubic = 3,
    kElastic = 4,
    kExpo = 5,
    kLinear = 6,
    kQuad = 7,
    kQuart = 8,
    kQuint = 9,
    kSine = 10,
};

enum EasingType : int32_t {
    kIn = 0,
    kOut = 1,
    kInOut = 2,
};

enum PlayMode : int32_t {
    kForward = 0,
    // Start to end in the first half of the duration, back in the second.
    kPingPong = 1,
    kBackward = 2,
};

// The eased value at t of d (seconds) from b by c. A curve or easing type outside the tables
// (they come from data) eases linearly, and a run of no length is at its end.
float Ease(int32_t interpolationType, int32_t easingType, float t, float b, float c, float d);

class Tweener : public IQuadBehavior {
public:
    static constexpr uint32_t kDefaultEndMessage = 10;

    Tweener() = default;
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    void Update(int32_t nowMs, int32_t tickMs) override;
    void SetTarget(IGraphicalObject* target) override { mTarget = target; }
    IGraphicalObject* GetTarget() override { return mTarget; }
    void StartIfAutoStart() override;
    // Continues from the same elapsed time and applies the current value at once.
    void Resume() override;
    void Stop() override { mRunning = false; }
    void Start() override;
    bool IsRunning() override { return mRunning; }
    void SetListener(IQuadBehaviorListener* listener) override { mListener = listener; }
    ~Tweener() override;

    // Turns the direction round at the current point of the run.
    virtual void Reverse();
    virtual bool IsFinished() { return mFinished && mLoopsLeft == 0; }
    virtual void SetAutoStart(bool autoStart) { mAutoStart = autoStart; }
    virtual bool GetAutoStart() { return mAutoStart; }
    // Writes the current value into the target.
    virtual void Apply() = 0;

    void SetEasing(int32_t interpolationType, int32_t easingType);
    // The payload is passed with the message, neither copied nor freed.
    void SetEndMessage(uint32_t id, void* payload);
    float ComputeValue(float start, float end) const;

    // Set directly by the owners while they set the tweener up; Start restores mDelayMs from
    // mStartDelayMs. loopsLeft -1 repeats forever.
    int32_t mDelayMs = 0;
    int32_t mStartDelayMs = 0;
    int32_t mLoopsLeft = 0;
    int32_t mPlayMode = kForward;

protected:
    // The end of a run: repeats left start the next one (true, the tick goes on); otherwise the
    // listener and the end message hear of it once and the tweener stops (false).
    bool HandleFinished(void* payload);
    void NotifyEnd(void* payload);
    bool Reached() const { return static_cast<float>(mElapsedMs) >= mDurationMs + static_cast<float>(mDelayMs); }
    void Finish();

    float mDurationMs = 0.0f;
    IGraphicalObject* mTarget = nullptr;
    int32_t mEasingType = kOut;
    int32_t mInterpolationType = kLinear;
    int32_t mElapsedMs = 0;
    bool mRunning = false;
    bool mFinished = false;
    bool mAutoStart = true;
    uint32_t mEndMessageId = kDefaultEndMessage;
    void* mEndMessagePayload = nullptr;
    IQuadBehaviorListener* mListener = nullptr;
};

// Eases a float its owner reads; it needs no target and may be ticked by hand.
class IntegerTweener : public Tweener {
public:
    // The output is not owned.
    void Configure(float durationMs, float start, float end, float* output);
    void Apply() override;

private:
    float mStartValue = 0.0f;
    float mEndValue = 0.0f;
    float* mOutput = nullptr;
};

} // namespace Zazi::RivoriApp::UI::Easing
