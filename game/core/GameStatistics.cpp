/*
 * Keeps the running counts of one game in an array indexed by statistic id and passes the notable
 * ones on to the stats manager as events. Score, lock and placement calls update the array, while
 * the frenzy, cascade-time and stack-height adders fill separate fields. RecordLock and AddScore
 * both add lines and points, so sending one lock through both would count it twice. Two key tables
 * tie ids to save fields, and MergeInto folds another record into this one by a rule chosen per
 * id.
 */
#include "game/core/GameStatistics.h"

#include "data/savegame/SGEntry.h"
#include "game/core/ScoreListener.h"
#include "profile/player/StatsManager.h"
#include "runtime/SaturatingMath.h"

#include <algorithm>
#include <cstring>

namespace Zazi::RivoriCore {

namespace {

// Ties a save field's key to its slot in mStatistics. Ids in neither table, such as
// kStatPiecesPlaced, are not written, and a read leaves them as they are.
struct SavedStatistic {
    const char16_t* mKey;
    int32_t mId;
};

// Saved in this order; "IsInComboStreak" and "StartingLevel" come between "LevelReached" and
// "ComboCount".
constexpr SavedStatistic kSavedBefore[] = {
    {u"ClearedLines", kStatClearedLines},
    {u"ClearedLinesZClubBonus", kStatClearedLinesClubBonus},
    {u"BackToBackCount", kStatBackToBackCount},
    {u"GameDuration", kStatGameDuration},
    {u"SingleCount", kStatSingleCount},
    {u"DoubleCount", kStatDoubleCount},
    {u"TripleCount", kStatTripleCount},
    {u"RivoriCount", kStatRivoriCount},
    {u"MiniTSpinCount", kStatMiniTSpinCount},
    {u"SingleMiniTSpinCount", kStatSingleMiniTSpinCount},
    {u"TSpinCount", kStatTSpinCount},
    {u"SingleTSpinCount", kStatSingleTSpinCount},
    {u"DoubleTSpinCount", kStatDoubleTSpinCount},
    {u"TripleTSpinCount", kStatTripleTSpinCount},
    {u"Points", kStatPoints},
    {u"LevelReached", kStatLevelReached},
};

constexpr SavedStatistic kSavedAfter[] = {
    {u"ComboCount", kStatComboStreaks},
    {u"MaxComboStreak", kStatMaxComboStreak},
};

// Points, times and totals add up over a game and over merged games; they stop at the largest
// value instead of wrapping.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    // The sum is formed in 64 bits before it is capped: 2147483647 + 1 would already have
    // overflowed in 32 bits.
    return SaturateInt32(static_cast<int64_t>(a) + b);
}

void Report(int32_t event, int32_t amount) {
    RivoriApp::StatsManager::GetInstance()->OnTournamentEventChecked(event, amount);
}

void ReadStatistic(SGSystem::SGFieldGroup* group, const char16_t* key, int32_t& value) {
    if (SGSystem::SGField* field = group->FindField(key)) value = field->GetInt();
}

void WriteStatistic(SGSystem::SGFieldGroup* group, const char16_t* key, int32_t value) {
    if (SGSystem::SGField* field = group->FindField(key)) field->SetInt(value);
}

} // namespace

// The array has no initializer in the class, unlike the other fields, so it must be zeroed here.
MarathonGameStatistics::MarathonGameStatistics() { std::fill(std::begin(mStatistics), std::end(mStatistics), 0); }

MarathonGameStatistics::~MarathonGameStatistics() = default;

int32_t MarathonGameStatistics::GetStatistic(int32_t id) const {
    if (id < 0 || id >= kStatCount) return 0;
    return mStatistics[id];
}

// Books points and lines without a lock: no clear type, combo or starting level is touched.
void MarathonGameStatistics::AddScore(int32_t points, int32_t level, int32_t lines) {
    mStatistics[kStatPoints] = SaturatingAdd(mStatistics[kStatPoints], points);
    mStatistics[kStatLevelReached] = level;
    mStatistics[kStatClearedLines] = SaturatingAdd(mStatistics[kStatClearedLines], lines);
    Report(kEventPoints, points);
    Report(kEventLines, lines);
}

