/*
 * Draws the board's minos, the falling piece and its ghost into mesh slots, rewriting a slot when
 * its content changed. A cache records what each slot shows. Messages and notifications mostly do
 * not draw: they forget the piece's slots or mark the cached cells stale, and the next Refresh
 * puts the mesh right. Refresh writes the piece and ghost first, then the board, which leaves the
 * piece's slots alone. Init sizes the cache and subscribes, and has to run before Activate binds
 * the mesh; Release undoes both.
 */
#include "gameplay/views/CoMatrixView.h"

#include "board/Layout.h"
#include "board/MeshManager.h"
#include "board/MinoRenderResources.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/IMatrixModifier.h"
#include "game/core/Matrix.h"
#include "game/core/Mino.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "gameplay/MatrixViewManager.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <algorithm>
#include <cmath>

namespace Zazi::RivoriApp {

namespace {

// Named one by one: a using-directive for the engine's namespace would make its name, which is
// also the name of its engine class, ambiguous in every source built after this one.
namespace EngineMessaging = RivoriCore::EngineMessaging;
using RivoriCore::GroupMatrix;
using RivoriCore::IsValidQuadrelKind;
using RivoriCore::Mino;
using RivoriCore::Quadrel;
using RivoriCore::QuadrelManager;
using RivoriCore::kMatrixEventGameStarted;
using RivoriCore::kMatrixEventGravitationStep;
using RivoriCore::kMatrixEventPieceMoved;
using RivoriCore::kMatrixEventSpawnFailed;
using RivoriCore::kMatrixEventSpawned;
using RivoriCore::kMsgFallingMinoRedrawn;
using RivoriCore::kMsgFinisherDeployed;
using RivoriCore::kMsgGameTimeUp;
using RivoriCore::kMsgGhostViewsReset;
using RivoriCore::kMsgMatrixChanged;
using RivoriCore::kMsgQuadrelLocking;
using RivoriCore::kMsgQuadrelRotated;
using RivoriCore::kMsgQueueTaken;
using RivoriCore::kMsgRowsCleared;

// One list for both adding and removing, so the two cannot drift apart. An id added here also
// needs a case in HandleMessage.
constexpr uint32_t kEngineIds[] = {kMsgGhostViewsReset,
                                   kMsgRowsCleared,
                                   kMsgMatrixChanged,
                                   kMsgQuadrelRotated,
                                   kMsgQueueTaken,
                                   kMsgGameTimeUp,
                                   VududaDezor::kMsgEffectLendModifier,
                                   VududaDezor::kMsgEffectTakeModifier,
                                   kMsgFinisherDeployed};

// A position in pixels within one cell of a period: (timer mod period) / period of a cell,
// rounded. Nothing for a period that is not positive.
int32_t PeriodOffset(int32_t timer, int32_t period, int32_t cell) {
    if (period <= 0) return 0;
    // The second modulo brings a negative timer into range. With a period of 1000 and a cell of
    // 40, a timer of 250 gives 10, and -250 becomes 750 and gives 30. Rounding can reach the whole
    // cell: 999 gives 40.
    const int32_t into = ((timer % period) + period) % period;
    return static_cast<int32_t>(std::floor(static_cast<double>(into) / period * cell + 0.5));
}

} // namespace

// Both pointers are borrowed and may be null. Without an engine Refresh draws nothing; without a
// manager the board stays at its initial row, unscrolled.
CoMatrixView::CoMatrixView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager, bool showGhost)
    : mEngine(engine), mManager(manager), mShowGhost(showGhost) {}

// Takes the handlers off both servers if Release has not already done so.
CoMatrixView::~CoMatrixView() {
    Subscribe(false);
}

// Engine events and the ghost switch arrive through two different servers, and either may be
// absent. The flag keeps handlers from being added twice.
void CoMatrixView::Subscribe(bool on) {
    if (on == mSubscribed) return;
    Messaging::Server* engineServer = EngineMessaging::GetServer();
    Messaging::Server* gameServer = GameFoundation::GameMessaging::GetServer();
    if (on) {
        if (engineServer) {
            for (uint32_t id : kEngineIds) engineServer->AddHandler(this, id, false, 0);
        }
        if (gameServer) gameServer->AddHandler(this, kGameMsgShowGhost, false, 0);
    } else {
        if (engineServer) {
            for (uint32_t id : kEngineIds) engineServer->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
        }
        if (gameServer) gameServer->RemoveHandler(this, kGameMsgShowGhost, Messaging::Server::kAnyPriority);
    }
    mSubscribed = on;
}

