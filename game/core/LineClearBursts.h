#pragma once
// The gold-cell bursts of the line-clear view, kept without quads: each cleared row opens from
// its middle, two cells every 30 ms; each cell's gold mino spins for a few 30 ms steps (fewer the
// higher the cascade) and throws two bursts of sparks just before it ends. The row and cell
// stand-ins join and leave game time when the drawn views do, so their bursts come in the same
// order, into the same ring the multiplier's burst shares.
#include "game/core/ParticleEmission.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zazi::RivoriCore {

class LineClearInfo;
class ParticleField;
class RivoriCore;
struct BoardParticleGeometry;

class LineClearBursts : public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kMaxRows = 20;
    static constexpr int32_t kVisibleRows = 20;
    static constexpr int32_t kColumns = 10;
    static constexpr int32_t kStepMs = 30;
    static constexpr int32_t kPairStepMs = 30;
    static constexpr uint32_t kFirstCellKey = 0x400;

    static ParticleEmitterModel::Settings CellBurstSettings();
    static uint32_t CellKey(int32_t rowView, int32_t column) {
        return kFirstCellKey + static_cast<uint32_t>(rowView * kColumns + column);
    }
    // A cell spins max(3, 8 - level) steps.
    static int32_t SpinSteps(int32_t level) { return level < 5 ? 8 - level : 3; }

    LineClearBursts(const BoardParticleGeometry& geometry, ParticleField& into);
    ~LineClearBursts() override;

    void OnLineClear(const LineClearInfo& record, RivoriCore* engine);
    void Reset();
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "LineClearBursts"; }

private:
    class Cell;
    class Row;

    void StartQueuedRow(int32_t index);
    bool Halted() const;

    RivoriCore* mEngine = nullptr;
    std::vector<std::unique_ptr<Row>> mRowViews;
    int32_t mRows[kMaxRows] = {};
    int32_t mRowCount = 0;
    int32_t mStarted = 0;
    int32_t mFinished = 0;
    bool mDone = false;
};

} // namespace Zazi::RivoriCore
