/*
 * Models a falling four-cell piece: its shape in four orientations, its place on the board, its
 * moves and turns, and its locking into the matrix. A position is that of cell 0; the other cells
 * follow from the offset table of the current orientation. Place takes over a template mino, which
 * then carries the colour and orientation, and without one the piece counts as absent. Moves and
 * tested turns ask the matrix whether cells are free, and the piece's own cells enter the matrix
 * only in LockInto. The last action and last kick are tracked all along because the T's special
 * move is judged from them at locking.
 */
#include "game/core/Quadrel.h"

#include "data/savegame/SGEntry.h"
#include "game/core/Matrix.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriCore {

namespace {

// Cell offsets, (column, row) per cell, orientations 0..3.
constexpr Quadrel::CellTable kCellsI = {
    {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
    {{0, 0}, {0, -1}, {0, -2}, {0, -3}},
    {{0, 0}, {-1, 0}, {-2, 0}, {-3, 0}},
    {{0, 0}, {0, 1}, {0, 2}, {0, 3}},
};
// Rows grow upwards, and each orientation is the one before it turned clockwise about cell 0: an
// offset (c, r) becomes (r, -c). Here cell 3 goes from (2, -1) to (-1, -2). Cell order must stay
// the same across orientations, since each cell keeps its own mino through a turn.
constexpr Quadrel::CellTable kCellsJ = {
    {{0, 0}, {0, -1}, {1, -1}, {2, -1}},
    {{0, 0}, {-1, 0}, {-1, -1}, {-1, -2}},
    {{0, 0}, {0, 1}, {-1, 1}, {-2, 1}},
    {{0, 0}, {1, 0}, {1, 1}, {1, 2}},
};
constexpr Quadrel::CellTable kCellsL = {
    {{0, 0}, {-2, -1}, {-1, -1}, {0, -1}},
    {{0, 0}, {-1, 2}, {-1, 1}, {-1, 0}},
    {{0, 0}, {2, 1}, {1, 1}, {0, 1}},
    {{0, 0}, {1, -2}, {1, -1}, {1, 0}},
};
constexpr Quadrel::CellTable kCellsO = {
    {{0, 0}, {1, 0}, {0, -1}, {1, -1}},
    {{0, 0}, {0, -1}, {-1, 0}, {-1, -1}},
    {{0, 0}, {-1, 0}, {0, 1}, {-1, 1}},
    {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
};
constexpr Quadrel::CellTable kCellsS = {
    {{0, 0}, {1, 0}, {-1, -1}, {0, -1}},
    {{0, 0}, {0, -1}, {-1, 1}, {-1, 0}},
    {{0, 0}, {-1, 0}, {1, 1}, {0, 1}},
    {{0, 0}, {0, 1}, {1, -1}, {1, 0}},
};
// Cell 0 is the nub, cell 2 the centre, cells 1 and 3 the arms.
constexpr Quadrel::CellTable kCellsT = {
    {{0, 0}, {-1, -1}, {0, -1}, {1, -1}},
    {{0, 0}, {-1, 1}, {-1, 0}, {-1, -1}},
    {{0, 0}, {1, 1}, {0, 1}, {-1, 1}},
    {{0, 0}, {1, -1}, {1, 0}, {1, 1}},
};
constexpr Quadrel::CellTable kCellsZ = {
    {{0, 0}, {1, 0}, {1, -1}, {2, -1}},
    {{0, 0}, {0, -1}, {-1, -1}, {-1, -2}},
    {{0, 0}, {-1, 0}, {-1, 1}, {-2, 1}},
    {{0, 0}, {0, 1}, {1, 1}, {1, 2}},
};

// Kick tests, rows 0->1, 0->3, 1->0, 1->2, 2->1, 2->3, 3->0, 3->2; each test the translation of
// the reference cell, the turn included.
constexpr Quadrel::KickTable kKicksI = {
    {{2, 1}, {0, 1}, {3, 1}, {0, 0}, {3, 3}},
    {{1, -2}, {0, -2}, {3, -2}, {0, 0}, {3, -3}},
    {{-2, -1}, {0, -1}, {-3, -1}, {0, 0}, {-3, -3}},
    {{1, -2}, {0, -2}, {3, -2}, {0, 0}, {3, -3}},
    {{-1, 2}, {0, 2}, {-3, 2}, {0, 0}, {-3, 3}},
    {{-2, -1}, {0, -1}, {-3, -1}, {0, 0}, {-3, -3}},
    {{-1, 2}, {0, 2}, {-3, 2}, {0, 0}, {-3, 3}},
    {{2, 1}, {0, 1}, {3, 1}, {0, 0}, {3, 3}},
};
// J and Z can share a table because their reference cell lies at the same offset from the centre
// cell, which is at (1, -1) in orientation 0. The first test of each row turns the piece about
// that centre: for 0->1 the reference moves by (2, 0), and the centre stays at (1, -1).
constexpr Quadrel::KickTable kKicksJZ = {
    {{2, 0}, {1, 0}, {1, 1}, {2, -2}, {1, -2}},
    {{0, -2}, {1, -2}, {1, -1}, {0, -4}, {1, -4}},
    {{-2, 0}, {-1, 0}, {-1, -1}, {-2, 2}, {-1, 2}},
    {{0, -2}, {1, -2}, {1, -3}, {0, 0}, {1, 0}},
    {{0, 2}, {-1, 2}, {-1, 3}, {0, 0}, {-1, 0}},
    {{-2, 0}, {-1, 0}, {-1, 1}, {-2, -2}, {-1, -2}},
    {{0, 2}, {-1, 2}, {-1, 1}, {0, 4}, {-1, 4}},
    {{2, 0}, {1, 0}, {1, -1}, {2, 2}, {1, 2}},
};
// The L's centre is at (-1, -1) from its reference cell in orientation 0, so its translations
// differ from the J's although the shapes mirror each other. For 0->1 the first test moves the
// reference by (0, -2) and leaves the centre in place.
constexpr Quadrel::KickTable kKicksL = {
    {{0, -2}, {-1, -2}, {-1, -1}, {0, -4}, {-1, -4}},
    {{-2, 0}, {-1, 0}, {-1, 1}, {-2, -2}, {-1, -2}},
    {{0, 2}, {1, 2}, {1, 1}, {0, 4}, {1, 4}},
    {{-2, 0}, {-1, 0}, {-1, -1}, {-2, 2}, {-1, 2}},
    {{2, 0}, {1, 0}, {1, 1}, {2, -2}, {1, -2}},
    {{0, 2}, {1, 2}, {1, 3}, {0, 0}, {1, 0}},
    {{2, 0}, {1, 0}, {1, -1}, {2, 2}, {1, 2}},
    {{0, -2}, {-1, -2}, {-1, -3}, {0, 0}, {-1, 0}},
};
// The translation makes up for the turn about the reference cell, so the square covers the same
// four cells afterwards. With all five tests equal, the first one decides, and a turn of this
// piece never counts as a last-test kick.
constexpr Quadrel::KickTable kKicksO = {
    {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}},
    {{0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}},
    {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}},
    {{0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}},
    {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}},
    {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}},
    {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}},
    {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}},
};
constexpr Quadrel::KickTable kKicksS = {
    {{1, -1}, {0, -1}, {0, 0}, {1, -3}, {0, -3}},
    {{-1, -1}, {0, -1}, {0, 0}, {-1, -3}, {0, -3}},
    {{-1, 1}, {0, 1}, {0, 0}, {-1, 3}, {0, 3}},
    {{-1, -1}, {0, -1}, {0, -2}, {-1, 1}, {0, 1}},
    {{1, 1}, {0, 1}, {0, 2}, {1, -1}, {0, -1}},
    {{-1, 1}, {0, 1}, {0, 2}, {-1, -1}, {0, -1}},
    {{1, 1}, {0, 1}, {0, 0}, {1, 3}, {0, 3}},
    {{1, -1}, {0, -1}, {0, -2}, {1, 1}, {0, 1}},
};
// The T has its own table: a (0, 0) test turns it about the nub.
constexpr Quadrel::KickTable kKicksT = {
    {{1, -1}, {0, -1}, {0, 0}, {0, 0}, {0, -3}},
    {{-1, -1}, {0, -1}, {0, 0}, {0, 0}, {0, -3}},
    {{-1, 1}, {0, 1}, {0, 0}, {-1, 3}, {0, 3}},
    {{-1, -1}, {0, -1}, {0, -2}, {-1, 1}, {0, 1}},
    {{1, 1}, {0, -1}, {0, 0}, {1, -1}, {0, -1}},
    {{-1, 1}, {0, 1}, {0, 0}, {-1, -1}, {0, -1}},
    {{1, 1}, {0, 1}, {0, 0}, {1, 3}, {0, 3}},
    {{1, -1}, {0, -1}, {0, -2}, {1, 1}, {0, 1}},
};

