#pragma once
// The time-keeping base of the skeletal animation's movement player and bone tweens: play
// speed, pause and completion flags, progress through the current segment, loop mode and easing
// curve. A new process is paused and complete until play sets its segment; the operations that
// run it belong to the skeletal animation.
#include "palo/runtime/Ref.h"

#include <cstdint>

namespace palostudio {

class ProcessBase : public palo2d::Ref {
public:
    ProcessBase();
    ~ProcessBase() override = default;

    float getProcessScale() const { return mProcessScale; }
    bool isPause() const { return mIsPaused; }
    bool isComplete() const { return mIsComplete; }
    bool isPlaying() const { return mIsPlaying; }
    float getCurrentPercent() const { return mCurrentPercent; }
    int32_t getRawDuration() const { return mRawDuration; }
    int32_t getLoopType() const { return mLoopType; }
    int32_t getTweenEasing() const { return mTweenEasing; }
    float getAnimationInterval() const { return mAnimationInterval; }
    int32_t getDurationTween() const { return mDurationTween; }
    float getCurrentFrame() const { return mCurrentFrame; }
    int32_t getCurrentFrameIndex() const { return mCurrentFrameIndex; }
    int32_t getNextFrameIndex() const { return mNextFrameIndex; }

protected:
    // Speed factor of every update.
    float mProcessScale;
    bool mIsPaused;
    bool mIsComplete;
    bool mIsPlaying;
    // Progress through the current segment.
    float mCurrentPercent;
    // Frames of the played movement.
    int32_t mRawDuration;
    int32_t mLoopType;
    // Tween curve number.
    int32_t mTweenEasing;
    // Seconds per frame.
    float mAnimationInterval;
    int32_t mDurationTween;
    float mCurrentFrame;
    int32_t mCurrentFrameIndex;
    // Frames of the current segment; play sets it before any update divides by it.
    int32_t mNextFrameIndex;
    bool mIsLoopBack;
};

} // namespace palostudio
