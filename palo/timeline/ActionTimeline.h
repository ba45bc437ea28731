#pragma once
// The timeline action: plays a scene file's property timelines on the node tree built from the
// same file. Run on the tree's root, it binds each timeline to the node whose extension-data
// component carries the timeline's action tag; the action manager then steps it once per engine
// frame. Frames last 1/60 s whatever the display rate, so the game's 30 frames per second advance
// two of them per step. Screens play named ranges once or endlessly and hear when a pass starts
// and when the play finishes.
#include "palo/scene/Action.h"
#include "palo/scene/ParticleSystem.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>
#include <functional>

namespace palo2d {
class Node;
}

namespace palostudio::timeline {

class Frame;
class Timeline;

// A named range of frames.
struct AnimationInfo {
    AnimationInfo() = default;
    AnimationInfo(const kelvstl::string& infoName, int32_t start, int32_t end)
        : name(infoName), startIndex(start), endIndex(end) {}

    kelvstl::string name;
    int32_t startIndex = 0;
    int32_t endIndex = 0;
    // Called when a play reaches endIndex; may be empty.
    std::function<void()> endCallback;
};

class ActionTimeline : public palo2d::Action, public palo2d::PlayableProtocol {
public:
    using AnimationCallback = std::function<void(kelvstl::string)>;
    using FrameEventListener = std::function<void(Frame*)>;

    // Autoreleased; null when it cannot be allocated.
    static ActionTimeline* create();

    ~ActionTimeline() override;

    // The duration, speed, timelines and ranges (with their end callbacks); no play state,
    // target, listeners or started and finished callbacks.
    ActionTimeline* clone() const override;
    ActionTimeline* reverse() const override { return nullptr; }
    // Never done by itself: it stays with the node until the node stops it.
    bool isDone() const override { return false; }
    void startWithTarget(palo2d::Node* target) override;
    void stop() override { pause(); }
    void step(float delta) override;

    // loop: 0 one pass, n > 0 n further passes, negative endless. An unknown name changes nothing.
    virtual void play(const kelvstl::string& name, int32_t loop);
    virtual bool init() { return true; }
    // One further pass (loop 1) to the end of the timeline.
    virtual void gotoFrameAndPlay(int32_t startIndex);
    virtual void gotoFrameAndPlay(int32_t startIndex, int32_t loop);
    virtual void gotoFrameAndPlay(int32_t startIndex, int32_t endIndex, int32_t loop);
    virtual void gotoFrameAndPlay(int32_t startIndex, int32_t endIndex, int32_t currentFrameIndex, int32_t loop);
    virtual void gotoFrameAndPause(int32_t startIndex);
    virtual void pause() { mPlaying = false; }
    virtual void resume() { mPlaying = true; }
    virtual bool isPlaying() const { return mPlaying; }
    virtual void setTimeSpeed(float speed) { mTimeSpeed = speed; }
    virtual float getTimeSpeed() const { return mTimeSpeed; }
    virtual void setDuration(int32_t duration) { mDuration = duration; }
    virtual int32_t getDuration() const { return mDuration; }
    virtual int32_t getStartFrame() const { return mStartFrame; }
    virtual int32_t getEndFrame() const { return mEndFrame; }
    // Ignored outside [start frame, end frame]; applies no frame.
    virtual void setCurrentFrame(int32_t frameIndex);
    virtual int32_t getCurrentFrame() const { return mCurrentFrame; }

    virtual void addTimeline(Timeline* timeline);
    virtual void removeTimeline(Timeline* timeline);
    // In the order frames are applied.
    virtual const kelvstl::vector<Timeline*>& getTimelines() const { return mTimelines; }

    // The first range of a name stays.
    virtual void addAnimationInfo(const AnimationInfo& info);
    virtual void removeAnimationInfo(const kelvstl::string& name);
    virtual bool hasAnimationInfo(const kelvstl::string& name) const;
    // Callers ask hasAnimationInfo first; an unknown name answers an empty range.
    virtual const AnimationInfo& getAnimationInfo(const kelvstl::string& name) const;
    virtual void setAnimationEndCallback(const kelvstl::string& name, const std::function<void()>& callback);

    // Called, in key order, each time the play applies the frame.
    virtual void addFrameEndCallback(int32_t frameIndex, const kelvstl::string& key, const std::function<void()>& callback);
    virtual void removeFrameEndCallback(int32_t frameIndex, const kelvstl::string& key);
    virtual void removeFrameEndCallbacks(int32_t frameIndex);
    virtual void clearFrameEndCallbacks();

    void start() override { gotoFrameAndPlay(0); }
    virtual bool hasAnyAnimationInfo() const { return !mAnimationInfos.empty(); }

    // A seek of every timeline; nothing without a target.
    virtual void gotoFrame(int32_t frameIndex);
    // A forward advance of every timeline.
    virtual void stepToFrame(int32_t frameIndex);
    virtual void emitFrameEndCallbacks(int32_t frameIndex);
    virtual void emitFrameEvent(Frame* frame);

    // Setting either callback arms it, so one set right after a play call fires for that play.
    // Each receives the name of the range holding the frame (the empty string for none).
    void setAnimationStartedCallback(const AnimationCallback& callback);
    void setAnimationFinishedCallback(const AnimationCallback& callback);
    // Event frames hand themselves to this listener; the last-frame listener hears each time the
    // end frame is reached.
    void setFrameEventListener(const FrameEventListener& listener) { mFrameEventListener = listener; }
    void setLastFrameListener(const std::function<void()>& listener) { mLastFrameListener = listener; }

    // Seconds per frame.
    static constexpr float kFrameInterval = 1.0f / 60.0f;

protected:
    ActionTimeline() = default;

private:
    kelvstl::string findAnimationNameAtFrame(int32_t frame) const;
    void forEachNodeInTree(palo2d::Node* node, const std::function<void(palo2d::Node*)>& callback);

    // Each list and the flat list hold one reference per timeline.
    kelvstl::map<int32_t, kelvstl::vector<Timeline*>> mTimelinesByTag;
    kelvstl::vector<Timeline*> mTimelines;
    int32_t mDuration = 0;
    double mTime = 0.0;
    float mTimeSpeed = 1.0f;
    bool mPlaying = false;
    int32_t mCurrentFrame = 0;
    int32_t mStartFrame = 0;
    int32_t mEndFrame = 0;
    int32_t mRepeatCount = 0;
    FrameEventListener mFrameEventListener;
    std::function<void()> mLastFrameListener;
    kelvstl::map<int32_t, kelvstl::map<kelvstl::string, std::function<void()>>> mFrameEndCallbacks;
    AnimationCallback mAnimationFinishedCallback;
    AnimationCallback mAnimationStartedCallback;
    kelvstl::map<kelvstl::string, AnimationInfo> mAnimationInfos;
    bool mStartedCallbackArmed = false;
    bool mFinishedCallbackArmed = false;
};

} // namespace palostudio::timeline
