#pragma once
// The game's score: the points of a step are scaled by the score multiplier, which rises with
// four-line clears, with every eight lines of one lock's cascade and through power-ups; cascades
// of one lock are announced as they pass the regular, mega and ultra sizes.
#include "game/core/RivoriScore.h"

namespace Zazi::RivoriCore {

class IOutputStream;
class ResumeReader;

class FervoScore : public RivoriScore {
public:
    enum CascadeClass : int32_t {
        kCascadeRegular = 0,
        kCascadeMega = 1,
        kCascadeUltra = 2,
    };

    // Sizes used when the coefficient is missing, -1 or not positive.
    static constexpr int32_t kDefaultRegularCascadeSize = 8;
    static constexpr int32_t kDefaultMegaCascadeSize = 16;
    static constexpr int32_t kDefaultUltraCascadeSize = 32;
    // Each this many lines of one cascade raise the multiplier.
    static constexpr int32_t kMultiplierCascadeLines = 8;

    // An announcing score tells the views about multiplier changes and records the locks in the
    // statistics; the constructor starts the multiplier at 1 (announced).
    FervoScore(MarathonGameStatistics* statistics, ScoreCalculator* calculator, RivoriLineGoal* goal, bool passive,
               bool announcing);
    ~FervoScore() override;

    bool HandleMessage(unsigned int id, void* data) override;
    // The multiplier.
    int32_t GetLevel() const override { return mMultiplier; }
    void Reset() override;
    void Compute(bool now) override;
    // The engine's line-clear step after Compute: the game's score applies the computed step.
    void Advance() override { Apply(mPlayerActed); }
    void NewPiece() override;
    void AddScore(int32_t points, int32_t lines) override;
    virtual int32_t GetCascadePoints() const { return mCascadePoints; }
    virtual int32_t GetPreviousCascadeLines() const { return mPreviousCascadeLines; }
    // False freezes the multiplier: SetMultiplier then does nothing.
    virtual void SetMultiplierEnabled(bool enabled) { mMultiplierEnabled = enabled; }

    // The step after Compute, once per scoring step of a lock.
    void Apply(bool now);
    void SetMultiplier(int32_t value, bool silent = false);
    int32_t GetMultiplier() const { return mMultiplier; }
    bool IsMultiplierEnabled() const { return mMultiplierEnabled; }
    // For snapshots: frenzy flags, multiplier, last step, the calculator's chains and the
    // statistics.
    void CopyFrom(const FervoScore& other);
    // The resume-state block of a saved game; ReadState applies only when the reader does.
    void WriteState(IOutputStream& stream) const;
    void ReadState(ResumeReader& reader);

    bool IsFrenzyActive() const { return mFrenzyActive; }
    bool IsFrenzyFinished() const { return mFrenzyFinished; }
    bool IsAnnouncing() const { return mAnnouncing; }
    int32_t GetCascadeWeight() const { return mCascadeWeight; }
    bool IsCascadeReached(int32_t cascadeClass) const;

    // "CoreMechanicsCoefficients.<name>", the default when missing, -1 or not positive.
    static int32_t GetCascadeSize(int32_t cascadeClass);

private:
    int32_t mMultiplier = 1;
    int32_t mCascadePoints = 0;
    int32_t mCascadeWeight = 1;
    int32_t mPreviousCascadeLines = 0;
    bool mFrenzyActive = false;
    bool mFrenzyFinished = false;
    bool mMultiplierEnabled = true;
    bool mAnnouncing;
    bool mRegularCascadeReached = false;
    bool mMegaCascadeReached = false;
    bool mUltraCascadeReached = false;
    // What the last Compute was told, for the Apply that follows it.
    bool mPlayerActed = true;
};

} // namespace Zazi::RivoriCore
