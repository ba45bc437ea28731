#pragma once
// The rows of a vertical recycling list that holds more rows than its view shows: a view whose
// whole rows leave only a sliver of the next gives no sign that it scrolls, so such a list draws
// its rows a little smaller, until part of the next row shows at its bottom edge.
#include "palo/runtime/Geometry.h"

#include <cstdint>

namespace palo2d::ui {
class UIScrollViewExtended;
}

namespace Zazi::RivoriApp::ScrollingListRows {

// How much of the next row such a list shows before any drag. A third keeps the texts of the
// shrunk rows at readable sizes.
constexpr float kNextRowShown = 0.3f;

// The scale of the rows of that length in a view of that length holding that many rows: 1 where
// they all fit, or where full-size rows already show enough of the next.
float RowScale(float viewLength, float rowLength, int32_t rows);

// Gives the list's rows the scale for that many rows of that size, each standing in the middle of
// the list's width, and returns the scale. Called before the list is reloaded with that count.
float FitRows(palo2d::ui::UIScrollViewExtended* list, const palo2d::Size& row, int32_t rows);

} // namespace Zazi::RivoriApp::ScrollingListRows
