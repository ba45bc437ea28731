#pragma once
// The game-time base of most graphical objects: visibility that can be delayed and limited in
// time, pause and resume, and up to nine owned behaviours ticked while the object is visible.
#include "board/IGraphicalObject.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp::UI {

class IQuadBehavior;

namespace Easing {
class PositionTweener;
class SizeTweener;
class SpiralTweener;
} // namespace Easing

class AbstractBehaviorGraphicalObject : public GameFoundation::GameTimeControlled, public IGraphicalObject {
public:
    static constexpr int32_t kMaxBehaviors = 9;

    AbstractBehaviorGraphicalObject() = default;
    // Leaves game time and destroys the behaviours.
    ~AbstractBehaviorGraphicalObject() override;

    void Update(int64_t nowMs, int32_t tickMs) override;
    void SetVisible(bool visible) override { SetVisible(visible, 0, 0); }
    // Applies the visibility after delayMs (at once for 0); a shown object hides itself once it
    // has been visible for more than durationMs (0: unlimited).
    virtual void SetVisible(bool visible, int32_t delayMs, int32_t durationMs);
    virtual void Pause() { Pause(false); }
    // Frozen, and shown or hidden as asked until Resume.
    virtual void Pause(bool showWhilePaused);
    virtual void Resume();
    // Makes the drawing shown or hidden.
    virtual void ApplyVisibility(bool visible) = 0;

    // Takes ownership and binds the behaviour to this object. With all nine slots taken the
    // behaviour is deleted at once and false returned, so nothing is left unowned.
    bool AddBehavior(IQuadBehavior* behavior);
    // Destroys every slot holding it; null does nothing.
    void RemoveBehavior(IQuadBehavior* behavior);
    void ClearBehaviors();
    bool HasRunningBehavior();
    bool IsFullyHidden();

    // Tween shortcuts: the new tweener runs from the current value and is owned by the object;
    // null when the object holds nine behaviours already.
    Easing::PositionTweener* MoveTo(float x, float y, int32_t durationMs, float delayMs);
    Easing::SpiralTweener* SpiralTo(float x, float y, int32_t durationMs, float delayMs, int32_t extra);
    Easing::SizeTweener* SizeTo(float width, float height, int32_t durationMs, float delayMs);

protected:
    void ApplyPendingVisibility();
    // For objects whose drawing is made of other objects: once the parts show the state, the
    // object records it as its target and, when shown, takes part in game time. SetVisible would
    // apply it again, endlessly while the parts cannot be shown yet; and the applied value stays,
    // as Pause needs it for Resume.
    void RecordVisibility(bool visible) {
        mTargetVisible = visible;
        if (visible && !IsRegistered()) Register();
    }

    int32_t mShowDelayMs = 0;
    int32_t mVisibleDurationMs = 0;
    bool mTargetVisible = false;
    bool mAppliedVisible = false;
    int32_t mDelayElapsedMs = 0;
    int32_t mVisibleElapsedMs = 0;
    IQuadBehavior* mBehaviors[kMaxBehaviors] = {};
};

} // namespace Zazi::RivoriApp::UI
