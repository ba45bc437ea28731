#pragma once
// One cleared row of a line clear: ten cell children, one per column. Opened from the middle, a
// pair every 30 ms outwards; or, for the rows taken at the end of a game, all ten at once in their
// own colours.
#include "board/CoBaseViewIrr.h"
#include "runtime/GameTimeControlled.h"

#include "game/core/LineClearBursts.h"

#include <cstdint>

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {

class SingleMinoClearAnimationView;

class SingleLineClearAnimationView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kColumns = RivoriCore::LineClearBursts::kColumns;

    // The index is the row view's place in the line-clear view: its cells' spark streams go by it.
    explicit SingleLineClearAnimationView(VududaDezor::FervoEngine* engine, int32_t index = 0);
    ~SingleLineClearAnimationView() override;

    void BuildView() override;
    bool Release() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "SingleLineClearAnimationView"; }

    virtual void StartRow(int32_t row, int32_t level);
    virtual void StartRowAtOnce(int32_t row, int32_t frames);
    virtual void Reset();
    virtual void Resume();
    virtual void Pause();
    // False until all ten cells have started; the first true answer also leaves game time.
    bool IsFinished();

    int32_t GetRow() const { return mRow; }
    int32_t GetStartedCount() const { return mStarted; }
    SingleMinoClearAnimationView* GetCell(int32_t column) const {
        return column >= 0 && column < kColumns ? mCells[column] : nullptr;
    }

private:
    VududaDezor::FervoEngine* mEngine;
    int32_t mIndex;
    int32_t mAccumulatorMs = 0;
    int32_t mRow = -1;
    int32_t mStarted = 0;
    int32_t mLevel = 0;
    SingleMinoClearAnimationView* mCells[kColumns] = {};
};

} // namespace Zazi::RivoriApp
