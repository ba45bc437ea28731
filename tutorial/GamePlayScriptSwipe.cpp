// Swipe play of the directed first game: each directed piece's place found on the board as it
// stands, the step the piece waits for (turn, shift, drop), and the text that asks for it, kept
// up to date every tick.
#include "tutorial/GamePlayScript.h"
#include "tutorial/GamePlayScriptParts.h"

#include "game/core/GroupMatrix.h"
#include "game/core/OneInputControlGhost.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "runtime/kelvstl/allocator.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEPopupView.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace Zazi::RivoriApp::Scripting::GamePlay {

using namespace ScriptParts;

namespace {

// Each landing of the piece dropped straight from the top of the matrix, in each turn and
// column: visit(column, row, orientation, cells) with its four cells as (column, row) pairs.
template <typename Visit>
void ForEachLanding(const RivoriCore::Quadrel& piece, int32_t width, int32_t height, Visit&& visit) {
    for (int32_t orientation = 0; orientation < RivoriCore::kOrientationCount; ++orientation) {
        for (int32_t column = -3; column < width + 3; ++column) {
            int32_t row = height - 1;
            while (row >= 0 && !piece.Fits(column, row, orientation)) --row;
            if (row < 0) continue;
            while (piece.Fits(column, row - 1, orientation)) --row;
            int32_t cells[8];
            for (int32_t i = 0; i < 4; ++i) {
                const RivoriCore::CellPosition offset = piece.GetCellOffset(orientation, i);
                cells[2 * i] = column + offset.mColumn;
                cells[2 * i + 1] = row + offset.mRow;
            }
            visit(column, row, orientation, cells);
        }
    }
}

// Four (column, row) pairs in a fixed order, so that two sets of cells compare as arrays.
void SortCells(int32_t cells[8]) {
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32_t i = 0; i + 1 < 4; ++i) {
            int32_t* a = cells + 2 * i;
            int32_t* b = a + 2;
            if (a[0] > b[0] || (a[0] == b[0] && a[1] > b[1])) {
                std::swap(a[0], b[0]);
                std::swap(a[1], b[1]);
                swapped = true;
            }
        }
    }
}

bool SameCells(const int32_t* a, const int32_t* b) {
    int32_t x[8];
    int32_t y[8];
    std::copy(a, a + 8, x);
    std::copy(b, b + 8, y);
    SortCells(x);
    SortCells(y);
    return std::equal(x, x + 8, y);
}

// The same cells moved so that their lowest column and row are 0: the shape in its turn.
void Normalise(const int32_t* cells, int32_t out[8]) {
    int32_t column = cells[0];
    int32_t row = cells[1];
    for (int32_t i = 1; i < 4; ++i) {
        column = std::min(column, cells[2 * i]);
        row = std::min(row, cells[2 * i + 1]);
    }
    for (int32_t i = 0; i < 4; ++i) {
        out[2 * i] = cells[2 * i] - column;
        out[2 * i + 1] = cells[2 * i + 1] - row;
    }
}

// The values of a list ended by -1 (or its length), in order, once each; at most four.
int32_t SortedValues(const int32_t* list, int32_t length, int32_t out[4]) {
    int32_t count = 0;
    for (int32_t i = 0; i < length && list[i] >= 0 && count < 4; ++i) {
        // Inserted in order: the place after the smaller values, unless the value is there.
        int32_t at = 0;
        while (at < count && out[at] < list[i]) ++at;
        if (at < count && out[at] == list[i]) continue;
        for (int32_t moved = count; moved > at; --moved) out[moved] = out[moved - 1];
        out[at] = list[i];
        ++count;
    }
    return count;
}

} // namespace

