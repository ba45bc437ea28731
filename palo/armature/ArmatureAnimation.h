/*
 * Declares the player that an armature owns, a process clock extended with movements, lists of
 * movements and events. It is created for one armature, then given its animation data, and after
 * that the play calls work. Each event kind has two independent receivers, a target with a member
 * function and a listener function object; if both are set, the target is called first. The data
 * and the user object are retained, while the armature, tweens and event targets are borrowed and
 * must outlive their use here.
 */
#pragma once
// The animation player of an armature: the movement clock, one bone tween started per animated
// bone, and the movement and frame events, queued while a frame is computed and delivered at the
// end of the player's update (all frame events before any movement event).
#include "palo/scene/ProcessBase.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>
#include <deque>
#include <functional>

namespace palostudio {

class AnimationData;
class Armature;
class Bone;
class MovementData;
class Tween;

// START is queued when the blend-in ends, not when play is called. COMPLETE follows a movement
// that does not loop, LOOP_COMPLETE each wrap of one that does.
enum MovementEventType : int32_t {
    START = 0,
    COMPLETE = 1,
    LOOP_COMPLETE = 2,
};

class ArmatureAnimation : public ProcessBase {
public:
    using MovementEventListener = std::function<void(Armature*, MovementEventType, const kelvstl::string&)>;
    using FrameEventListener = std::function<void(Bone*, const kelvstl::string&, int32_t, int32_t)>;
    using MovementEventCallback = void (palo2d::Ref::*)(Armature*, MovementEventType, const kelvstl::string&);
    using FrameEventCallback = void (palo2d::Ref::*)(Bone*, const kelvstl::string&, int32_t, int32_t);

    static ArmatureAnimation* create(Armature* armature);
    ArmatureAnimation() = default;
    ~ArmatureAnimation() override;

    void pause() override;
    void resume() override;
    void stop() override;
    void update(float dt) override;

    virtual bool init(Armature* armature);
    virtual void setAnimationScale(float scale) { setSpeedScale(scale); }
    virtual float getAnimationScale() const { return getSpeedScale(); }
    virtual void setSpeedScale(float scale);
    virtual float getSpeedScale() const { return mSpeedScale; }
    // durationTo -1 and loop below 0 take the movement's own values.
    using ProcessBase::play;
    // This overload would hide the base's play with four numbers; the using line above keeps that
    // one callable. An empty or unknown name starts nothing.
    virtual void play(const kelvstl::string& name, int32_t durationTo = -1, int32_t loop = -1);
    virtual void playWithIndex(int32_t index, int32_t durationTo = -1, int32_t loop = -1);
    // Goes through the virtual playWithIndex, so overriding that one changes both.
    virtual void playByIndex(int32_t index, int32_t durationTo = -1, int32_t loop = -1) {
        playWithIndex(index, durationTo, loop);
    }
    // Here loop means that the whole list starts over; its entries are each played once per round.
    // An empty list starts nothing.
    virtual void playWithNames(const kelvstl::vector<kelvstl::string>& names, int32_t durationTo = -1, bool loop = true);
    virtual void playWithIndexes(const kelvstl::vector<int32_t>& indexes, int32_t durationTo = -1, bool loop = true);
    virtual void gotoAndPlay(int32_t frameIndex);
    virtual void gotoAndPause(int32_t frameIndex);
    virtual void setAnimationData(AnimationData* data);
    virtual AnimationData* getAnimationData() const { return mAnimationData; }
    virtual palo2d::Ref* getUserObject() { return mUserObject; }
    virtual void setUserObject(palo2d::Ref* object);

    // Both arguments are needed for delivery, and passing null for either turns this receiver off.
    // The target is not retained, so it must be unset before it goes away.
    void setMovementEventCallFunc(palo2d::Ref* target, MovementEventCallback callback) {
        mMovementEventTarget = target;
        mMovementEventCallback = callback;
    }
    void setFrameEventCallFunc(palo2d::Ref* target, FrameEventCallback callback) {
        mFrameEventTarget = target;
        mFrameEventCallback = callback;
    }
    // An empty function removes the listener.
    void setMovementEventListener(MovementEventListener listener) { mMovementEventListener = std::move(listener); }
    void setFrameEventListener(FrameEventListener listener) { mFrameEventListener = std::move(listener); }

    // Queued only when the kind has a receiver.
    void movementEvent(Armature* armature, MovementEventType type, const kelvstl::string& movementID);
    void frameEvent(Bone* bone, const kelvstl::string& name, int32_t keyFrameIndex, int32_t currentFrameIndex);

    // True while a frame event is being delivered and during gotoAndPlay.
    bool isIgnoreFrameEvent() const { return mIgnoreFrameEvent; }
    void setIgnoreFrameEvent(bool ignore) { mIgnoreFrameEvent = ignore; }
    const kelvstl::string& getCurrentMovementID() const { return mMovementID; }
    MovementData* getCurrentMovementData() const { return mMovementData; }
    // Just the tweens started by the current movement, and none after stop.
    const kelvstl::vector<Tween*>& getTweens() const { return mTweens; }

protected:
    void updateHandler() override;
    void updateMovementList();

private:
    // The name is a copy, so a waiting event does not depend on the key frame it came from. The
    // bone is a bare pointer.
    struct FrameEvent {
        Bone* bone;
        kelvstl::string frameEventName;
        int32_t keyFrameIndex;
        int32_t currentFrameIndex;
    };
    struct MovementEvent {
        Armature* armature;
        MovementEventType movementType;
        kelvstl::string movementID;
    };

    // Retained.
    AnimationData* mAnimationData = nullptr;
    // The caller's factor alone. The inherited mProcessScale holds it multiplied by the movement's
    // scale.
    float mSpeedScale = 1.0f;
    // Borrowed from mAnimationData by play, and usable only while that record is alive.
    MovementData* mMovementData = nullptr;
    // Not retained.
    Armature* mArmature = nullptr;
    kelvstl::string mMovementID;
    // Not retained: each bone owns its tween.
    kelvstl::vector<Tween*> mTweens;
    bool mIgnoreFrameEvent = false;
    std::deque<FrameEvent> mFrameEventQueue;
    std::deque<MovementEvent> mMovementEventQueue;
    kelvstl::vector<kelvstl::string> mMovementList;
    bool mOnMovementList = false;
    bool mMovementListLoop = false;
    // The entry to play next, not the one playing: while the first of three runs, this is 1.
    uint32_t mMovementIndex = 0;
    int32_t mMovementListDurationTo = -1;
    // Retained.
    palo2d::Ref* mUserObject = nullptr;
    palo2d::Ref* mMovementEventTarget = nullptr;
    MovementEventCallback mMovementEventCallback = nullptr;
    palo2d::Ref* mFrameEventTarget = nullptr;
    FrameEventCallback mFrameEventCallback = nullptr;
    MovementEventListener mMovementEventListener;
    FrameEventListener mFrameEventListener;
};

} // namespace palostudio
