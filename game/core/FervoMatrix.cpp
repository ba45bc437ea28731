/*
 * Extends the group matrix with the board work that the frenzy and the power-ups need: laying and
 * colouring garbage rows, shifting the stack, copying the board and clearing power-up marks.
 * Garbage first pushes the stack up and then fills the freed rows at the bottom, with gaps drawn
 * from a generator seeded by a number computed from the board itself, so equal boards get equal
 * gaps. While the matrix's frenzy is active, removals first break up the groups they touch. Row 0
 * is the bottom row.
 */
#include "game/core/FervoMatrix.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/Mino.h"
#include "game/core/MinoGroup.h"
#include "game/core/RivoriRand.h"

namespace Zazi::VududaDezor {

namespace {

using RivoriCore::Mino;
using RivoriCore::MinoGroup;

// Display kind of each power-up type; the golden mino (36) shows as 70, types 33 and 35 share 62.
constexpr int32_t kDisplayKindOfType[FervoMatrix::kDisplayKindTypeCount] = {
    17, 18, 19, 20, 21, 23, 22, 24, 25, 26, //
    27, 28, 31, 33, 34, 35, 36, 37, 46, 47, //
    32, 49, 50, 38, 39, 40, 41, 59, 60, 66, //
    67, 68, 69, 62, 63, 62, 70, 71, 72, 73, //
};

// Gap columns are drawn over the standard width whatever the matrix's own width.
constexpr int32_t kGapColumnLast = 9;
// Bounds the gap draws of one row: the count comes from the coefficients, and far fewer draws
// than this already hole every column.
constexpr int32_t kMaxGapDraws = 64;
constexpr int32_t kPlainColourCount = 7;

// Column stagger of the falling drop-in curve, by column.
constexpr float kDropStagger[10] = {-0.2f, -0.4f, 0.0f, -0.3f, 0.0f, -0.1f, -0.7f, -0.4f, 0.0f, -0.5f};

// Every value of the source except its effect object, which belongs to the live board only.
void CopyMinoValues(Mino& target, const Mino& source) {
    // The kind is not among these values because CopyInto has already passed it to CreateMino.
    target.mOrientation = source.mOrientation;
    target.mColour = source.mColour;
    target.mDisplayKind = source.mDisplayKind;
    target.mGroupId = source.mGroupId;
    target.mMarker = source.mMarker;
    target.mPowerUpSerial = source.mPowerUpSerial;
    target.mPowerUpCount = source.mPowerUpCount;
    target.mPowerUpType = source.mPowerUpType;
    target.mHoldBackCount = source.mHoldBackCount;
    target.mSpareCount = source.mSpareCount;
    for (int32_t i = 0; i < RivoriCore::kMinoFlagCount; ++i) target.mFlags[i] = source.mFlags[i];
    target.mVisible = source.mVisible;
    target.mLastColumn = source.mLastColumn;
    target.mLastRow = source.mLastRow;
}

} // namespace

FervoMatrix::FervoMatrix(int32_t width, int32_t height, int32_t groupCapacity)
    : GroupMatrix(width, height, groupCapacity) {}

FervoMatrix::~FervoMatrix() {
    delete mFrenzy;
    mFrenzy = nullptr;
}

void FervoMatrix::SetQuadrelManager(RivoriCore::QuadrelManager* manager) {
    mQuadrelManager = manager;
    GroupMatrix::SetQuadrelManager(manager);
}

void FervoMatrix::SetFrenzy(FervoFrenzy* frenzy) {
    // The matrix owns its frenzy and deletes the one it replaces. Without this check, setting the
    // frenzy it already holds would delete it and keep a dangling pointer.
    if (frenzy == mFrenzy) return;
    delete mFrenzy;
    mFrenzy = frenzy;
}

bool FervoMatrix::IsFrenzyActive() const { return mFrenzy && mFrenzy->IsActive(); }

void FervoMatrix::Remove(int32_t column, int32_t row) {
    if (IsFrenzyActive()) {
        const Mino* mino = GetMino(column, row);
        if (mino && mino->mGroupId != -1) DetachGroup(mino->mGroupId);
    }
    DestroyAt(column, row);
}

void FervoMatrix::DestroyRow(int32_t row) {
    if (!IsRowInside(row)) return;
    if (IsFrenzyActive()) {
        // A separate pass, so that groups are broken up while the row is still whole. DetachGroup
        // scans the full board and so reaches members in other rows too.
        for (int32_t column = 0; column < GetWidth(); ++column) {
            const Mino* mino = GetMino(column, row);
            if (mino && mino->mGroupId != -1) DetachGroup(mino->mGroupId);
        }
    }
    for (int32_t column = 0; column < GetWidth(); ++column) DestroyAt(column, row);
}

void FervoMatrix::DetachGroup(int32_t group) {
    if (group < 0) return;
    for (int32_t row = 0; row < GetHeight(); ++row) {
        for (int32_t column = 0; column < GetWidth(); ++column) {
            Mino* mino = GetMino(column, row);
            if (mino && mino->mGroupId == group) Detach(mino, column, row);
        }
    }
}

// The source is emptied before the target is written, so equal rows keep the mino. A mino already
// in the target cell would be overwritten without being destroyed, which is why the shifts visit
// rows in an order that frees each target first.
void FervoMatrix::MoveMino(int32_t column, int32_t fromRow, int32_t toRow) {
    Mino* mino = GetMino(column, fromRow);
    StoreRaw(nullptr, column, fromRow);
    StoreRaw(mino, column, toRow);
}

void FervoMatrix::ShiftUp(int32_t rows, int32_t fromRow) {
    if (rows <= 0) return;
    const int32_t bottom = fromRow < 0 ? 0 : fromRow;
    // Top row first, so each target is already free. With height 40 and a shift of 3, row 37
    // leaves (3 > 2) and row 36 moves to 39.
    for (int32_t row = GetHeight() - 1; row >= bottom; --row) {
        // Compared without forming row + rows, which could overflow for a huge shift.
        const bool leaves = rows > GetHeight() - 1 - row;
        for (int32_t column = 0; column < GetWidth(); ++column) {
            if (!GetMino(column, row)) continue;
            if (leaves) DestroyAt(column, row);
            else MoveMino(column, row, row + rows);
        }
    }
}

void FervoMatrix::ShiftDown(int32_t rows) {
    if (rows <= 0) return;
    // Bottom row first, the mirror of ShiftUp: with a shift of 2, rows 0 and 1 are destroyed and
    // row 2 lands in row 0.
    for (int32_t row = 0; row < GetHeight(); ++row) {
        const bool leaves = rows > row;
        for (int32_t column = 0; column < GetWidth(); ++column) {
            if (!GetMino(column, row)) continue;
            if (leaves) DestroyAt(column, row);
            else MoveMino(column, row, row - rows);
        }
    }
}

void FervoMatrix::AddGarbageRows(int32_t count, int32_t gaps) {
    if (count <= 0) return;
    ShiftUp(count, 0);
    // The seed is taken from the board after the shift, so reordering these steps or changing the
    // signature's weights changes the gaps.
    RivoriCore::RivoriRand random(static_cast<uint32_t>(GetBoardSignature()));
    random.Next();
    const int32_t draws = gaps < 0 ? 0 : (gaps > kMaxGapDraws ? kMaxGapDraws : gaps);
    // Rows past the top would be laid nowhere; the random source is local, so skipping them
    // changes nothing else.
    const int32_t rowsToLay = count < GetHeight() ? count : GetHeight();
    for (int32_t row = 0; row < rowsToLay; ++row) {
        bool isGap[kGapColumnLast + 1] = {};
        // Starting from 0 keeps column 0 out of the first draw. Consecutive draws differ, but a
        // later one may repeat an earlier column: 5, 2, 5 makes two gaps, not three.
        int32_t previous = 0;
        for (int32_t i = 0; i < draws; ++i) {
            int32_t gap = random.Range(0, kGapColumnLast);
            while (gap == previous) gap = random.Range(0, kGapColumnLast);
            isGap[gap] = true;
            previous = gap;
        }
        const int32_t group = FindFreeGroup();
        for (int32_t column = 0; column < GetWidth(); ++column) {
            // The column test guards the array: columns past 9 are filled without a lookup.
            if (column <= kGapColumnLast && isGap[column]) continue;
            if (Mino* mino = CreateInGroup(Mino::kKindGarbage, column, row, group)) mino->mColour = Zazi::RivoriCore::kGarbageColour;
        }
    }
}

void FervoMatrix::ColourGarbageRow(int32_t row) {
    if (!IsRowInside(row)) return;
    const int32_t group = FindFreeGroup();
    for (int32_t column = 0; column < GetWidth(); ++column) {
        const Mino* mino = GetMino(column, row);
        if (!mino || mino->GetKind() != Mino::kKindGarbage) continue;
        // Garbage is replaced by a new mino of the normal kind, coloured by its row number (row 3
        // gets colour 3); gaps stay empty. The old pointer must not be used after this.
        DestroyAt(column, row);
        if (Mino* coloured = CreateInGroup(Mino::kKindNormal, column, row, group)) coloured->mColour = row;
    }
}

void FervoMatrix::CopyInto(RivoriCore::GroupMatrix* target) const {
    // Copying the board onto itself would let Clear wipe the source.
    if (!target || target == this) return;
    target->Clear();
    for (int32_t row = 0; row < GetHeight(); ++row) {
        for (int32_t column = 0; column < GetWidth(); ++column) {
            const Mino* source = GetMino(column, row);
            if (!source || !target->IsInside(column, row)) continue;
            Mino* copy = target->CreateMino(source->GetKind());
            if (!copy) continue;
            CopyMinoValues(*copy, *source);
            target->SetCell(copy, column, row);
        }
    }
}

void FervoMatrix::ClearPowerUpMarks(int32_t serial) {
    // -1 stands for no power-up, so searching for it would match ordinary minos.
    if (serial == -1) return;
    Mino* first = nullptr;
    for (int32_t row = 0; row < GetHeight() && !first; ++row) {
        for (int32_t column = 0; column < GetWidth() && !first; ++column) {
            Mino* mino = GetMino(column, row);
            if (mino && mino->mPowerUpSerial == serial) first = mino;
        }
    }
    if (!first) return;

    auto clear = [this](Mino* member) {
        if (member->mPowerUpCount != -1) {
            member->mPowerUpSerial = -1;
            member->mPowerUpCount = -1;
            member->mPowerUpType = -1;
            // A mino that no longer carries a power-up must not keep showing one.
            SetDisplayKindFromPowerUp(member);
        }
        if (member->mColour == Zazi::RivoriCore::kGoldenColour) {
            // The generator is rebuilt for each golden member. The signature includes the sum of
            // colours, so recolouring one member can alter the seed for the next.
            RivoriCore::RivoriRand random(static_cast<uint32_t>(GetBoardSignature()));
            member->mColour = static_cast<int32_t>(random.Next() % kPlainColourCount);
        }
    };

    const MinoGroup* group = GetGroup(first->mGroupId);
    if (!group) {
        // A mino outside every group is its own group.
        clear(first);
        return;
    }
    for (int32_t i = 0; i < group->GetCount(); ++i) {
        if (Mino* member = group->GetItem(i)) clear(member);
    }
}

int32_t FervoMatrix::GetBoardSignature() const {
    uint32_t total = 0;
    uint32_t inColumn1 = 0;
    uint32_t inColumn7 = 0;
    uint32_t inRow1 = 0;
    uint32_t colours = 0;
    for (int32_t column = 0; column < GetWidth(); ++column) {
        for (int32_t row = 0; row < GetHeight(); ++row) {
            const Mino* mino = GetMino(column, row);
            if (!mino) continue;
            ++total;
            if (column == 1) ++inColumn1;
            if (column == 7) ++inColumn7;
            if (row == 1) ++inRow1;
            colours += static_cast<uint32_t>(mino->mColour);
        }
    }
    const uint32_t highest = static_cast<uint32_t>(GetHighestFilledRow());
    // Unsigned arithmetic wraps instead of overflowing. Four minos of colour 2 in columns 0 to 3
    // of row 0 give 40000 + 100 + 8 = 40108, plus 100000 times the highest row. Different boards
    // can share a value.
    const uint32_t signature =
        total * 10000u + inColumn1 * 100u + inColumn7 * 1000u + inRow1 * 10u + highest * 100000u + colours;
    return static_cast<int32_t>(signature);
}

void FervoMatrix::SetDisplayKindFromPowerUp(Mino* mino) {
    if (!mino) return;
    const int32_t type = mino->mPowerUpType;
    // Only a count of exactly 1 shows a power-up: type 0 then reads 17 from the table, while a
    // count of 2 gives -1.
    if (mino->mPowerUpCount == 1 && type >= 0 && type < kDisplayKindTypeCount) {
        mino->mDisplayKind = kDisplayKindOfType[type];
    } else {
        mino->mDisplayKind = -1;
    }
}

bool FervoMatrix::IsFinisherMessage(uint32_t id) {
    return id == RivoriCore::kMsgActionColourGarbageRows || id == RivoriCore::kMsgFinisherDeployBegins ||
           id == RivoriCore::kMsgActionFinisherChosen;
}

MinoOffset FervoMatrix::DropInOffset(int32_t column, int32_t row, int32_t time, int32_t duration, bool falling) {
    // A duration of zero or less counts as finished instead of dividing by zero.
    const float elapsed = duration > 0 ? static_cast<float>(time) / static_cast<float>(duration) : 1.0f;
    MinoOffset offset;
    if (falling) {
        // The lead is 2.5 times row times elapsed, capped at 3, so higher rows pull ahead. Row 4
        // in column 0 at a tenth of the time gives -2 - 1 - 0.2 = -3.2.
        float lead = elapsed * static_cast<float>(row) / 20.0f * 50.0f;
        if (lead > 3.0f) lead = 3.0f;
        const float stagger = column >= 0 && column < 10 ? kDropStagger[column] : 0.0f;
        offset.mY = -20.0f * elapsed - lead + stagger;
    } else {
        // This branch runs the other way, from -20 at the start to 0 when the time is up, with no
        // lead or stagger.
        offset.mY = -20.0f * (1.0f - elapsed);
    }
    return offset;
}

} // namespace Zazi::VududaDezor
