/*
 * Draws one offered placement of the current piece as a ghost on the board and sends it to the
 * engine when it is chosen. HandleMessage stores the choice, the glow kind and the time left, and
 * raises mNeedsRebuild where the picture must be made anew. Refresh then works in a fixed order:
 * bind the mesh runs again if needed, hide everything while the ghost is not live, rebuild the
 * cells if flagged, draw them, and place the key digit. DrawCells fills mScreen, which the digit
 * and the highlight point read afterwards.
 */
#include "gameplay/views/CoClickableGhostView.h"

#include "animations/ParticlesSystem.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "board/MinoRenderResources.h"
#include "engine3d/scene/CMeshExtBuffer.h"
#include "game/core/EngineMessages.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/CustomQuadrelBag.h"
#include "gameplay/MatrixViewManager.h"
#include "runtime/MessageServer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Zazi::RivoriApp {

namespace {

// Subscribe walks this one table both to add and to remove handlers, so an id added here is also
// taken off again.
constexpr uint32_t kGhostViewIds[] = {RivoriCore::kMsgOneTouchChoiceOffered,  RivoriCore::kMsgOneTouchChoiceAnnounced,
                                      RivoriCore::kMsgGhostViewsReset,        RivoriCore::kMsgOneTouchChoiceEvent,
                                      RivoriCore::kMsgOneTouchTimeLeftFraction, RivoriCore::kMsgGhostChoiceResend,
                                      RivoriCore::kMsgRainEnds,               RivoriCore::kMsgRainBegins,
                                      RivoriCore::kMsgGhostChoicesStyle,      RivoriCore::kMsgQuadrelLocking,
                                      RivoriCore::kMsgTutorialHighlightGhost, RivoriCore::kMsgTutorialClearHighlight};

// One quarter turn of a mino's side links and of the corner links after them, as the piece
// itself turns its minos.
void TurnLinksClockwise(RivoriCore::Mino& mino) {
    // The links are copied first because each target is also a source: side 0 goes to 1 and 3
    // wraps to 0, corner 4 goes to 5 and 7 to 4. Turned in place, link 0 would spread to all four
    // sides.
    bool old[RivoriCore::kMinoLinkCount];
    for (int32_t d = 0; d < RivoriCore::kMinoLinkCount; ++d) old[d] = mino.GetLink(d);
    for (int32_t d = 0; d < 4; ++d) {
        mino.SetLink((d + 1) % 4, old[d]);
        mino.SetLink(4 + (d + 1) % 4, old[4 + d]);
    }
}

// Null means there is nothing to draw: no engine, no manager, no valid kind, or a piece without
// its template. The kind is tested before the piece is fetched.
const RivoriCore::Quadrel* CurrentPiece(VududaDezor::FervoEngine* engine) {
    const RivoriCore::QuadrelManager* pieces = engine ? engine->GetQuadrelManager() : nullptr;
    if (!pieces || !RivoriCore::IsValidQuadrelKind(pieces->GetCurrentKind())) return nullptr;
    const RivoriCore::Quadrel* piece = pieces->GetCurrent();
    return piece && piece->GetTemplate() ? piece : nullptr;
}

} // namespace

CoClickableGhostView::CoClickableGhostView(int32_t slot, VududaDezor::FervoEngine* engine, MatrixViewManager* manager,
                                           bool highlightEnabled, bool selectable)
    : CoHighlightableView(highlightEnabled), mSelectable(selectable), mEngine(engine), mManager(manager),
      mSlotIndex(slot) {}

CoClickableGhostView::~CoClickableGhostView() {
    Subscribe(false);
    ReleaseSparkles();
}

// Each slot is set to null after its delete, so this can run again: Init, Release and the
// destructor all call it.
void CoClickableGhostView::ReleaseSparkles() {
    for (auto& set : mSparkles) {
        for (ParticlesSystem*& sparkle : set) {
            if (!sparkle) continue;
            sparkle->Release();
            delete sparkle;
            sparkle = nullptr;
        }
    }
}

void CoClickableGhostView::StopSparkles() {
    for (auto& set : mSparkles) {
        for (ParticlesSystem* sparkle : set) {
            if (sparkle) sparkle->stop();
        }
    }
}