// Sorts one lock into the counts. Back-to-back, cascade and all-clear are independent checks,
// while the clear type takes at most one branch by line count. In mRotationSpecialMove, 0 counts
// as a T-spin and 1 as a mini.
void MarathonGameStatistics::RecordLock(const QuadrelLockedDownInfo& info, int32_t points, int32_t level) {
    const int32_t lines = info.mResult.mLinesCleared;
    const int32_t special = info.mResult.mRotationSpecialMove;

    mStatistics[kStatClearedLines] = SaturatingAdd(mStatistics[kStatClearedLines], lines);

    if (info.IsBackToBackClear()) {
        ++mStatistics[kStatBackToBackCount];
        Report(kEventBackToBack, 1);
    }

    // Cascade lines are also in the cleared total above, so GetDirectLines can subtract them: a
    // lock of 2 lines followed by a cascade of 1 gives 3 cleared, 1 cascade and 2 direct.
    if (info.mCascadeLevel != 0) {
        mStatistics[kStatCascadeLines] = SaturatingAdd(mStatistics[kStatCascadeLines], lines);
        mStatistics[kStatMostCascadeLines] = std::max(mStatistics[kStatMostCascadeLines], info.mCascadeLines);
        Report(kEventCascadeStep, 1);
    }

    if (info.mResult.mAllClear) {
        ++mStatistics[kStatAllClears];
        Report(kEventAllClear, 1);
    }

    // Five or more lines raise only the plus count, not the count for four; both report the shared
    // kEventRivoriOrMore.
    if (lines >= 5) {
        ++mStatistics[kStatRivoriPlusCount];
        Report(kEventRivoriPlus, 1);
        Report(kEventRivoriOrMore, 1);
    } else if (lines == 4) {
        ++mStatistics[kStatRivoriCount];
        Report(kEventRivori, 1);
        Report(kEventRivoriOrMore, 1);
    } else if (lines == 3) {
        // Only 0 makes a T-spin here and for two lines; a value of 1 is counted as a plain triple
        // or double. The triple or double event is sent in either case.
        if (special == 0) {
            ++mStatistics[kStatAllTSpins];
            ++mStatistics[kStatTripleTSpinCount];
            Report(kEventTSpin, 1);
        } else {
            ++mStatistics[kStatTripleCount];
        }
        Report(kEventTriple, 1);
    } else if (lines == 2) {
        if (special == 0) {
            ++mStatistics[kStatAllTSpins];
            ++mStatistics[kStatDoubleTSpinCount];
            Report(kEventTSpin, 1);
        } else {
            ++mStatistics[kStatDoubleCount];
        }
        Report(kEventDouble, 1);
    } else if (lines == 1) {
        // A mini joins the count of all T-spins but sends no kEventTSpin.
        if (special == 1) {
            ++mStatistics[kStatAllTSpins];
            ++mStatistics[kStatSingleMiniTSpinCount];
        } else if (special == 0) {
            ++mStatistics[kStatAllTSpins];
            ++mStatistics[kStatSingleTSpinCount];
            Report(kEventTSpin, 1);
        } else {
            ++mStatistics[kStatSingleCount];
        }
        Report(kEventSingle, 1);
    } else if (lines == 0) {
        if (special == 1) {
            ++mStatistics[kStatAllTSpins];
            ++mStatistics[kStatMiniTSpinCount];
        } else if (special == 0) {
            ++mStatistics[kStatAllTSpins];
            ++mStatistics[kStatTSpinCount];
            Report(kEventTSpin, 1);
        }
    }

    // Taken from the first lock that finds -1, the unset mark; later locks leave it alone.
    // MergeInto relies on it.
    if (mStartingLevel == -1) mStartingLevel = level;

    mStatistics[kStatPoints] = SaturatingAdd(mStatistics[kStatPoints], points);
    mStatistics[kStatLevelReached] = level;

    // A streak is counted once, when the combo count rises above 0, and ends when it is back at 0.
    // Combo counts of 0, 1, 2, 0, 1 give 2 streaks and a maximum of 2.
    if (!mInComboStreak && info.mComboCount > 0) {
        mInComboStreak = true;
        ++mStatistics[kStatComboStreaks];
    } else if (mInComboStreak && info.mComboCount == 0) {
        mInComboStreak = false;
    }
    mStatistics[kStatMaxComboStreak] = std::max<int32_t>(mStatistics[kStatMaxComboStreak], info.mComboCount);

    Report(kEventLines, lines);
    Report(kEventPoints, points);
}

int32_t MarathonGameStatistics::CountPlacement(int32_t cause) {
    ++mStatistics[kStatPiecesPlaced];
    Report(kEventPiecePlaced, 1);
    // Causes 0 to 2 have consecutive ids, so cause 1 lands on 22 + 1 = 23; a negative cause or one
    // above 2 shares id 25.
    const int32_t id = cause >= 0 && cause <= 2 ? kStatPlacedByCause0 + cause : kStatPlacedByOtherCause;
    return ++mStatistics[id];
}

void MarathonGameStatistics::SetGameDuration(int32_t milliseconds) {
    // Whole seconds are stored and the rest is dropped: 59999 ms gives 59. The value replaces the
    // old one instead of adding to it.
    mStatistics[kStatGameDuration] = milliseconds / 1000;
}

void MarathonGameStatistics::Reset() {
    std::fill(std::begin(mStatistics), std::end(mStatistics), 0);
    mInComboStreak = false;
    mStartingLevel = -1;
    mFrenzyCount = 0;
    mAmountDuringFrenzy = 0;
    mAmountDuringCascades = 0;
    mStackHeightSum = 0;
    mStackHeightSamples = 0;
    mPointsAfterFrenzy = 0;
    mPointsDuringFrenzy = 0;
    mPointsOutsideFrenzy = 0;
    mMessage1130Count = 0;
}

