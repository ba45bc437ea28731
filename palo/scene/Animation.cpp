/*
 * Plays sprite frames on a sprite in step with an interval action. Frames and animations hold
 * counted references to what they list, and their factories return autoreleased objects, so a
 * caller that wants to keep one must retain it. Animate::initWithAnimation turns the frames'
 * delays into start fractions of one loop; startWithTarget resets the playback state; update then
 * moves a cursor over those fractions and sets the frames that have come due. stop puts back the
 * frame remembered at the start when the animation asks for it.
 */
#include "palo/scene/Animation.h"

#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Event.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFrame.h"

#include <cmath>
#include <new>

namespace palo2d {

namespace {

AnimationCache* sAnimationCache = nullptr;

} // namespace

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    auto* frame = new (std::nothrow) AnimationFrame();
    if (!frame) return nullptr;
    frame->setSpriteFrame(spriteFrame);
    frame->mDelayUnits = delayUnits;
    frame->mUserInfo = userInfo;
    frame->autorelease();
    return frame;
}

AnimationFrame::~AnimationFrame() {
    if (mSpriteFrame) mSpriteFrame->release();
}

AnimationFrame* AnimationFrame::clone() const {
    // A frame without a sprite frame copies to another without one. The new sprite frame is kept
    // alive by the reference that setSpriteFrame takes inside create.
    return create(mSpriteFrame ? mSpriteFrame->clone() : nullptr, mDelayUnits, mUserInfo);
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    // Retaining the new frame before releasing the old one keeps the frame alive when both are the
    // same object.
    if (frame) frame->retain();
    if (mSpriteFrame) mSpriteFrame->release();
    mSpriteFrame = frame;
}

Animation* Animation::createWithSpriteFrames(const kelvstl::vector<SpriteFrame*>& frames, float delay,
                                             unsigned int loops) {
    auto* animation = new (std::nothrow) Animation();
    if (!animation) return nullptr;
    for (SpriteFrame* spriteFrame : frames) {
        AnimationFrame* frame = AnimationFrame::create(spriteFrame, 1.0f, ValueMap());
        if (!frame) continue;
        frame->retain();
        animation->mFrames.push_back(frame);
        // With one unit per frame, delay is the number of seconds each frame is shown: three
        // frames at 0.5 make a loop of 1.5 seconds.
        animation->mTotalDelayUnits += 1.0f;
    }
    animation->mDelayPerUnit = delay;
    animation->mLoops = loops;
    animation->autorelease();
    return animation;
}

Animation* Animation::create(const kelvstl::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops) {
    auto* animation = new (std::nothrow) Animation();
    if (!animation) return nullptr;
    for (AnimationFrame* frame : frames) {
        // Null entries are dropped, which lets Animate read the frames without checking them.
        if (!frame) continue;
        frame->retain();
        animation->mFrames.push_back(frame);
        // Summed once, here: a later setDelayUnits on a frame does not change this total.
        animation->mTotalDelayUnits += frame->getDelayUnits();
    }
    animation->mDelayPerUnit = delayPerUnit;
    animation->mLoops = loops;
    animation->autorelease();
    return animation;
}

Animation::~Animation() {
    // Each list entry took its own reference, so a frame listed twice is also released twice.
    for (AnimationFrame* frame : mFrames) frame->release();
}

Animation* Animation::clone() const {
    Animation* copy = create(mFrames, mDelayPerUnit, mLoops);
    if (copy) copy->mRestoreOriginalFrame = mRestoreOriginalFrame;
    return copy;
}

Animate* Animate::create(Animation* animation) {
    auto* animate = new (std::nothrow) Animate();
    if (!animate) return nullptr;
    if (!animate->initWithAnimation(animation)) {
        delete animate;
        return nullptr;
    }
    animate->autorelease();
    return animate;
}

Animate::~Animate() {
    if (mAnimation) mAnimation->release();
    if (mOrigFrame) mOrigFrame->release();
    delete mFrameDisplayedEvent;
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) {
        log("Animate::initWithAnimation: argument Animation must be non-nullptr");
        return false;
    }
    const float singleDuration = animation->getDuration();
    // The action lasts for all loops together, while the split times below describe a single loop.
    // This runs before the fields change, so a refused duration leaves an animation set earlier in
    // place.
    if (!initWithDuration(singleDuration * static_cast<float>(animation->getLoops()))) return false;
    mNextFrame = 0;
    animation->retain();
    if (mAnimation) mAnimation->release();
    mAnimation = animation;
    if (mOrigFrame) mOrigFrame->release();
    mOrigFrame = nullptr;
    mExecutedLoops = 0;

    const auto& frames = animation->getFrames();
    mSplitTimes.clear();
    mSplitTimes.reserve(frames.size());
    const float totalUnits = animation->getTotalDelayUnits();
    // An animation without length shows all its frames at once rather than dividing by zero.
    const float unit = totalUnits > 0.0f ? singleDuration / totalUnits : 0.0f;
    float accumulated = 0.0f;
    // Each frame starts where the units before it end. With units 1, 2 and 1 at 0.5 seconds per
    // unit, a loop lasts 2 seconds and the split times are 0, 0.25 and 0.75. They stay in frame
    // order, one per frame, because update uses the same index for both lists.
    for (AnimationFrame* frame : frames) {
        const float value = singleDuration > 0.0f ? (accumulated * unit) / singleDuration : 0.0f;
        accumulated += frame->getDelayUnits();
        mSplitTimes.push_back(value);
    }
    return true;
}