// An ordinary piece sparkles with both sets while the glow kind asks for it; a piece carrying
// a power-up always shows its first set.
void CoClickableGhostView::StartSparkles() {
    const RivoriCore::Quadrel* piece = CurrentPiece(mEngine);
    const RivoriCore::Mino* first = piece ? piece->GetMino(0) : nullptr;
    const bool special = first && first->mPowerUpCount != -1;
    for (int32_t set = 0; set < kSparkleSets; ++set) {
        const bool run = special ? set == 0 : mSparkle;
        for (ParticlesSystem* sparkle : mSparkles[set]) {
            if (!sparkle) continue;
            // A running emitter is left alone, because this is called at every rebuild and not
            // only when the ghost appears.
            if (run && !sparkle->isEmitting()) sparkle->start();
            else if (!run) sparkle->stop();
        }
    }
}

void CoClickableGhostView::Subscribe(bool on) {
    // Deactivate, Release and the destructor all unsubscribe; the flag makes the repeated calls
    // harmless.
    if (on == mSubscribed) return;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (server) {
        for (uint32_t id : kGhostViewIds) {
            if (on) server->AddHandler(this, id, false, 0);
            else server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
        }
    }
    mSubscribed = on;
}

bool CoClickableGhostView::Init() {
    CoBaseView::Init();
    // The capacities and face counts must be set before CoBaseMinoView::Init, which multiplies
    // them into the totals that the allocations below ask for.
    mFaceCapacity = kCells;
    mGlowCapacity = kCells;
    mFaceIndicesPerMino = MinoRenderResources::GetGhostIndexCount();
    mFaceVerticesPerMino = MinoRenderResources::GetGhostVertexCount();
    CoBaseMinoView::Init();
    MinoRenderResources* minos = MinoRenderResources::GetInstance();
    MeshManager* meshes = MeshManager::GetInstance();
    const auto indices = static_cast<uint32_t>(mTotalFaceIndices);
    const auto vertices = static_cast<uint32_t>(mTotalFaceVertices);
    mFaceFragment = meshes->AllocateFragments(minos->GetMinoTextureName().c_str(), indices, vertices, kFaceLayer, 1, -1);
    // The white run is as large as the face run, so a slot has the same stride in both and
    // WhiteVertices can use mFaceStride.
    mWhiteFragment = meshes->AllocateFragments(kWhiteTexture, indices, vertices, kWhiteLayer, 1, -1);
    mGlowFragment = meshes->AllocateFragments(minos->GetGlowTextureName().c_str(),
                                              static_cast<uint32_t>(mTotalGlowIndices),
                                              static_cast<uint32_t>(mTotalGlowVertices), kGlowLayer, 1, -1);
    ReleaseSparkles();
    // The inset keeps the sparkles inside the cell's edges: at a scale of 1.5 it is 6 pixels, so a
    // block of 40 spawns over 34.
    const int32_t inset = static_cast<int32_t>(4.0f * Layout::GetUiScale());
    for (auto& set : mSparkles) {
        for (ParticlesSystem*& sparkle : set) {
            sparkle = new ParticlesSystem(100, 150, 90, 120, 0, 0.0f, 0.0f, false);
            sparkle->Create(kSparkleMesh, kSparkleLayer, kSparklePoolSize, false);
            sparkle->setSpawnArea(Layout::GetBlockSize() - inset, Layout::GetCellSize() - inset);
        }
    }
    // Colours are set on the emitters themselves, so the kind already in force is applied once
    // more to reach the new ones.
    ApplyGlowKind(mGlowKind);
    if (!mKeyDigitReady) {
        mKeyDigit.Create(1, UI::kAnchorCenter, kKeyDigitLayer);
        mKeyDigitReady = true;
    }
    return true;
}

// The base class knows only the face and glow runs, so the white run is bound here by the same
// rules: pointers dropped first, then a run accepted only if it lies wholly inside its buffer.
bool CoClickableGhostView::BindWhiteRun() {
    mWhiteVertices = nullptr;
    mWhiteIndexPointer = nullptr;
    MeshManager* meshes = MeshManager::GetInstance();
    Engine3D::CMeshExtBuffer* white = meshes->GetFragmentBuffer(mWhiteFragment);
    if (!white) return false;
    const int32_t firstVertex = meshes->GetFirstVertex(mWhiteFragment);
    const int32_t firstIndex = meshes->GetFirstIndex(mWhiteFragment);
    if (firstVertex < 0 || firstIndex < 0 ||
        static_cast<uint64_t>(firstVertex) + static_cast<uint64_t>(mTotalFaceVertices) > white->getVertexCount() ||
        static_cast<uint64_t>(firstIndex) + static_cast<uint64_t>(mTotalFaceIndices) > white->getIndexCount()) {
        return false;
    }
    mWhiteVertices = reinterpret_cast<MergedVertex*>(static_cast<uint16_t*>(white->getVertices()) +
                                                     firstVertex * kWordsPerVertex);
    mWhiteIndexPointer = static_cast<uint16_t*>(white->getIndices()) + firstIndex;
    mWhiteFirstVertex = firstVertex;
    return true;
}