FSMListener GamePlayScript::FirstSwipeArrowText() {
    return [this](int event, const kelvstl::string& name, int) {
        if (event != StepFinished || name != kArrowIn) return;
        RivoriCore::EngineMessaging::Send(kMsgEngineResume, nullptr);
        mShownSwipeStep = kSwipeStepNone;
        if (!mEngine || mEngine->mPiecesGenerated != 1) {
            // The first piece went down before the arrow came: the arrow points at its place,
            // where the next piece does not go, and the next piece's steps take the box.
            if (FTUEFBuddyView* mascot = GetMascot()) mascot->PlayState("FBuddy_Disappear");
            return;
        }
        // The texts ask for the steps in their order: a piece that does not have its place's
        // shape yet is asked to turn first, not to move and drop.
        const SwipeStep step = NextSwipeStep(*mEngine, mSwipeTarget);
        const bool turn = step == kSwipeStepTurn;
        if (!ShowBesideArrow(turn ? SwipeStepText(step) : "STRID_CORE_FTUE_LC_INTRO_SWIPE", {}, PopupTapMode::None)) return;
        mArrowTextMs = 0;
        // The turn's text stands until the piece is turned, as every step's does.
        if (turn) mShownSwipeStep = step;
    };
}

bool GamePlayScript::IsSwipePlay() const {
    const VududaDezor::FervoGameSession* session = mEngine ? mEngine->GetSession() : nullptr;
    return session && !session->IsUsingOneInput();
}

GamePlayScript::DirectedPlacement GamePlayScript::FindDirectedPlacement(const VududaDezor::FervoEngine& engine,
                                                                        const int32_t* columns, const int32_t* rows) {
    DirectedPlacement found;
    const RivoriCore::QuadrelManager* pieces = engine.GetQuadrelManager();
    const RivoriCore::Quadrel* piece = pieces ? pieces->GetCurrent() : nullptr;
    if (!piece || !piece->IsPlaced()) return found;
    int32_t wantedColumns[4];
    int32_t wantedRows[4];
    const int32_t columnCount = SortedValues(columns, 3, wantedColumns);
    const int32_t rowCount = SortedValues(rows, 4, wantedRows);
    if (columnCount == 0 || rowCount == 0) return found;
    const int32_t wantedLeft = *std::min_element(wantedColumns, wantedColumns + columnCount);
    const int32_t wantedLow = *std::min_element(wantedRows, wantedRows + rowCount);
    // On the prepared board the place covers its open cells exactly. A piece dropped elsewhere
    // before has changed the board, and the open cells may then be filled or hang in the air: the
    // place is then the landing of the same shape (as many columns and rows) nearest the open
    // columns, on a surface without gaps under it where there is one, nearest the open rows.
    // Ranked by, in this order: inside the shown rows, off the open columns by, exact rows or not,
    // free cells left under it, off the open rows by.
    using Rank = std::array<int32_t, 5>;
    Rank best{};
    const RivoriCore::GroupMatrix* matrix = engine.GetMatrix();
    const int32_t width = matrix ? matrix->GetWidth() : 0;
    const int32_t height = matrix ? matrix->GetHeight() : 0;
    // Dropped straight from the top of the matrix, in each turn and column.
    ForEachLanding(*piece, width, height, [&](int32_t column, int32_t row, int32_t orientation, const int32_t* cells) {
        int32_t cellColumns[4];
        int32_t cellRows[4];
        for (int32_t i = 0; i < 4; ++i) {
            cellColumns[i] = cells[2 * i];
            cellRows[i] = cells[2 * i + 1];
        }
        int32_t coveredColumns[4];
        int32_t coveredRows[4];
        if (SortedValues(cellColumns, 4, coveredColumns) != columnCount || SortedValues(cellRows, 4, coveredRows) != rowCount)
            return;
        const int32_t left = *std::min_element(cellColumns, cellColumns + 4);
        const int32_t low = *std::min_element(cellRows, cellRows + 4);
        const int32_t high = *std::max_element(cellRows, cellRows + 4);
        // The free cells between each of its columns' lowest cell and what lies under it.
        int32_t gaps = 0;
        for (int32_t i = 0; i < 4; ++i) {
            bool lowest = true;
            for (int32_t j = 0; j < 4; ++j)
                lowest &= !(cells[2 * j] == cells[2 * i] && cells[2 * j + 1] < cells[2 * i + 1]);
            if (!lowest) continue;
            for (int32_t below = cells[2 * i + 1] - 1; matrix && matrix->IsCellFree(cells[2 * i], below); --below) ++gaps;
        }
        const Rank rank{high > RivoriCore::kTopVisibleRow ? 1 : 0, std::abs(left - wantedLeft), low == wantedLow ? 0 : 1, gaps,
                        std::abs(low - wantedLow)};
        if (found.mValid && !(rank < best)) return;
        best = rank;
        found = DirectedPlacement::At(column, row, orientation, cells);
    });
    return found;
}

