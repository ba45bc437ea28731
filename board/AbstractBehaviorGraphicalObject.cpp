/*
 * Drives a graphical object's visibility and behaviours from game-time ticks. SetVisible records a
 * target with its delay and duration, and ApplyPendingVisibility makes it the applied state, at
 * once for a zero delay or later from Update. While the object is visible, Update counts its time
 * on show and ticks the behaviours. The tween shortcuts build a tweener from the current geometry
 * and pass it to AddBehavior, which owns it from then on.
 */
#include "board/AbstractBehaviorGraphicalObject.h"

#include "board/IQuadBehavior.h"
#include "board/QuadTweeners.h"

namespace Zazi::RivoriApp::UI {

namespace {

// The shortcuts' common end: the delay, the hand-over (a refused tweener is gone) and the start.
template <typename Tweener>
Tweener* Adopt(AbstractBehaviorGraphicalObject& owner, Tweener* t, float delayMs) {
    // Written before the hand-over, because a refused tweener can no longer be touched. The cast
    // cuts fractions: 120.7 becomes 120.
    t->mDelayMs = t->mStartDelayMs = static_cast<int32_t>(delayMs);
    if (!owner.AddBehavior(t))
        return nullptr;
    t->Resume();
    return t;
}

} // namespace

AbstractBehaviorGraphicalObject::~AbstractBehaviorGraphicalObject() {
    // Game time is left first, so no tick arrives while the slots are being emptied.
    if (IsRegistered())
        Unregister();
    ClearBehaviors();
}

void AbstractBehaviorGraphicalObject::Update(int64_t nowMs, int32_t tickMs) {
    mDelayElapsedMs += tickMs;
    // The delay must be exceeded, not just reached: with 33 ms ticks a delay of 100 stands at 99
    // after three ticks and is applied on the fourth, at 132.
    if (mShowDelayMs >= 1 && mDelayElapsedMs > mShowDelayMs) {
        ApplyPendingVisibility();
        // ApplyPendingVisibility returns early, without clearing the delay, when the state already
        // matches. Left set, the delay would end every later tick here and the behaviours would
        // stand still.
        mShowDelayMs = 0;
        return;
    }
    if (!IsVisible())
        return;
    mVisibleElapsedMs += tickMs;
    if (mVisibleDurationMs >= 1 && mVisibleElapsedMs > mVisibleDurationMs) {
        SetVisible(false);
        mVisibleDurationMs = 0;
        return;
    }
    // RemoveBehavior leaves gaps, so an empty slot does not mark the end.
    for (IQuadBehavior* behavior : mBehaviors) {
        if (behavior != nullptr)
            behavior->Update(static_cast<int32_t>(nowMs), tickMs);
    }
}

void AbstractBehaviorGraphicalObject::SetVisible(bool visible, int32_t delayMs, int32_t durationMs) {
    mTargetVisible = visible;
    mShowDelayMs = delayMs;
    mVisibleDurationMs = durationMs;
    // A delayed show has to register now, since its delay is counted in Update.
    if (visible && !IsRegistered())
        Register();
    if (delayMs == 0)
        ApplyPendingVisibility();
    mDelayElapsedMs = 0;
}

void AbstractBehaviorGraphicalObject::ApplyPendingVisibility() {
    if (IsVisible() == mTargetVisible)
        return;
    if (mTargetVisible) {
        // Behaviours are started before the drawing is shown by ApplyVisibility below.
        for (IQuadBehavior* behavior : mBehaviors) {
            if (behavior != nullptr)
                behavior->StartIfAutoStart();
        }
    } else if (IsRegistered()) {
        Unregister();
    }
    mAppliedVisible = mTargetVisible;
    mShowDelayMs = 0;
    mVisibleElapsedMs = 0;
    mDelayElapsedMs = 0;
    ApplyVisibility(mTargetVisible);
}

// Only the drawing and the registration change. The target, the applied state and the counters
// keep their values, which is what Resume restores from.
void AbstractBehaviorGraphicalObject::Pause(bool showWhilePaused) {
    if (IsRegistered())
        Unregister();
    ApplyVisibility(showWhilePaused);
}

void AbstractBehaviorGraphicalObject::Resume() {
    ApplyVisibility(mAppliedVisible);
    // An object still waiting out its delay must tick again too, or the delay would never end; one
    // that is hidden with nothing pending stays out of game time.
    if ((mAppliedVisible || mTargetVisible || mShowDelayMs > 0) && !IsRegistered())
        Register();
}

bool AbstractBehaviorGraphicalObject::AddBehavior(IQuadBehavior* behavior) {
    if (behavior == nullptr)
        return false;
    for (IQuadBehavior*& slot : mBehaviors) {
        if (slot == nullptr) {
            behavior->SetTarget(this);
            slot = behavior;
            return true;
        }
    }
    delete behavior;
    return false;
}

void AbstractBehaviorGraphicalObject::RemoveBehavior(IQuadBehavior* behavior) {
    if (behavior == nullptr)
        return;
    // The delete runs once after the walk, even if two slots held the behaviour; a behaviour this
    // object does not hold is left alone.
    bool held = false;
    for (IQuadBehavior*& slot : mBehaviors) {
        if (slot == behavior) {
            slot = nullptr;
            held = true;
        }
    }
    if (held)
        delete behavior;
}

void AbstractBehaviorGraphicalObject::ClearBehaviors() {
    for (IQuadBehavior*& slot : mBehaviors) {
        IQuadBehavior* behavior = slot;
        // Emptied before the delete, so a destructor that looks back at its owner does not find
        // the dying behaviour.
        slot = nullptr;
        delete behavior;
    }
}

bool AbstractBehaviorGraphicalObject::HasRunningBehavior() {
    for (IQuadBehavior* behavior : mBehaviors) {
        if (behavior != nullptr && behavior->IsRunning())
            return true;
    }
    return false;
}

// False while a change is waiting: a hidden object with a delayed show has a visible target, and a
// shown one with a delayed hide is still visible.
bool AbstractBehaviorGraphicalObject::IsFullyHidden() { return !IsVisible() && !mTargetVisible; }

// Positions are cut to whole units at both ends, so a move to 10.9 ends at 10; SizeTo keeps its
// fractions.
Easing::PositionTweener* AbstractBehaviorGraphicalObject::MoveTo(float x, float y, int32_t durationMs, float delayMs) {
    Easing::PositionTweener* t = Easing::PositionTweener::Create();
    t->Setup(static_cast<float>(durationMs), static_cast<int32_t>(GetLocalX()), static_cast<int32_t>(GetLocalY()),
             static_cast<int32_t>(x), static_cast<int32_t>(y));
    return Adopt(*this, t, delayMs);
}

Easing::SpiralTweener* AbstractBehaviorGraphicalObject::SpiralTo(float x, float y, int32_t durationMs, float delayMs,
                                                                 int32_t extra) {
    Easing::SpiralTweener* t = Easing::SpiralTweener::Create();
    t->Setup(static_cast<float>(durationMs), static_cast<int32_t>(GetLocalX()), static_cast<int32_t>(GetLocalY()),
             static_cast<int32_t>(x), static_cast<int32_t>(y), extra);
    return Adopt(*this, t, delayMs);
}

Easing::SizeTweener* AbstractBehaviorGraphicalObject::SizeTo(float width, float height, int32_t durationMs,
                                                             float delayMs) {
    Easing::SizeTweener* t = Easing::SizeTweener::Create();
    t->Setup(static_cast<float>(durationMs), GetWidth(), GetHeight(), width, height);
    return Adopt(*this, t, delayMs);
}

} // namespace Zazi::RivoriApp::UI
