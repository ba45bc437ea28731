/*
 * Owns one reusable piece object per kind and directs calls to the one the current description
 * names. Spawning places that piece at its kind's start cell with a template mino, the Current
 * calls test or move it, and LockCurrent announces the lock before writing it into the matrix. The
 * kind in the description is the sole selector: without a valid one there is no current piece, and
 * those calls answer false, zero or no special move.
 */
#include "game/core/QuadrelManager.h"

#include "data/savegame/SGEntry.h"
#include "game/core/EngineMessages.h"
#include "game/core/Matrix.h"
#include "game/core/Mino.h"
#include "game/core/Quadrel.h"

namespace Zazi::RivoriCore {

QuadrelManager::QuadrelManager(Matrix* matrix, int32_t gameMode) : mMatrix(matrix) {
    // The array position equals the kind, which GetQuadrel relies on when it indexes.
    for (int32_t kind = 0; kind < kQuadrelKindCount; ++kind) mPieces[kind] = CreateQuadrel(kind, matrix, gameMode);
}

QuadrelManager::~QuadrelManager() {
    for (Quadrel*& piece : mPieces) {
        delete piece;
        piece = nullptr;
    }
}

// Drops only the selection; the piece object keeps its cells and template. CurrentClear finds its
// piece through this kind, so it must run first where both are wanted.
void QuadrelManager::ClearCurrent() { mCurrent.mKind = kQuadrelNone; }

Quadrel* QuadrelManager::GetQuadrel(int32_t kind) const { return IsValidQuadrelKind(kind) ? mPieces[kind] : nullptr; }

Quadrel* QuadrelManager::GetCurrent() const { return GetQuadrel(mCurrent.mKind); }

CellPosition QuadrelManager::GetSpawnPosition(int32_t kind) const {
    if (!IsValidQuadrelKind(kind) || !mMatrix) return CellPosition{};
    // With a width of 10 the base column is 9 / 2 = 4: O, T and S start there, I, J and Z at 3, L
    // at 5.
    int32_t column = (mMatrix->GetWidth() - 1) / 2;
    if (kind == kQuadrelI || kind == kQuadrelJ || kind == kQuadrelZ) column -= 1;
    if (kind == kQuadrelL) column += 1;
    // The I lies flat on its reference row; one lower keeps every kind's bottom row level.
    const int32_t row = kind == kQuadrelI ? mSpawnRow - 1 : mSpawnRow;
    return CellPosition{column, row};
}

// The caller owns the result until it is handed to Place.
Mino* QuadrelManager::CreateTemplateMino(const QuadrelDescription& description) {
    Mino* templateMino = new Mino();
    if (!templateMino) return nullptr;
    templateMino->mColour = description.mKind;
    templateMino->mPowerUpSerial = description.mPowerUpSerial;
    templateMino->mPowerUpCount = description.mPowerUpCount;
    templateMino->mPowerUpType = description.mPowerUpType;
    return templateMino;
}

bool QuadrelManager::SpawnCurrent() {
    Quadrel* piece = GetCurrent();
    if (!piece) return false;
    // Placing a piece with the template it already holds deletes nothing and keeps that mino's
    // power-up fields; those of mCurrent count only when a new one is made.
    Mino* templateMino = piece->GetTemplate();
    // A piece that holds no template yet gets one from the description rather than none.
    if (!templateMino) templateMino = CreateTemplateMino(mCurrent);
    if (!templateMino) return false;
    templateMino->mOrientation = 0;
    const CellPosition spawn = GetSpawnPosition(mCurrent.mKind);
    piece->Place(spawn.mColumn, spawn.mRow, templateMino);
    return true;
}

// Takes ownership whatever the outcome, so the caller must not touch the template after a false
// result.
bool QuadrelManager::SpawnCurrentWith(Mino* templateMino) {
    Quadrel* piece = GetCurrent();
    if (!piece || !templateMino) {
        // The template was handed over; with nowhere to put it, it goes.
        delete templateMino;
        return false;
    }
    templateMino->mOrientation = 0;
    const CellPosition spawn = GetSpawnPosition(mCurrent.mKind);
    piece->Place(spawn.mColumn, spawn.mRow, templateMino);
    return true;
}

bool QuadrelManager::IsAboveTop() const {
    const Quadrel* piece = GetCurrent();
    if (!piece) return false;
    for (int32_t i = 0; i < Quadrel::kCellCount; ++i) {
        if (piece->GetCellRow(i) > kTopRow) return true;
    }
    return false;
}

void QuadrelManager::Unserialize(SGSystem::SGFieldGroup* group) {
    if (!group || !group->IsValid()) return;
    SGSystem::SGField* field = group->FindField(u"QuadrelType");
    // A missing or out-of-range kind becomes none, and then no piece is restored.
    const int32_t kind = field ? field->GetInt() : kQuadrelNone;
    mCurrent = QuadrelDescription::Plain(IsValidQuadrelKind(kind) ? kind : kQuadrelNone);
    if (Quadrel* piece = GetCurrent()) piece->Unserialize(group->FindGroup(u"CurrentQuadrel"));
}

bool QuadrelManager::CanRestore(SGSystem::SGFieldGroup* group) const {
    // Mirrors Unserialize: a group it would skip, or a kind it would turn into none, restores no
    // cells, so nothing can land off the board.
    if (!group || !group->IsValid()) return true;
    SGSystem::SGField* field = group->FindField(u"QuadrelType");
    const Quadrel* piece = GetQuadrel(field ? field->GetInt() : kQuadrelNone);
    return !piece || piece->CanRestore(group->FindGroup(u"CurrentQuadrel"));
}

bool QuadrelManager::Serialize(SGSystem::SGFieldGroup* group) {
    if (!group) return false;
    if (SGSystem::SGField* field = group->FindField(u"QuadrelType")) field->SetInt(mCurrent.mKind);
    if (Quadrel* piece = GetCurrent()) {
        if (SGSystem::SGFieldGroup* sub = group->FindGroup(u"CurrentQuadrel")) piece->Serialize(sub);
    }
    group->SetValid(true);
    return true;
}

bool QuadrelManager::CurrentFits(int32_t orientation) const {
    const Quadrel* piece = GetCurrent();
    if (!piece) return false;
    // The test is made at the spawn cell, not where the piece is now.
    const CellPosition spawn = GetSpawnPosition(mCurrent.mKind);
    return piece->Fits(spawn.mColumn, spawn.mRow, orientation);
}

bool QuadrelManager::CurrentCanMove(int32_t direction, int32_t count) const {
    const Quadrel* piece = GetCurrent();
    return piece && piece->CanMove(direction, count);
}

bool QuadrelManager::CurrentMove(int32_t direction, int32_t count) {
    Quadrel* piece = GetCurrent();
    return piece && piece->Move(direction, count);
}

int32_t QuadrelManager::CurrentMoveMax(int32_t direction) {
    Quadrel* piece = GetCurrent();
    return piece ? piece->MoveMax(direction) : 0;
}

bool QuadrelManager::CurrentRotate(bool clockwise) {
    Quadrel* piece = GetCurrent();
    return piece && piece->Rotate(clockwise, true);
}

int32_t QuadrelManager::CurrentGetExtent(int32_t direction) const {
    const Quadrel* piece = GetCurrent();
    return piece ? piece->GetExtent(direction) : 0;
}

void QuadrelManager::CurrentClear() {
    if (Quadrel* piece = GetCurrent()) piece->Clear();
}

int32_t QuadrelManager::LockCurrent(Matrix& matrix, int32_t* placementCause) {
    Quadrel* piece = GetCurrent();
    if (!piece) return kSpecialMoveNone;
    EngineMessaging::Send(kMsgQuadrelLocking, placementCause);
    // The height is read before LockInto writes the piece, so it describes the stack without the
    // four new minos.
    EngineMessaging::Send(kMsgStackHeight, MakePayloadWord(matrix.GetHighestFilledRow()));
    return piece->LockInto(matrix);
}

} // namespace Zazi::RivoriCore
