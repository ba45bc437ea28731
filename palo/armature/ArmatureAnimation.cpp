/*
 * Plays named movements on one armature and reports their progress as events. The play calls lead
 * to one function that looks the movement up, sets the clock and the loop type, starts a tween for
 * each bone with key frames, and updates the armature with zero time. From then on update moves
 * the clock and the tweens, updateHandler turns a full clock into a phase change, and the queued
 * events go out last. When a movement of a list completes, updateMovementList starts the next one.
 * The animation data must be set before a play call can find a movement.
 */
#include "palo/armature/ArmatureAnimation.h"

#include "palo/armature/Armature.h"
#include "palo/armature/ArmatureData.h"
#include "palo/armature/Bone.h"
#include "palo/armature/DisplayManager.h"
#include "palo/armature/Tween.h"

#include <cmath>
#include <new>

namespace palostudio {

// The result is autoreleased, so a caller that keeps it must retain it. If init refuses, the
// half-made object is deleted directly, since no pool knows it yet.
ArmatureAnimation* ArmatureAnimation::create(Armature* armature) {
    ArmatureAnimation* animation = new (std::nothrow) ArmatureAnimation();
    if (animation == nullptr) return nullptr;
    if (!animation->init(armature)) {
        delete animation;
        return nullptr;
    }
    animation->autorelease();
    return animation;
}

// Releases just the two objects this class retains. The armature and the tweens are borrowed and
// left alone.
ArmatureAnimation::~ArmatureAnimation() {
    if (mAnimationData != nullptr) mAnimationData->release();
    if (mUserObject != nullptr) mUserObject->release();
}

bool ArmatureAnimation::init(Armature* armature) {
    mArmature = armature;
    mTweens.clear();
    return true;
}

void ArmatureAnimation::setAnimationData(AnimationData* data) {
    if (data == mAnimationData) return;
    // The new data is retained before the old is released, so it survives even if the old record
    // held the last other reference to it.
    if (data != nullptr) data->retain();
    if (mAnimationData != nullptr) mAnimationData->release();
    mAnimationData = data;
}

void ArmatureAnimation::setUserObject(palo2d::Ref* object) {
    if (object == mUserObject) return;
    if (object != nullptr) object->retain();
    if (mUserObject != nullptr) mUserObject->release();
    mUserObject = object;
}

void ArmatureAnimation::setSpeedScale(float scale) {
    if (scale == mSpeedScale) return;
    mSpeedScale = scale;
    // The tweens run at the product of both factors: a speed scale of 2 on a movement with scale
    // 0.5 gives 1. Before a movement is chosen the speed scale counts alone, and play works the
    // product out again.
    mProcessScale = mMovementData != nullptr ? scale * mMovementData->scale : scale;
    if (mArmature == nullptr) return;
    for (const auto& entry : mArmature->getBoneDic()) {
        Bone* bone = entry.second;
        bone->getTween()->setProcessScale(mProcessScale);
        // A nested armature receives the product as its own speed scale and multiplies it by its
        // own movement's scale, so factors build up through the levels.
        if (bone->getChildArmature() != nullptr) bone->getChildArmature()->getAnimation()->setSpeedScale(mProcessScale);
    }
}

void ArmatureAnimation::pause() {
    for (Tween* tween : mTweens) tween->pause();
    ProcessBase::pause();
}

void ArmatureAnimation::resume() {
    for (Tween* tween : mTweens) tween->resume();
    ProcessBase::resume();
}

// The tween list is emptied too, so a later resume reaches no tween until play fills the list
// again.
void ArmatureAnimation::stop() {
    for (Tween* tween : mTweens) tween->stop();
    mTweens.clear();
    ProcessBase::stop();
}

void ArmatureAnimation::play(const kelvstl::string& name, int32_t durationTo, int32_t loop) {
    if (name.empty() || mAnimationData == nullptr) return;
    mMovementData = mAnimationData->getMovement(name);
    if (mMovementData == nullptr) return;

    mRawDuration = mMovementData->duration;
    mMovementID = name;
    // Computed anew for each movement, because setSpeedScale returns early on an unchanged value
    // and would not pick up the new movement's factor.
    mProcessScale = mSpeedScale * mMovementData->scale;
    if (durationTo == -1) durationTo = mMovementData->durationTo;
    // A tween duration of 0 means one tick per movement frame: a movement of 10 frames with
    // durationTween 0 runs over 10, with durationTween 30 it is stretched over 30.
    const int32_t durationTween = mMovementData->durationTween != 0 ? mMovementData->durationTween : mRawDuration;
    const int32_t easing = mMovementData->tweenEasing;
    if (loop < 0) loop = mMovementData->loop ? 1 : 0;
    // A direct play call ends any running list. updateMovementList sets the flag again after its
    // own calls.
    mOnMovementList = false;

    ProcessBase::play(durationTo, durationTween, loop, easing);
    // The loop type is set after the base call so that this choice stands. A movement of no frames
    // becomes SINGLE_FRAME, which completes without a START event; the others begin with the
    // blend-in phase, NO_LOOP or TO_LOOP_FRONT.
    if (mRawDuration == 0) {
        mLoopType = SINGLE_FRAME;
    } else {
        mLoopType = loop != 0 ? TO_LOOP_FRONT : NO_LOOP;
        mDurationTween = durationTween;
    }

    mTweens.clear();
    // Walks the armature's bones rather than the movement's tracks, so that bones the movement
    // does not mention are handled as well.
    for (const auto& entry : mArmature->getBoneDic()) {
        Bone* bone = entry.second;
        MovementBoneData* boneData = mMovementData->getMovementBoneData(bone->getName());
        Tween* tween = bone->getTween();
        if (boneData != nullptr && !boneData->getFrames().empty()) {
            mTweens.push_back(tween);
            // Written into the shared movement record before the tween starts, so the track has
            // the length of the whole movement.
            boneData->duration = static_cast<float>(mMovementData->duration);
            tween->play(boneData, durationTo, durationTween, loop, easing);
            tween->setProcessScale(mProcessScale);
            if (bone->getChildArmature() != nullptr) {
                bone->getChildArmature()->getAnimation()->setSpeedScale(mProcessScale);
            }
        } else if (!bone->isIgnoreMovementBoneData()) {
            // A bone without key frames here is switched to display index -1 and its tween is
            // stopped, or it would carry on from the previous movement. Bones marked to ignore
            // movement data are left as they are, but their tweens are not in mTweens, so this
            // player does not advance them.
            bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
            tween->stop();
        }
    }
    // Takes the new state to the bones at once, with no time passing, instead of waiting for the
    // next frame.
    mArmature->update(0.0f);
}

void ArmatureAnimation::playWithIndex(int32_t index, int32_t durationTo, int32_t loop) {
    if (mAnimationData == nullptr) return;
    const auto& names = mAnimationData->getMovementNames();
    // Indexes outside the list play nothing.
    if (index < 0 || static_cast<size_t>(index) >= names.size()) return;
    play(names[static_cast<size_t>(index)], durationTo, loop);
}

void ArmatureAnimation::playWithNames(const kelvstl::vector<kelvstl::string>& names, int32_t durationTo, bool loop) {
    mMovementList.clear();
    mMovementListLoop = loop;
    mMovementListDurationTo = durationTo;
    mOnMovementList = true;
    mMovementIndex = 0;
    mMovementList = names;
    updateMovementList();
}

void ArmatureAnimation::playWithIndexes(const kelvstl::vector<int32_t>& indexes, int32_t durationTo, bool loop) {
    mMovementList.clear();
    mMovementListLoop = loop;
    mMovementListDurationTo = durationTo;
    mOnMovementList = true;
    mMovementIndex = 0;
    if (mAnimationData != nullptr) {
        const auto& names = mAnimationData->getMovementNames();
        for (int32_t index : indexes) {
            // Bad indexes are dropped one by one, so the list may be shorter than the input. With
            // movement names for 3 entries, the indexes 0, 5, 2 give a list of two.
            if (index >= 0 && static_cast<size_t>(index) < names.size()) {
                mMovementList.push_back(names[static_cast<size_t>(index)]);
            }
        }
    }
    updateMovementList();
}

void ArmatureAnimation::updateMovementList() {
    if (!mOnMovementList || mMovementList.empty()) return;
    if (mMovementListLoop) {
        const kelvstl::string name = mMovementList[mMovementIndex];
        // Loop is passed as 0 whatever the movement's own setting, because a looping movement
        // never reaches COMPLETE, the step that calls this function for the next entry.
        play(name, mMovementListDurationTo, 0);
        ++mMovementIndex;
        // With three names the index runs 0, 1, 2 and back to 0. Without list looping it stops at
        // 3 and nothing more is started.
        if (mMovementIndex >= mMovementList.size()) mMovementIndex = 0;
    } else if (mMovementIndex < mMovementList.size()) {
        const kelvstl::string name = mMovementList[mMovementIndex];
        play(name, mMovementListDurationTo, 0);
        ++mMovementIndex;
    }
    // play has just cleared the flag; without this line the list would end after one entry.
    mOnMovementList = true;
}

void ArmatureAnimation::gotoAndPlay(int32_t frameIndex) {
    // Valid frames run from 0 to the duration minus 1. Other values, or no current movement, leave
    // the state unchanged.
    if (frameIndex < 0 || mMovementData == nullptr || frameIndex >= mMovementData->duration) return;
    const bool ignore = mIgnoreFrameEvent;
    mIgnoreFrameEvent = true;
    mIsPlaying = true;
    mIsPaused = false;
    mIsComplete = false;
    ProcessBase::gotoFrame(frameIndex);
    // A movement of one frame has no span to divide by: it stays at its start.
    mCurrentPercent = mMovementData->duration > 1
                          ? static_cast<float>(mCurrentFrameIndex) / static_cast<float>(mMovementData->duration - 1)
                          : 0.0f;
    // With a duration of 11 and mCurrentFrameIndex at 5 the percent is 5 / 10 = 0.5, and the clock
    // stands at half of mNextFrameIndex.
    mCurrentFrame = static_cast<float>(mNextFrameIndex) * mCurrentPercent;
    for (Tween* tween : mTweens) tween->gotoAndPlay(frameIndex);
    mArmature->update(0.0f);
    // The former value comes back rather than false, so a caller that had switched frame events
    // off keeps them off.
    mIgnoreFrameEvent = ignore;
}

// The pause must come second, since gotoAndPlay clears the paused flag. It also takes effect when
// the frame is out of range.
void ArmatureAnimation::gotoAndPause(int32_t frameIndex) {
    gotoAndPlay(frameIndex);
    pause();
}

// Acts only once the current phase is full, that is, at a percent of 1 or more.
void ArmatureAnimation::updateHandler() {
    if (mCurrentPercent < 1.0f) return;
    switch (mLoopType) {
    case NO_LOOP:
        mLoopType = PLAY_ONCE;
        // Time beyond the blend-in is carried into the movement. With a percent of 1.2 over 10
        // frames, 2 frames are left; over a tween duration of 20 that is a percent of 0.1.
        mCurrentFrame = (mCurrentPercent - 1.0f) * static_cast<float>(mNextFrameIndex);
        mCurrentPercent = mCurrentFrame / static_cast<float>(mDurationTween);
        if (mCurrentPercent >= 1.0f) break;
        mNextFrameIndex = mDurationTween;
        movementEvent(mArmature, START, mMovementID);
        break;
    case PLAY_ONCE:
    case SINGLE_FRAME:
        mCurrentPercent = 1.0f;
        mIsComplete = true;
        mIsPlaying = false;
        // Queued before the list moves on, because the next play overwrites mMovementID. The flags
        // above are cleared first for the same reason: later they would mark the new movement as
        // ended.
        movementEvent(mArmature, COMPLETE, mMovementID);
        updateMovementList();
        break;
    case TO_LOOP_FRONT:
        mLoopType = LOOP_FRONT;
        mCurrentPercent = std::fmod(mCurrentPercent, 1.0f);
        mCurrentFrame = mNextFrameIndex > 0 ? std::fmod(mCurrentFrame, static_cast<float>(mNextFrameIndex)) : 0.0f;
        // At least 1, because later rounds take the remainder by this value.
        mNextFrameIndex = mDurationTween > 0 ? mDurationTween : 1;
        movementEvent(mArmature, START, mMovementID);
        break;
    default:
        // LOOP_FRONT comes here on each wrap. Frame 45 of 20 becomes frame 5, and one
        // LOOP_COMPLETE is queued however many rounds the step covered.
        mCurrentFrame = std::fmod(mCurrentFrame, static_cast<float>(mNextFrameIndex));
        movementEvent(mArmature, LOOP_COMPLETE, mMovementID);
        break;
    }
}

void ArmatureAnimation::movementEvent(Armature* armature, MovementEventType type, const kelvstl::string& movementID) {
    const bool hasReceiver =
        (mMovementEventTarget != nullptr && mMovementEventCallback != nullptr) || mMovementEventListener;
    if (!hasReceiver) return;
    mMovementEventQueue.push_back(MovementEvent{armature, type, movementID});
}

void ArmatureAnimation::frameEvent(Bone* bone, const kelvstl::string& name, int32_t keyFrameIndex,
                                   int32_t currentFrameIndex) {
    const bool hasReceiver = (mFrameEventTarget != nullptr && mFrameEventCallback != nullptr) || mFrameEventListener;
    if (!hasReceiver) return;
    mFrameEventQueue.push_back(FrameEvent{bone, name, keyFrameIndex, currentFrameIndex});
}

void ArmatureAnimation::update(float dt) {
    // The clock goes first: it may complete a movement and start the next of a list, which refills
    // mTweens before the loop below walks it.
    ProcessBase::update(dt);
    for (Tween* tween : mTweens) tween->update(dt);
    if (mFrameEventQueue.empty() && mMovementEventQueue.empty()) return;
    // A receiver that removes the armature must not destroy it while events are delivered.
    mArmature->retain();
    mArmature->autorelease();
    while (!mFrameEventQueue.empty()) {
        // Copied and removed before delivery, since a receiver may call play, whose armature
        // update can lead back into this function while the queue is being emptied.
        const FrameEvent event = mFrameEventQueue.front();
        mFrameEventQueue.pop_front();
        mIgnoreFrameEvent = true;
        if (mFrameEventTarget != nullptr && mFrameEventCallback != nullptr) {
            (mFrameEventTarget->*mFrameEventCallback)(event.bone, event.frameEventName, event.keyFrameIndex,
                                                      event.currentFrameIndex);
        }
        if (mFrameEventListener) {
            mFrameEventListener(event.bone, event.frameEventName, event.keyFrameIndex, event.currentFrameIndex);
        }
        mIgnoreFrameEvent = false;
    }
    while (!mMovementEventQueue.empty()) {
        // Receivers are tested again at delivery, so an event whose receiver has since been
        // removed is dropped.
        const MovementEvent event = mMovementEventQueue.front();
        mMovementEventQueue.pop_front();
        if (mMovementEventTarget != nullptr && mMovementEventCallback != nullptr) {
            (mMovementEventTarget->*mMovementEventCallback)(event.armature, event.movementType, event.movementID);
        }
        if (mMovementEventListener) mMovementEventListener(event.armature, event.movementType, event.movementID);
    }
}

} // namespace palostudio
