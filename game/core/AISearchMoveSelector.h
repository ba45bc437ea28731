#pragma once
// The computer player's look-ahead: a best-first search over the moves of the current and the
// coming pieces, played in the selector's own copy of the game (AIState). The tree lives in
// two fixed halves; committing a move copies its subtree into the other half, so the work done
// for the next piece is kept. The one-input falling state runs it a budget of nodes per frame,
// then takes the best move and either holds or follows its path.
#include "game/core/AIState.h"
#include "game/core/CoreObject.h"
#include "game/core/MoveRecord.h"
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class RivoriCore;
}

namespace Zazi::RivoriAI {

// The node pool of the look-ahead search. Each half has one spare node past its nominal size:
// an expansion starts while 128 nodes remain and may add 129 (the placements and the hold move).
struct AISearchTree {
    static constexpr int32_t kNodesPerHalf = 10000;
    static constexpr int32_t kHalfCapacity = kNodesPerHalf + 1;
    // An expansion needs this many free nodes below the call's limit.
    static constexpr int32_t kExpansionReserve = 128;

    AIState* mState = nullptr;
    int32_t mUsedNodes = 1;
    int32_t mDeepestDepth = 0;
    int32_t mNodeLimit = 0;
    int32_t mHalf = 0;
    SearchNode mNodes[2][kHalfCapacity];
    // Per node of the current half whose mBestChild is set: the second highest of its children's
    // values as the search left it.
    int32_t mSecond[kHalfCapacity];
};

class AISearchMoveSelector : public StdC::Singleton<AISearchMoveSelector>, public RivoriCore::CoreObject {
public:
    // The deepest a line is followed; a node below it counts as lost.
    static constexpr int32_t kMaxDepth = 256;
    // The value of a move that loses at depth 0; a loss one move further ahead is one better.
    static constexpr int32_t kLossValue = -2147483647;
    // Values at or below this are losses.
    static constexpr int32_t kLossThreshold = kLossValue + kMaxDepth;

    explicit AISearchMoveSelector(RivoriCore::RivoriCore* engine);
    virtual ~AISearchMoveSelector();
    AISearchMoveSelector(const AISearchMoveSelector&) = delete;
    AISearchMoveSelector& operator=(const AISearchMoveSelector&) = delete;

    // A fresh copy of the engine's game (the last one made over when the size allows) and an
    // empty tree.
    void Begin();
    // Expands the tree by up to budget nodes. True when the search is done: the tree is full,
    // there is no game copy, or the tree has settled (the call had room and found nothing left
    // to expand).
    bool Continue(int32_t budget);
    // Takes the root's best child as the chosen move.
    void ChooseBest();
    // Plays the chosen move in the copy and keeps its subtree.
    void Commit();
    // Plays root child childIndex in the copy and keeps its subtree; nothing for an index outside
    // the root's children.
    void Commit(int32_t childIndex);
    bool IsBestMoveHold() const { return mChosen.mHold != 0; }
    const MoveRecord& GetBestMove() const { return mChosen; }

    // The child the choice rule picks among count children: the highest value, then the most
    // visits, then the first. -1 for no children.
    static int32_t PickBestChild(const SearchNode* children, int32_t count);

    AIState* GetState() const { return mState; }
    int32_t GetUsedNodes() const { return mTree.mUsedNodes; }
    int32_t GetCurrentHalf() const { return mTree.mHalf; }
    int32_t GetDeepestDepth() const { return mTree.mDeepestDepth; }
    // A node of the current half; null outside the used nodes.
    const SearchNode* GetNode(int32_t index) const;

private:
    void ResetTree();
    void Search(SearchNode& node, int32_t depth, int32_t bound);
    int32_t FreeBelowLimit() const { return mTree.mNodeLimit - mTree.mUsedNodes; }
    SearchNode* CurrentNodes() { return mTree.mNodes[mTree.mHalf]; }

    MoveRecord mChosen;
    RivoriCore::RivoriCore* mEngine;
    AISearchTree mTree;
    AIState* mState = nullptr;
};

} // namespace Zazi::RivoriAI
