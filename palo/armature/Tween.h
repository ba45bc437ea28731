#pragma once
// The process that moves one bone through the key frames of one movement: the interval between
// two key frames it is in, the owned copies of the interval's first frame and of the difference
// to the next, and the bone and movement it serves. Each clock advance finds the key frames
// around the current frame, eases between them and writes the pose into the bone's tween data.
#include "palo/scene/ProcessBase.h"

#include <cstdint>

namespace palostudio {

class ArmatureAnimation;
class Bone;
class FrameData;
class MovementBoneData;

class Tween : public ProcessBase {
public:
    Tween();
    ~Tween() override;

    bool init(Bone* bone);
    void play(MovementBoneData* movementBoneData, int32_t durationTo, int32_t durationTween, int32_t loop,
              int32_t tweenEasing);
    void gotoAndPlay(int32_t frameIndex);
    void gotoAndPause(int32_t frameIndex);
    void setMovementBoneData(MovementBoneData* data) { mMovementBoneData = data; }
    void setAnimation(ArmatureAnimation* animation) { mAnimation = animation; }
    using ProcessBase::play;

    Bone* getBone() const { return mBone; }
    MovementBoneData* getMovementBoneData() const { return mMovementBoneData; }
    ArmatureAnimation* getAnimation() const { return mAnimation; }
    int32_t getFrameEasing() const { return mFrameEasing; }
    int32_t getFromIndex() const { return mFromIndex; }
    int32_t getToIndex() const { return mToIndex; }
    int32_t getIntervalFrames() const { return mIntervalFrames; }
    int32_t getIntervalStart() const { return mIntervalStart; }
    bool hasPassedLastFrame() const { return mPassedLastFrame; }

protected:
    void updateHandler() override;
    // The eased percent within the key-frame interval the percent of the movement falls in.
    float updateFrameData(float percent);
    void setBetween(FrameData* from, FrameData* to, bool limit);
    FrameData* tweenNodeTo(float percent, FrameData* target);
    void tweenColorTo(float percent, FrameData* target);
    void arriveKeyFrame(FrameData* keyFrame);
    void complete();

    // The bone's key frames in the movement; not retained.
    MovementBoneData* mMovementBoneData;
    // Receives the interpolated values; not owned.
    FrameData* mTweenData;
    // Owned once the tween is initialised: the interval's first key frame.
    FrameData* mFromFrame;
    // Not owned; unused by the tween's operations.
    FrameData* mToFrame;
    // Owned once the tween is initialised: the difference between the interval's key frames.
    FrameData* mDeltaFrame;
    // Not retained.
    Bone* mBone;
    int32_t mFrameEasing;
    int32_t mIntervalFrames;
    int32_t mIntervalStart;
    int32_t mFromIndex;
    int32_t mToIndex;
    // Receives the key frames' events; not retained.
    ArmatureAnimation* mAnimation;
    bool mPassedLastFrame;
};

} // namespace palostudio