// A missing field gives the fallback. A missing column or row is read as 0, so it means the
// board's corner and not an unplaced piece.
int32_t ReadIntField(SGSystem::SGFieldGroup* group, const char16_t* name, int32_t fallback) {
    SGSystem::SGField* field = group->FindField(name);
    return field ? field->GetInt() : fallback;
}

// Writes only into a field the group already has; a missing one is skipped without a report.
void WriteIntField(SGSystem::SGFieldGroup* group, const char16_t* name, int32_t value) {
    if (SGSystem::SGField* field = group->FindField(name)) field->SetInt(value);
}

// The saved orientation drives a loop of turns; a value from a damaged file must not.
int32_t ReadOrientation(SGSystem::SGFieldGroup* group) {
    const int32_t orientation = ReadIntField(group, u"QuadrelOrientation", 0);
    return orientation < 0 || orientation >= kOrientationCount ? 0 : orientation;
}

// What Serialize writes for a piece that is not on the board.
constexpr int32_t kUnplaced = -1;

// Both must be -1. With only one of them at -1 the position goes on to the bounds check, which
// refuses it.
bool IsUnplaced(int32_t column, int32_t row) { return column == kUnplaced && row == kUnplaced; }

} // namespace

// The tables are copied into the piece, and they are the only thing the kinds pass in; moving and
// turning are the same code for all.
Quadrel::Quadrel(Matrix* matrix, const CellTable& cells, const KickTable& kicks) : mMatrix(matrix) {
    for (int32_t o = 0; o < kOrientationCount; ++o) {
        for (int32_t i = 0; i < kCellCount; ++i) {
            mCells[o][i][0] = cells[o][i][0];
            mCells[o][i][1] = cells[o][i][1];
        }
    }
    for (int32_t t = 0; t < kTransitionCount; ++t) {
        for (int32_t k = 0; k < kKickTestCount; ++k) {
            mKicks[t][k][0] = kicks[t][k][0];
            mKicks[t][k][1] = kicks[t][k][1];
        }
    }
}

