#pragma once
// The interval action that plays a skeletal animation on a node. On a 3D sprite it binds every
// curve to the bone of the same name and leaves one weighted blend state per bone per step;
// a curve naming no bone but a node of the target's subtree moves that node through its
// additional transform. A new animate action on a target that already runs one cross-fades with
// it over a shared transition time. Key frames can carry user data: passing one dispatches the
// custom event "PLAnimate3DDisplayedNotification". The maps of fading and running actions are
// process-wide; main thread only.
#include "palo/runtime/Value.h"
#include "palo/scene/ActionInterval.h"
#include "palo/scene3d/Animation3D.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class Bone3D;
class EventCustom;

enum class Animate3DQuality : int32_t {
    None = 0,
    Low = 1,
    High = 2,
};

// The payload of a displayed event: which frame of which target, and the frame's user data.
struct Animate3DDisplayedEventInfo {
    int frame = 0;
    Node* target = nullptr;
    const ValueMap* userInfo = nullptr;
};

class Animate3D : public ActionInterval {
public:
    static constexpr const char* kDisplayedEventName = "PLAnimate3DDisplayedNotification";

    enum class State : int32_t {
        FadeIn = 0,
        FadeOut = 1,
        Running = 2,
    };

    // Plays the whole animation over its duration; autoreleased, null without an animation.
    static Animate3D* create(Animation3D* animation);

    Animate3D* clone() const override;
    Animate3D* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

    // The frame counts at the model's frame rate.
    void setKeyFrameUserInfo(int keyFrame, const ValueMap& userInfo);
    const ValueMap* getKeyFrameUserInfo(int keyFrame) const;

    float getWeight() const { return mWeight; }
    void setWeight(float weight) { mWeight = weight; }
    State getState() const { return mState; }
    bool getPlayBack() const { return mPlayReverse; }
    void setPlayBack(bool reverse) { mPlayReverse = reverse; }
    void setQuality(Animate3DQuality quality);
    Animate3DQuality getQuality() const { return mQuality; }
    Animation3D* getAnimation() const { return mAnimation; }
    float getOriginInterval() const { return mBaseInterval; }

    // The cross-fade time shared by every animate action.
    static float getTransitionTime() { return sTransTime; }
    static void setTransitionTime(float seconds) {
        if (seconds >= 0.0f) sTransTime = seconds;
    }
    // The actions fading in, fading out and running on the target; null for none.
    static Animate3D* getFadeInAction(const Node* target);
    static Animate3D* getFadeOutAction(const Node* target);
    static Animate3D* getRunningAction(const Node* target);

protected:
    Animate3D() = default;
    ~Animate3D() override;

private:
    void removeFromMap();
    void bindCurves(Node* target);
    void dispatchPassedKeyFrames(float previousSample, float sample);

    static float sTransTime;

    State mState = State::Running;
    Animation3D* mAnimation = nullptr;
    float mAbsSpeed = 1.0f;
    float mWeight = 1.0f;
    float mStart = 0.0f;
    float mLast = 1.0f;
    bool mPlayReverse = false;
    float mAccTransTime = 0.0f;
    float mLastTime = 0.0f;
    float mBaseInterval = 0.0f;
    float mFrameRate = 30.0f;
    int32_t mTranslateEvaluate = 0;
    int32_t mRotEvaluate = 2;
    int32_t mScaleEvaluate = 0;
    Animate3DQuality mQuality = Animate3DQuality::High;
    kelvstl::hash_map<Bone3D*, Animation3D::Curve*> mBoneCurves;
    kelvstl::hash_map<Node*, Animation3D::Curve*> mNodeCurves;
    kelvstl::hash_map<int, ValueMap> mKeyFrameUserInfos;
    kelvstl::hash_map<int, EventCustom*> mKeyFrameEvent;
    kelvstl::hash_map<int, Animate3DDisplayedEventInfo> mDisplayedEventInfo;
};

} // namespace palo2d
