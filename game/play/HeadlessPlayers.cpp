#include "game/play/HeadlessPlayers.h"

#include "game/core/AISearchMoveSelector.h"
#include "game/core/AISimpleMoveSelector.h"
#include "game/core/EngineMessages.h"
#include "game/core/MoveRecord.h"
#include "game/core/OneInputControlFallingState.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriRand.h"
#include "game/fervo/FervoEngine.h"
#include "game/play/HeadlessGameRunner.h"

#include <algorithm>
#include <array>

namespace Zazi::RivoriApp {

using RivoriCore::AISimpleMoveSelector;
using RivoriCore::CellPosition;
using RivoriCore::MoveRecord;
using RivoriCore::OneInputControlFallingState;
using RivoriCore::Quadrel;
using RivoriCore::QuadrelManager;
using RivoriCore::RivoriRand;
using RivoriCore::kDirectionLeft;
using RivoriCore::kDirectionRight;
using RivoriCore::kMsgActionHardDrop;
using RivoriCore::kMsgActionHold;
using RivoriCore::kMsgActionOneTouchChoose;
using RivoriCore::kMsgActionRotate;
using RivoriCore::kMsgActionShift;
using RivoriCore::stateFalling;
using VududaDezor::FervoEngine;

// ---- The dumb player ----

void HeadlessDropPlayer::OnFrame(HeadlessGameRunner& runner) {
    FervoEngine* engine = runner.GetEngine();
    if (!engine || engine->GetState() != stateFalling || engine->mPiecesGenerated == mLastPiece) return;
    QuadrelManager* manager = engine->GetQuadrelManager();
    if (!manager || !manager->GetCurrent()) return;
    mLastPiece = engine->mPiecesGenerated;
    RivoriRand random(mSeed + static_cast<uint32_t>(mLastPiece) * 2654435761u);
    const int32_t turns = random.Range(0, 3);
    const int32_t shift = random.Range(-5, 5);
    for (int32_t i = 0; i < turns; ++i) runner.SendActionValue(kMsgActionRotate, 0);
    for (int32_t i = 0; i < (shift < 0 ? -shift : shift); ++i)
        runner.SendActionValue(kMsgActionShift, shift < 0 ? kDirectionLeft : kDirectionRight);
    runner.SendActionValue(kMsgActionHardDrop, 0);
}

// ---- The computer at the one-touch control ----

namespace {

// The cells a placement of the piece covers, in a fixed order: the search and the offered
// choices may name the same cells with another orientation and reference cell.
std::array<int32_t, Quadrel::kCellCount> CoveredCells(const Quadrel& piece, int32_t column, int32_t row,
                                                      int32_t orientation) {
    std::array<int32_t, Quadrel::kCellCount> cells{};
    for (int32_t i = 0; i < Quadrel::kCellCount; ++i) {
        const CellPosition offset = piece.GetCellOffset(orientation & 3, i);
        cells[static_cast<size_t>(i)] = (row + offset.mRow) * 1024 + (column + offset.mColumn);
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}

// What the search makes of a placement: the value of the root move that covers the same
// cells, or, for a placement the search did not list, the board it leaves.
int32_t SearchValueOf(RivoriAI::AISearchMoveSelector& search, const Quadrel& piece, const MoveRecord& placement) {
    const auto wanted = CoveredCells(piece, placement.mColumn, placement.mRow, placement.mOrientation);
    const RivoriAI::SearchNode* root = search.GetNode(0);
    bool found = false;
    int32_t best = RivoriAI::AISearchMoveSelector::kLossValue;
    for (int32_t i = 0; root && root->mFirstChild > 0 && i < root->mChildCount; ++i) {
        const RivoriAI::SearchNode* child = search.GetNode(root->mFirstChild + i);
        if (!child || child->mHold) continue;
        if (CoveredCells(piece, child->mColumn, child->mRow, child->mOrientation) != wanted) continue;
        if (!found || child->mValue > best) best = child->mValue;
        found = true;
    }
    if (found) return best;
    RivoriAI::AIState* state = search.GetState();
    if (!state) return RivoriAI::AISearchMoveSelector::kLossValue;
    RivoriAI::SearchNode node;
    node.mColumn = static_cast<int16_t>(placement.mColumn);
    node.mRow = static_cast<int16_t>(placement.mRow);
    node.mOrientation = static_cast<int8_t>(placement.mOrientation);
    const RivoriAI::AIState::QueueState saved = state->SaveQueue();
    const int32_t value = state->ApplyMove(node) ? state->Evaluate() : RivoriAI::AISearchMoveSelector::kLossValue;
    state->UndoMove(node);
    state->RestoreQueue(saved);
    return value;
}

} // namespace

static_assert(HeadlessOneTouchPlayer::kWholeSearch == RivoriAI::AISearchTree::kNodesPerHalf,
              "the default search is the whole tree");

void HeadlessOneTouchPlayer::OnFrame(HeadlessGameRunner& runner) {
    FervoEngine* engine = runner.GetEngine();
    if (!engine || engine->GetState() != stateFalling) return;
    auto* control = dynamic_cast<OneInputControlFallingState*>(engine->GetFallingState());
    if (!control || !engine->GetMoveSelector() || control->IsSelected()) return;
    if (engine->mPiecesGenerated != mLastPiece) {
        mLastPiece = engine->mPiecesGenerated;
        mDecideAfterHold = false;
        Decide(runner, true);
    } else if (mDecideAfterHold) {
        mDecideAfterHold = false;
        Decide(runner, false);
    }
}

void HeadlessOneTouchPlayer::Decide(HeadlessGameRunner& runner, bool mayHold) {
    FervoEngine* engine = runner.GetEngine();
    AISimpleMoveSelector* choices = engine->GetMoveSelector();
    QuadrelManager* manager = engine->GetQuadrelManager();
    const Quadrel* piece = manager ? manager->GetCurrent() : nullptr;
    const int32_t count = choices->GetChoiceCount();
    RivoriAI::AISearchMoveSelector* search = engine->GetSearchMoveSelector();
    if (!search || !piece) {
        runner.SendActionValue(kMsgActionOneTouchChoose, 0);
        return;
    }
    search->Begin();
    // Each call that does not report the search done grows the tree by at least one node.
    // A call with less room than one expansion needs would grow nothing.
    for (int32_t call = 0; call < RivoriAI::AISearchTree::kNodesPerHalf; ++call) {
        const int32_t left = mSearchNodes - search->GetUsedNodes();
        if (left < RivoriAI::AISearchTree::kExpansionReserve) break;
        if (search->Continue(std::min(left, kSearchStepBudget))) break;
    }

    int32_t pick = -1;
    int32_t pickValue = RivoriAI::AISearchMoveSelector::kLossValue;
    for (int32_t i = 0; i < count; ++i) {
        const MoveRecord* choice = choices->GetChoice(i);
        if (!choice || !choice->mShown) continue;
        const int32_t value = SearchValueOf(*search, *piece, *choice);
        if (pick < 0 || value > pickValue) {
            pick = i;
            pickValue = value;
        }
    }

    // The search plays its hold move with the first hold slot, so that is the slot held. It is
    // named: an action log keeps one unsigned byte of the parameter, and -1 would not come back.
    const RivoriAI::SearchNode* root = search->GetNode(0);
    for (int32_t i = 0; mayHold && root && root->mFirstChild > 0 && i < root->mChildCount; ++i) {
        const RivoriAI::SearchNode* child = search->GetNode(root->mFirstChild + i);
        if (!child || !child->mHold || (pick >= 0 && child->mValue <= pickValue) || !engine->CanHold(0)) continue;
        if (runner.SendActionValue(kMsgActionHold, 0) != 0) {
            mDecideAfterHold = true;
            return;
        }
    }
    // With nothing on offer the control ends the piece itself.
    if (pick >= 0) runner.SendActionValue(kMsgActionOneTouchChoose, pick);
}

} // namespace Zazi::RivoriApp
