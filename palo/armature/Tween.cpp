/*
 * Drives one bone through a movement's key frames. play sets up a lead-in from the present pose,
 * and updateHandler later switches from it to the movement proper. There updateFrameData finds the
 * key frames around the played time, setBetween stores their start and difference in mFromFrame
 * and mDeltaFrame, and tweenNodeTo mixes the two into the bone's tween data. init must run before
 * play, because it creates those two frames and fetches the tween data.
 */
#include "palo/armature/Tween.h"

#include "palo/armature/Armature.h"
#include "palo/armature/ArmatureAnimation.h"
#include "palo/armature/ArmatureData.h"
#include "palo/armature/Bone.h"
#include "palo/armature/DisplayManager.h"
#include "palo/armature/TransformHelper.h"
#include "palo/scene/TweenCurve.h"

#include <cmath>

namespace palostudio {

namespace {
// The frame number that holds a key frame's pose until the next one.
constexpr int32_t kHoldEasing = 10000;
} // namespace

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

Tween::~Tween() {
    if (mFromFrame != nullptr) mFromFrame->release();
    if (mDeltaFrame != nullptr) mDeltaFrame->release();
}

bool Tween::init(Bone* bone) {
    // Made once, so a second init reuses the frames and just rebinds the bone.
    if (mFromFrame == nullptr) mFromFrame = new FrameData();
    if (mDeltaFrame == nullptr) mDeltaFrame = new FrameData();
    mBone = bone;
    mTweenData = bone->getTweenData();
    mTweenData->displayIndex = -1;
    // Without an armature there is no animation to notify, and updateFrameData then skips frame
    // events.
    mAnimation = bone->getArmature() != nullptr ? bone->getArmature()->getAnimation() : nullptr;
    return true;
}

// Prepares the lead-in and writes its first pose at once. The movement must have at least one key
// frame, since the first is read without a check.
void Tween::play(MovementBoneData* movementBoneData, int32_t durationTo, int32_t durationTween, int32_t loop,
                 int32_t tweenEasing) {
    ProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    mLoopType = loop != 0 ? TO_LOOP_FRONT : NO_LOOP;
    // An interval of zero length contains no time, so the next updateFrameData has to search, and
    // an mToIndex of 0 makes that search begin at the first key frame.
    mIntervalFrames = 0;
    mIntervalStart = 0;
    mFromIndex = 0;
    mToIndex = 0;
    // Compared before the member is overwritten; afterwards the two would be equal on every call.
    const bool sameData = movementBoneData == mMovementBoneData;
    mMovementBoneData = movementBoneData;
    mRawDuration = static_cast<int32_t>(movementBoneData->duration);
    FrameData* first = movementBoneData->getFrameData(0);
    // setBetween arrives at the tween data when it is the starting frame, so this index makes the
    // new movement's first display appear when the lead-in begins.
    mTweenData->displayIndex = first->displayIndex;

    Armature* armature = mBone->getArmature();
    if (armature != nullptr && armature->getArmatureData() != nullptr &&
        armature->getArmatureData()->dataVersion >= 0.3f) {
        TransformHelper::nodeSubtract(*mTweenData, *mBone->getBoneData());
        // Subtracting equal scales leaves 0, while an unchanged scale has to read as 1: a tween
        // scale of 1.5 over a bone scale of 1.5 gives 0, then 1.
        mTweenData->scaleX += 1.0f;
        mTweenData->scaleY += 1.0f;
    }

    if (mRawDuration == 0) {
        mLoopType = SINGLE_FRAME;
        // A movement without duration is a single pose: it is taken at once when durationTo is 0,
        // otherwise blended in from the present pose.
        setBetween(durationTo == 0 ? first : mTweenData, first, true);
        mFrameEasing = 0;
    } else if (movementBoneData->getFrames().size() > 1) {
        mDurationTween = static_cast<int32_t>(static_cast<float>(durationTween) * movementBoneData->scale);
        if (loop != 0 && movementBoneData->delay != 0.0f) {
            // A delayed loop starts part way in: a delay of 0.25 makes the lead-in aim for the
            // pose at 0.75 of the movement.
            const float percent = updateFrameData(1.0f - movementBoneData->delay);
            // mDeltaFrame doubles as scratch space for the target pose. That works because
            // tweenNodeTo computes each field from its own old difference before replacing it.
            setBetween(mTweenData, tweenNodeTo(percent, mDeltaFrame), true);
        } else if (durationTo == 0 || sameData) {
            // With the first key frame at both ends the bone goes straight to it, with no blend
            // from the old pose.
            setBetween(first, first, true);
        } else {
            setBetween(mTweenData, first, true);
        }
    }
    tweenNodeTo(0.0f, nullptr);
}

void Tween::complete() {
    mCurrentPercent = 1.0f;
    mIsComplete = true;
    mIsPlaying = false;
}

// Handles the end of a phase first, then applies the pose for the loop type now in force, so the
// update that ends a lead-in can already show the movement.
void Tween::updateHandler() {
    if (mCurrentPercent >= 1.0f) {
        switch (mLoopType) {
        case NO_LOOP:
            mLoopType = PLAY_ONCE;
            if (mDurationTween <= 0) {
                complete();
                break;
            }
            // Carries the overshoot into the movement: a 10-frame lead-in at percent 1.2 is 2
            // frames over, which is 0.05 of a 40-frame movement. The old mNextFrameIndex is needed
            // here, so it is replaced further down.
            mCurrentPercent = (mCurrentPercent - 1.0f) * static_cast<float>(mNextFrameIndex) /
                              static_cast<float>(mDurationTween);
            // The overshoot alone covers the whole movement, so there is nothing left to play.
            if (mCurrentPercent >= 1.0f) {
                complete();
                break;
            }
            mNextFrameIndex = mDurationTween;
            mCurrentFrame = static_cast<float>(mDurationTween) * mCurrentPercent;
            mIntervalFrames = 0;
            mIntervalStart = 0;
            mFromIndex = 0;
            mToIndex = 0;
            break;
        case TO_LOOP_FRONT: {
            mLoopType = LOOP_FRONT;
            // At least 1, because the length is used as a divisor.
            mNextFrameIndex = mDurationTween > 0 ? mDurationTween : 1;
            const float delay = mMovementBoneData->delay;
            if (delay == 0.0f) {
                mCurrentPercent = 0.0f;
                mCurrentFrame = 0.0f;
            } else {
                // Starts where the lead-in was aimed: with 40 frames and a delay of 0.25, frame 30
                // and percent 0.75.
                mCurrentFrame = static_cast<float>(mNextFrameIndex) * (1.0f - delay);
                mCurrentPercent = mCurrentFrame / static_cast<float>(mNextFrameIndex);
            }
            mIntervalFrames = 0;
            mIntervalStart = 0;
            mFromIndex = 0;
            mToIndex = 0;
            break;
        }
        case SINGLE_FRAME:
        case PLAY_ONCE:
            complete();
            break;
        default:
            // Keeps the remainder for the next round: frame 43 of 40 becomes 3. mCurrentPercent
            // stays at 1 or more for this update, so updateFrameData still sees the end being
            // reached.
            mCurrentFrame = std::fmod(mCurrentFrame, static_cast<float>(mNextFrameIndex));
            break;
        }
    }

    float percent = mCurrentPercent;
    if (mCurrentPercent < 1.0f && mLoopType < 0) {
        // Lead-ins slow down towards their target: a percent of 0.5 becomes about 0.707.
        mCurrentPercent = static_cast<float>(std::sin(static_cast<double>(mCurrentPercent) * 1.5707963267948966));
        percent = mCurrentPercent;
    } else if (mLoopType >= 0) {
        percent = updateFrameData(mCurrentPercent);
    }
    if (mFrameEasing != kHoldEasing) tweenNodeTo(percent, nullptr);
}

float Tween::updateFrameData(float percent) {
    if (percent > 1.0f && mMovementBoneData->delay != 0.0f) percent = std::fmod(percent, 1.0f);
    // Key frames count from 0, so a duration of 11 spans times 0 to 10, and percent 0.5 is time 5.
    const float playedTime = percent * static_cast<float>(mRawDuration - 1);

    const bool inside = playedTime >= static_cast<float>(mIntervalStart) &&
                        playedTime < static_cast<float>(mIntervalStart + mIntervalFrames);
    if (!inside) {
        const auto& frames = mMovementBoneData->getFrames();
        const int32_t count = static_cast<int32_t>(frames.size());
        FrameData* first = frames.at(0);
        FrameData* last = frames.at(static_cast<size_t>(count - 1));
        // Ahead of the first key frame the bone waits in that frame's pose.
        if (playedTime < static_cast<float>(first->frameIndex)) {
            setBetween(first, first, true);
            return mCurrentPercent;
        }
        if (playedTime >= static_cast<float>(last->frameIndex)) {
            // The first update past the last key frame still runs the search, so that frame's
            // event and display are delivered; later ones just hold its pose.
            if (mPassedLastFrame) {
                setBetween(last, last, true);
                return mCurrentPercent;
            }
            mPassedLastFrame = true;
        } else {
            mPassedLastFrame = false;
        }

        FrameData* from = nullptr;
        FrameData* to = nullptr;
        // Bounded by one pass over the list, plus the wrap after the last key frame: a list whose
        // frame indexes are out of order must not keep the search turning.
        for (int32_t steps = 0; steps <= count; ++steps) {
            // Resumes from where the previous search ended. With key frames at 0, 5 and 10 and a
            // time of 7, a fresh search passes 0, raises its event if it has one, and stops at 5.
            mFromIndex = mToIndex;
            from = frames.at(static_cast<size_t>(mFromIndex));
            mIntervalStart = from->frameIndex;
            mToIndex = mFromIndex + 1;
            if (mToIndex >= count) mToIndex = 0;
            to = frames.at(static_cast<size_t>(mToIndex));
            if (!from->eventName.empty() && mAnimation != nullptr && !mAnimation->isIgnoreFrameEvent()) {
                mAnimation->frameEvent(mBone, from->eventName, from->frameIndex, static_cast<int32_t>(playedTime));
            }
            if (playedTime == static_cast<float>(from->frameIndex) ||
                (mPassedLastFrame && mFromIndex == count - 1)) {
                break;
            }
            if (!(playedTime < static_cast<float>(from->frameIndex) ||
                  playedTime >= static_cast<float>(to->frameIndex))) {
                break;
            }
        }
        // After the last key frame the next is the first again, so for frames 0 to 10 this is -10.
        // No time falls inside such an interval, and the next update searches anew.
        mIntervalFrames = to->frameIndex - from->frameIndex;
        mFrameEasing = from->tweenEasing;
        setBetween(from, to, false);
    }

    const float within = mIntervalFrames != 0
                             ? (playedTime - static_cast<float>(mIntervalStart)) / static_cast<float>(mIntervalFrames)
                             : 0.0f;
    // The key frame's own easing wins, and 0 falls back to the movement's. If both are 0 the
    // motion is linear.
    const int32_t easing = mFrameEasing != 0 ? mFrameEasing : mTweenEasing;
    if (easing == 0 || easing == kHoldEasing || mPassedLastFrame) return within;
    const FrameData* easingSource = mFromFrame;
    return palo2d::tweencurve::evaluate(within, easing,
                                        easingSource->easingParams.empty() ? nullptr : easingSource->easingParams.data());
}

// Sets the interval's start and difference. A key frame with a negative displayIndex shows
// nothing, so the bone neither moves towards its pose nor starts from it: it stays in the visible
// one's.
void Tween::setBetween(FrameData* from, FrameData* to, bool limit) {
    const bool fromShown = from->displayIndex >= 0;
    const bool toShown = to->displayIndex >= 0;
    if (fromShown && !toShown) {
        mFromFrame->copy(from);
        mDeltaFrame->subtract(to, to, limit);
    } else if (!fromShown && toShown) {
        mFromFrame->copy(to);
        mDeltaFrame->subtract(to, to, limit);
    } else {
        mFromFrame->copy(from);
        mDeltaFrame->subtract(from, to, limit);
    }
    if (!from->tweenFrame) {
        mTweenData->copy(from);
        // The tween data can itself be the starting frame of a later play, and a false flag there
        // would freeze that lead-in at percent 0.
        mTweenData->tweenFrame = true;
    }
    arriveKeyFrame(from);
}

// Writes start plus percent times difference: an x of 10 with a difference of 20 gives 20 at 0.5.
// A null target means the bone's tween data.
FrameData* Tween::tweenNodeTo(float percent, FrameData* target) {
    if (target == nullptr) target = mTweenData;
    if (!mFromFrame->tweenFrame) percent = 0.0f;
    target->x = mFromFrame->x + percent * mDeltaFrame->x;
    target->y = mFromFrame->y + percent * mDeltaFrame->y;
    target->scaleX = mFromFrame->scaleX + percent * mDeltaFrame->scaleX;
    target->scaleY = mFromFrame->scaleY + percent * mDeltaFrame->scaleY;
    target->skewX = mFromFrame->skewX + percent * mDeltaFrame->skewX;
    target->skewY = mFromFrame->skewY + percent * mDeltaFrame->skewY;
    mBone->setTransformChanged(true);
    if (mDeltaFrame->useColor) tweenColorTo(percent, target);
    return target;
}

void Tween::tweenColorTo(float percent, FrameData* target) {
    // The casts drop the fraction: 255 with a difference of -55 gives 227 at percent 0.5.
    target->a = static_cast<int32_t>(static_cast<float>(mFromFrame->a) + static_cast<float>(mDeltaFrame->a) * percent);
    target->r = static_cast<int32_t>(static_cast<float>(mFromFrame->r) + static_cast<float>(mDeltaFrame->r) * percent);
    target->g = static_cast<int32_t>(static_cast<float>(mFromFrame->g) + static_cast<float>(mDeltaFrame->g) * percent);
    target->b = static_cast<int32_t>(static_cast<float>(mFromFrame->b) + static_cast<float>(mDeltaFrame->b) * percent);
    mBone->updateColor();
}

void Tween::arriveKeyFrame(FrameData* keyFrame) {
    if (keyFrame == nullptr) return;
    DisplayManager* displays = mBone->getDisplayManager();
    // While a display change is forced, key frames leave the shown display alone.
    if (displays != nullptr && !displays->isForceChangeDisplay()) {
        displays->changeDisplayWithIndex(keyFrame->displayIndex, false);
    }
    mTweenData->zOrder = keyFrame->zOrder;
    mBone->updateZOrder();
    mBone->setBlendFunc(keyFrame->blendFunc);
    Armature* child = mBone->getChildArmature();
    // An empty movement name leaves the nested armature playing whatever it was.
    if (child != nullptr && !keyFrame->movementName.empty()) {
        child->getAnimation()->play(keyFrame->movementName, -1, -1);
    }
}

void Tween::gotoAndPlay(int32_t frameIndex) {
    ProcessBase::gotoFrame(frameIndex);
    mIntervalFrames = 0;
    mIntervalStart = 0;
    mFromIndex = 0;
    mToIndex = 0;
    mIsPlaying = true;
    mIsPaused = false;
    mIsComplete = false;
    // A movement of one frame has no span to divide by: it stays at its start.
    mCurrentPercent = mRawDuration > 1
                          ? static_cast<float>(mCurrentFrameIndex) / static_cast<float>(mRawDuration - 1)
                          : 0.0f;
    mCurrentFrame = static_cast<float>(mNextFrameIndex) * mCurrentPercent;
}

void Tween::gotoAndPause(int32_t frameIndex) {
    gotoAndPlay(frameIndex);
    // Must follow gotoAndPlay, which clears the paused flag.
    pause();
}

} // namespace palostudio