Quadrel::~Quadrel() {
    delete mTemplate;
    mTemplate = nullptr;
}

// Tells beforehand whether Unserialize would refuse the saved position. An absent or invalid group
// and an unplaced piece count as restorable, since there is nothing to put on the board. The
// fallbacks must stay equal to those in Unserialize, or the two would disagree. Only the bounds
// are checked, not whether the cells are free.
bool Quadrel::CanRestore(SGSystem::SGFieldGroup* group) const {
    if (!group || !group->IsValid()) return true;
    const int32_t column = ReadIntField(group, u"QuadrelCol", 0);
    const int32_t row = ReadIntField(group, u"QuadrelRow", 0);
    return IsUnplaced(column, row) || LiesInside(column, row, ReadOrientation(group));
}

void Quadrel::Unserialize(SGSystem::SGFieldGroup* group) {
    if (!group || !group->IsValid()) return;
    const int32_t column = ReadIntField(group, u"QuadrelCol", 0);
    const int32_t row = ReadIntField(group, u"QuadrelRow", 0);
    const int32_t colour = ReadIntField(group, u"QuadrelColor", -1);
    const int32_t orientation = ReadOrientation(group);
    // Nothing is placed and nothing is cleared: the object keeps the state it had before the call.
    if (IsUnplaced(column, row)) return;
    // Cells off the board would be written past the matrix when the piece locks, and the
    // extents of a far position overflow.
    if (!LiesInside(column, row, orientation)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "Quadrel: saved position (%d, %d) is off the board",
                   column, row);
        return;
    }
    Mino* templateMino = new Mino();
    if (!templateMino) return;
    templateMino->mColour = colour;
    templateMino->mOrientation = 0;
    // Placed upright first, then turned clockwise until the saved orientation is reached, three
    // turns for 3. Untested turns keep the reference cell where it is, so the piece ends on
    // exactly the cells LiesInside checked; orientations passed on the way may reach beyond the
    // board without harm. Place also takes ownership of the template.
    Place(column, row, templateMino);
    while (GetOrientation() != orientation) Rotate(true, false);
}

