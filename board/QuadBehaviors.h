#pragma once
// Two behaviours of quads besides the tweeners: a frame animator that swaps a quad's image
// through numbered frames ("<base>_00.tga", "<base>_01.tga", ...), and a keyframe scaler that
// steps a quad through a table of scales without easing between them.
#include "board/IQuadBehavior.h"
#include "runtime/kelvstl/containers.h"

#include <irrString.h>

#include <cstdint>

namespace Zazi::RivoriApp::UI {

class Quad;

class AnimationQuadBehavior : public IQuadBehavior {
public:
    AnimationQuadBehavior(const irr::core::stringc& baseName, int32_t frameCount, int32_t framesPerSecond);
    ~AnimationQuadBehavior() override;

    void Update(int32_t nowMs, int32_t tickMs) override;
    // The target must be a quad; anything else leaves the behaviour without one.
    void SetTarget(IGraphicalObject* target) override;
    IGraphicalObject* GetTarget() override { return mTarget; }
    void StartIfAutoStart() override {
        if (mAutoStart) Start();
    }
    // A finished one-shot run starts over from frame 0 rather than past its last frame.
    void Resume() override;
    void Stop() override { mRunning = false; }
    void Start() override;
    bool IsRunning() override { return mRunning; }
    void SetListener(IQuadBehaviorListener* listener) override { mListener = listener; }
    virtual void SetAutoStart(bool autoStart) { mAutoStart = autoStart; }
    virtual bool GetAutoStart() { return mAutoStart; }

    void SetLoop(bool loop) { mLoop = loop; }
    int32_t GetCurrentFrame() const { return mCurrentFrame; }
    int32_t GetFrameTimeMs() const { return mFrameTimeMs; }

private:
    int32_t mElapsedMs = 0;
    irr::core::stringc mBaseName;
    int32_t mFrameCount = 0;
    int32_t mFrameTimeMs = 0;
    int32_t mCurrentFrame = 0;
    bool mLoop = true;
    bool mRunning = false;
    bool mAutoStart = true;
    kelvstl::vector<int32_t> mFrames;
    Quad* mQuad = nullptr;
    IGraphicalObject* mTarget = nullptr;
    IQuadBehaviorListener* mListener = nullptr;
};

struct ScaleStep {
    float scaleX;
    float scaleY;
    int32_t durationMs;
};

class SetScaleQuadBehavior : public IQuadBehavior {
public:
    // The steps stay the caller's and must outlive the behaviour.
    SetScaleQuadBehavior(const ScaleStep* steps, int32_t stepCount) : mSteps(steps), mStepCount(stepCount) {}
    ~SetScaleQuadBehavior() override = default;

    void Update(int32_t nowMs, int32_t tickMs) override;
    void SetTarget(IGraphicalObject* target) override;
    IGraphicalObject* GetTarget() override { return mTarget; }
    void StartIfAutoStart() override {
        if (mAutoStart) Start();
    }
    void Resume() override { mRunning = true; }
    void Stop() override { mRunning = false; }
    void Start() override;
    bool IsRunning() override { return mRunning; }
    void SetListener(IQuadBehaviorListener* listener) override { mListener = listener; }
    virtual void SetAutoStart(bool autoStart) { mAutoStart = autoStart; }
    virtual bool GetAutoStart() { return mAutoStart; }

    void SetEndMessageId(uint32_t id) { mEndMessageId = id; }
    void SetLoopsLeft(int32_t loops) { mLoopsLeft = loops; }
    int32_t GetCurrentStep() const { return mCurrentStep; }

private:
    int32_t mElapsedMs = 0;
    bool mRunning = false;
    bool mAutoStart = true;
    Quad* mQuad = nullptr;
    IGraphicalObject* mTarget = nullptr;
    IQuadBehaviorListener* mListener = nullptr;
    const ScaleStep* mSteps;
    int32_t mStepCount;
    int32_t mCurrentStep = 0;
    int32_t mLoopsLeft = 0;
    bool mFinished = false;
    uint32_t mEndMessageId = 10;
};

} // namespace Zazi::RivoriApp::UI
