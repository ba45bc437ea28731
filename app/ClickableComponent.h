#pragma once
// The receiver part of views and buttons that turn a press and a release into a click. A press
// starts on a down that hits the component while it is active; the click comes on the release
// when it is inside the hit area, however far the finger wandered in between.
#include "app/IPointerReceiver.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class ClickableComponent : public IPointerReceiver {
public:
    ~ClickableComponent() override = default;

    bool OnPointerDown(int32_t x, int32_t y) override;
    bool OnPointerMove(int32_t x, int32_t y) override;
    bool OnPointerUp(int32_t x, int32_t y) override;
    bool OnPointerCancel(int32_t x, int32_t y) override;

    virtual bool HitTest(int32_t x, int32_t y) = 0;
    // While in play, a blocking component swallows the touches that miss it.
    virtual void SetBlocksTouches(bool blocks) { mBlocksTouches = blocks; }
    // May be pressed now.
    virtual bool IsActive() = 0;
    // Out of play: no longer blocks.
    virtual bool IsHidden() = 0;
    virtual void OnPress() {}
    virtual void OnRelease() {}
    virtual void OnDrag(int32_t /*x*/, int32_t /*y*/) {}
    virtual void OnClick() = 0;

    bool IsPressed() const { return mPressed; }
    bool IsDragged() const { return mDragged; }
    bool BlocksTouches() const { return mBlocksTouches; }

private:
    // The answer for an event this component does not own.
    bool PassThroughResult();
    void ClearPress();

    int32_t mPressX = 0;
    int32_t mPressY = 0;
    bool mDragged = false;
    bool mPressed = false;
    bool mBlocksTouches = false;
};

} // namespace Zazi::RivoriApp
