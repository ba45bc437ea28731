#pragma once
// A board view that answers touches: its clickable component is registered with the touch
// listener while the view is active, and is pressable only while the view is open.
#include "app/ClickableComponent.h"
#include "board/CoBaseViewIrr.h"

namespace Zazi::RivoriApp {

class CoBaseClickableViewIrr : public CoBaseViewIrr, public ClickableComponent {
public:
    static constexpr int32_t kTouchPriority = 4;

    CoBaseClickableViewIrr() = default;
    // Never left registered with a dangling receiver.
    ~CoBaseClickableViewIrr() override;

    bool Activate() override;
    bool Deactivate() override;
    void Refresh(uint32_t, int32_t) override {}
    virtual bool IsClickable() { return GetState() == kStateOpen; }
    virtual bool IsOutOfPlay() { return GetState() == kStateClosed; }

    bool IsActive() override { return IsClickable(); }
    bool IsHidden() override { return IsOutOfPlay(); }

    int32_t GetTouchPriority() const { return mTouchPriority; }
    void SetTouchPriority(int32_t priority) { mTouchPriority = priority; }

private:
    int32_t mTouchPriority = kTouchPriority;
};

} // namespace Zazi::RivoriApp