bool Quadrel::Serialize(SGSystem::SGFieldGroup* group) {
    if (!group) return false;
    // Only the reference cell is saved, as the other three follow from it and the orientation.
    // After Clear both values are -1, which Unserialize reads as unplaced.
    WriteIntField(group, u"QuadrelCol", mPlaced[0]);
    WriteIntField(group, u"QuadrelRow", mPlaced[1]);
    WriteIntField(group, u"QuadrelColor", mTemplate ? mTemplate->mColour : -1);
    WriteIntField(group, u"QuadrelOrientation", GetOrientation());
    // Without this mark CanRestore and Unserialize would pass over the group as if nothing had
    // been saved.
    group->SetValid(true);
    return true;
}

void Quadrel::SetNeighbourFlags() {
    for (int32_t i = 0; i < kCellCount; ++i) {
        Mino& mino = mMinos[i];
        mino.ClearLinks();
        for (int32_t direction = 0; direction < kMinoLinkCount; ++direction) {
            const int32_t c = mCells[0][i][0] + Mino::ColumnStep(direction);
            const int32_t r = mCells[0][i][1] + Mino::RowStep(direction);
            for (int32_t j = 0; j < kCellCount; ++j) {
                if (j != i && mCells[0][j][0] == c && mCells[0][j][1] == r) mino.SetLink(direction, true);
            }
        }
    }
    // A piece placed in another orientation gets the layout's flags turned with it.
    for (int32_t turns = GetOrientation(); turns > 0; --turns) TurnNeighbourFlags(true);
}

// Puts the piece at a reference cell without asking whether the cells are free; Fits answers that.
// The piece owns templateMino from here on and deletes the one it held, unless the same pointer is
// passed again. A null template empties the piece.
void Quadrel::Place(int32_t column, int32_t row, Mino* templateMino) {
    if (mTemplate && mTemplate != templateMino) delete mTemplate;
    mTemplate = templateMino;
    if (!mTemplate) {
        Clear();
        return;
    }
    // Brings any value into 0..3 before it is used as a table index. The remainder of a negative
    // number is negative, hence the added count: -1 becomes 3, and 6 becomes 2.
    mTemplate->mOrientation = ((mTemplate->mOrientation % kOrientationCount) + kOrientationCount) % kOrientationCount;
    for (int32_t i = 0; i < kCellCount; ++i) {
        Mino& mino = mMinos[i];
        mino.mOrientation = mTemplate->mOrientation;
        mino.mColour = mTemplate->mColour;
        mino.mDisplayKind = mTemplate->mDisplayKind;
        mino.mPowerUpSerial = mTemplate->mPowerUpSerial;
        mino.mPowerUpCount = mTemplate->mPowerUpCount;
        mino.mPowerUpType = mTemplate->mPowerUpType;
        // The marker goes to the reference cell alone, so a piece carries it once and not four
        // times.
        mino.mMarker = i == 0 ? mTemplate->mMarker : 0;
    }
    mLastAction = kQuadrelActionPlaced;
    mLastKick = false;
    SetCellsAt(column, row, mTemplate->mOrientation);
    SetNeighbourFlags();
}

