#pragma once
// What a vertical recycling list shows before any drag: its rows wholly inside the view, how much
// of the row cut by its bottom edge shows, and the checks every such list must pass (each shown
// row inside the view's width, the first one at its top).
#include "palo/widgets/UIScrollViewExtended.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace ScreensTesting {

struct ListRowsShown {
    int mWhole = 0;
    // The shown height of the row cut at the bottom edge, -1 when no row is cut there.
    float mCutShown = -1.0f;
    // The rows' unscaled height.
    float mRowHeight = 0.0f;
};

inline ListRowsShown MeasureListRows(palo2d::ui::UIScrollViewExtended* list) {
    ListRowsShown shown;
    if (!list) return shown;
    const palo2d::Size box = list->getContentSize();
    palo2d::Node* inner = list->getInnerContainer();
    for (palo2d::Node* row : inner->getChildren()) {
        if (!row->isVisible()) continue;
        const float height = row->getContentSize().height * row->getScaleY();
        const float bottom = inner->getPositionY() + row->getPositionY();
        const float left = inner->getPositionX() + row->getPositionX();
        shown.mRowHeight = std::max(shown.mRowHeight, row->getContentSize().height);
        if (bottom >= box.height || bottom + height <= 0.0f) continue;
        EXPECT_GE(left, -0.5f) << "rows stay inside the list's width";
        EXPECT_LE(left + row->getContentSize().width * row->getScaleX(), box.width + 0.5f);
        EXPECT_LE(bottom + height, box.height + 0.5f) << "the first row starts at the list's top";
        if (bottom >= -0.5f) ++shown.mWhole;
        else shown.mCutShown = bottom + height;
    }
    return shown;
}

// A list of that many rows shows them all whole, or part of the next one below its whole rows.
inline void ExpectTheListShowsItScrolls(palo2d::ui::UIScrollViewExtended* list, int rows, int wholeAtFullSize) {
    const ListRowsShown shown = MeasureListRows(list);
    ASSERT_GT(shown.mRowHeight, 0.0f) << "the list shows rows";
    if (rows <= shown.mWhole) {
        EXPECT_EQ(shown.mCutShown, -1.0f) << "every row fits: none is cut";
    } else {
        EXPECT_GE(shown.mWhole, wholeAtFullSize) << "as many whole rows as at full size";
        EXPECT_GE(shown.mCutShown, 0.25f * shown.mRowHeight) << "part of the next row shows that the list goes on";
    }
}

} // namespace ScreensTesting