bool CoClickableGhostView::BindRuns() {
    MeshManager* meshes = MeshManager::GetInstance();
    // The white run is bound first because CoBaseMinoView::Activate calls the virtual Clear, which
    // runs this class's version and hides the white quads too. By then their pointers must belong
    // to the present build.
    if (!BindWhiteRun()) return false;
    if (!CoBaseMinoView::Activate()) return false;
    // The base Activate has just made the faces opaque, so the alphas have to be set after it: 102
    // of 255 is 40 percent, 89 about 35.
    meshes->SetFragmentColor(mFaceFragment, 255, 255, 255, 102);
    meshes->SetFragmentColor(mWhiteFragment, 255, 255, 255, 89);
    meshes->AddShownFragment(mWhiteFragment);
    // Drawing and hiding a ghost face touch only its vertices, so the indices are written once per
    // binding. They start from the slot's first vertex in the merged buffer, not from zero.
    for (int32_t slot = 0; slot < kCells; ++slot) {
        MinoRenderResources::WriteGhostIndices(FaceIndices(slot), FaceFirstVertex(slot));
        MinoRenderResources::WriteGhostIndices(WhiteIndices(slot), WhiteFirstVertex(slot));
    }
    Clear();
    // Every slot is hidden now, and without the flag the next draw could leave the glows out.
    mNeedsRebuild = true;
    return true;
}

bool CoClickableGhostView::Activate() {
    CoBaseClickableViewIrr::Activate();
    if (mKeyDigitReady) {
        // Placed from the screen's top-left corner, as the board's cells are; the digit's own middle is
        // its pivot (the mesh anchor).
        mKeyDigit.Init("Score", UI::kAnchorTopLeft, 0.0f, 0.0f);
        mKeyDigit.SetScale(kKeyDigitScale, kKeyDigitScale, false);
        mKeyDigit.SetColor(255, 255, 255, 255);
        mKeyDigit.SetVisible(false);
    }
    // The result is not needed here: if the meshes have no room for the runs yet, Refresh tries
    // again on each tick.
    BindRuns();
    Subscribe(true);
    SetRefreshEveryTick(true);
    return true;
}

bool CoClickableGhostView::Deactivate() {
    Subscribe(false);
    return CoBaseClickableViewIrr::Deactivate();
}

bool CoClickableGhostView::Release() {
    MeshManager* meshes = MeshManager::GetInstance();
    if (mFaceFragment >= 0) meshes->RemoveFragments(mFaceFragment, 1, false);
    if (mWhiteFragment >= 0) meshes->RemoveFragments(mWhiteFragment, 1, false);
    if (mGlowFragment >= 0) meshes->RemoveFragments(mGlowFragment, 1, false);
    // An id of -1 makes Refresh return at once, so nothing is drawn after the fragments are gone.
    mFaceFragment = mWhiteFragment = mGlowFragment = -1;
    mWhiteVertices = nullptr;
    mWhiteIndexPointer = nullptr;
    Subscribe(false);
    ReleaseSparkles();
    if (mKeyDigitReady) mKeyDigit.Release();
    // Init creates the digit only while this is false, so a view that is set up again gets a new
    // one.
    mKeyDigitReady = false;
    return CoBaseView::Release();
}

bool CoClickableGhostView::Show() {
    mNeedsRebuild = true;
    return CoBaseViewIrr::Show();
}

bool CoClickableGhostView::Hide() {
    mNeedsRebuild = true;
    return CoBaseView::Hide();
}

MergedVertex* CoClickableGhostView::WhiteVertices(int32_t slot) const {
    // mFaceStride counts 16-bit words, so the pointer goes back to words before the slot is added.
    // With 6 vertices of 6 words each, slot 2 would start 72 words in.
    return mWhiteVertices ? reinterpret_cast<MergedVertex*>(reinterpret_cast<uint16_t*>(mWhiteVertices) +
                                                            slot * mFaceStride)
                          : nullptr;
}

