/*
 * Turns elapsed seconds into progress through a segment counted in frames. The constructor sets
 * the pause and completion flags, so update returns early until play clears them and sets the
 * segment length. Each accepted update stores the new percent and frame first, then calls
 * updateHandler, so an override reads current values.
 */
#include "palo/scene/ProcessBase.h"

#include <cmath>

namespace palostudio {

ProcessBase::ProcessBase()
    : mProcessScale(1.0f),
      mIsPaused(true),
      mIsComplete(true),
      mIsPlaying(false),
      mCurrentPercent(0.0f),
      mRawDuration(0),
      mLoopType(1),
      mTweenEasing(0),
      mAnimationInterval(1.0f / 60.0f),
      mDurationTween(0),
      mCurrentFrame(0.0f),
      mCurrentFrameIndex(0),
      // Not read before play sets it; a value all the same, so no copy of a new process reads
      // an undefined one.
      mNextFrameIndex(0),
      mIsLoopBack(false) {}

void ProcessBase::play(int32_t durationTo, int32_t, int32_t, int32_t tweenEasing) {
    mIsComplete = false;
    mIsPaused = false;
    mIsPlaying = true;
    mCurrentFrame = 0.0f;
    mNextFrameIndex = durationTo;
    mTweenEasing = tweenEasing;
}

void ProcessBase::pause() {
    mIsPaused = true;
    mIsPlaying = false;
}

// Leaves mIsComplete alone, so resume after stop does not restart the clock.
void ProcessBase::resume() {
    mIsPaused = false;
    mIsPlaying = true;
}

void ProcessBase::stop() {
    mIsComplete = true;
    mIsPlaying = false;
}

void ProcessBase::update(float dt) {
    if (mIsComplete || mIsPaused || dt > 1.0f || mRawDuration < 1) return;
    // An empty segment counts as finished, which also avoids dividing by zero.
    if (mNextFrameIndex <= 0) {
        mCurrentPercent = 1.0f;
        mCurrentFrame = 0.0f;
    } else {
        const float frames = mCurrentFrame + mProcessScale * (dt / mAnimationInterval);
        const float phase = static_cast<float>(mNextFrameIndex);
        // Taken before the wrap, so the handler can see the overrun: frame 9.5 of 10 plus one
        // frame gives 1.05, and mCurrentFrame becomes 0.5.
        mCurrentPercent = frames / phase;
        mCurrentFrame = std::fmod(frames, phase);
    }
    updateHandler();
}

int32_t ProcessBase::computeCurrentFrameIndex() {
    mCurrentFrameIndex = static_cast<int32_t>(mCurrentPercent * static_cast<float>(mRawDuration - 1));
    return mCurrentFrameIndex;
}

void ProcessBase::gotoFrame(int32_t frameIndex) {
    if (mLoopType == NO_LOOP) mLoopType = PLAY_ONCE;
    else if (mLoopType == TO_LOOP_FRONT) mLoopType = LOOP_FRONT;
    mCurrentFrameIndex = frameIndex;
    mNextFrameIndex = mDurationTween;
}

} // namespace palostudio