GamePlayScript::SwipeStep GamePlayScript::NextSwipeStep(const VududaDezor::FervoEngine& engine, const DirectedPlacement& target) {
    const RivoriCore::QuadrelManager* pieces = engine.GetQuadrelManager();
    const RivoriCore::Quadrel* piece = pieces ? pieces->GetCurrent() : nullptr;
    if (!target.mValid || !piece || !piece->IsPlaced()) return kSwipeStepNone;
    int32_t cells[8];
    for (int32_t i = 0; i < 4; ++i) {
        cells[2 * i] = piece->GetCellColumn(i);
        cells[2 * i + 1] = piece->GetCellRow(i);
    }
    int32_t shape[8];
    int32_t wanted[8];
    Normalise(cells, shape);
    Normalise(target.mCells, wanted);
    if (!SameCells(shape, wanted)) return kSwipeStepTurn;
    int32_t landing[8];
    piece->GetDropCells(landing);
    return SameCells(landing, target.mCells) ? kSwipeStepDrop : kSwipeStepShift;
}

const char* GamePlayScript::SwipeStepText(SwipeStep step) {
    switch (step) {
    case kSwipeStepTurn: return "STRID_CORE_FTUE_SWIPE_TURN";
    case kSwipeStepShift: return "STRID_CORE_FTUE_SWIPE_SHIFT";
    case kSwipeStepDrop: return "STRID_CORE_FTUE_SWIPE_DROP";
    default: return "";
    }
}

bool GamePlayScript::SteersPastTheSteps(int32_t piece) const {
    return mDirected && !mFrenzyShown && piece > kDirectedPieces && piece <= kLastDirectedPiece && IsSwipePlay();
}

GamePlayScript::DirectedPlacement GamePlayScript::FindRowClearingPlacement(const VududaDezor::FervoEngine& engine) {
    DirectedPlacement found;
    const RivoriCore::QuadrelManager* pieces = engine.GetQuadrelManager();
    const RivoriCore::Quadrel* piece = pieces ? pieces->GetCurrent() : nullptr;
    const RivoriCore::GroupMatrix* matrix = engine.GetMatrix();
    if (!piece || !piece->IsPlaced() || !matrix) return found;
    const int32_t width = matrix->GetWidth();
    const int32_t height = matrix->GetHeight();
    if (width < 1 || height < 1) return found;
    // Each landing is weighed on the board it leaves (its full rows gone): rows cleared count
    // for it, and against it the free cells it leaves covered, the stack's heights and the steps
    // between neighbouring columns, the weights a player who clears rows steadily goes by. A
    // landing reaching past the shown rows comes after every other.
    std::vector<uint8_t, kelvstl::allocator<uint8_t>> filled(static_cast<size_t>(width * height));
    bool bestShown = false;
    int64_t bestScore = 0;
    ForEachLanding(*piece, width, height, [&](int32_t column, int32_t row, int32_t orientation, const int32_t* cells) {
        int32_t high = -1;
        bool inside = true;
        for (int32_t i = 0; i < 4; ++i) {
            high = std::max(high, cells[2 * i + 1]);
            inside &= cells[2 * i] >= 0 && cells[2 * i] < width && cells[2 * i + 1] >= 0 && cells[2 * i + 1] < height;
        }
        if (!inside) return;
        for (int32_t r = 0; r < height; ++r)
            for (int32_t c = 0; c < width; ++c) filled[static_cast<size_t>(r * width + c)] = matrix->IsCellFree(c, r) ? 0 : 1;
        for (int32_t i = 0; i < 4; ++i) filled[static_cast<size_t>(cells[2 * i + 1] * width + cells[2 * i])] = 1;
        // The full rows go, the rows above them coming down.
        int32_t cleared = 0;
        for (int32_t r = 0; r < height;) {
            bool full = true;
            for (int32_t c = 0; c < width && full; ++c) full = filled[static_cast<size_t>(r * width + c)] != 0;
            if (!full) {
                ++r;
                continue;
            }
            ++cleared;
            std::copy(filled.begin() + (r + 1) * width, filled.end(), filled.begin() + r * width);
            std::fill(filled.end() - width, filled.end(), uint8_t{0});
        }
        int64_t heights = 0;
        int64_t covered = 0;
        int64_t steps = 0;
        int32_t previous = -1;
        for (int32_t c = 0; c < width; ++c) {
            int32_t top = 0;
            for (int32_t r = height - 1; r >= 0 && top == 0; --r)
                if (filled[static_cast<size_t>(r * width + c)]) top = r + 1;
            for (int32_t r = 0; r < top; ++r) covered += filled[static_cast<size_t>(r * width + c)] ? 0 : 1;
            heights += top;
            if (previous >= 0) steps += std::abs(top - previous);
            previous = top;
        }
        const bool shown = high <= RivoriCore::kTopVisibleRow;
        const int64_t score = 760 * cleared - 360 * covered - 510 * heights - 184 * steps;
        if (found.mValid && (bestShown && !shown)) return;
        if (found.mValid && bestShown == shown && score <= bestScore) return;
        bestShown = shown;
        bestScore = score;
        found = DirectedPlacement::At(column, row, orientation, cells);
    });
    return found;
}

