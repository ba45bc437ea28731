#pragma once
// The statistics of one game: what was cleared and how, the points and level, how long the game
// ran and how the pieces were placed. The score feeds the record; every update of note is also
// reported to the player's stats manager, which drives goals and tournament targets.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

struct QuadrelLockedDownInfo;

// Statistic ids; the names used in data files are in the name tables.
enum StatisticId : int32_t {
    kStatClearedLines = 0,
    kStatClearedLinesClubBonus = 1,
    kStatCascadeLines = 2,
    kStatBackToBackCount = 3,
    kStatGameDuration = 4,
    kStatSingleCount = 5,
    kStatDoubleCount = 6,
    kStatTripleCount = 7,
    kStatRivoriCount = 8,
    kStatRivoriPlusCount = 9,
    kStatMiniTSpinCount = 10,
    kStatSingleMiniTSpinCount = 11,
    kStatTSpinCount = 12,
    kStatSingleTSpinCount = 13,
    kStatDoubleTSpinCount = 14,
    kStatTripleTSpinCount = 15,
    kStatAllTSpins = 16,
    kStatPoints = 17,
    kStatLevelReached = 18,
    kStatComboStreaks = 19,
    kStatMaxComboStreak = 20,
    kStatPiecesPlaced = 21,
    kStatPlacedByCause0 = 22,
    kStatPlacedByCause1 = 23,
    kStatPlacedByCause2 = 24,
    kStatPlacedByOtherCause = 25,
    kStatAllClears = 26,
    kStatMostCascadeLines = 27,
    kStatCount = 28,
};

// Event numbers reported to the stats manager.
enum StatisticEvent : int32_t {
    kEventPoints = 1,
    kEventLines = 2,
    kEventSingle = 3,
    kEventDouble = 4,
    kEventTriple = 5,
    kEventRivori = 6,
    kEventRivoriPlus = 7,
    kEventRivoriOrMore = 8,
    kEventBackToBack = 9,
    kEventTSpin = 10,
    kEventAllClear = 11,
    kEventCascadeStep = 14,
    kEventPiecePlaced = 16,
};

class GameStatistics : public CoreObject {
public:
    GameStatistics() = default;
    virtual ~GameStatistics() = default;
    GameStatistics(const GameStatistics&) = delete;
    GameStatistics& operator=(const GameStatistics&) = delete;

    virtual int32_t GetClearedLines() const = 0;
    virtual void AddScore(int32_t points, int32_t level, int32_t lines) = 0;
    virtual void RecordLock(const QuadrelLockedDownInfo& info, int32_t points, int32_t level) = 0;
    // Counts a placed piece by its placement cause; returns that cause's new count.
    virtual int32_t CountPlacement(int32_t cause) = 0;
    virtual void NewPiece() = 0;
    virtual void SetGameDuration(int32_t milliseconds) = 0;
    virtual void Reset() = 0;
    virtual void AddStackHeight(int32_t highestRow) = 0;
    virtual void CountMessage1130() = 0;
    virtual void Unserialize(SGSystem::SGFieldGroup* group) = 0;
    virtual void Serialize(SGSystem::SGFieldGroup* group) = 0;
    virtual void CopyFrom(const GameStatistics& other) = 0;
};

class MarathonGameStatistics : public GameStatistics {
public:
    MarathonGameStatistics();
    ~MarathonGameStatistics() override;

    int32_t GetClearedLines() const override { return mStatistics[kStatClearedLines]; }
    void AddScore(int32_t points, int32_t level, int32_t lines) override;
    void RecordLock(const QuadrelLockedDownInfo& info, int32_t points, int32_t level) override;
    int32_t CountPlacement(int32_t cause) override;
    void NewPiece() override {}
    void SetGameDuration(int32_t milliseconds) override;
    void Reset() override;
    void AddStackHeight(int32_t highestRow) override;
    void CountMessage1130() override { ++mMessage1130Count; }
    // Reading needs the group's written mark; fields missing from the group keep their value.
    void Unserialize(SGSystem::SGFieldGroup* group) override;
    void Serialize(SGSystem::SGFieldGroup* group) override;
    // Copies the statistics and the combo-streak flag; a record of another kind copies nothing.
    void CopyFrom(const GameStatistics& other) override;