uint16_t* CoClickableGhostView::WhiteIndices(int32_t slot) const {
    return mWhiteIndexPointer ? mWhiteIndexPointer + slot * mFaceIndicesPerMino : nullptr;
}

void CoClickableGhostView::Clear() {
    // The digit is not part of the merged runs, so it is hidden even when the binding is stale.
    // The slots below are written only through pointers of the latest build.
    if (mKeyDigitReady && mKeyDigit.IsShown()) mKeyDigit.SetVisible(false);
    if (!IsBindingCurrent()) return;
    for (int32_t slot = 0; slot < kCells; ++slot) {
        MinoRenderResources::HideGhost(FaceVertices(slot));
        if (mWhiteVertices) MinoRenderResources::HideGhost(WhiteVertices(slot));
        MinoRenderResources::HideGlow(GlowIndices(slot));
    }
}

bool CoClickableGhostView::IsLive() const {
    const int32_t state = GetState();
    // A view that is still opening counts as live once its opened hooks have been applied. A
    // stored choice alone is not enough.
    return mChoiceShown && (state == kStateOpen || state == kStateOpening) && AreOpenedHooksApplied();
}

void CoClickableGhostView::SetDimmed(bool dimmed) {
    // DrawCells rewrites the glow only on a rebuild or a scroll, so a change of dimming has to ask
    // for one.
    if (dimmed != mDimmed) mNeedsRebuild = true;
    mDimmed = dimmed;
}

void CoClickableGhostView::TakeChoice(const RivoriCore::OneInputControlGhost& choice) {
    mChoiceNumber = choice.mChoiceIndex;
    mChoice = choice;
    // A negative index, or a choice that arrives while choices are barred, is stored but not
    // shown. Its placement can still be matched by a later announcement.
    mChoiceShown = mChoicesAllowed && choice.mIndex >= 0;
    mNeedsRebuild = true;
    mDimmed = false;
}

// The messages of the first switch end here and do not reach the base class; those of the second
// go on to it. The payload's type depends on the id, so the cast pointer is read only in the cases
// that carry a choice.
bool CoClickableGhostView::HandleMessage(unsigned int id, void* data) {
    using namespace RivoriCore;
    const auto* ghost = static_cast<const OneInputControlGhost*>(data);
    switch (id) {
    case kMsgGhostViewsReset:
        // Without a payload no slot is named, so every ghost goes.
        mChoiceShown = data && *static_cast<const uint8_t*>(data) == mSlotIndex;
        StopSparkles();
        return false;
    case kMsgOneTouchChoiceOffered:
        if (ghost && ghost->mChoiceIndex == mSlotIndex) TakeChoice(*ghost);
        return false;
    case kMsgOneTouchChoiceAnnounced:
        // An announcement is matched by its placement and not by slot number. TakeChoice has to
        // come first because it sets mChoiceShown anew; the reachable flag can then only take the
        // ghost away.
        if (ghost && ghost->mColumn == mChoice.mColumn && ghost->mRow == mChoice.mRow &&
            ghost->mOrientation == mChoice.mOrientation) {
            TakeChoice(*ghost);
            // An announced placement carries its reachable flag where an offer carries the hold:
            // one the piece can no longer reach is not shown, so that it takes neither a key nor
            // a tap, until an announcement says it can be reached again.
            mChoiceShown = mChoiceShown && ghost->mUsesHold;
        }
        return false;
    case kMsgOneTouchChoiceEvent:
        // A selectable view takes whatever choice the event carries, without comparing the slot.
        if (ghost && mSelectable) TakeChoice(*ghost);
        return false;
    case kMsgOneTouchTimeLeftFraction:
        if (data) mTimeLeftFraction = *static_cast<const float*>(data);
        return false;
    default: break;
    }
    switch (id) {
    case kMsgQuadrelLocking:
        mChoiceShown = false;
        StopSparkles();
        break;
    case kMsgGhostChoiceResend:
        if (data && *static_cast<const uint8_t*>(data) == mSlotIndex && !mHighlightEnabled) {
            // The offer can come back to this view and end in TakeChoice, which writes mChoice and
            // may set mChoiceShown. So a copy is sent, and the flag is cleared before the send and
            // not after it.
            OneInputControlGhost again = mChoice;
            mChoiceShown = false;
            EngineMessaging::Send(kMsgOneTouchChoiceOffered, &again);
        }
        break;
    // This bars only choices taken from now on: a ghost already shown stays, because IsLive does
    // not look at mChoicesAllowed. Lifting the bar brings nothing back by itself; a new choice has
    // to be taken.
    case kMsgRainBegins: mChoicesAllowed = false; break;
    case kMsgRainEnds: mChoicesAllowed = true; break;
    case kMsgGhostChoicesStyle: {
        const int32_t kind = GetPayloadWordInt(data);
        if (kind != mGlowKind) ApplyGlowKind(kind);
        break;
    }
    case kMsgTutorialHighlightGhost:
        // True when the payload names another slot. DrawCells then uses the glow for that state
        // ahead of both the dimmed glow and the normal kind.
        mOtherHighlighted = data && *static_cast<const uint8_t*>(data) != mSlotIndex;
        mNeedsRebuild = true;
        break;
    case kMsgTutorialClearHighlight: mOtherHighlighted = false; break;
    default: break;
    }
    return CoBaseClickableViewIrr::HandleMessage(id, data);
}