// Checks the board's bounds only; filled cells do not matter here. Without a matrix no position is
// inside.
bool Quadrel::LiesInside(int32_t column, int32_t row, int32_t orientation) const {
    if (!mMatrix || orientation < 0 || orientation >= kOrientationCount) return false;
    for (int32_t i = 0; i < kCellCount; ++i) {
        // Summed wide: a saved position near the ends of the range must not wrap onto the board.
        const int64_t c = int64_t{column} + mCells[orientation][i][0];
        const int64_t r = int64_t{row} + mCells[orientation][i][1];
        if (c < 0 || r < 0 || c >= mMatrix->GetWidth() || r >= mMatrix->GetHeight()) return false;
    }
    return true;
}

// Does not check the orientation, which indexes the table directly: callers must pass 0..3, as
// Fits and Rotate do.
bool Quadrel::CellsFree(int32_t column, int32_t row, int32_t orientation) const {
    if (!mMatrix) return false;
    for (int32_t i = 0; i < kCellCount; ++i) {
        if (!mMatrix->IsCellFree(column + mCells[orientation][i][0], row + mCells[orientation][i][1])) return false;
    }
    return true;
}

// Stores column and row in pairs, cell i at 2i and 2i + 1. A J in orientation 1 with its reference
// at (4, 10) covers (4, 10), (3, 10), (3, 9) and (3, 8).
void Quadrel::SetCellsAt(int32_t column, int32_t row, int32_t orientation) {
    for (int32_t i = 0; i < kCellCount; ++i) {
        mPlaced[i * 2] = column + mCells[orientation][i][0];
        mPlaced[i * 2 + 1] = row + mCells[orientation][i][1];
    }
}

bool Quadrel::Fits(int32_t column, int32_t row, int32_t orientation) const {
    if (orientation < 0 || orientation >= kOrientationCount) return false;
    return CellsFree(column, row, orientation);
}

// Tests every step on the way and not just the last, so a piece cannot jump over a filled cell. A
// count of zero or less is allowed in any valid direction, even when no piece is placed.
bool Quadrel::CanMove(int32_t direction, int32_t count) const {
    if (!IsValidDirection(direction)) return false;
    if (count <= 0) return true;
    if (!mTemplate || !mMatrix) return false;
    const int32_t dc = DirectionColumnStep(direction);
    const int32_t dr = DirectionRowStep(direction);
    // Cells outside the matrix are never free, so the walk ends at the edge whatever the count.
    for (int32_t step = 1; step <= count; ++step) {
        for (int32_t i = 0; i < kCellCount; ++i) {
            if (!mMatrix->IsCellFree(mPlaced[i * 2] + dc * step, mPlaced[i * 2 + 1] + dr * step)) return false;
        }
    }
    return true;
}

bool Quadrel::Move(int32_t direction, int32_t count) {
    if (!CanMove(direction, count)) return false;
    // Clamped because CanMove accepts a negative count: -2 must give no movement, not two untested
    // steps the other way.
    const int32_t dc = DirectionColumnStep(direction) * (count > 0 ? count : 0);
    const int32_t dr = DirectionRowStep(direction) * (count > 0 ? count : 0);
    for (int32_t i = 0; i < kCellCount; ++i) {
        mPlaced[i * 2] += dc;
        mPlaced[i * 2 + 1] += dr;
    }
    // A move replaces a turn as the last action, so a T that shifts or falls after turning no
    // longer earns a special move.
    mLastAction = kQuadrelActionMoved;
    mLastKick = false;
    return true;
}

// Goes one step at a time until blocked and returns the number of steps. If the first step is
// already blocked, Move is never called and the last action stands, so a T turned into its resting
// place and then dropped keeps its special move.
int32_t Quadrel::MoveMax(int32_t direction) {
    if (!IsValidDirection(direction)) return 0;
    int32_t moved = 0;
    while (CanMove(direction, 1)) {
        Move(direction, 1);
        ++moved;
    }
    return moved;
}

