#include "game/core/AISimpleMoveSelector.h"

#include "game/core/AISimpleDecisionTreeMoveEvaluator.h"
#include "game/core/RivoriCore.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/OneInputControlGhost.h"
#include "game/core/OneInputTimeLimits.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"

#include <limits>
#include <new>

namespace Zazi::RivoriCore {

namespace {

// The settings' choice count as it stands, unbounded.
int32_t SettingsChoiceCount() {
    const OneInputTimeLimits* limits = OneInputTimeLimits::GetInstance();
    return limits ? limits->GetChoiceQuantity() : 0;
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : (value > high ? high : value); }

// The choice-for-column table covers this many columns, each listing this many candidates.
constexpr int32_t kTableColumns = 10;
constexpr int32_t kTableDepth = 10;
constexpr int32_t kTableCandidates = 100;

// Scores of a choice the ranking counts as good.
constexpr int32_t kGoodScore = 500000;

} // namespace

AIBaseMoveSelector::AIBaseMoveSelector(RivoriCore* engine) : mEngine(engine), mCandidates(engine) {
    // The slot array is sized once; a count from the settings that asks for more than any
    // offer could show must not size it.
    const int32_t count = Clamp(SettingsChoiceCount(), 0, kMaxConstructionCount);
    const int32_t capacity = count + kSpareSlots;
    mSlots = static_cast<MoveRecord*>(AllocCoreBlock(static_cast<std::size_t>(capacity) * sizeof(MoveRecord), 8));
    if (mSlots) {
        for (int32_t i = 0; i < capacity; ++i) new (&mSlots[i]) MoveRecord();
        mSlotCapacity = capacity;
    }
    mChoiceCount = Clamp(count, 0, mSlotCapacity);
}

AIBaseMoveSelector::~AIBaseMoveSelector() {
    FreeCoreBlock(mSlots);
    mSlots = nullptr;
    mSlotCapacity = 0;
}

int32_t AIBaseMoveSelector::ReadChoiceCount() const { return Clamp(SettingsChoiceCount(), 0, mSlotCapacity); }

MoveRecord* AIBaseMoveSelector::GetChoice(int32_t index) {
    return index >= 0 && index < mSlotCapacity ? &mSlots[index] : nullptr;
}

const MoveRecord* AIBaseMoveSelector::GetChoice(int32_t index) const {
    return index >= 0 && index < mSlotCapacity ? &mSlots[index] : nullptr;
}

void AIBaseMoveSelector::SetFirstChoice(int32_t column, int32_t row, int32_t orientation) {
    if (mSlotCapacity <= 0) return;
    mSlots[0].mColumn = column;
    mSlots[0].mRow = row;
    mSlots[0].mOrientation = orientation;
}

void AIBaseMoveSelector::HideSlotsFrom(int32_t first) {
    for (int32_t i = first < 0 ? 0 : first; i < mChoiceCount && i < mSlotCapacity; ++i) mSlots[i].mShown = 0;
}

bool AIBaseMoveSelector::CellsOf(const MoveRecord& record, int32_t cells[8]) const {
    const QuadrelManager* manager = mEngine ? mEngine->GetQuadrelManager() : nullptr;
    const Quadrel* piece = manager ? manager->GetCurrent() : nullptr;
    if (!piece) return false;
    for (int32_t i = 0; i < 4; ++i) {
        const CellPosition offset = piece->GetCellOffset(record.mOrientation & 3, i);
        cells[i * 2] = record.mColumn + offset.mColumn;
        cells[i * 2 + 1] = record.mRow + offset.mRow;
    }
    return true;
}

void AIBaseMoveSelector::ResetCandidateSearch() { mCandidates.ResetSearch(); }

void AIBaseMoveSelector::GenerateCandidates(int32_t level) {
    mCandidates.FindCandidates();
    mCandidates.EvaluateAll();
    mCandidates.Number();
    if (level >= 0) mLevel = level;
}

void AIBaseMoveSelector::ExplainChoice(int32_t index) {
    AIIMoveEvaluator* evaluator = mCandidates.GetEvaluator();
    MoveRecord* slot = GetChoice(index);
    if (evaluator && slot) evaluator->ExplainChoice(mCandidates, mLevel - 1, index, slot);
}

void AIBaseMoveSelector::SelectChoices() {
    mChoiceCount = ReadChoiceCount();
    const int32_t count = mChoiceCount;
    for (MoveRecord& candidate : mCandidates.GetCandidates()) candidate.mTimesChosen = 0;
    const QuadrelManager* manager = mEngine ? mEngine->GetQuadrelManager() : nullptr;

    for (int32_t pass = 0; pass < mLevel; ++pass) {
        SortCandidates(false);
        int32_t filled = 0;
        bool good = false;
        for (MoveRecord& candidate : mCandidates.GetCandidates()) {
            if (filled >= count) break;
            // Once the piece has fallen or been moved past a placement, its path leads elsewhere.
            if (!candidate.mReachable) continue;
            int32_t cells[8];
            if (!CellsOf(candidate, cells)) break;

            if (filled >= 1) {
                // Choices of one pass never share a cell, and touch each other along one side
                // at most once, so that each ghost can be told apart and tapped.
                bool shared = false;
                int32_t touching = 0;
                for (int32_t s = 0; s < filled && !shared; ++s) {
                    int32_t chosen[8] = {};
                    if (!CellsOf(mSlots[s], chosen)) continue;
                    for (int32_t a = 0; a < 4 && !shared; ++a) {
                        for (int32_t b = 0; b < 4; ++b) {
                            const int32_t dc = cells[a * 2] - chosen[b * 2];
                            const int32_t dr = cells[a * 2 + 1] - chosen[b * 2 + 1];
                            if (dc == 0 && dr == 0) {
                                shared = true;
                                break;
                            }
                            if ((dr == 0 && (dc == 1 || dc == -1)) || (dc == 0 && (dr == 1 || dr == -1))) ++touching;
                        }
                    }
                }
                if (shared || touching > 1) continue;
            }

            if (filled + 1 == count && mLevel == 1) {
                // With one good choice on offer the last slot does not go to a poor one.
                if (good && candidate.mScoreA < kGoodScore) continue;
            } else {
                good = good || candidate.mScoreA > kGoodScore - 1;
            }

            bool visible = false;
            for (int32_t i = 0; i < 4 && !visible; ++i) {
                const int32_t row = cells[i * 2 + 1];
                visible = manager && !manager->IsTooHigh(row) && !manager->IsBelowBottom(row);
            }
            if (!visible) continue;

            candidate.mTimesChosen += 1;
            mSlots[filled].CopyFrom(candidate);
            mSlots[filled].mShown = 1;
            ++filled;
        }
        HideSlotsFrom(filled);
    }

    // Left to right, then bottom to top.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32_t i = 1; i < count; ++i) {
            MoveRecord& slot = mSlots[i];
            MoveRecord& before = mSlots[i - 1];
            if (!slot.mShown) continue;
            if (slot.mColumn < before.mColumn || (slot.mColumn == before.mColumn && slot.mRow < before.mRow)) {
                MoveRecord held;
                held.CopyFrom(before);
                before.CopyFrom(slot);
                slot.CopyFrom(held);
                swapped = true;
            }
        }
    }
}