// The kind is kept even when there are no emitters yet, since empty slots are skipped below and
// Init applies it again.
void CoClickableGhostView::ApplyGlowKind(int32_t kind) {
    mGlowKind = kind;
    // The sparkle of a dealt run of I pieces, in its own two blues.
    mSparkle = kind == VududaDezor::kGhostTripleIRun;
    mNeedsRebuild = true;
    constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
    uint32_t firstEnd = 0x64FFFFFFu;
    uint32_t secondEnd = 0x64FFFFFFu;
    if (kind == VududaDezor::kGhostTripleIRun) {
        firstEnd = 0xB401E3F9u;
        secondEnd = 0xB404BCBFu;
    } else if (kind == VududaDezor::kGhostLuckyRun) {
        // Only a piece carrying a power-up sparkles during the lucky run: it fades to gold.
        firstEnd = secondEnd = 0xB4FFD24Au;
    }
    for (int32_t cell = 0; cell < kCells; ++cell) {
        if (mSparkles[0][cell]) mSparkles[0][cell]->setColors(kOpaqueWhite, firstEnd);
        if (mSparkles[1][cell]) mSparkles[1][cell]->setColors(kOpaqueWhite, secondEnd);
    }
}

// Measures in pixels to the centre of the nearest cell, using the row formula of DrawCells without
// its rounding. With a top row of 20, no fraction and cells of 40, row 5 has its centre 15 * 40 +
// 20 = 620 below the matrix top. The start value of -1 means no cell has been measured yet.
float CoClickableGhostView::DistanceTo(int32_t x, int32_t y) const {
    const float block = static_cast<float>(Layout::GetBlockSize());
    const float cell = static_cast<float>(Layout::GetCellSize());
    const float leftX = static_cast<float>(Layout::GetMatrixLeftX());
    const float topY = static_cast<float>(Layout::GetMatrixTopEdgeY());
    const float topRow = static_cast<float>(mManager ? mManager->GetRow() : MatrixViewManager::kInitialRow);
    const float fraction = mManager ? mManager->GetRowFraction() : 0.0f;
    float best = -1.0f;
    for (const Cell& c : mCells) {
        const float cx = leftX + static_cast<float>(c.mColumn) * block + block / 2.0f;
        const float cy = topY + (topRow + fraction - static_cast<float>(c.mRow)) * cell + cell / 2.0f;
        const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
        if (best < 0.0f || d < best) best = d;
    }
    return best;
}

bool CoClickableGhostView::IsTouched(int32_t x, int32_t y) {
    // The reach is wider than the cells themselves: with cells of 40, a tap less than 60 pixels
    // from the nearest centre counts. A view made without highlighting takes no taps.
    return mHighlightEnabled && IsLive() && DistanceTo(x, y) < 1.5f * static_cast<float>(Layout::GetCellSize());
}

bool CoClickableGhostView::OccupiesColumn(int32_t column) const {
    return std::any_of(std::begin(mCells), std::end(mCells), [column](const Cell& c) { return c.mColumn == column; });
}

bool CoClickableGhostView::OccupiesRow(int32_t row) const {
    return std::any_of(std::begin(mCells), std::end(mCells), [row](const Cell& c) { return c.mRow == row; });
}