void MarathonGameStatistics::AddStackHeight(int32_t highestRow) {
    // Rows count from 0, so row 19 means a height of 20. The inner addition is capped too, in case
    // the row is already the largest value.
    mStackHeightSum = SaturatingAdd(mStackHeightSum, SaturatingAdd(highestRow, 1));
    ++mStackHeightSamples;
}

void MarathonGameStatistics::Unserialize(SGSystem::SGFieldGroup* group) {
    if (!group || !group->IsValid()) return;
    for (const SavedStatistic& saved : kSavedBefore) ReadStatistic(group, saved.mKey, mStatistics[saved.mId]);
    if (SGSystem::SGField* field = group->FindField(u"IsInComboStreak")) mInComboStreak = field->GetBool();
    ReadStatistic(group, u"StartingLevel", mStartingLevel);
    for (const SavedStatistic& saved : kSavedAfter) ReadStatistic(group, saved.mKey, mStatistics[saved.mId]);
}

void MarathonGameStatistics::Serialize(SGSystem::SGFieldGroup* group) {
    if (!group) return;
    for (const SavedStatistic& saved : kSavedBefore) WriteStatistic(group, saved.mKey, mStatistics[saved.mId]);
    if (SGSystem::SGField* field = group->FindField(u"IsInComboStreak")) field->SetBool(mInComboStreak);
    WriteStatistic(group, u"StartingLevel", mStartingLevel);
    for (const SavedStatistic& saved : kSavedAfter) WriteStatistic(group, saved.mKey, mStatistics[saved.mId]);
    // Unserialize refuses a group without this mark, so it is set last, after the fields are
    // filled.
    group->SetValid(true);
}

void MarathonGameStatistics::CopyFrom(const GameStatistics& other) {
    const auto* record = dynamic_cast<const MarathonGameStatistics*>(&other);
    if (!record || record == this) return;
    std::copy(std::begin(record->mStatistics), std::end(record->mStatistics), std::begin(mStatistics));
    mInComboStreak = record->mInComboStreak;
}

bool MarathonGameStatistics::Equals(const MarathonGameStatistics& other) const {
    return std::equal(std::begin(mStatistics), std::end(mStatistics), std::begin(other.mStatistics)) &&
           mInComboStreak == other.mInComboStreak;
}

void MarathonGameStatistics::MergeInto(const MarathonGameStatistics& other) {
    for (int32_t id = 0; id < kStatCount; ++id) {
        const int32_t theirs = other.mStatistics[id];
        // Checked before IsMaxStatistic, so the level follows this rule even where an override
        // answers for it. With 5 here, a merged 8 is taken if that game started at 1 but ignored
        // if it started at 8.
        if (id == kStatLevelReached) {
            // A game that never left its starting level says nothing about the level reached.
            if (theirs > mStatistics[id] && theirs != other.mStartingLevel) mStatistics[id] = theirs;
        } else if (IsMaxStatistic(id)) {
            // Asked of this record, not the other: a record of bests keeps maxima for every id.
            mStatistics[id] = std::max(mStatistics[id], theirs);
        } else if (id == kStatPoints) {
            mStatistics[id] = theirs;
        } else {
            mStatistics[id] = SaturatingAdd(mStatistics[id], theirs);
        }
    }
}

void MarathonGameStatistics::SetStatistic(int32_t id, int32_t value) {
    if (id >= 0 && id < kStatCount) mStatistics[id] = value;
}

// Each amount goes to one bucket, and a finished frenzy wins if both flags are set. kStatPoints is
// not touched; AddScore and RecordLock book the total.
void MarathonGameStatistics::AddPointsByPhase(int32_t points, bool frenzyFinished, bool frenzyActive) {
    if (frenzyFinished) mPointsAfterFrenzy = SaturatingAdd(mPointsAfterFrenzy, points);
    else if (frenzyActive) mPointsDuringFrenzy = SaturatingAdd(mPointsDuringFrenzy, points);
    else mPointsOutsideFrenzy = SaturatingAdd(mPointsOutsideFrenzy, points);
}

void MarathonGameStatistics::AddAmountDuringFrenzy(int32_t amount) {
    mAmountDuringFrenzy = SaturatingAdd(mAmountDuringFrenzy, amount);
}

void MarathonGameStatistics::AddAmountDuringCascades(int32_t amount) {
    mAmountDuringCascades = SaturatingAdd(mAmountDuringCascades, amount);
}

} // namespace Zazi::RivoriCore

namespace Zazi::RivoriApp {

MarathonNetworkGameStatistics::~MarathonNetworkGameStatistics() = default;

} // namespace Zazi::RivoriApp