int32_t AIBaseMoveSelector::SelectChoicesForColumn(int32_t column) {
    for (MoveRecord& candidate : mCandidates.GetCandidates()) candidate.mTimesChosen = 0;
    SortCandidates(true);
    const QuadrelManager* manager = mEngine ? mEngine->GetQuadrelManager() : nullptr;
    const Quadrel* piece = manager ? manager->GetCurrent() : nullptr;
    if (!piece) {
        HideSlotsFrom(0);
        return 0;
    }
    const int32_t reference = Clamp(piece->GetTouchCellIndex(), 0, 3);
    const int32_t kind = manager->GetCurrentKind();
    int32_t result = 0;

    if (kind == kQuadrelO || kind == kQuadrelI) {
        for (MoveRecord& candidate : mCandidates.GetCandidates()) {
            if (result >= mSlotCapacity) break;
            int32_t cells[8];
            if (!candidate.mReachable || !CellsOf(candidate, cells) || cells[reference * 2] != column) continue;
            candidate.mTimesChosen += 1;
            mSlots[result].CopyFrom(candidate);
            mSlots[result].mShown = 1;
            ++result;
        }
        HideSlotsFrom(result);
        return result;
    }

    // Each column lists the candidates (in ranking order) that cover it; the columns are then
    // handed out candidate by candidate, a column going to the candidate after which its list
    // offers the most, so that every column ends up with its own placement.
    int32_t table[kTableColumns][kTableDepth];
    int32_t listed[kTableColumns] = {};
    int32_t assigned[kTableColumns];
    int32_t referenceColumn[kTableCandidates];
    MoveRecord* numbered[kTableCandidates];
    for (int32_t k = 0; k < kTableColumns; ++k) {
        assigned[k] = -1;
        for (int32_t d = 0; d < kTableDepth; ++d) table[k][d] = -1;
    }
    int32_t candidates = 0;
    for (MoveRecord& candidate : mCandidates.GetCandidates()) {
        if (candidates >= kTableCandidates) break;
        if (!candidate.mReachable) continue;
        int32_t cells[8];
        if (!CellsOf(candidate, cells)) break;
        const int32_t j = candidates++;
        numbered[j] = &candidate;
        referenceColumn[j] = -1;
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t c = cells[i * 2];
            if (i == reference) referenceColumn[j] = c;
            bool earlier = false;
            for (int32_t e = 0; e < i; ++e) earlier = earlier || cells[e * 2] == c;
            // Columns past the table (a wider matrix) are left out rather than indexed.
            if (earlier || c < 0 || c >= kTableColumns || listed[c] >= kTableDepth) continue;
            table[c][listed[c]++] = j;
        }
    }
    int32_t assignedCount = 0;
    for (int32_t j = 0; j < candidates && assignedCount < kTableColumns; ++j) {
        int32_t pick = -1;
        int32_t bestNext = -1;
        for (int32_t k = 0; k < kTableColumns; ++k) {
            if (assigned[k] != -1) continue;
            int32_t at = -1;
            for (int32_t d = 0; d < listed[k] && at < 0; ++d) {
                if (table[k][d] == j) at = d;
            }
            if (at < 0) continue;
            const int32_t next = at + 1 < listed[k] ? table[k][at + 1] : -1;
            if (next == -1 || next > bestNext || (next == bestNext && k == referenceColumn[j])) {
                pick = k;
                bestNext = next;
            }
        }
        if (pick >= 0) {
            assigned[pick] = j;
            ++assignedCount;
        }
    }
    for (int32_t k = 0; k + 1 < kTableColumns; ++k) {
        if (assigned[k] < 0 || assigned[k + 1] < 0) continue;
        if (referenceColumn[assigned[k + 1]] < referenceColumn[assigned[k]]) {
            const int32_t held = assigned[k];
            assigned[k] = assigned[k + 1];
            assigned[k + 1] = held;
        }
    }
    if (column >= 0 && column < kTableColumns && assigned[column] >= 0 && mSlotCapacity > 0) {
        MoveRecord& candidate = *numbered[assigned[column]];
        candidate.mTimesChosen += 1;
        mSlots[0].CopyFrom(candidate);
        mSlots[0].mShown = 1;
        result = 1;
    }
    HideSlotsFrom(result);
    return result;
}