// mScreen holds pixels in its column and row fields, as DrawCells last left them. For left edges
// from 100 to 220 and a block of 40, the point is x = 180, the middle of 100 to 260, at the top
// edge of the highest cell.
void CoClickableGhostView::GetHighlightPoint(HighlightPoint& out) {
    const float block = static_cast<float>(Layout::GetBlockSize());
    float left = static_cast<float>(mScreen[0].mColumn);
    float right = left;
    float top = static_cast<float>(mScreen[0].mRow);
    for (const Cell& s : mScreen) {
        left = std::min(left, static_cast<float>(s.mColumn));
        right = std::max(right, static_cast<float>(s.mColumn));
        top = std::min(top, static_cast<float>(s.mRow));
    }
    out.mX = (left + right + block) / 2.0f;
    out.mY = top;
}

bool CoClickableGhostView::Choose() {
    const int32_t state = GetState();
    if (!mChoiceShown || !(state == kStateOpen || state == kStateOpening) || !AreOpenedHooksApplied()) return false;
    // The engine reads the choice slot as an int.
    int32_t choice = mChoiceNumber;
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionOneTouchChoose, &choice);
    // Once sent, the choice is spent: another call returns false until mChoiceShown is set again.
    mChoiceShown = false;
    return true;
}

void CoClickableGhostView::RebuildCells() {
    const RivoriCore::Quadrel* piece = CurrentPiece(mEngine);
    if (!piece) return;
    // Adding 4 keeps the count positive, since % can give a negative result: from orientation 3 to
    // 0 it is -3, then 1, so one turn.
    const int32_t turns = ((mChoice.mOrientation - piece->GetOrientation()) % 4 + 4) % 4;
    for (int32_t i = 0; i < kCells; ++i) {
        const RivoriCore::CellPosition offset = piece->GetCellOffset(mChoice.mOrientation, i);
        mCells[i] = Cell{mChoice.mColumn + offset.mColumn, mChoice.mRow + offset.mRow};
        // The mino is copied afresh from the piece before it is turned, so turns do not pile up
        // from one rebuild to the next.
        if (const RivoriCore::Mino* mino = piece->GetMino(i)) mMinos[i].CopyFrom(*mino);
        for (int32_t t = 0; t < turns; ++t) TurnLinksClockwise(mMinos[i]);
    }
    // The two rows give the ghost's height, over which DrawCells spreads the time left.
    mHighestRow = mLowestRow = mCells[0].mRow;
    for (const Cell& c : mCells) {
        mHighestRow = std::max(mHighestRow, c.mRow);
        mLowestRow = std::min(mLowestRow, c.mRow);
    }
    // Column ascending, then from the top row down: adjacent swaps until ordered.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32_t i = 0; i + 1 < kCells; ++i) {
            const Cell& a = mCells[i];
            const Cell& b = mCells[i + 1];
            // Cells at (4,1), (3,1), (3,2) end as (3,2), (3,1), (4,1). Both comparisons are
            // strict, so equal cells are not swapped and the loop comes to an end.
            if (a.mColumn > b.mColumn || (a.mColumn == b.mColumn && a.mRow < b.mRow)) {
                std::swap(mCells[i], mCells[i + 1]);
                RivoriCore::Mino held;
                // The minos move along with the cells, because DrawCells takes the links of
                // mMinos[i] for the cell in mCells[i].
                held.CopyFrom(mMinos[i]);
                mMinos[i].CopyFrom(mMinos[i + 1]);
                mMinos[i + 1].CopyFrom(held);
                swapped = true;
            }
        }
    }
}

