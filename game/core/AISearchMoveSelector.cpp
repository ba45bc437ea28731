#include "game/core/AISearchMoveSelector.h"

#include "game/core/RivoriCore.h"

#include <cstdint>

namespace Zazi::RivoriAI {

static_assert(AIState::kMaxMoves < 255, "a node's note names its best child in a byte");

AISearchMoveSelector::AISearchMoveSelector(RivoriCore::RivoriCore* engine) : mEngine(engine) { ResetTree(); }

AISearchMoveSelector::~AISearchMoveSelector() {
    delete mState;
    mState = nullptr;
    mTree.mState = nullptr;
}

void AISearchMoveSelector::ResetTree() {
    mTree.mUsedNodes = 1;
    mTree.mHalf = 0;
    mTree.mDeepestDepth = 0;
    mTree.mNodeLimit = 0;
    SearchNode& root = mTree.mNodes[0][0];
    root = SearchNode();
    root.mFirstChild = 0;
    root.mChildCount = 0;
    root.mVisits = 1;
}

void AISearchMoveSelector::Begin() {
    // The copy made for the last piece is made over when it can be: it keeps the placements it
    // has found, which the new search meets again along the line it chose.
    if (!mState || !mEngine || !mState->Reload(*mEngine)) {
        delete mState;
        mState = mEngine ? AIState::Create(*mEngine) : nullptr;
    }
    mTree.mState = mState;
    ResetTree();
    mChosen.mShown = 0;
}

const SearchNode* AISearchMoveSelector::GetNode(int32_t index) const {
    if (index < 0 || index >= mTree.mUsedNodes || index >= AISearchTree::kHalfCapacity) return nullptr;
    return &mTree.mNodes[mTree.mHalf][index];
}

int32_t AISearchMoveSelector::PickBestChild(const SearchNode* children, int32_t count) {
    if (!children || count <= 0) return -1;
    int32_t best = 0;
    for (int32_t i = 1; i < count; ++i) {
        const SearchNode& child = children[i];
        if (child.mValue > children[best].mValue ||
            (child.mValue == children[best].mValue && child.mVisits > children[best].mVisits)) {
            best = i;
        }
    }
    return best;
}

bool AISearchMoveSelector::Continue(int32_t budget) {
    if (!mState) return true;
    mTree.mDeepestDepth = 0;
    const int64_t limit = static_cast<int64_t>(mTree.mUsedNodes) + budget;
    mTree.mNodeLimit = static_cast<int32_t>(limit < AISearchTree::kNodesPerHalf ? limit : AISearchTree::kNodesPerHalf);
    const int32_t before = mTree.mUsedNodes;
    const bool hadRoom = FreeBelowLimit() >= AISearchTree::kExpansionReserve;
    Search(CurrentNodes()[0], 0, kLossValue);
    if (AISearchTree::kNodesPerHalf - mTree.mUsedNodes < AISearchTree::kExpansionReserve) return true;
    // A call that had room and expanded nothing leaves the tree as it found it, so every later
    // call would do the same: the search is over, and a caller without a time limit must hear so.
    return hadRoom && mTree.mUsedNodes == before;
}

void AISearchMoveSelector::Search(SearchNode& node, int32_t depth, int32_t bound) {
    if (depth >= mTree.mDeepestDepth) mTree.mDeepestDepth = depth;
    if (depth > kMaxDepth) {
        // Counted as a loss at the deepest depth, which still reads as a loss above: a value
        // one better would look like a playable line and be searched again without end.
        node.mValue = kLossThreshold;
        node.mBestChild = 0;
        return;
    }
    const int32_t loss = kLossValue + depth;
    if (FreeBelowLimit() < AISearchTree::kExpansionReserve) return;

    SearchNode* nodes = CurrentNodes();
    if (node.mFirstChild == 0) {
        const int32_t first = mTree.mUsedNodes;
        // Never true while the reserve and the spare node hold; the pool stays whole regardless.
        if (AISearchTree::kHalfCapacity - first < AIState::kMaxMoves) return;
        const int32_t count = mState->GenerateMoves(&nodes[first], AISearchTree::kHalfCapacity - first);
        // Every child comes new (not expanded, one visit): the room given holds all of them.
        node.mFirstChild = first;
        node.mChildCount = static_cast<int16_t>(count);
        mTree.mUsedNodes += count;
        mState->EvaluateChildren(&nodes[first], count, loss);
    }

    // What the pass over the children found; kept over a descent whose child came back still
    // above every other child, when the pass would find the same again.
    int32_t bestValue = INT32_MIN; // no value is this low: a loss is kLossValue at worst
    int32_t second = INT32_MIN;
    int32_t best = 0;
    int32_t visits = 1;
    bool passed = false;
    const int32_t at = static_cast<int32_t>(&node - nodes);
    if (node.mBestChild != 0) {
        // Left before with its children as they stand: nothing but a descent from here changes
        // them, so the pass would find what it found then.
        best = node.mBestChild - 1;
        bestValue = node.mValue;
        second = mTree.mSecond[at];
        visits = node.mVisits;
        passed = true;
    }
    // The child whose move the copy stands after. A descent leaves the copy as the move left
    // it, so a child chosen again is descended into without taking its move back and playing
    // it again; the move is taken back once another child is chosen or the node is done.
    SearchNode* played = nullptr;
    AIState::QueueState saved;
    auto takeBack = [&] {
        if (!played) return;
        mState->UndoMove(*played);
        mState->RestoreQueue(saved);
        played = nullptr;
    };
    while (node.mChildCount > 0) {
        SearchNode* children = &nodes[node.mFirstChild];
        const int32_t count = node.mChildCount;
        // One pass over the children, which every descent from the root reads again: the first
        // of the highest values is the best, the highest of the others (the second highest,
        // which only a lone child leaves at the loss) bounds the descent. The pass selects
        // without branching: whether a child beats the best or the second is as good as a coin
        // toss among the first children, and a mispredicted branch there cost more than the
        // whole rest of the pass.
        if (!passed) {
            bestValue = INT32_MIN;
            second = INT32_MIN;
            best = 0;
            visits = 1;
            for (int32_t i = 0; i < count; ++i) {
                const int32_t value = children[i].mValue;
                visits += children[i].mVisits;
                // The two highest values, a value equal to the best counting as the second: the
                // lower of the child and the best so far may raise the second.
                const int32_t lower = value < bestValue ? value : bestValue;
                second = lower > second ? lower : second;
                best = value > bestValue ? i : best;
                bestValue = value > bestValue ? value : bestValue;
            }
            if (count == 1) second = loss;
        }
        node.mValue = bestValue;
        node.mVisits = visits;
        if (bestValue < bound || bestValue <= kLossThreshold ||
            FreeBelowLimit() < AISearchTree::kExpansionReserve) {
            takeBack();
            node.mBestChild = static_cast<uint8_t>(best + 1);
            mTree.mSecond[at] = second;
            return;
        }
        SearchNode& chosen = children[best];
        const int32_t visitsBefore = chosen.mVisits;
        if (played != &chosen) {
            takeBack();
            saved = mState->SaveQueue();
            mState->ApplyMove(chosen);
            played = &chosen;
        }
        Search(chosen, depth + 1, second > bound ? second : bound);
        // The descent changed the chosen child alone. Still above the second, which is the
        // highest of the others, it is still the first of the highest values and the second
        // stands: the pass would find what it found, with the child's new value and visits.
        // Below or level with it, the pass finds the new best. Climbing back from a descent
        // that fell under its bound is then one compare a level, not a pass each.
        passed = chosen.mValue > second;
        bestValue = chosen.mValue;
        visits += chosen.mVisits - visitsBefore;
    }
    takeBack();
    node.mValue = loss;
    node.mBestChild = 0;
}

void AISearchMoveSelector::ChooseBest() {
    if (!mState) return;
    const SearchNode* nodes = CurrentNodes();
    const SearchNode& root = nodes[0];
    const int32_t best = root.mFirstChild > 0 ? PickBestChild(&nodes[root.mFirstChild], root.mChildCount) : -1;
    // The records come back in the order the children were made in.
    const int32_t moves = mState->GenerateMoves(nullptr, 0);
    if (best < 0 || best >= moves) {
        mChosen = MoveRecord();
        mChosen.mIndex = -1;
        return;
    }
    mChosen.CopyFrom(mState->GetMove(best));
    mChosen.mIndex = best;
    mChosen.mScoreA = nodes[root.mFirstChild + best].mValue;
}

void AISearchMoveSelector::Commit() { Commit(mChosen.mIndex); }

void AISearchMoveSelector::Commit(int32_t childIndex) {
    if (!mState) return;
    SearchNode* from = CurrentNodes();
    const SearchNode& root = from[0];
    if (root.mFirstChild == 0 || childIndex < 0 || childIndex >= root.mChildCount) return;
    const int32_t source = root.mFirstChild + childIndex;
    if (source >= mTree.mUsedNodes) return;
    mState->ApplyMove(from[source]);

    // Breadth first into the other half: a copied node still names its children in the old half
    // until its turn comes, when they are appended together and it is pointed at them.
    SearchNode* to = mTree.mNodes[1 - mTree.mHalf];
    to[0] = from[source];
    int32_t copied = 1;
    for (int32_t i = 0; i < copied; ++i) {
        SearchNode& node = to[i];
        // A node one move nearer the root counts a lone child's loss one worse: it is passed
        // over again.
        node.mBestChild = 0;
        if (node.mFirstChild == 0) continue;
        const int32_t first = node.mFirstChild;
        const int32_t count = node.mChildCount > 0 ? node.mChildCount : 0;
        if (first < 0 || first + count > mTree.mUsedNodes || copied + count > AISearchTree::kHalfCapacity) {
            // Children that cannot be found or kept: the node is searched afresh.
            node.mFirstChild = 0;
            node.mChildCount = 0;
            continue;
        }
        for (int32_t k = 0; k < count; ++k) to[copied + k] = from[first + k];
        node.mFirstChild = copied;
        copied += count;
    }
    mTree.mUsedNodes = copied;
    mTree.mHalf = 1 - mTree.mHalf;
}

} // namespace Zazi::RivoriAI
