#include "animations/views/SingleDestroyerAnimationView.h"

namespace Zazi::RivoriApp {

void SingleDestroyerAnimationView::Start(int32_t column, int32_t row, int32_t placement, int32_t style) {
    mActive = true;
    mColumn = column;
    mRow = row;
    mPlacement = placement;
    mStyle = style;
}

} // namespace Zazi::RivoriApp
