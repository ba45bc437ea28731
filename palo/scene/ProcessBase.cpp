#include "palo/scene/ProcessBase.h"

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

} // namespace palostudio
