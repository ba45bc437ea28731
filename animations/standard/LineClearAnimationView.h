#pragma once
// Every line clear of a game. The engine waits while the cleared rows open cell by cell from the
// middle (the cells ask the engine to take each mino away as they reach it) and goes on when the
// view hands it back at the end of the run. Rows that arrive during a run join it. Rows above the
// visible matrix are taken away at once, unseen.
#include "animations/BasePowerUpAnimationView.h"
#include "runtime/GameTimeControlled.h"

#include "game/core/LineClearBursts.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class SingleLineClearAnimationView;

class LineClearAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    // Rows of one run: the visible matrix's rows.
    static constexpr int32_t kMaxRows = RivoriCore::LineClearBursts::kMaxRows;
    static constexpr int32_t kVisibleRows = RivoriCore::LineClearBursts::kVisibleRows;
    // Steps of a cell's fade at the end of a game and after a top out.
    static constexpr int32_t kGameOverFrames = 8;
    static constexpr int32_t kTopOutFrames = 24;
    // The level that gives the shortest spin, under fast forward.
    static constexpr int32_t kFastForwardLevel = 10;

    LineClearAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~LineClearAnimationView() override;

    void BuildView() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    int32_t GetCategory() override { return 3; }
    int32_t GetTypeId() override { return 0; }
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "LineClearAnimationView"; }

    int32_t GetRowCount() const { return mRowCount; }
    int32_t GetStartedCount() const { return mStarted; }
    bool IsFastForward() const { return mFastForward; }
    SingleLineClearAnimationView* GetRowView(int32_t index) const {
        return index >= 0 && index < kMaxRows ? mRowViews[index] : nullptr;
    }

private:
    void Listen(bool on);
    // A row of the visible matrix: queued, or, with frames, started at once in its own colours.
    void AddRow(int32_t row, int32_t frames);
    // Takes the row's minos away at once, without animation.
    void RemoveRowNow(int32_t row);
    void StartQueuedRow(int32_t index);
    void JoinGameTime();

    int32_t mRowCount = 0;
    int32_t mRows[kMaxRows] = {};
    // 0 for a row that opens from the middle, else its fade length.
    int32_t mRowFrames[kMaxRows] = {};
    int32_t mStarted = 0;
    int32_t mFinished = 0;
    bool mDone = false;
    bool mFastForward = false;
    bool mListening = false;
    SingleLineClearAnimationView* mRowViews[kMaxRows] = {};
};

} // namespace Zazi::RivoriApp
