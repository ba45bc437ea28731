#pragma once
// Flip-book animation of sprites: an animation is an ordered list of frames, each a sprite frame
// shown for a number of time units; Animate plays one on a sprite in step with its progress,
// loops it, and may put the sprite's former frame back at the end. A frame carrying user data
// announces itself with the custom event "PLAnimationFrameDisplayedNotification" when shown.
#include "palo/runtime/Ref.h"
#include "palo/runtime/Value.h"
#include "palo/scene/Action.h"
#include "palo/scene/ActionInterval.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>
#include <utility>

namespace palo2d {

class EventCustom;
class Node;
class SpriteFrame;

class AnimationFrame : public Ref, public Clonable {
public:
    // What the frame-displayed event carries: the animated node and the frame's user data.
    struct DisplayedEventInfo {
        Node* target = nullptr;
        const ValueMap* userInfo = nullptr;
    };

    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);
    ~AnimationFrame() override;

    // A copy of the sprite frame too.
    AnimationFrame* clone() const override;

    SpriteFrame* getSpriteFrame() const { return mSpriteFrame; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return mDelayUnits; }
    void setDelayUnits(float units) { mDelayUnits = units; }
    const ValueMap& getUserInfo() const { return mUserInfo; }
    void setUserInfo(const ValueMap& userInfo) { mUserInfo = userInfo; }

private:
    AnimationFrame() = default;

    SpriteFrame* mSpriteFrame = nullptr;
    float mDelayUnits = 0.0f;
    ValueMap mUserInfo;
};

class Animation : public Ref, public Clonable {
public:
    // One time unit per sprite frame.
    static Animation* createWithSpriteFrames(const kelvstl::vector<SpriteFrame*>& frames, float delay = 0.0f,
                                             unsigned int loops = 1);
    // Keeps the same frame objects.
    static Animation* create(const kelvstl::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned int loops = 1);
    ~Animation() override;

    // Shares the frames.
    Animation* clone() const override;

    // The length of one loop in seconds.
    float getDuration() const { return mTotalDelayUnits * mDelayPerUnit; }
    float getDelayPerUnit() const { return mDelayPerUnit; }
    void setDelayPerUnit(float delay) { mDelayPerUnit = delay; }
    unsigned int getLoops() const { return mLoops; }
    void setLoops(unsigned int loops) { mLoops = loops; }
    bool getRestoreOriginalFrame() const { return mRestoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { mRestoreOriginalFrame = restore; }
    const kelvstl::vector<AnimationFrame*>& getFrames() const { return mFrames; }
    float getTotalDelayUnits() const { return mTotalDelayUnits; }

private:
    Animation() = default;

    float mTotalDelayUnits = 0.0f;
    float mDelayPerUnit = 0.0f;
    kelvstl::vector<AnimationFrame*> mFrames;
    bool mRestoreOriginalFrame = false;
    unsigned int mLoops = 1;
};

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;

    bool initWithAnimation(Animation* animation);
    Animation* getAnimation() const { return mAnimation; }
    int getCurrentFrameIndex() const { return mCurrentFrameIndex; }
    // The fraction of one loop at which each frame begins.
    const kelvstl::vector<float>& getSplitTimes() const { return mSplitTimes; }

    Animate* clone() const override;
    Animate* reverse() const override;
    // The target must be a sprite; anything else is left alone.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Animate() = default;

    kelvstl::vector<float> mSplitTimes;
    int mNextFrame = 0;
    SpriteFrame* mOrigFrame = nullptr;
    int mCurrentFrameIndex = 0;
    unsigned int mExecutedLoops = 0;
    Animation* mAnimation = nullptr;
    EventCustom* mFrameDisplayedEvent = nullptr;
    AnimationFrame::DisplayedEventInfo mFrameDisplayedEventInfo;
};

// Animations by name. Only what is stored here with addAnimation can be found.
class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    Animation* getAnimation(const kelvstl::string& name) const;
    // Retained; replaces an animation stored under the name before.
    void addAnimation(Animation* animation, const kelvstl::string& name);

protected:
    ~AnimationCache() override;

private:
    AnimationCache() = default;

    kelvstl::map<kelvstl::string, Animation*> mAnimations;
};

} // namespace palo2d
