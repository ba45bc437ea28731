/*
 * Plays particle bursts along cleared rows, working from the middle columns outwards. OnLineClear
 * queues rows, Update hands each queued row to the row view of the same queue slot, and that view
 * spins its cells in pairs. A cell counts ticks and spawns its particles into the shared field
 * near the end of its spin. Queue, rows and cells register for game time separately, and
 * completion is polled upwards: cells report to their row, rows to the queue, which unregisters
 * once all are finished.
 */
#include "game/core/LineClearBursts.h"

#include "game/core/BoardParticles.h"
#include "game/core/EngineMessages.h"
#include "game/core/RivoriCore.h"
#include "game/core/RivoriScore.h"

namespace Zazi::RivoriCore {

namespace {

// A null engine counts as running. Cells, rows and the queue each test this in their own update,
// so all of them freeze where they are during the finishing mode.
bool EngineHalted(RivoriCore* engine) { return engine && engine->GetPlayMode() == kPlayModeFinishing; }

} // namespace

class LineClearBursts::Cell : public GameFoundation::GameTimeControlled {
public:
    // The emitter key comes from the row view's slot, not the matrix row, which is only known when
    // Spin sets the position.
    Cell(const BoardParticleGeometry& geometry, ParticleField& into, int32_t rowView, int32_t column)
        : mGeometry(geometry), mInto(into), mEmitter(CellBurstSettings(), CellKey(rowView, column)) {
        mEmitter.SetScale(1.3f, 1.3f, 0.2f, 0.2f);
        const int32_t third = geometry.mCellSize / 3;
        mEmitter.SetSpawnArea(third, third);
    }
    void Spin(int32_t row, int32_t column, int32_t level, RivoriCore* engine) {
        mEngine = engine;
        mTick = -1;
        mDone = false;
        mLength = SpinSteps(level);
        const int32_t cell = mGeometry.mCellSize;
        // Aims at the centre of the cell, with rows counted upwards from the bottom edge. With a
        // cell size of 30, row 2 lies 75 above that edge.
        mEmitter.SetPosition(static_cast<float>(mGeometry.mMatrixCornerX + column * cell + cell / 2),
                             static_cast<float>(mGeometry.mMatrixBottomY - row * cell - cell / 2));
        if (!IsRegistered()) Register();
        // The first step runs at once, after registering, so that a spin of length 1 can finish
        // and unregister right here.
        Step();
    }
    void Reset() {
        mTick = -1;
        mDone = false;
        if (IsRegistered()) Unregister();
    }
    bool IsDone() const { return mDone; }
    void Update(int64_t, int32_t tickMs) override {
        // Joining game time inside a tick gives a step of no length.
        if (tickMs > 0) Step();
    }
    const char* GetName() const override { return "LineClearBursts::Cell"; }

private:
    void Step() {
        if (EngineHalted(mEngine)) return;
        ++mTick;
        // With a length of 10, the bursts come at ticks 7 and 8 and the spin is done at tick 9.
        // Resetting the tick to -1 and the length to 0 keeps both burst tests below from matching.
        if (!mDone && mTick >= mLength - 1) {
            mDone = true;
            if (IsRegistered()) Unregister();
            mTick = -1;
            mLength = 0;
        }
        if (mTick == mLength - 3) {
            Burst();
        } else if (mTick == mLength - 2) {
            // The second burst is tighter; the cell keeps it for its later spins.
            const int32_t half = mGeometry.mCellSize / 2;
            mEmitter.SetSpawnArea(half, half);
            Burst();
        }
    }
    void Burst() {
        const ParticleEmitterModel::Settings& settings = mEmitter.GetSettings();
        const int32_t count = ParticleEmitterModel::BurstCount(settings.mRateMax, settings.mLifeMax, true);
        for (int32_t i = 0; i < count; ++i) mInto.Spawn(mEmitter.NextBirth());
    }