    // Equality covers the statistics and the combo-streak flag only.
    virtual bool Equals(const MarathonGameStatistics& other) const;
    virtual bool Differs(const MarathonGameStatistics& other) const { return !Equals(other); }
    virtual bool IsLowerThan(const MarathonGameStatistics& other) const { return GetPoints() < other.GetPoints(); }
    virtual bool IsHigherThan(const MarathonGameStatistics& other) const { return GetPoints() > other.GetPoints(); }
    // Adds another game's record into this one (the player's totals).
    virtual void MergeInto(const MarathonGameStatistics& other);
    // Statistics that keep a maximum rather than a sum when a record is merged into this one
    // (the level reached keeps its own rule).
    virtual bool IsMaxStatistic(int32_t id) const { return id == kStatLevelReached || id == kStatMaxComboStreak; }

    // 0 for an id outside 0..27.
    int32_t GetStatistic(int32_t id) const;
    // Ignored for an id outside 0..27.
    void SetStatistic(int32_t id, int32_t value);
    int32_t GetCascadeLines() const { return mStatistics[kStatCascadeLines]; }
    int32_t GetDirectLines() const { return mStatistics[kStatClearedLines] - mStatistics[kStatCascadeLines]; }
    int32_t GetAllClears() const { return mStatistics[kStatAllClears]; }
    int32_t GetMostCascadeLines() const { return mStatistics[kStatMostCascadeLines]; }
    int32_t GetTSpins() const { return mStatistics[kStatAllTSpins]; }
    int32_t GetPoints() const { return mStatistics[kStatPoints]; }
    int32_t GetPiecesPlaced() const { return mStatistics[kStatPiecesPlaced]; }
    int32_t GetSingles() const { return mStatistics[kStatSingleCount]; }
    int32_t GetDoubles() const { return mStatistics[kStatDoubleCount]; }
    int32_t GetTriples() const { return mStatistics[kStatTripleCount]; }
    int32_t GetRivoris() const { return mStatistics[kStatRivoriCount]; }
    int32_t GetRivoriPluses() const { return mStatistics[kStatRivoriPlusCount]; }
    int32_t GetFrenzyCount() const { return mFrenzyCount; }
    void SetFrenzyCount(int32_t count) { mFrenzyCount = count; }

    // Books points as scored after the frenzy finished, during a frenzy, or otherwise.
    void AddPointsByPhase(int32_t points, bool frenzyFinished, bool frenzyActive);
    // Game time (ms) that passed during a frenzy and during cascades.
    void AddAmountDuringFrenzy(int32_t amount);
    void AddAmountDuringCascades(int32_t amount);

    bool IsInComboStreak() const { return mInComboStreak; }
    // -1 until the first lock.
    int32_t GetStartingLevel() const { return mStartingLevel; }
    int32_t GetAmountDuringFrenzy() const { return mAmountDuringFrenzy; }
    int32_t GetAmountDuringCascades() const { return mAmountDuringCascades; }
    int32_t GetStackHeightSum() const { return mStackHeightSum; }
    int32_t GetStackHeightSamples() const { return mStackHeightSamples; }
    int32_t GetPointsAfterFrenzy() const { return mPointsAfterFrenzy; }
    int32_t GetPointsDuringFrenzy() const { return mPointsDuringFrenzy; }
    int32_t GetPointsOutsideFrenzy() const { return mPointsOutsideFrenzy; }
    int32_t GetMessage1130Count() const { return mMessage1130Count; }

private:
    int32_t mStatistics[kStatCount];
    bool mInComboStreak = false;
    int32_t mStartingLevel = -1;
    int32_t mFrenzyCount = 0;
    int32_t mAmountDuringFrenzy = 0;
    int32_t mAmountDuringCascades = 0;
    int32_t mStackHeightSum = 0;
    int32_t mStackHeightSamples = 0;
    int32_t mPointsAfterFrenzy = 0;
    int32_t mPointsDuringFrenzy = 0;
    int32_t mPointsOutsideFrenzy = 0;
    int32_t mMessage1130Count = 0;
};

} // namespace Zazi::RivoriCore

namespace Zazi::RivoriApp {

// The record as the application keeps it for network games.
class MarathonNetworkGameStatistics : public RivoriCore::MarathonGameStatistics {
public:
    MarathonNetworkGameStatistics() = default;
    ~MarathonNetworkGameStatistics() override;
};

} // namespace Zazi::RivoriApp