void CoClickableGhostView::DrawCells() {
    const MinoRenderResources* minos = MinoRenderResources::GetInstance();
    const RivoriCore::Quadrel* piece = CurrentPiece(mEngine);
    const RivoriCore::Mino* first = piece ? piece->GetMino(0) : nullptr;
    // A piece whose first mino has a power-up count of 1 is drawn in that mino's own kind and does
    // not drain. Any other piece gets the ghost kind, which does.
    const int32_t kind = first && first->mPowerUpCount == 1 ? first->GetDisplayKind() : kKindGhost;
    const int32_t block = Layout::GetBlockSize();
    const int32_t cell = Layout::GetCellSize();
    const int32_t leftX = Layout::GetMatrixLeftX();
    const int32_t topY = Layout::GetMatrixTopEdgeY();
    const float topRow = static_cast<float>(mManager ? mManager->GetRow() : MatrixViewManager::kInitialRow);
    const float fraction = mManager ? mManager->GetRowFraction() : 0.0f;
    const float fraction01 = std::clamp(mTimeLeftFraction, 0.0f, 1.0f);
    // The time left is turned into rows from the bottom up. For rows 3 and 4 with 0.625 left, fill
    // is 1.25 and fillRow is 4: row 3 is whole and row 4 loses its top three quarters, a crop of
    // 30 in a cell of 40. At 1 fillRow lies above the ghost and every cell is whole; at 0 the crop
    // equals the cell and all are hidden.
    const float fill = fraction01 * static_cast<float>(mHighestRow - mLowestRow + 1);
    const int32_t fillRow = mLowestRow + static_cast<int32_t>(std::floor(fill));
    const int32_t crop = static_cast<int32_t>(std::floor(static_cast<float>(cell) * (1.0f - (fill - std::floor(fill))) + 0.5f));
    const int32_t glowKind = mOtherHighlighted ? kGlowOtherHighlighted : mDimmed ? kGlowDimmed : mGlowKind;
    // The scroll is rounded once for all cells, so they stay exactly one cell apart while the
    // board moves.
    const int32_t rowsTop = static_cast<int32_t>(std::floor((topRow + fraction) * static_cast<float>(cell) + 0.5f));
    for (int32_t i = 0; i < kCells; ++i) {
        const int32_t x = leftX + mCells[i].mColumn * block;
        const int32_t y = topY + rowsTop - mCells[i].mRow * cell;
        mScreen[i] = Cell{x, y};
        const float anchor[2] = {static_cast<float>(x), static_cast<float>(y)};
        const bool inField = InField(mScreen[i]);
        for (auto& set : mSparkles) {
            if (!set[i]) continue;
            set[i]->setPosition(static_cast<float>(x + block / 2), static_cast<float>(y + cell / 2));
            // StartSparkles does not know where the cells lie, so emitters of cells above the
            // field are stopped here.
            if (!inField && set[i]->isEmitting()) set[i]->stop();
        }
        MergedVertex* face = FaceVertices(i);
        MergedVertex* white = WhiteVertices(i);
        if (kind == kKindGhost) {
            // The slot may still hold the white quad of a piece drawn by the other branch.
            if (white) MinoRenderResources::HideGhost(white);
            if (mCells[i].mRow < fillRow) {
                minos->WriteGhostVertices(face, mMinos[i], anchor, 0.0f, 0.0f, 0.0f, kind, 1.0f, 1.0f);
            } else if (mCells[i].mRow == fillRow && crop < cell) {
                // The top of the fill row drains: its upper edge moves down by the crop, and
                // its picture with it, so the remaining part is not squeezed.
                const irr::video::S3DVertex* entry = minos->MinoEntry(kind, MinoRenderResources::LinkShape(mMinos[i]));
                const float width = entry[1].Pos.X - entry[0].Pos.X;
                // The crop becomes a share of the picture's width, which then shifts both texture
                // axes: a crop of 30 on a width of 40 is 0.75. A width of zero gives no shift
                // instead of a division by zero.
                const float share = width > 0.0f ? static_cast<float>(crop) / width : 0.0f;
                const float uOffset = (entry[1].TCoords.X - entry[0].TCoords.X) * share;
                const float vOffset = (entry[4].TCoords.Y - entry[0].TCoords.Y) * share;
                minos->WriteGhostVertices(face, mMinos[i], anchor, static_cast<float>(crop), uOffset, vOffset, kind,
                                          1.0f, 1.0f);
            } else {
                MinoRenderResources::HideGhost(face);
            }
        } else {
            // The white quad is drawn at full size and the piece's own face at kPieceScale.
            if (white) minos->WriteGhostVertices(white, mMinos[i], anchor, 0.0f, 0.0f, 0.0f, kKindWhite, 1.0f, 1.0f);
            minos->WriteGhostVertices(face, mMinos[i], anchor, 0.0f, 0.0f, 0.0f, kind, kPieceScale, kPieceScale);
        }
        // Faces are written on every draw because the time left changes them. Glows depend on
        // position and kind alone, so a new glow kind shows only once one of these flags is up.
        if (mScrollChanged || mNeedsRebuild) {
            // The face of a cell above the board is cut off by the board's depth mask; its glow,
            // drawn untested, would stand over what lies above the board (the power-up console).
            if (inField) {
                minos->WriteGlowIndices(GlowIndices(i), GlowFirstVertex(i), mMinos[i], glowKind);
            } else {
                MinoRenderResources::HideGlow(GlowIndices(i));
            }
            minos->WriteGlowVertices(GlowVertices(i), mMinos[i], anchor, glowKind);
        }
    }
}

