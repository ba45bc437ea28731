#pragma once
// The game's calculator: the marathon rules at level 1, scaled by the score multiplier and
// doubled while a frenzy runs. It scores nothing during the opening rain, and a clear of more
// than four lines raises the multiplier for the steps after it.
#include "game/core/ScoreCalculator.h"

namespace Zazi::VududaDezor {
class FervoFrenzy;
}

namespace Zazi::RivoriCore {

class FervoScoreCalculator : public MarathonScoreCalculator {
public:
    // Listens on the engine server (when there is one) for the start and the end of the rain.
    FervoScoreCalculator(bool optionA, bool comboEnabled, bool allClearEnabled, bool optionD);
    ~FervoScoreCalculator() override;

    bool HandleMessage(unsigned int id, void* data) override;
    // level x base points x 2^(frenzy shift); 0 while inactive or for a shift of 32 or more.
    int32_t CalculateScore(const QuadrelResult& result, int32_t level) override;
    // Not owned; null scores without the frenzy's shift.
    virtual void SetFrenzy(VududaDezor::FervoFrenzy* frenzy) { mFrenzy = frenzy; }

    bool IsActive() const { return mActive; }
    // A resumed game scores as it did when it was saved.
    void SetActive(bool active) { mActive = active; }
    VududaDezor::FervoFrenzy* GetFrenzy() const { return mFrenzy; }
    // The left shift the frenzy applies to a step's points.
    uint32_t GetScoreShift() const;

private:
    bool mActive = false;
    VududaDezor::FervoFrenzy* mFrenzy = nullptr;
};

} // namespace Zazi::RivoriCore
