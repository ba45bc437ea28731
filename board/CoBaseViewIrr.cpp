/*
 * Gathers change notifications into one flag, which Tick spends on a single refresh however many
 * arrived, and passes visibility on to the graphical objects.
 */
#include "board/CoBaseViewIrr.h"

#include "board/BoardEngine.h"

namespace Zazi::RivoriApp {

void CoBaseViewIrr::OnNotify(int32_t changeCode) {
    mValuesChanged = true;
    CoBaseView::OnNotify(changeCode);
}

void CoBaseViewIrr::Tick(uint32_t nowMs, int32_t tickMs) {
    // A change noted while the view is inactive stays flagged until the first tick after
    // activation.
    if (IsActivated() && (mRefreshEveryTick || mValuesChanged)) {
        Refresh(nowMs, tickMs);
        mValuesChanged = false;
    }
    CoBaseView::Tick(nowMs, tickMs);
}

bool CoBaseViewIrr::Show() {
    for (IVisible* object : mGraphicalObjects) object->SetVisible(mVisible != 0);
    const bool result = CoBaseView::Show();
    OnShowInScene(GetBoardSceneManager());
    return result;
}

void CoBaseViewIrr::SetVisible(bool visible) {
    mVisible = visible ? 1 : 0;
    for (IVisible* object : mGraphicalObjects) object->SetVisible(visible);
}

} // namespace Zazi::RivoriApp