void GamePlayScript::ShowSwipeTarget(int32_t piece) {
    if (mSwipeTargetPiece != piece) {
        CloseSwipeStep();
        // An arrow's text still up spoke of the piece before: the new piece's step replaces it
        // at once.
        if (mArrowTextMs >= 0) mArrowTextMs = kArrowTextReadMs;
    }
    mSwipeTargetPiece = piece;
    const bool stepped = piece >= 1 && piece <= kDirectedPieces;
    mSwipeTarget = stepped ? FindDirectedPlacement(*mEngine, kDirectedSteps[piece - 1].columns, kDirectedSteps[piece - 1].rows)
                           : FindRowClearingPlacement(*mEngine);
    if (!mSwipeTarget.mValid) return;
    const int32_t slot = stepped ? kDirectedSteps[piece - 1].pulsing : kPastTheStepsGhost;
    RivoriCore::OneInputControlGhost ghost(static_cast<int8_t>(slot), slot, mSwipeTarget.mColumn, mSwipeTarget.mRow,
                                           mSwipeTarget.mOrientation, false);
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgOneTouchChoiceOffered, &ghost);
}

void GamePlayScript::CloseSwipeStep() {
    if (mShownSwipeStep == kSwipeStepNone) return;
    mShownSwipeStep = kSwipeStepNone;
    FTUEPopupView* popup = Popup();
    if (!popup || !popup->IsShowing()) return;
    mClosingSwipeStep = true;
    popup->CloseNow();
    mClosingSwipeStep = false;
}