// Links 0..3 and 4..7 are two separate rings, and a turn shifts each by one place. Clockwise, 3
// goes to 0 and 5 to 6; the other way, adding 3 modulo 4 steps back by one, so 0 goes to 3.
void Quadrel::TurnNeighbourFlags(bool clockwise) {
    const int32_t shift = clockwise ? 1 : 3;
    for (Mino& mino : mMinos) {
        bool old[kMinoLinkCount];
        // The old links are copied first; shifting in place would overwrite values still to be
        // read.
        for (int32_t d = 0; d < kMinoLinkCount; ++d) old[d] = mino.GetLink(d);
        for (int32_t d = 0; d < 4; ++d) {
            mino.SetLink((d + shift) % 4, old[d]);
            mino.SetLink(4 + (d + shift) % 4, old[4 + d]);
        }
    }
}

// A tested turn tries the five translations of its table row in order and takes the first whose
// cells are all free; if none fits, it returns before anything has changed. An untested turn keeps
// the reference cell and asks nothing of the matrix.
bool Quadrel::Rotate(bool clockwise, bool tested) {
    if (!mTemplate) return false;
    const int32_t from = GetOrientation();
    const int32_t to = clockwise ? (from + 1) % 4 : (from + 3) % 4;
    int32_t column = mPlaced[0];
    int32_t row = mPlaced[1];
    if (tested) {
        const int32_t transition = KickTransitionIndex(from, to);
        int32_t found = -1;
        for (int32_t test = 0; test < kKickTestCount && found < 0; ++test) {
            // Translations apply to the reference cell, not the centre. A T at (4, 10) turning
            // 0->1 first tries (5, 9), which covers (5, 9), (4, 10), (4, 9) and (4, 8): its centre
            // stays at (4, 9).
            const int32_t c = mPlaced[0] + mKicks[transition][test][0];
            const int32_t r = mPlaced[1] + mKicks[transition][test][1];
            if (CellsFree(c, r, to)) {
                found = test;
                column = c;
                row = r;
            }
        }
        if (found < 0) return false;
        // Only the last test counts as a kick here. The mark is not cleared by later turns, only
        // by Move, Place or Clear.
        if (found == kKickTestCount - 1) mLastKick = true;
    }
    mLastAction = kQuadrelActionRotated;
    mTemplate->mOrientation = to;
    SetCellsAt(column, row, to);
    TurnNeighbourFlags(clockwise);
    // An untested turn gives false although it has been made. Unserialize and RotateTo therefore
    // ignore the result.
    return tested;
}

// Turns by the plain difference, not the shortest way: 0 to 3 takes three clockwise turns. The
// cells come out the same, since untested turns leave the reference cell in place. An orientation
// out of range changes nothing.
void Quadrel::RotateTo(int32_t orientation) {
    if (!mTemplate || orientation < 0 || orientation >= kOrientationCount) return;
    const int32_t current = GetOrientation();
    const bool clockwise = orientation > current;
    for (int32_t turns = clockwise ? orientation - current : current - orientation; turns > 0; --turns) {
        Rotate(clockwise, false);
    }
}

// Takes row before column, the reverse of Place. A bad orientation skips the turn but not the
// move.
void Quadrel::SetPlacement(int32_t row, int32_t column, int32_t orientation) {
    RotateTo(orientation);
    MoveReferenceTo(row, column);
}

// The -1 for a bad index is also what a cleared piece gives for its cells.
int32_t Quadrel::GetCellColumn(int32_t index) const {
    return index >= 0 && index < kCellCount ? mPlaced[index * 2] : -1;
}

int32_t Quadrel::GetCellRow(int32_t index) const {
    return index >= 0 && index < kCellCount ? mPlaced[index * 2 + 1] : -1;
}

// The pointer leads into the piece's own array and must not be deleted.
Mino* Quadrel::GetMino(int32_t index) { return index >= 0 && index < kCellCount ? &mMinos[index] : nullptr; }

