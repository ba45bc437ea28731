#pragma once
// The one-touch candidates: every reachable lock position of the engine's current piece on the
// live matrix, found with the placement search and scored by the evaluator. List nodes are
// kept for reuse, so refreshing the list as the piece falls allocates nothing once warm.
#include "game/core/MoveRecord.h"
#include "game/core/PlacementSearch.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <list>

namespace Zazi::RivoriCore {

class AIIMoveEvaluator;
class RivoriCore;

class CandidateList {
public:
    using List = std::list<MoveRecord, kelvstl::allocator<MoveRecord>>;

    explicit CandidateList(RivoriCore* engine);
    ~CandidateList();
    CandidateList(const CandidateList&) = delete;
    CandidateList& operator=(const CandidateList&) = delete;

    // Not owned.
    void SetEvaluator(AIIMoveEvaluator* evaluator) { mEvaluator = evaluator; }
    AIIMoveEvaluator* GetEvaluator() const { return mEvaluator; }

    // Sizes the live search to the engine matrix as it is now, every state unvisited.
    void ResetSearch();
    // Replaces the list with the current piece's placements; the number found.
    int32_t FindCandidates();
    // The evaluator's scores for every candidate.
    void EvaluateAll();
    // Index := position in the list.
    void Number();
    // Fewest times chosen first, then the higher score (B when byScoreB, else A), then the
    // higher index.
    void Sort(bool byScoreB);
    // Searches again from where the piece is now: a candidate no longer reached loses its
    // reachable flag; one reached along a path of another length takes the new path, and with
    // everyPath every candidate reached takes it.
    void Recheck(bool everyPath = false);
    // The candidate with the same placement; null when there is none.
    MoveRecord* Find(const MoveRecord& placement);

    List& GetCandidates() { return mCandidates; }
    const List& GetCandidates() const { return mCandidates; }
    int32_t GetCount() const { return static_cast<int32_t>(mCandidates.size()); }
    RivoriCore* GetEngine() const { return mEngine; }

private:
    static void AppendTo(void* context, const MoveRecord& record);
    int32_t FindInto(List& into);
    void Recycle(List& list);

    RivoriCore* mEngine;
    List mCandidates;
    AIIMoveEvaluator* mEvaluator = nullptr;
    PlacementSearch mSearch;
    // Nodes of emptied lists, and the fresh list of a recheck.
    List mSpare;
    List mFresh;
    List* mAppendTarget = nullptr;
};

} // namespace Zazi::RivoriCore