bool CoMatrixView::Init() {
    CoBaseView::Init();
    // Two extra rows cover what scrolls in from above, and the ghost has slots of its own. With 10
    // columns, 20 visible rows and 4 ghost slots this is 10 * 22 + 4 = 224.
    const int32_t slots = mColumns * (mVisibleRows + 2) + kGhostSlots;
    mFaceCapacity = slots;
    mGlowCapacity = slots;
    mFaceIndicesPerMino = MinoRenderResources::GetMinoIndexCount();
    mFaceVerticesPerMino = MinoRenderResources::GetMinoVertexCount();
    // One record per mesh slot, under the same index. Refresh, WriteSlot and HideSlot rely on the
    // two having equal length.
    mCache.assign(static_cast<size_t>(slots), CellRecord{});
    mRowY.assign(static_cast<size_t>(mVisibleRows + 2), 0);
    mGravityRowY.assign(static_cast<size_t>(mVisibleRows + 2), 0);
    CoBaseMinoView::Init();
    MinoRenderResources* minos = MinoRenderResources::GetInstance();
    MeshManager* meshes = MeshManager::GetInstance();
    mFaceFragment = meshes->AllocateFragments(minos->GetMinoTextureName().c_str(),
                                              static_cast<uint32_t>(mTotalFaceIndices),
                                              static_cast<uint32_t>(mTotalFaceVertices), kFaceLayer, 1, -1);
    mGlowFragment = meshes->AllocateFragments(minos->GetGlowTextureName().c_str(),
                                              static_cast<uint32_t>(mTotalGlowIndices),
                                              static_cast<uint32_t>(mTotalGlowVertices), kGlowLayer, 1, -1);
    // Subscribed from Init to Release, not just while open, so changes that happen while the view
    // is closed still reach the cache and the flags.
    Subscribe(true);
    return true;
}

bool CoMatrixView::Activate() {
    CoBaseView::Activate();
    if (CoBaseMinoView::Activate()) WriteFaceIndices();
    // Ends the hiding that the time-up message may have left from an earlier game.
    mPieceShown = true;
    SetRefreshEveryTick(true);
    return true;
}

void CoMatrixView::Rebind() {
    if (CoBaseMinoView::Activate()) WriteFaceIndices();
}

// Face indices are fixed per slot and written once per binding; a face is hidden through its
// vertices. Glows work the other way round, with indices rewritten for each mino.
void CoMatrixView::WriteFaceIndices() {
    const MinoRenderResources* minos = MinoRenderResources::GetInstance();
    for (int32_t slot = 0; slot < mFaceCapacity; ++slot) minos->WriteMinoIndices(FaceIndices(slot), FaceFirstVertex(slot));
}

bool CoMatrixView::Release() {
    if (mEngine && mEngine->GetMatrix()) mEngine->GetMatrix()->RemoveObserver(this);
    // An empty cache makes Refresh return at its first check, so nothing is drawn into the
    // fragments removed below.
    mCache.clear();
    mRowY.clear();
    mGravityRowY.clear();
    MeshManager* meshes = MeshManager::GetInstance();
    if (mFaceFragment >= 0) meshes->RemoveFragments(mFaceFragment, 1, false);
    if (mGlowFragment >= 0) meshes->RemoveFragments(mGlowFragment, 1, false);
    mFaceFragment = mGlowFragment = -1;
    CoBaseView::Release();
    Subscribe(false);
    return false;
}

// With -1 no mino matches its old slot, so the next pass writes the piece again and its ghost with
// it. The slots it occupied also lose their protection, and the board pass then hides them or
// fills them with board minos.
void CoMatrixView::ForgetPiece() {
    for (int32_t& slot : mPieceSlots) slot = -1;
}

// The marker has to differ from every real x and from kHiddenX. Then an occupied cell fails the
// comparison and is rewritten, and an empty one is hidden again. The falling piece's cells are
// stale too, so it and its ghost are redrawn against the changed board.
void CoMatrixView::MarkAllStale() {
    for (CellRecord& cell : mCache) cell.mX = kStaleX;
}

// Mesh and cache are reset together; otherwise reopening would find matching records and leave the
// slots empty.
void CoMatrixView::ClearAll() {
    CoBaseMinoView::Clear();
    ForgetPiece();
    MarkAllStale();
}

