/*
 * Animates quads on tick time in two ways: one swaps the texture through numbered images, the
 * other sets scales from a table and holds each for its duration. Call SetTarget before Start,
 * since the scaler applies its first scale in Start. Without a quad, time still runs but nothing
 * is drawn. The frame animation reports its end in the Update that runs out of frames, the scaler
 * one Update later.
 */
#include "board/QuadBehaviors.h"

#include "board/Quad.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <cstdio>

namespace Zazi::RivoriApp::UI {

AnimationQuadBehavior::AnimationQuadBehavior(const irr::core::stringc& baseName, int32_t frameCount,
                                             int32_t framesPerSecond)
    : mBaseName(baseName),
      mFrameCount(frameCount > 0 ? frameCount : 0),
      // A rate of 0 (from data) would divide by zero: such an animation shows one frame per tick.
      mFrameTimeMs(framesPerSecond > 0 ? 1000 / framesPerSecond : 0) {
    for (int32_t i = 0; i < mFrameCount; ++i) mFrames.push_back(i);
}

AnimationQuadBehavior::~AnimationQuadBehavior() {
    mTarget = nullptr;
    mQuad = nullptr;
    mListener = nullptr;
}

void AnimationQuadBehavior::SetTarget(IGraphicalObject* target) {
    mTarget = target;
    mQuad = dynamic_cast<Quad*>(target);
}

void AnimationQuadBehavior::Start() {
    mCurrentFrame = 0;
    mRunning = true;
}

void AnimationQuadBehavior::Resume() {
    if (!mLoop && mCurrentFrame >= mFrameCount) mCurrentFrame = 0;
    mRunning = true;
}

void AnimationQuadBehavior::Update(int32_t, int32_t tickMs) {
    if (!mRunning) return;
    if (mCurrentFrame > mFrameCount && !mLoop) return;
    mElapsedMs += tickMs;
    // A long tick may pass several frames: at 100 ms a frame, a 250 ms tick advances two and keeps
    // 50 ms for the next Update. The comparison is strict, so exactly 100 ms does not advance yet.
    while (mElapsedMs > mFrameTimeMs) {
        mElapsedMs -= mFrameTimeMs;
        if (++mCurrentFrame < mFrameCount) continue;
        if (mLoop) {
            mCurrentFrame = 0;
            if (mFrameTimeMs <= 0) break;
            continue;
        }
        mCurrentFrame = mFrameCount;
        mRunning = false;
        // mRunning is already false here, so the listener may call Start or Resume from the
        // callback. The quad keeps the last image it was given.
        if (mListener) mListener->OnBehaviorFinished();
        return;
    }
    if (mCurrentFrame >= mFrameCount || !mQuad) return;
    char name[256];
    std::snprintf(name, sizeof(name), "%s_%2.2d.tga", mBaseName.c_str(), mFrames[static_cast<size_t>(mCurrentFrame)]);
    mQuad->SetTexture(name, true);
    mQuad->SetScale(static_cast<float>(static_cast<int32_t>(mQuad->GetScaleX())),
                    static_cast<float>(static_cast<int32_t>(mQuad->GetScaleY())), false);
    if (mListener) mListener->OnBehaviorFrame(mCurrentFrame);
}

void SetScaleQuadBehavior::SetTarget(IGraphicalObject* target) {
    mTarget = target;
    mQuad = dynamic_cast<Quad*>(target);
}

void SetScaleQuadBehavior::Start() {
    // A restart runs the whole table again: the time left over from the last run's final key
    // would otherwise shorten the first one.
    mElapsedMs = 0;
    mCurrentStep = 0;
    mRunning = true;
    mFinished = false;
    if (mQuad && mSteps && mStepCount > 0) mQuad->SetScale(mSteps[0].scaleX, mSteps[0].scaleY, false);
}

// With mLoopsLeft at 2 the table runs three times: the first two ends lower it to 1 and 0 and
// restart, the third reports. A value of -1 repeats without end. The Update that restarts adds
// none of its tick to the new run.
void SetScaleQuadBehavior::Update(int32_t, int32_t tickMs) {
    if (mFinished) {
        // Told once, like the tweeners; repeats start the table over.
        if (mLoopsLeft != -1 && mLoopsLeft < 1) {
            mFinished = false;
            if (mListener) mListener->OnBehaviorFinished();
            if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
                server->MessageSend(mEndMessageId, nullptr);
            }
            return;
        }
        if (mLoopsLeft >= 1) --mLoopsLeft;
        Start();
        return;
    }
    if (!mRunning || !mSteps || mCurrentStep >= mStepCount) return;
    mElapsedMs += tickMs;
    if (mElapsedMs < mSteps[mCurrentStep].durationMs) return;
    if (++mCurrentStep < mStepCount) {
        if (mQuad) mQuad->SetScale(mSteps[mCurrentStep].scaleX, mSteps[mCurrentStep].scaleY, false);
        // Time beyond the step's duration is dropped: with 40 ms ticks, a 100 ms step lasts 120
        // ms.
        mElapsedMs = 0;
    } else {
        Stop();
        mFinished = true;
    }
}

} // namespace Zazi::RivoriApp::UI