const Mino* Quadrel::GetMino(int32_t index) const {
    return index >= 0 && index < kCellCount ? &mMinos[index] : nullptr;
}

CellPosition Quadrel::GetCellOffset(int32_t orientation, int32_t index) const {
    if (orientation < 0 || orientation >= kOrientationCount || index < 0 || index >= kCellCount) return CellPosition{};
    return CellPosition{mCells[orientation][index][0], mCells[orientation][index][1]};
}

// The outermost row or column the piece touches on that side. A J in orientation 0 at (4, 10)
// gives left 4, right 6, down 9 and up 10. A bad direction gives -1.
int32_t Quadrel::GetExtent(int32_t direction) const {
    if (!IsValidDirection(direction)) return -1;
    const bool rows = direction == kDirectionUp || direction == kDirectionDown;
    const bool highest = direction == kDirectionUp || direction == kDirectionRight;
    int32_t extent = mPlaced[rows ? 1 : 0];
    for (int32_t i = 1; i < kCellCount; ++i) {
        const int32_t value = mPlaced[i * 2 + (rows ? 1 : 0)];
        if (highest ? value > extent : value < extent) extent = value;
    }
    return extent;
}

float Quadrel::GetCenterColumn() const {
    return static_cast<float>(GetExtent(kDirectionLeft) + GetExtent(kDirectionRight)) * 0.5f;
}

float Quadrel::GetCenterRow() const {
    return static_cast<float>(GetExtent(kDirectionDown) + GetExtent(kDirectionUp)) * 0.5f;
}

// Finds where the piece would land without moving it: all four cells go down together until one of
// them is blocked. Cells below the matrix are never free, which ends the loop on an empty board.
// Without a piece or a matrix the stored cells come back unchanged.
void Quadrel::GetDropCells(int32_t cells[8]) const {
    for (int32_t i = 0; i < kCellCount * 2; ++i) cells[i] = mPlaced[i];
    if (!mTemplate || !mMatrix) return;
    for (;;) {
        for (int32_t i = 0; i < kCellCount; ++i) {
            if (!mMatrix->IsCellFree(cells[i * 2], cells[i * 2 + 1] - 1)) return;
        }
        for (int32_t i = 0; i < kCellCount; ++i) --cells[i * 2 + 1];
    }
}

int32_t Quadrel::LockInto(Matrix& matrix) {
    if (!mTemplate) return kSpecialMoveNone;
    // Must be asked before Clear, which wipes the last action and the cells it is judged from.
    const int32_t special = GetSpecialMove();
    QuadrelCellIterator cells;
    cells.Begin(*this, false);
    matrix.PlacePiece(cells, mMinos);
    // With the template gone, a second call returns at the top instead of writing the piece twice.
    Clear();
    return special;
}

// Back to the unplaced state. The -1 coordinates are what Serialize saves and IsUnplaced
// recognises, and the null pointer keeps the destructor from deleting the template again.
void Quadrel::Clear() {
    mLastAction = kQuadrelActionNone;
    mLastKick = false;
    for (int32_t& value : mPlaced) value = -1;
    delete mTemplate;
    mTemplate = nullptr;
}

// ---- kinds ----

OQuadrel::OQuadrel(Matrix* matrix) : Quadrel(matrix, kCellsO, kKicksO) {}
IQuadrel::IQuadrel(Matrix* matrix) : Quadrel(matrix, kCellsI, kKicksI) {}
TQuadrel::TQuadrel(Matrix* matrix) : Quadrel(matrix, kCellsT, kKicksT) {}
TQuadrel_Watch::TQuadrel_Watch(Matrix* matrix) : TQuadrel(matrix) {}
LQuadrel::LQuadrel(Matrix* matrix) : Quadrel(matrix, kCellsL, kKicksL) {}
JQuadrel::JQuadrel(Matrix* matrix) : Quadrel(matrix, kCellsJ, kKicksJZ) {}
SQuadrel::SQuadrel(Matrix* matrix) : Quadrel(matrix, kCellsS, kKicksS) {}
ZQuadrel::ZQuadrel(Matrix* matrix) : Quadrel(matrix, kCellsZ, kKicksJZ) {}