bool CoClickableGhostView::InField(const Cell& screen) {
    // The board's depth mask lets the board's layers show from a quarter cell above the matrix.
    return screen.mRow >= Layout::GetAboveMatrixY();
}

// The result is an empty string while no digit is shown, even if an earlier text is still set.
kelvstl::string16 CoClickableGhostView::GetShownKeyDigit() {
    return mKeyDigitReady && mKeyDigit.IsShown() ? mKeyDigit.GetDisplayedText() : kelvstl::string16();
}

void CoClickableGhostView::DrawKeyDigit() {
    if (!mKeyDigitReady) return;
    // mKeyNumber counts from 0, so 0 shows the digit 1 and 8 shows 9. A value outside 0 to 9 has
    // no key, and the digit is hidden.
    if (mKeyNumber < 0 || mKeyNumber > 9) {
        if (mKeyDigit.IsShown()) mKeyDigit.SetVisible(false);
        return;
    }
    // The key 0 places the tenth.
    const char16_t digit = mKeyNumber == 9 ? u'0' : static_cast<char16_t>(u'1' + mKeyNumber);
    mKeyDigit.SetText(kelvstl::string16(1, digit));
    // Over the middle of the ghost's cells on the board (their top-left corners are in mScreen),
    // as their faces show; none when every cell lies above it.
    float x = 0.0f;
    float y = 0.0f;
    int32_t shown = 0;
    for (const Cell& at : mScreen) {
        if (!InField(at)) continue;
        x += static_cast<float>(at.mColumn);
        y += static_cast<float>(at.mRow);
        ++shown;
    }
    // This also keeps the averages below from dividing by zero.
    if (shown == 0) {
        if (mKeyDigit.IsShown()) mKeyDigit.SetVisible(false);
        return;
    }
    // The average is taken over top-left corners, so half a block and half a cell lead to the
    // middle. Cells at x = 100, 140, 180 and 220 average 160, and with a block of 40 the digit
    // stands at 180. Whole pixels are used for the position.
    x = x / static_cast<float>(shown) + static_cast<float>(Layout::GetBlockSize()) / 2.0f;
    y = y / static_cast<float>(shown) + static_cast<float>(Layout::GetCellSize()) / 2.0f;
    mKeyDigit.SetPosition(std::floor(x), std::floor(y));
    if (!mKeyDigit.IsShown()) mKeyDigit.SetVisible(true);
}

void CoClickableGhostView::Refresh(uint32_t nowMs, int32_t tickMs) {
    if (mFaceFragment < 0) return;
    // The meshes may have been built again since the last tick. Until the runs are bound to the
    // new arrays nothing is written.
    if (!IsBindingCurrent() && !BindRuns()) return;
    // The choice is dropped for good and not just for this tick: when the piece returns or the AI
    // stops, the ghost stays away until mChoiceShown is set again.
    if (!CurrentPiece(mEngine) || (mEngine && mEngine->mIsAIPlaying)) mChoiceShown = false;
    if (!IsLive()) {
        Clear();
        // Clear has hidden the glows too, so the first live tick has to write everything again.
        mNeedsRebuild = true;
        return;
    }
    if (mNeedsRebuild) {
        // Both steps come before DrawCells, which reads the rebuilt cells and stops the sparkles
        // of those above the field.
        StartSparkles();
        RebuildCells();
    }
    const int32_t cell = Layout::GetCellSize();
    const float fraction = mManager ? mManager->GetRowFraction() : 0.0f;
    // Scrolling is compared in whole pixels: with cells of 40, fractions of 0.50 and 0.51 both
    // give 20, and the glows are left as they are.
    const int32_t scrollOffset = static_cast<int32_t>(std::floor(fraction * static_cast<float>(cell) + 0.5f));
    mScrollChanged = scrollOffset != mLastScrollOffset;
    mLastScrollOffset = scrollOffset;
    DrawCells();
    DrawKeyDigit();
    // The flag is cleared only after the drawing, because DrawCells reads it to decide whether to
    // write the glows.
    mNeedsRebuild = false;
    for (auto& set : mSparkles) {
        for (ParticlesSystem* sparkle : set) {
            if (sparkle) sparkle->Update(nowMs, tickMs);
        }
    }
}

} // namespace Zazi::RivoriApp