void AIBaseMoveSelector::RefreshChoices() { FollowPiece(false); }

void AIBaseMoveSelector::ReplanChoices() { FollowPiece(true); }

void AIBaseMoveSelector::FollowPiece(bool replan) {
    mCandidates.Recheck(replan);
    for (int32_t i = 0; i < mSlotCapacity; ++i) {
        MoveRecord& slot = mSlots[i];
        if (!slot.mShown) continue;
        const bool wasReachable = slot.mReachable != 0;
        bool reachable = false;
        if (const MoveRecord* found = mCandidates.Find(slot)) {
            const int32_t scoreA = slot.mScoreA;
            const int32_t scoreB = slot.mScoreB;
            slot.CopyFrom(*found);
            slot.mScoreA = scoreA;
            slot.mScoreB = scoreB;
            slot.mShown = 1;
            reachable = slot.mReachable != 0;
        }
        // A choice still reached says nothing, unless a moved piece reaches it again: its ghost
        // is shown again.
        if (reachable && (!replan || wasReachable)) continue;
        OneInputControlGhost ghost(static_cast<int8_t>(i), i, slot.mColumn, slot.mRow, slot.mOrientation,
                                   slot.mReachable != 0);
        EngineMessaging::Send(kMsgOneTouchChoiceAnnounced, &ghost);
        if (!reachable) slot.mReachable = 0;
    }
}

int32_t AIBaseMoveSelector::ChooseLuckyKind(int32_t excludeCurrent) {
    QuadrelManager* manager = mEngine ? mEngine->GetQuadrelManager() : nullptr;
    if (!manager) {
        mLastLuckyKind = 0;
        return 0;
    }
    const QuadrelDescription remembered = manager->GetCurrentDescription();
    float best = -std::numeric_limits<float>::infinity();
    int32_t bestKind = 0;
    for (int32_t kind = 0; kind < kQuadrelKindCount; ++kind) {
        if (excludeCurrent == 1 && kind == remembered.mKind) continue;
        const QuadrelDescription trial = QuadrelDescription::Plain(kind);
        manager->SetCurrent(trial);
        if (!manager->CurrentFits(0)) continue;
        manager->SpawnCurrentWith(QuadrelManager::CreateTemplateMino(trial));
        manager->CurrentMove(kDirectionDown, 1);
        mCandidates.FindCandidates();
        mCandidates.EvaluateAll();
        for (const MoveRecord& candidate : mCandidates.GetCandidates()) {
            const auto score = static_cast<float>(candidate.mScoreA);
            if (score >= best) {
                best = score;
                bestKind = kind;
            }
        }
    }
    manager->SetCurrent(remembered);
    manager->SpawnCurrentWith(QuadrelManager::CreateTemplateMino(remembered));
    manager->CurrentMove(kDirectionDown, 1);
    mLastLuckyKind = bestKind;
    return bestKind;
}

AISimpleMoveSelector::AISimpleMoveSelector(RivoriCore* engine) : AIBaseMoveSelector(engine) {
    mEvaluator = new AISimpleDecisionTreeMoveEvaluator(engine);
    mCandidates.SetEvaluator(mEvaluator);
}

AISimpleMoveSelector::~AISimpleMoveSelector() {
    mCandidates.SetEvaluator(nullptr);
    delete mEvaluator;
    mEvaluator = nullptr;
}

} // namespace Zazi::RivoriCore
