#pragma once
// Stand-in until the single-cell destroy effect of the board animation views lands: it keeps the
// cell it was started on and draws nothing.
#include "board/CoBaseViewIrr.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class SingleDestroyerAnimationView : public CoBaseViewIrr {
public:
    void Start(int32_t column, int32_t row, int32_t placement, int32_t style);
    void Reset() { mActive = false; }
    void Pause() {}
    void Resume() {}

    bool IsActive() const { return mActive; }
    int32_t GetColumn() const { return mColumn; }
    int32_t GetRow() const { return mRow; }
    int32_t GetPlacement() const { return mPlacement; }
    int32_t GetStyle() const { return mStyle; }

private:
    bool mActive = false;
    int32_t mColumn = -1;
    int32_t mRow = -1;
    int32_t mPlacement = 0;
    int32_t mStyle = 0;
};

} // namespace Zazi::RivoriApp
