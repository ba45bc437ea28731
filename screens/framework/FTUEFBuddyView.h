#pragma once
// The tutorial mascot: an animated character that points at widgets, idles beside the tutorial
// popup and leaves when a step is done. It is its own animation state machine over the named
// animations of its scene file's timeline (the states come from "fbuddy.fsm" in the package's
// "Assets/" folder) and adds placement: put the mascot somewhere at once, or let it glide there
// with a trail behind it, then enter a state. All placement moves the descendant "FSMNode", not
// the view, so the view lies at the overlay's origin and its points are world points. Flows and
// the in-game tutorial drive it by direct calls; it reacts to no message.
#include "screens/framework/FTUEFSMController.h"
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d {
class MotionStreak;
}

namespace Zazi::RivoriApp {

// One glide waiting in the mascot's queue: where to, turned how far, how long, then which state.
struct GlideRecord {
    kelvstl::string mState;
    float mX = 0;
    float mY = 0;
    float mRotation = 0;
    float mDuration = 0;
    FSMListener mListener;
};

class FTUEFBuddyView : public PaloScreenWidget<FTUEFBuddyView>, public FTUEFSMController {
public:
    static constexpr const char* kSceneFile = "Scene_FTUE/Skeleton_FTUE_Fbuddy_Expressions.csb";
    static constexpr const char* kStateFile = "fbuddy.fsm";
    static constexpr const char* kNodeName = "FSMNode";
    static constexpr const char* kTrailTexture = "Ftue_trail.png";
    static constexpr const char* kDisappear = "FBuddy_Disappear";
    static constexpr const char* kSimpleArrow = "FBuddy_SimpleArrow";
    static constexpr const char* kMenuArrow = "FBuddy_MMArrow";

    static bool IsRegistered();

    FTUEFBuddyView() = default;
    ~FTUEFBuddyView() override;

    // The view's life cycle: built (timeline and states), unloaded, the overlay opened and closed.
    void LoadMembers() override;
    void OnViewUnload() override;
    void OnViewShown() override;
    void OnViewHidden() override;

    void PlayState(const kelvstl::string& name, const FSMListener& listener = {});
    void ShowAt(const kelvstl::string& name, float x, float y, float rotation, const FSMListener& listener = {});
    void QueueGlide(const kelvstl::string& name, float x, float y, float rotation, float duration, const FSMListener& listener);
    // As QueueGlide, with a speed in points per second in place of a duration.
    void GlideTo(const kelvstl::string& name, float x, float y, float rotation, float speed, const FSMListener& listener);
    // Starts the front queued glide, unless one is under way.
    void startTransitionToState();
    bool FinishCurrentStep() { return FTUEFSMController::FinishCurrentStep(); }
    void FinishAllSteps();

    virtual void SetMascotRotation(float degrees);
    virtual void SetMascotPositionX(float x);
    virtual void SetMascotPositionY(float y);
    virtual void SetMascotPosition(const palo2d::Vec2& position);
    virtual void SetMascotVisible(bool visible);
    virtual void SetMascotScale(float scale);

    // Where an arrow pose must stand so that its tip is at the point, turned by the rotation, at
    // the node's present anchor and scale; any other state stands at the point.
    palo2d::Vec2 ArrowTipPosition(const kelvstl::string& name, float rotation, const palo2d::Vec2& point) const;

    palo2d::Node* GetMascotNode() const { return mMascot; }
    palo2d::MotionStreak* GetTrail() const { return mTrail; }
    const FSMState* GetShownState() const { return mShownState; }
    // The name of the last state entered (kept after it ended); empty before any.
    kelvstl::string GetShownStateName() const;
    size_t GetQueuedGlideCount() const { return mGlideQueue.size(); }
    bool IsGliding() const { return mGliding; }
    // Touches back on, the queue emptied unheard, a glide under way stopped with its trail.
    void CallOffGlides();

protected:
    void OnStateEnter(FSMState* state) override;
    void OnStateExit(FSMState* state) override;

private:
    bool IsDisappearRequestedAgain(const kelvstl::string& name) const;
    void ClearGlides();
    void RemoveTrail();
    void OnGlideArrived();

    palo2d::Node* mMascot = nullptr;
    palo2d::MotionStreak* mTrail = nullptr;
    FSMState* mShownState = nullptr;
    kelvstl::list<GlideRecord*> mGlideQueue;
    float mGlideSpeed = 0;
    // A glide's move runs: another start would move the mascot twice and lose a trail.
    bool mGliding = false;
};

} // namespace Zazi::RivoriApp