// Judges a T by the four corners around its centre, and only if its last action was a turn. For a
// T at (4, 10) in orientation 0 the arms are (3, 9) and (5, 9), so the front corners are (3, 10)
// and (5, 10), and the back ones (3, 8) and (5, 8).
int32_t TQuadrel::GetSpecialMove() const {
    if (mLastAction != kQuadrelActionRotated || !mMatrix) return kSpecialMoveNone;
    // Front corners lie beside the arms on the nub's side, back corners on the far side.
    static constexpr int32_t kFront[kOrientationCount][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const int32_t orientation = GetOrientation();
    const int32_t fc = kFront[orientation][0];
    const int32_t fr = kFront[orientation][1];
    int32_t frontFilled = 0;
    int32_t backOpen = 0;
    for (int32_t arm : {1, 3}) {
        const int32_t column = mPlaced[arm * 2];
        const int32_t row = mPlaced[arm * 2 + 1];
        // Outside the matrix a front corner is not filled and a back corner is not open: walls
        // and floor count for the back only.
        if (mMatrix->GetMino(column + fc, row + fr)) ++frontFilled;
        if (mMatrix->IsCellFree(column - fc, row - fr)) ++backOpen;
    }
    // With both front corners filled, one blocked back corner is enough, making three of four.
    if (frontFilled == 2) return backOpen == 2 ? kSpecialMoveNone : kSpecialMoveTSpin;
    // One front corner needs both back corners blocked, again three of four. This is the mini
    // form, unless the last kick test was needed to get there.
    if (frontFilled == 1 && backOpen == 0) return mLastKick ? kSpecialMoveTSpin : kSpecialMoveMiniTSpin;
    return kSpecialMoveNone;
}

// The caller owns the new piece. An unknown kind gives null, and the game mode matters for the T
// alone.
Quadrel* CreateQuadrel(int32_t kind, Matrix* matrix, int32_t gameMode) {
    switch (kind) {
    case kQuadrelO:
        return new OQuadrel(matrix);
    case kQuadrelI:
        return new IQuadrel(matrix);
    case kQuadrelT:
        if (gameMode == kGameModePlayback) return new TQuadrel_Watch(matrix);
        return new TQuadrel(matrix);
    case kQuadrelL:
        return new LQuadrel(matrix);
    case kQuadrelJ:
        return new JQuadrel(matrix);
    case kQuadrelS:
        return new SQuadrel(matrix);
    case kQuadrelZ:
        return new ZQuadrel(matrix);
    default:
        return nullptr;
    }
}

// ---- QuadrelCellIterator ----

void QuadrelCellIterator::Begin(const Quadrel& piece, bool ghost) {
    // Either way the cells are copied, so the iterator stays usable after the piece moves or is
    // cleared.
    if (ghost) {
        piece.GetDropCells(mCells);
    } else {
        const int32_t* cells = piece.GetCells();
        for (int32_t i = 0; i < 8; ++i) mCells[i] = cells[i];
    }
    mPosition = 0;
}

void QuadrelCellIterator::Begin(const int32_t cells[8]) {
    for (int32_t i = 0; i < 8; ++i) mCells[i] = cells[i];
    mPosition = 0;
}

// Each orientation has two rows in the kick tables, the first for its lower-numbered neighbour.
// From 3 the neighbours are 0 and 2, so 3->0 is row 6 and 3->2 is row 7. The two orientations must
// be one turn apart; any other pair would silently pick the second row.
int32_t KickTransitionIndex(int32_t from, int32_t to) {
    const int32_t a = (from + 1) % 4;
    const int32_t b = (from + 3) % 4;
    const int32_t lower = a < b ? a : b;
    return from * 2 + (to == lower ? 0 : 1);
}

} // namespace Zazi::RivoriCore