// The copy shares the frame objects but has its own animation and fresh playback state, whereas
// reverse copies the frames as well.
Animate* Animate::clone() const { return mAnimation ? create(mAnimation->clone()) : nullptr; }

Animate* Animate::reverse() const {
    if (!mAnimation) return nullptr;
    const auto& frames = mAnimation->getFrames();
    kelvstl::vector<AnimationFrame*> reversed;
    reversed.reserve(frames.size());
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (!*it) break;
        AnimationFrame* copy = (*it)->clone();
        // The copies are autoreleased and the vector holds no references; Animation::create
        // retains them.
        if (copy) reversed.push_back(copy);
    }
    Animation* animation = Animation::create(reversed, mAnimation->getDelayPerUnit(), mAnimation->getLoops());
    if (!animation) return nullptr;
    animation->setRestoreOriginalFrame(mAnimation->getRestoreOriginalFrame());
    return create(animation);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The action may be started again, so the frame kept from an earlier run is dropped before the
    // present one is remembered.
    if (mOrigFrame) mOrigFrame->release();
    mOrigFrame = nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && mAnimation->getRestoreOriginalFrame()) {
        mOrigFrame = sprite->getSpriteFrame();
        if (mOrigFrame) mOrigFrame->retain();
    }
    mNextFrame = 0;
    mExecutedLoops = 0;
}

void Animate::stop() {
    if (mAnimation->getRestoreOriginalFrame()) {
        // This needs mTarget, so it comes before the base class's stop. A sprite that had no frame
        // at the start keeps the one shown last.
        if (auto* sprite = dynamic_cast<Sprite*>(mTarget); sprite && mOrigFrame) {
            const BlendFunc blend = sprite->getBlendFunc();
            sprite->setSpriteFrame(mOrigFrame);
            sprite->setBlendFunc(blend);
        }
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(mTarget);
    if (!sprite) return;
    // At full progress t stays 1, so the frames still due are shown and the last one remains;
    // scaled and wrapped, it would become 0 and point at the first frame.
    if (t < 1.0f) {
        t *= static_cast<float>(mAnimation->getLoops());
        const unsigned int loopNumber = static_cast<unsigned int>(t);
        // The whole part of the scaled progress is the loop. With two loops, progress 0.625
        // becomes 1.25: loop 1 begins, the cursor returns to 0 and the fraction left is 0.25,
        // which brings up the frames with split times 0 and 0.25.
        if (loopNumber > mExecutedLoops) {
            mNextFrame = 0;
            ++mExecutedLoops;
        }
        t = std::fmod(t, 1.0f);
    }
    const auto& frames = mAnimation->getFrames();
    const int count = static_cast<int>(frames.size());
    for (int i = mNextFrame; i < count; ++i) {
        // Split times never decrease for delays that are not negative, so the first one beyond t
        // ends the search. A long step sets each frame it passed, which lets their events go out
        // too.
        if (mSplitTimes[static_cast<size_t>(i)] > t) break;
        // The sprite's blend function is saved and written back, so that changing the frame cannot
        // alter it.
        const BlendFunc blend = sprite->getBlendFunc();
        mCurrentFrameIndex = i;
        AnimationFrame* frame = frames[static_cast<size_t>(i)];
        sprite->setSpriteFrame(frame->getSpriteFrame());
        sprite->setBlendFunc(blend);
        if (!frame->getUserInfo().empty()) {
            if (!mFrameDisplayedEvent) {
                mFrameDisplayedEvent = new (std::nothrow) EventCustom("PLAnimationFrameDisplayedNotification");
            }
            mFrameDisplayedEventInfo.target = mTarget;
            mFrameDisplayedEventInfo.userInfo = &frame->getUserInfo();
            if (mFrameDisplayedEvent) {
                // The event points at this action's own info, which the next frame with user data
                // overwrites; a listener that needs it later must copy it.
                mFrameDisplayedEvent->setUserData(&mFrameDisplayedEventInfo);
                Director::getInstance()->getEventDispatcher()->dispatchEvent(mFrameDisplayedEvent);
            }
        }
        mNextFrame = i + 1;
    }
}

AnimationCache* AnimationCache::getInstance() {
    if (!sAnimationCache) sAnimationCache = new (std::nothrow) AnimationCache();
    return sAnimationCache;
}

void AnimationCache::destroyInstance() {
    if (!sAnimationCache) return;
    AnimationCache* cache = sAnimationCache;
    // Cleared before the release, so the global never points at a destroyed cache; a later
    // getInstance makes a new one.
    sAnimationCache = nullptr;
    cache->release();
}

AnimationCache::~AnimationCache() {
    for (auto& entry : mAnimations) entry.second->release();
}

// The cache keeps its reference: the caller gets a plain pointer and must retain it to outlast a
// replacement or the cache.
Animation* AnimationCache::getAnimation(const kelvstl::string& name) const {
    const auto it = mAnimations.find(name);
    return it == mAnimations.end() ? nullptr : it->second;
}

void AnimationCache::addAnimation(Animation* animation, const kelvstl::string& name) {
    if (!animation) return;
    // Retained before the old entry is released, so adding the same animation again under its name
    // cannot destroy it.
    animation->retain();
    auto it = mAnimations.find(name);
    if (it != mAnimations.end()) {
        it->second->release();
        it->second = animation;
    } else {
        mAnimations.emplace(name, animation);
    }
}

} // namespace palo2d