    // Geometry and field are held by reference and must outlive the cell.
    const BoardParticleGeometry& mGeometry;
    ParticleField& mInto;
    ParticleEmitterModel mEmitter;
    RivoriCore* mEngine = nullptr;
    int32_t mTick = -1;
    int32_t mLength = 0;
    bool mDone = false;
};

class LineClearBursts::Row : public GameFoundation::GameTimeControlled {
public:
    Row(const BoardParticleGeometry& geometry, ParticleField& into, int32_t index) {
        for (int32_t column = 0; column < kColumns; ++column)
            mCells.push_back(std::make_unique<Cell>(geometry, into, index, column));
    }
    void Start(int32_t row, int32_t level, RivoriCore* engine) {
        mEngine = engine;
        mLevel = level;
        mAccumulatorMs = 0;
        mRow = row;
        for (auto& cell : mCells) cell->Reset();
        // The middle pair starts immediately; Update adds the others.
        mCells[5]->Spin(row, 5, level, engine);
        mCells[4]->Spin(row, 4, level, engine);
        mStarted = 2;
        if (!IsRegistered()) Register();
    }
    // Also takes the row out of game time once it is finished. The cells stay done until the next
    // Start or Reset, so later polls keep returning true.
    bool IsFinished() {
        if (mStarted < kColumns) return false;
        for (auto& cell : mCells) {
            if (!cell->IsDone()) return false;
        }
        if (IsRegistered()) Unregister();
        return true;
    }
    void Reset() {
        for (auto& cell : mCells) cell->Reset();
        mStarted = 0;
        mAccumulatorMs = 0;
        if (IsRegistered()) Unregister();
    }
    void Update(int64_t, int32_t tickMs) override {
        if (EngineHalted(mEngine)) return;
        mAccumulatorMs += tickMs;
        // With 2 cells started the next pair is columns 3 and 6, and with 8 it is 0 and 9. A long
        // tick can start several pairs, and the remainder carries over.
        while (mStarted < kColumns && mAccumulatorMs >= kPairStepMs) {
            const int32_t left = 4 - mStarted / 2;
            const int32_t right = 5 + mStarted / 2;
            mCells[static_cast<size_t>(left)]->Spin(mRow, left, mLevel, mEngine);
            mCells[static_cast<size_t>(right)]->Spin(mRow, right, mLevel, mEngine);
            mStarted += 2;
            mAccumulatorMs -= kPairStepMs;
        }
    }
    const char* GetName() const override { return "LineClearBursts::Row"; }

private:
    std::vector<std::unique_ptr<Cell>> mCells;
    RivoriCore* mEngine = nullptr;
    int32_t mLevel = 0;
    int32_t mAccumulatorMs = 0;
    int32_t mRow = -1;
    int32_t mStarted = 0;
};

// Burst derives its particle count from the two maxima, 60 and 330.
ParticleEmitterModel::Settings LineClearBursts::CellBurstSettings() {
    ParticleEmitterModel::Settings settings;
    settings.mRateMin = 40;
    settings.mRateMax = 60;
    settings.mLifeMin = 280;
    settings.mLifeMax = 330;
    settings.mGravity = {3.0f, 90.0f};
    settings.mDirection = ParticleEmitterModel::kEither;
    settings.mStrength = 0.0f;
    return settings;
}

LineClearBursts::LineClearBursts(const BoardParticleGeometry& geometry, ParticleField& into) {
    for (int32_t i = 0; i < kMaxRows; ++i) mRowViews.push_back(std::make_unique<Row>(geometry, into, i));
}

// Defined here because Row has to be a complete type where the unique_ptrs destroy it.
LineClearBursts::~LineClearBursts() = default;

bool LineClearBursts::Halted() const { return EngineHalted(mEngine); }

// Rows are appended to a run still in progress, and clearing mDone cancels a shutdown that was due
// on the next update.
void LineClearBursts::OnLineClear(const LineClearInfo& record, RivoriCore* engine) {
    mEngine = engine;
    for (int32_t i = 0; i < record.GetClearedRowCount(); ++i) {
        const int32_t row = record.GetClearedRow(i);
        // Rows past the visible matrix, or past a full run, go at once without a spin.
        if (row >= kVisibleRows || mRowCount >= kMaxRows) continue;
        mRows[mRowCount++] = row;
    }
    if (!IsRegistered()) Register();
    mDone = false;
}

void LineClearBursts::StartQueuedRow(int32_t index) {
    // The cascade level is read when the row starts, not when it was queued; without a score it is
    // -1.
    const RivoriScore* score = mEngine ? mEngine->GetScore() : nullptr;
    const int32_t level = score ? score->GetCascadeLevel() : -1;
    mRowViews[static_cast<size_t>(index)]->Start(mRows[index], level, mEngine);
}

void LineClearBursts::Update(int64_t, int32_t) {
    if (Halted()) return;
    // Shutdown takes two updates: one finds all rows finished and sets mDone, the next unregisters
    // and empties the queue. A clear arriving in between keeps the run alive.
    if (mDone) {
        mDone = false;
        if (IsRegistered()) Unregister();
        mRowCount = mStarted = mFinished = 0;
        return;
    }
    // Recounted from zero on each update, which relies on finished rows continuing to report true.
    mFinished = 0;
    for (int32_t i = 0; i < mStarted; ++i) {
        if (mRowViews[static_cast<size_t>(i)]->IsFinished()) ++mFinished;
    }
    if (mFinished == mRowCount) mDone = true;
    while (mRowCount >= 1 && mStarted < mRowCount) {
        StartQueuedRow(mStarted++);
        mDone = false;
    }
}

void LineClearBursts::Reset() {
    // Views beyond mStarted have not been started in this run, so they need no reset.
    for (int32_t i = 0; i < mStarted && i < kMaxRows; ++i) mRowViews[static_cast<size_t>(i)]->Reset();
    mRowCount = mStarted = mFinished = 0;
    mDone = false;
    if (IsRegistered()) Unregister();
}

} // namespace Zazi::RivoriCore