void GamePlayScript::CoachSwipe(int32_t tickMs) {
    if (!mDirected || mClosed || mHidden || !mEngine || !IsSwipePlay()) return;
    const RivoriCore::QuadrelManager* pieces = mEngine->GetQuadrelManager();
    const RivoriCore::Quadrel* piece = pieces ? pieces->GetCurrent() : nullptr;
    if (mSwipeTargetPiece < 1 || mSwipeTargetPiece != mEngine->mPiecesGenerated || !piece || !piece->IsPlaced()) {
        CloseSwipeStep();
        return;
    }
    if (!mSwipeTarget.mValid) {
        // The piece was not on the board yet when it was announced.
        ShowSwipeTarget(mSwipeTargetPiece);
        if (!mSwipeTarget.mValid) return;
    }
    FTUEPopupView* popup = Popup();
    if (!popup) return;
    const SwipeStep step = NextSwipeStep(*mEngine, mSwipeTarget);
    if (popup->IsShowing() && mShownSwipeStep == kSwipeStepNone) {
        // Another prompt holds the box: a centred one until it is tapped away, an arrow's text
        // until it has been read.
        if (mArrowTextMs < 0) return;
        mArrowTextMs += tickMs;
        if (mArrowTextMs < kArrowTextReadMs) return;
    }
    if (step == mShownSwipeStep && popup->IsShowing()) return;
    const bool afterArrowText = mArrowTextMs >= 0;
    mArrowTextMs = -1;
    if (step == kSwipeStepNone) {
        CloseSwipeStep();
        return;
    }
    // The arrow's text has been read: the mascot that pointed with it leaves, or it would stand
    // over the board where the player now steers the piece.
    if (afterArrowText)
        if (FTUEFBuddyView* mascot = GetMascot()) mascot->PlayState("FBuddy_Disappear");
    popup->setPosition(popup->GetHomePosition());
    popup->setTag(-1);
    popup->Show(SwipeStepText(step), -1.0f, {}, kBoxArrowText, PopupTapMode::None);
    // The box stands over the board's empty middle, between the piece waiting at the top and its
    // place below, covering neither; once the stack has grown up to the middle, right above the
    // place or right below it, whichever lies inside the board, so that the glowing cells the
    // text speaks of stay in sight. The box, as its animation has placed it, is moved there.
    if (palo2d::Node* box = popup->getChildByName("Panel_Box"); box && box->getParent()) {
        const auto pointsY = [](float layoutY) { return LayoutYToDesignY(layoutY) * PointsPerDesignY(); };
        const float cell = static_cast<float>(Layout::GetCellSize());
        const float top = static_cast<float>(Layout::GetMatrixTopEdgeY());
        // A cell's top and bottom edge in the overlay's points, by its row.
        const auto rowTop = [&](int32_t row) { return pointsY(top + static_cast<float>(RivoriCore::kTopVisibleRow - row) * cell); };
        const auto rowBottom = [&](int32_t row) { return rowTop(row - 1); };
        int32_t placeLow = mSwipeTarget.mCells[1];
        int32_t placeHigh = placeLow;
        int32_t pieceLow = piece->GetCellRow(0);
        int32_t pieceHigh = pieceLow;
        for (int32_t i = 1; i < 4; ++i) {
            placeLow = std::min(placeLow, mSwipeTarget.mCells[2 * i + 1]);
            placeHigh = std::max(placeHigh, mSwipeTarget.mCells[2 * i + 1]);
            pieceLow = std::min(pieceLow, piece->GetCellRow(i));
            pieceHigh = std::max(pieceHigh, piece->GetCellRow(i));
        }
        // Its height at full size: it grows into its place from its middle.
        const palo2d::Vec2 at = box->getPosition();
        const float boxHeight = box->getContentSize().height;
        const float anchor = box->getAnchorPoint().y;
        const float height = box->getParent()->convertToWorldSpace(palo2d::Vec2(at.x, at.y + (1.0f - anchor) * boxHeight)).y -
                             box->getParent()->convertToWorldSpace(palo2d::Vec2(at.x, at.y - anchor * boxHeight)).y;
        const float gap = pointsY(0.0f) - pointsY(cell / 4.0f);
        const float placeTop = rowTop(placeHigh);
        const float placeBottom = rowBottom(placeLow);
        const float middles[] = {pointsY(top + 8.5f * cell), placeTop + gap + height / 2, placeBottom - gap - height / 2};
        const auto clear = [&](float middle, float high, float low) { return middle - height / 2 >= high || middle + height / 2 <= low; };
        const auto inside = [&](float middle) {
            return middle + height / 2 <= pointsY(top) && middle - height / 2 >= pointsY(static_cast<float>(Layout::GetMatrixBottomEdgeY()));
        };
        // Clear of the place and of the piece where it can be, of the place alone where the piece
        // leaves no room; right above the place where the board has no room for it either.
        float middle = middles[1];
        bool found = false;
        for (const bool overPiece : {false, true}) {
            for (const float each : middles) {
                if (found || !inside(each) || !clear(each, placeTop, placeBottom)) continue;
                if (!overPiece && !clear(each, rowTop(pieceHigh), rowBottom(pieceLow))) continue;
                middle = each;
                found = true;
            }
        }
        const palo2d::Size size = box->getContentSize();
        const float shown = box->convertToWorldSpace(palo2d::Vec2(size.width / 2, size.height / 2)).y;
        popup->setPositionY(popup->getPositionY() + middle - shown);
    }
    mShownSwipeStep = step;
}

} // namespace Zazi::RivoriApp::Scripting::GamePlay