bool CoMatrixView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgGameTimeUp:
        // The piece stays hidden until the ghost reset message or the next Activate. Refresh then
        // takes its other branch and hides the ghost as well.
        mPieceShown = false;
        ForgetPiece();
        MarkAllStale();
        return false;
    case kMsgQueueTaken:
    case kMsgQuadrelRotated: ForgetPiece(); return false;
    case kMsgRowsCleared:
    case kMsgMatrixChanged: MarkAllStale(); return false;
    case kMsgGhostViewsReset: mPieceShown = true; return false;
    case kMsgFinisherDeployed: Rebind(); return false;
    case VududaDezor::kMsgEffectLendModifier:
        // The pointer is borrowed until the take message and used on each pass, so the modifier
        // must live that long. The sender has to pass it as an IMatrixModifier pointer, because a
        // cast from void cannot adjust a derived type.
        mOffsetProvider = static_cast<VududaDezor::IMatrixModifier*>(data);
        return false;
    case VududaDezor::kMsgEffectTakeModifier: mOffsetProvider = nullptr; return false;
    case kGameMsgShowGhost:
        // The payload is a single byte; a message without one leaves the setting as it is.
        if (!data) return false;
        mShowGhost = *static_cast<const uint8_t*>(data) != 0;
        // The piece is rewritten (and its ghost with it) on the next pass; a ghost switched off
        // goes at once.
        ForgetPiece();
        // The ghost's slots are written directly here, which requires a live cache and a current
        // binding.
        if (!mShowGhost && !mCache.empty() && IsBindingCurrent()) {
            // The record of slot 0 stands for the whole ghost: Refresh tests it alone before
            // hiding all the ghost's minos.
            mCache[0].mX = kHiddenX;
            for (int32_t m = 0; m < kGhostSlots; ++m) MinoRenderResources::HideMino(FaceVertices(m));
        }
        return false;
    default: return CoBaseViewIrr::HandleMessage(id, data);
    }
}

void CoMatrixView::OnNotify(int32_t changeCode) {
    CoBaseViewIrr::OnNotify(changeCode);
    switch (changeCode) {
    // A move leaves the board as it was, so the board's slots keep their cached content.
    case kMatrixEventPieceMoved: ForgetPiece(); break;
    // A gravitation step shifts board minos, so each cell is compared afresh.
    case kMatrixEventGravitationStep: MarkAllStale(); break;
    case kMatrixEventSpawned:
    case kMatrixEventSpawnFailed:
    case kMatrixEventGameStarted:
    // This one arrives as an observer's change code, not through the subscribed ids. The piece is
    // about to become part of the board, so both sides are redrawn.
    case kMsgQuadrelLocking:
        ForgetPiece();
        MarkAllStale();
        break;
    default: break;
    }
}

int32_t CoMatrixView::GetMinoKind(const Mino& mino) { return mino.GetDisplayKind(); }

// The first mino decides the kind for the whole piece. White is the answer when there is no
// engine, no valid kind, no template or no first mino.
int32_t CoMatrixView::GetPieceKind() {
    const QuadrelManager* pieces = mEngine ? mEngine->GetQuadrelManager() : nullptr;
    const Quadrel* piece = pieces ? pieces->GetCurrent() : nullptr;
    if (!pieces || !IsValidQuadrelKind(pieces->GetCurrentKind()) || !piece || !piece->GetTemplate()) return kKindWhite;
    const Mino* first = piece->GetMino(0);
    return first ? GetMinoKind(*first) : kKindWhite;
}

void CoMatrixView::WriteSlot(int32_t slot, const Mino& mino, int32_t x, int32_t y, int32_t kind) {
    const MinoRenderResources* minos = MinoRenderResources::GetInstance();
    const float anchor[2] = {static_cast<float>(x), static_cast<float>(y)};
    // The record and the mesh must change together, or later comparisons would skip a slot that
    // shows something else. The glow's indices are written as well because they depend on the
    // mino, unlike the face's.
    mCache[static_cast<size_t>(slot)] = CellRecord{x, y, kind};
    minos->WriteMinoVertices(FaceVertices(slot), mino, anchor, kind);
    minos->WriteGlowIndices(GlowIndices(slot), GlowFirstVertex(slot), mino, kind);
    minos->WriteGlowVertices(GlowVertices(slot), mino, anchor, kind);
    ++mSlotWrites;
}

void CoMatrixView::HideSlot(int32_t slot) {
    // Changing x alone is enough, as each comparison includes it.
    mCache[static_cast<size_t>(slot)].mX = kHiddenX;
    MinoRenderResources::HideMino(FaceVertices(slot));
    MinoRenderResources::HideGlow(GlowIndices(slot));
}

