/*
 * Keeps a view among the touch listener's receivers from Activate until Deactivate or destruction,
 * registering before the base activates and leaving before the base deactivates.
 */
#include "board/CoBaseClickableViewIrr.h"

#include "app/TouchEventListener.h"

namespace Zazi::RivoriApp {

CoBaseClickableViewIrr::~CoBaseClickableViewIrr() {
    if (TouchEventListener::HasInstance()) TouchEventListener::GetInstance()->RemoveReceiver(this);
}

bool CoBaseClickableViewIrr::Activate() {
    TouchEventListener::GetInstance()->AddReceiver(this, mTouchPriority);
    return CoBaseViewIrr::Activate();
}

bool CoBaseClickableViewIrr::Deactivate() {
    TouchEventListener::GetInstance()->RemoveReceiver(this);
    return CoBaseViewIrr::Deactivate();
}

} // namespace Zazi::RivoriApp
