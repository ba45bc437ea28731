/*
 * Runs the placement search on the engine's piece and keeps the results as list nodes that move
 * between the candidates, a fresh list and a spare list. Each search first returns the target's
 * old nodes to the spare list, and the search callback then refills them. Scores come from a
 * separate evaluator pass, numbering follows list order, and sorting uses both. Recheck searches
 * into the fresh list and merges the result into the existing candidates by placement.
 */
#include "game/core/CandidateList.h"

#include "runtime/AppAllocator.h"
#include "game/core/AISimpleDecisionTreeMoveEvaluator.h"
#include "game/core/RivoriCore.h"
#include "game/core/GroupMatrix.h"

namespace Zazi::RivoriCore {

namespace {

kelvstl::allocator<MoveRecord> CandidateAllocator() { return kelvstl::allocator<MoveRecord>(GetAppAllocator(), "CandidateList"); }

Matrix* EngineMatrix(RivoriCore* engine) { return engine ? engine->GetMatrix() : nullptr; }

} // namespace

CandidateList::CandidateList(RivoriCore* engine)
    : mEngine(engine), mCandidates(CandidateAllocator()),
      mSearch(EngineMatrix(engine), engine ? engine->GetQuadrelManager() : nullptr), mSpare(CandidateAllocator()),
      mFresh(CandidateAllocator()) {}

CandidateList::~CandidateList() = default;

// Without an engine or a matrix the search is bound to null and sized 0 by 0.
void CandidateList::ResetSearch() {
    const Matrix* matrix = EngineMatrix(mEngine);
    mSearch.Bind(EngineMatrix(mEngine), mEngine ? mEngine->GetQuadrelManager() : nullptr);
    mSearch.Resize(matrix ? matrix->GetWidth() : 0, matrix ? matrix->GetHeight() : 0);
}

// Splicing relinks nodes without allocating or copying. It requires equal allocators, which is why
// the three lists are built with the same one.
void CandidateList::Recycle(List& list) { mSpare.splice(mSpare.end(), list); }

// The search calls this with the list object as context; mAppendTarget must be set for the whole
// search. A spare node still holds its old record until CopyFrom overwrites it.
void CandidateList::AppendTo(void* context, const MoveRecord& record) {
    auto* self = static_cast<CandidateList*>(context);
    List& into = *self->mAppendTarget;
    if (!self->mSpare.empty()) {
        into.splice(into.end(), self->mSpare, self->mSpare.begin());
        into.back().CopyFrom(record);
    } else {
        into.push_back(record);
    }
}

// Pointers to records in the target list, such as those from Find, must not be used after this:
// their nodes are recycled and may be refilled with other placements.
int32_t CandidateList::FindInto(List& into) {
    Recycle(into);
    // The engine may have been handed another matrix or piece manager since the last search.
    mSearch.Bind(EngineMatrix(mEngine), mEngine ? mEngine->GetQuadrelManager() : nullptr);
    mAppendTarget = &into;
    const int32_t found = mSearch.FindAllPlacements(&CandidateList::AppendTo, this);
    mAppendTarget = nullptr;
    return found;
}

int32_t CandidateList::FindCandidates() { return FindInto(mCandidates); }

void CandidateList::EvaluateAll() {
    if (mEvaluator) mEvaluator->EvaluateAll(*this);
}

// Sort uses these numbers to break ties, so equal scores have a defined order once the list is
// numbered.
void CandidateList::Number() {
    int32_t index = 0;
    for (MoveRecord& record : mCandidates) record.mIndex = index++;
}

// For records chosen 0, 0 and 1 times with scores 5, 9 and 50, the sort gives 50, 5, 9 and the
// reversal 9, 5, 50.
void CandidateList::Sort(bool byScoreB) {
    // Ascending by (more times chosen, lower score, lower index), then reversed.
    mCandidates.sort([byScoreB](const MoveRecord& a, const MoveRecord& b) {
        if (a.mTimesChosen != b.mTimesChosen) return a.mTimesChosen > b.mTimesChosen;
        const int32_t keyA = byScoreB ? a.mScoreB : a.mScoreA;
        const int32_t keyB = byScoreB ? b.mScoreB : b.mScoreA;
        if (keyA != keyB) return keyA < keyB;
        return a.mIndex < b.mIndex;
    });
    mCandidates.reverse();
}

MoveRecord* CandidateList::Find(const MoveRecord& placement) {
    for (MoveRecord& record : mCandidates) {
        if (record.IsSamePlacement(placement)) return &record;
    }
    return nullptr;
}

// Placements found now but absent from the list are not added, so its length and order stay as
// they were.
void CandidateList::Recheck(bool everyPath) {
    FindInto(mFresh);
    for (MoveRecord& record : mCandidates) {
        const MoveRecord* fresh = nullptr;
        for (const MoveRecord& candidate : mFresh) {
            if (candidate.IsSamePlacement(record)) {
                fresh = &candidate;
                break;
            }
        }
        if (!fresh) {
            // The record stays in the list with its scores and number, so a later recheck can make
            // it reachable again.
            record.mReachable = 0;
            continue;
        }
        if (everyPath || fresh->GetPathLength() != record.GetPathLength()) {
            // The new way there; the scores, the number and the choice count stay the record's.
            const int32_t scoreA = record.mScoreA;
            const int32_t scoreB = record.mScoreB;
            const int32_t index = record.mIndex;
            const int32_t timesChosen = record.mTimesChosen;
            const uint8_t shown = record.mShown;
            record.CopyFrom(*fresh);
            record.mScoreA = scoreA;
            record.mScoreB = scoreB;
            record.mIndex = index;
            record.mTimesChosen = timesChosen;
            record.mShown = shown;
        }
        // Reached again, whatever the path: a placement that an effect opened up once more is
        // no longer stale.
        record.mReachable = 1;
    }
    Recycle(mFresh);
}

} // namespace Zazi::RivoriCore