void CoMatrixView::Refresh(uint32_t, int32_t) {
    if (mCache.empty() || !mEngine) return;
    // A new binding holds none of what the cache describes, so everything is marked for writing.
    // If binding fails, the pass ends and the next tick tries again.
    if (!IsBindingCurrent()) {
        Rebind();
        if (!IsBindingCurrent()) return;
        MarkAllStale();
        ForgetPiece();
    }
    if (!(IsOpen() || IsOpening()) || !AreOpenedHooksApplied()) {
        ClearAll();
        return;
    }
    const MinoRenderResources* minos = MinoRenderResources::GetInstance();
    const int32_t leftX = Layout::GetMatrixLeftX();
    const int32_t topY = Layout::GetMatrixTopEdgeY();
    const int32_t cell = Layout::GetCellSize();
    const int32_t block = Layout::GetBlockSize();
    const int32_t topRow = mManager ? mManager->GetRow() : MatrixViewManager::kInitialRow;
    const float fraction = mManager ? mManager->GetRowFraction() : 0.0f;
    const int32_t drawnRows = mVisibleRows + 2;

    // Two separate timers: this one moves the board minos that are dropping, the next one the
    // falling piece.
    const int32_t gravityOffset = PeriodOffset(mEngine->GetGravitationTimer(), mEngine->GetGravitationTimePerRow(), cell);
    const int32_t fallOffset = PeriodOffset(mEngine->GetFallProgress(), mEngine->GetFallTimePerRow(), cell);
    // The added half turns the floor calls below into rounding to the nearest pixel.
    const float top = static_cast<float>(topY) + 0.5f;
    for (int32_t i = 0; i < drawnRows; ++i) {
        // Index 2 is the top visible row. With the top edge at 100, a cell of 40 and no scrolling,
        // index 0 lies at 20, index 1 at 60 and index 2 at 100; a fraction of 0.5 moves each down
        // by 20.
        mRowY[static_cast<size_t>(i)] = static_cast<int32_t>(std::floor(top + (static_cast<float>(i) + fraction - 2.0f) * cell));
        mGravityRowY[static_cast<size_t>(i)] = mRowY[static_cast<size_t>(i)] + gravityOffset;
    }

    // The falling piece, and its ghost where the piece moved.
    const QuadrelManager* pieces = mEngine->GetQuadrelManager();
    const Quadrel* piece = pieces ? pieces->GetCurrent() : nullptr;
    const bool drawable = pieces && IsValidQuadrelKind(pieces->GetCurrentKind()) && piece && piece->GetTemplate() &&
                          mPieceShown;
    if (drawable) {
        const int32_t kind = GetPieceKind();
        // Column and row for each of the four minos. The drop is worked out once per pass at most,
        // and not at all when no mino is rewritten or the ghost is off.
        int32_t landing[8] = {};
        bool landingKnown = false;
        for (int32_t m = 0; m < 4; ++m) {
            const Mino* mino = piece->GetMino(m);
            const int32_t column = piece->GetCellColumn(m);
            const int32_t row = piece->GetCellRow(m);
            // The inverse of the row formula in the board pass: with topRow 19, row 19 gives 2 and
            // row 21 gives 0. A mino higher still uses the slot of row 0, while its y comes from
            // its real row.
            const int32_t drawnRow = std::max(0, topRow - row + 2);
            // A piece below the drawn rows (the board scrolled up) or outside the columns has no
            // slot of its own: writing there would land in another column's slots or past the run.
            if (!mino || column < 0 || column >= mColumns || drawnRow >= drawnRows) {
                mPieceSlots[m] = -1;
                continue;
            }
            const int32_t slot = SlotOf(column, drawnRow);
            const int32_t x = leftX + column * block;
            // With a top edge of 100, a cell of 40, topRow 19, row 17 and no scrolling, the mino
            // is at 180; a fall offset of 10 makes it 190. As that offset grows, y differs from
            // the record and the mino is written again.
            const int32_t y = static_cast<int32_t>(std::floor(top + cell * (fraction + static_cast<float>(topRow - row)))) + fallOffset;
            const CellRecord& cached = mCache[static_cast<size_t>(slot)];
            // The slot must have been written for this same mino, since a board mino could have
            // left an equal record. White never counts as unchanged and is rewritten on every
            // pass.
            if (mPieceSlots[m] == slot && cached.mY == y && cached.mX == x && kind != kKindWhite && cached.mKind == kind) {
                continue;
            }
            float position[2] = {static_cast<float>(x), static_cast<float>(y)};
            // The position is a local array, so receivers must copy what they need during Send.
            EngineMessaging::Send(kMsgFallingMinoRedrawn, position);
            mPieceSlots[m] = slot;
            WriteSlot(slot, *mino, x, y, kind);
            if (!mShowGhost) continue;
            if (!landingKnown) {
                piece->GetDropCells(landing);
                landingKnown = true;
            }
            // The landing cells come in pairs, so mino 2 uses entries 4 and 5. No fall offset is
            // added: the ghost rests at its destination.
            const int32_t ghostX = leftX + landing[m * 2] * block;
            const int32_t ghostY =
                static_cast<int32_t>(std::floor(top + (static_cast<float>(topRow) + fraction - landing[m * 2 + 1]) * cell));
            const float ghostAnchor[2] = {static_cast<float>(ghostX), static_cast<float>(ghostY)};
            // Ghost mino m uses slot m, ahead of the board's slots. It has a face but no glow.
            mCache[static_cast<size_t>(m)] = CellRecord{ghostX, ghostY, kKindGhost};
            minos->WriteMinoVertices(FaceVertices(m), *mino, ghostAnchor, kKindGhost);
            ++mSlotWrites;
        }
    } else {
        // Gives up the piece's slots so that the board pass below can hide them.
        ForgetPiece();
        if (mCache[0].mX != kHiddenX) {
            mCache[0].mX = kHiddenX;
            for (int32_t m = 0; m < kGhostSlots; ++m) MinoRenderResources::HideMino(FaceVertices(m));
        }
    }

    // The matrix.
    const GroupMatrix* matrix = mEngine->GetMatrix();
    // Columns beyond either the matrix or the mesh are treated as empty. A null matrix gives zero
    // for both sizes, so each cell is hidden unless the piece is in it.
    const int32_t width = matrix ? std::min(matrix->GetWidth(), mColumns) : 0;
    const int32_t height = matrix ? matrix->GetHeight() : 0;
    for (int32_t column = 0; column < mColumns; ++column) {
        for (int32_t i = 0; i < drawnRows; ++i) {
            // Rows count upwards while slots count downwards: with topRow 19, index 0 is row 21
            // and index 2 is row 19.
            const int32_t row = topRow + 2 - i;
            const int32_t slot = SlotOf(column, i);
            const Mino* mino = column < width && row >= 0 && row < height ? matrix->GetMino(column, row) : nullptr;
            // The two drawn rows above the top visible row come into view only while the board
            // scrolls; at rest their lower part would show as a sliver under the matrix's upper
            // border (a power-up that fills columns to the top leaves minos there). The falling
            // piece is drawn on its own and still enters from above.
            const bool aboveTheTop = i < 2 && fraction <= 0.0f;
            if (mino && mino->mVisible && !aboveTheTop) {
                const int32_t kind = GetMinoKind(*mino);
                int32_t x = leftX + column * block;
                // A mino a power-up drops glides down with the gravity timer instead of jumping
                // a cell at a time.
                int32_t y = mino->IsFalling() ? mGravityRowY[static_cast<size_t>(i)] : mRowY[static_cast<size_t>(i)];
                if (mOffsetProvider) {
                    // Offsets are fractions of a cell: 0.5 across a block of 40 adds 20 pixels.
                    // The cast drops any remaining part of a pixel.
                    const VududaDezor::MinoOffset offset = mOffsetProvider->GetMinoOffset(column, row);
                    x += static_cast<int32_t>(offset.mX * static_cast<float>(block));
                    y += static_cast<int32_t>(offset.mY * static_cast<float>(cell));
                }
                const CellRecord& cached = mCache[static_cast<size_t>(slot)];
                // At rest the records match and nothing is written. A dropping mino changes y as
                // the gravity timer runs, and white is always rewritten.
                if (cached.mX != x || cached.mY != y || cached.mKind != kind || kind == kKindWhite) {
                    WriteSlot(slot, *mino, x, y, kind);
                }
                continue;
            }
            // These cells are empty on the board but hold the piece written above; hiding them
            // would erase it in the same pass. Entries of -1 match no slot.
            if (slot == mPieceSlots[0] || slot == mPieceSlots[1] || slot == mPieceSlots[2] || slot == mPieceSlots[3]) {
                continue;
            }
            // An empty cell is hidden once and then skipped until something marks or writes it.
            if (mCache[static_cast<size_t>(slot)].mX != kHiddenX) HideSlot(slot);
        }
    }
    // Called last, when all slots are up to date, with the same origin and gravity offset the pass
    // used. The early returns above skip it.
    OnMatrixDrawn(leftX, topY, gravityOffset);
}

} // namespace Zazi::RivoriApp
