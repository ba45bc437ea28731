#include "palo/scene/Tween.h"

namespace palostudio {

Tween::Tween()
    : mMovementBoneData(nullptr),
      mTweenData(nullptr),
      mFromFrame(nullptr),
      mToFrame(nullptr),
      mDeltaFrame(nullptr),
      mBone(nullptr),
      mFrameEasing(0),
      // Play sets both before an update reads them; a value all the same.
      mIntervalFrames(0),
      mIntervalStart(0),
      mFromIndex(0),
      mToIndex(0),
      mAnimation(nullptr),
      mPassedLastFrame(false) {}

} // namespace palostudio
