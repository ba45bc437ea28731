#pragma once
// The time-keeping base of the skeletal animation's movement player and bone tweens: play
// speed, pause and completion flags, progress through the current segment, loop mode and easing
// curve. A new process is paused and complete until play sets its segment. The movement player and
// the bone tweens run their phases in updateHandler, which every clock advance calls.
#include "palo/runtime/Ref.h"

#include <cstdint>

namespace palostudio {

// Loop kinds: the negative ones are blend-in phases.
enum LoopType : int32_t {
    SINGLE_FRAME = -4,
    NO_LOOP = -3,
    TO_LOOP_FRONT = -2,
    TO_LOOP_BACK = -1,
    LOOP_FRONT = 0,
    LOOP_BACK = 1,
    PLAY_ONCE = 2,
};

class ProcessBase : public palo2d::Ref {
public:
    ProcessBase();
    ~ProcessBase() override = default;

    // Starts the blend-in phase of durationTo frames; the derived classes use the tween duration
    // and the loop flag.
    virtual void play(int32_t durationTo, int32_t durationTween, int32_t loop, int32_t tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    // Advances the clock by dt seconds; ignored while complete or paused, for dt above one
    // second, and without frames.
    virtual void update(float dt);
    // The frame reached, from the current percent.
    virtual int32_t computeCurrentFrameIndex();
    virtual void gotoFrame(int32_t frameIndex);

    void setProcessScale(float scale) { mProcessScale = scale; }
    void setPaused(bool paused) { mIsPaused = paused; }
    void setCompleted(bool completed) { mIsComplete = completed; }
    void setPlaying(bool playing) { mIsPlaying = playing; }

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
    virtual void updateHandler() {}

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
