#pragma once
// The rain of minos into the hidden rows: planned at the start of a game, after an all clear
// and by a finisher, then placed during gravitation, with golden minos spread over it when the
// game has them.
#include <cstdint>
#include <vector>

namespace Zazi::VududaDezor {

class FervoEngine;

class FervoRain {
public:
    static constexpr int32_t kColumns = 10;

    explicit FervoRain(FervoEngine& engine) : mEngine(engine) {}
    FervoRain(const FervoRain&) = delete;
    FervoRain& operator=(const FervoRain&) = delete;

    void Plan(int32_t count, bool keepColumnFree);
    void PlanGolden();
    // Places what is left of the planned rain on the engine's board.
    void Place();

    bool IsPending() const { return mPlaced < mTotal; }
    // -1 before a game planned any rain.
    int32_t GetTotal() const { return mTotal; }
    int32_t GetPlaced() const { return mPlaced; }
    int32_t GetGoldenCount() const { return mGoldenCount; }
    const std::vector<int32_t>& GetGoldenIndices() const { return mGoldenIndices; }
    // -1 when the rain may fill every column.
    int32_t GetExcludedColumn() const { return mExcludedColumn; }
    int32_t GetColumnCap() const { return mColumnCap; }
    bool IsRaining() const { return mRaining; }
    void SetRaining(bool raining) { mRaining = raining; }
    bool IsAllClearRainStarted() const { return mAllClearStarted; }
    void SetAllClearRainStarted(bool started) { mAllClearStarted = started; }
    void SetSeed(int32_t seed) { mSeed = seed; }

private:
    friend class FervoResumeState;

    FervoEngine& mEngine;
    int32_t mTotal = -1;
    int32_t mGoldenCount = 0;
    int32_t mPlaced = 0;
    int32_t mSeed = -1;
    bool mRaining = false;
    int32_t mExcludedColumn = -1;
    int32_t mPerColumn[kColumns] = {};
    int32_t mColumnCap = 0;
    bool mAllClearStarted = false;
    std::vector<int32_t> mGoldenIndices;
};

} // namespace Zazi::VududaDezor
