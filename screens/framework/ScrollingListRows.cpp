/*
 * RowScale works out the scale from lengths alone, and FitRows gives it both to the list's item
 * size and to the nodes already in the list, so the two agree.
 */
#include "screens/framework/ScrollingListRows.h"

#include "palo/widgets/UIScrollViewExtended.h"

#include <algorithm>
#include <cmath>

namespace Zazi::RivoriApp::ScrollingListRows {

float RowScale(float viewLength, float rowLength, int32_t rows) {
    // Written as negated comparisons so that a NaN length also ends here.
    if (!(viewLength > 0.0f) || !(rowLength > 0.0f)) return 1.0f;
    const float wholeRows = std::floor(viewLength / rowLength);
    if (wholeRows < 1.0f || static_cast<float>(rows) <= wholeRows) return 1.0f;
    if (viewLength - wholeRows * rowLength >= kNextRowShown * rowLength) return 1.0f;
    // A view of 400 with ten rows of 100 gives 400 / 430, about 0.93: four rows take 372 and 28 of
    // the fifth shows.
    return viewLength / ((wholeRows + kNextRowShown) * rowLength);
}

float FitRows(palo2d::ui::UIScrollViewExtended* list, const palo2d::Size& row, int32_t rows) {
    if (!list) return 1.0f;
    const palo2d::Size view = list->getContentSize();
    const float scale = RowScale(view.height, row.height, rows);
    list->setItemSize(palo2d::Size(row.width * scale, row.height * scale), false);
    const float left = std::max((view.width - row.width * scale) / 2.0f, 0.0f);
    for (palo2d::Node* node : list->getInnerContainer()->getChildren()) {
        node->setScale(scale);
        node->setPositionX(left);
    }
    return scale;
}

} // namespace Zazi::RivoriApp::ScrollingListRows
