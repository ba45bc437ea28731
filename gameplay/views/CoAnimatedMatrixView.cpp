/*
 * Adds the moving effects to the matrix view: flashes and particle bursts on cleared rows, trails
 * behind a hard-dropped piece, and a short lit look for the piece that just locked. Messages only
 * record what happened; the effects start in OnMatrixDrawn, where the board's position on the
 * screen is known. Refresh advances the particles and the time of the lock flash. The mesh manager
 * may be absent, so code that uses quads checks for it, while the particle emitters and the hooks
 * work without it. Init creates the quads and emitters, and Release gives them up.
 */
#include "gameplay/views/CoAnimatedMatrixView.h"

#include "animations/CoPowerUpAnimationView.h"
#include "animations/ParticlesSystem.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "game/core/BoardParticles.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/PieceParticleColours.h"
#include "game/fervo/FervoEngine.h"
#include "gameplay/MatrixViewManager.h"
#include "gameplay/views/CoFireworksView.h"
#include "runtime/MessageServer.h"
#include "game/core/ParticlePreset.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

using RivoriCore::kMsgHardDrop;
using RivoriCore::kMsgLineFlashRows;
using RivoriCore::kMsgQuadrelLocking;

// Adding and removing handlers both walk this list, so a new id needs only an entry here and a
// case in HandleMessage.
constexpr uint32_t kEffectIds[] = {kMsgLineFlashRows, kMsgHardDrop, kMsgQuadrelLocking};
// Colours below this one have a lit kind; white is also the fallback colour of the trail.
constexpr int32_t kWhite = 7;
// The last frame of the trail's rise.
constexpr int32_t kTrailLastFrame = 10;

// Indexed by mino colour, 0 to 7, so the order matters; StartTrails checks the range before it
// reads.
const char* const kTrailTextures[8] = {"hardDropYellowTxt.tga",   "hardDropLightBlueTxt.tga", "hardDropPurpleTxt.tga",
                                       "hardDropOrangeTxt.tga",   "hardDropDarkBlueTxt.tga",  "hardDropGreenTxt.tga",
                                       "hardDropRedTxt.tga",      "hardDropWhiteTxt.tga"};

// Asks for the instance only if there is one, so drawing code never creates the manager by
// accident.
MeshManager* EffectMeshes() { return MeshManager::HasInstance() ? MeshManager::GetInstance() : nullptr; }

// Packs alpha into the top byte, then red, green and blue: 255, 255, 0, 0 gives 0xFFFF0000. The
// parts are not masked, so each has to lie between 0 and 255.
uint32_t Argb(int32_t a, int32_t r, int32_t g, int32_t b) {
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b);
}

} // namespace

CoAnimatedMatrixView::CoAnimatedMatrixView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager, bool showGhost)
    : CoMatrixView(engine, manager, showGhost) {}

// Release sets the emitter pointers to null after deleting them, so after a Release these loops
// delete nothing; without one they free what Init made.
CoAnimatedMatrixView::~CoAnimatedMatrixView() {
    SubscribeEffects(false);
    for (ParticlesSystem*& emitter : mTrailEmitters) {
        delete emitter;
        emitter = nullptr;
    }
    for (ParticlesSystemAttractRepulse*& emitter : mLineEmitters) {
        delete emitter;
        emitter = nullptr;
    }
}

// The flag prevents double registration when Show is called twice, and lets Hide, Release and the
// destructor each unsubscribe without checking first.
void CoAnimatedMatrixView::SubscribeEffects(bool on) {
    if (on == mEffectsSubscribed) return;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (!server) {
        mEffectsSubscribed = false;
        return;
    }
    for (uint32_t id : kEffectIds) {
        if (on) {
            server->AddHandler(this, id, false, 0);
        } else {
            server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
        }
    }
    mEffectsSubscribed = on;
}

void CoAnimatedMatrixView::OnBuildView() {
    // The July Fourth view among the animations fires this scene's fireworks.
    CoFireworksLauncher::Install();
    mAnimations = new CoPowerUpAnimationView(GetEngine(), GetMatrixViewManager());
    AddChild(mAnimations);
}

bool CoAnimatedMatrixView::Init() {
    CoMatrixView::Init();
    const float block = static_cast<float>(Layout::GetBlockSize());
    const float cell = static_cast<float>(Layout::GetCellSize());
    const int32_t factor = Layout::GetScreenClassFactor();
    if (MeshManager* meshes = EffectMeshes()) {
        // Each handle is the first of a run, so trail j is mTrailFragment + j and line k is
        // mLineFragment + k. A negative handle means that there are no quads.
        mTrailFragment = meshes->AddFragment("hardDropTrail.x", kTrailLayer, kTrailCount, nullptr);
        mLineFragment = meshes->AddFragment("clearline.x", kLineLayer, kLineCapacity, nullptr);
        mShineFragment = meshes->AddFragment("clearlineShine.x", kLineLayer, 1, nullptr);
    }
    // One emitter per mino of the piece, with limits from the trail preset. Gravity and velocity
    // are taken for the screen class, so that the motion fits the size of the board.
    for (ParticlesSystem*& emitter : mTrailEmitters) {
        emitter = new ParticlesSystem(ParticlePreset::GetRateMin(kTrailPreset), ParticlePreset::GetRateMax(kTrailPreset),
                                      ParticlePreset::GetLifeMin(kTrailPreset), ParticlePreset::GetLifeMax(kTrailPreset),
                                      ParticlePreset::GetSpread(kTrailPreset),
                                      static_cast<float>(ParticlePreset::GetGravity(kTrailPreset, ParticlePreset::kHorizontal, factor)),
                                      static_cast<float>(ParticlePreset::GetGravity(kTrailPreset, ParticlePreset::kVertical, factor)),
                                      false);
        emitter->setVelocity(static_cast<float>(ParticlePreset::GetVelocity(kTrailPreset, ParticlePreset::kHorizontal, factor)),
                             static_cast<float>(ParticlePreset::GetVelocity(kTrailPreset, ParticlePreset::kVertical, factor)));
        emitter->Create("particleSmall.x", kParticleLayer, RivoriCore::BoardParticles::kSmallParticles, false);
        // Trail particles appear over an area one block wide and two cells high; the line emitters
        // below cover the matrix's whole width and one cell of height.
        emitter->setSpawnArea(static_cast<int32_t>(block), static_cast<int32_t>(2.0f * cell));
    }
    for (int32_t k = 0; k < kLineCapacity; ++k) {
        // The headless board's bursts come from the same settings and streams.
        ParticlesSystemAttractRepulse*& emitter = mLineEmitters[k];
        emitter = new ParticlesSystemAttractRepulse(RivoriCore::BoardParticles::LineBurstSettings(factor));
        emitter->setStreamKey(RivoriCore::BoardParticles::LineBurstKey(k));
        emitter->Create("particleSmall.x", kParticleLayer, RivoriCore::BoardParticles::kSmallParticles, false);
        emitter->setSpawnArea(Layout::GetMatrixWidth(), static_cast<int32_t>(cell));
    }
    return true;
}

// Clears whatever the previous game left pending and hides the quads, so that no old flash or
// trail shows when the view is used again.
bool CoAnimatedMatrixView::Activate() {
    CoMatrixView::Activate();
    mClearedRowCount = 0;
    mLinesPending = false;
    mHardDropPending = false;
    // The quads' size relative to the current cells: a cell size of 45 at UI scale 1 gives 1.5.
    // Lines and shine are stretched in one direction only, trails in both.
    const float scale = static_cast<float>(Layout::GetCellSize()) / (Layout::GetUiScale() * 30.0f);
    if (MeshManager* meshes = EffectMeshes()) {
        if (mShineFragment >= 0) {
            meshes->SetFragmentShown(mShineFragment, false);
            meshes->ScaleFragment(mShineFragment, 1.0f, scale);
        }
        for (int32_t k = 0; mLineFragment >= 0 && k < kLineCapacity; ++k) {
            meshes->SetFragmentShown(mLineFragment + k, false);
            meshes->ScaleFragment(mLineFragment + k, 1.0f, scale);
        }
        for (int32_t j = 0; mTrailFragment >= 0 && j < kTrailCount; ++j) {
            meshes->SetFragmentShown(mTrailFragment + j, false);
            meshes->ScaleFragment(mTrailFragment + j, scale, scale);
        }
    }
    mLockFlash = false;
    mLockFlashMs = 0;
    mTrailActive = false;
    return true;
}

bool CoAnimatedMatrixView::Release() {
    // Unsubscribed first, so that no effect message reaches a view whose quads and emitters are
    // being removed.
    SubscribeEffects(false);
    if (MeshManager* meshes = EffectMeshes()) {
        if (mTrailFragment >= 0) meshes->RemoveFragments(mTrailFragment, kTrailCount, false);
        if (mLineFragment >= 0) meshes->RemoveFragments(mLineFragment, kLineCapacity, false);
        if (mShineFragment >= 0) meshes->RemoveFragments(mShineFragment, 1, false);
    }
    // The code tests for handles of 0 or more, so -1 turns off every later use of the removed
    // quads.
    mTrailFragment = mLineFragment = mShineFragment = -1;
    for (ParticlesSystem*& emitter : mTrailEmitters) {
        if (emitter) emitter->Release();
        delete emitter;
        emitter = nullptr;
    }
    for (ParticlesSystemAttractRepulse*& emitter : mLineEmitters) {
        if (emitter) emitter->Release();
        delete emitter;
        emitter = nullptr;
    }
    // The animations view was added as a child, so only the pointer is dropped here and nothing is
    // deleted.
    mAnimations = nullptr;
    return CoMatrixView::Release();
}

// Effect messages are heard only while the view is shown: Show subscribes after the base class has
// done its part, and Hide unsubscribes again.
bool CoAnimatedMatrixView::Show() {
    const bool result = CoMatrixView::Show();
    SubscribeEffects(true);
    return result;
}

bool CoAnimatedMatrixView::Hide() {
    const bool result = CoMatrixView::Hide();
    SubscribeEffects(false);
    StopTrails();
    return result;
}

// Closing ends the trails at once but leaves the subscription to Hide or Release.
void CoAnimatedMatrixView::OnClosingHook() {
    CoMatrixView::OnClosingHook();
    StopTrails();
}

// A lock can arrive here and as a message. Both set the same flag, so hearing of it twice starts
// one flash, and the time already counted is not reset.
void CoAnimatedMatrixView::OnNotify(int32_t changeCode) {
    // The matrix tells its observers of a locked piece with the engine's locking id.
    if (changeCode == static_cast<int32_t>(kMsgQuadrelLocking)) mLockFlash = true;
    CoMatrixView::OnNotify(changeCode);
}

// Only notes the event for the next draw, and passes each message on to the base class, also those
// handled here.
bool CoAnimatedMatrixView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgQuadrelLocking: mLockFlash = true; break;
    case kMsgLineFlashRows:
        if (const auto* record = static_cast<const RivoriCore::LineClearInfo*>(data)) {
            // The count and rows are copied, so the payload is not needed after this call. Rows
            // beyond the capacity are dropped, and FlashLines later limits the count in the same
            // way. A second clear before the next draw replaces the first.
            mClearedRowCount = record->GetClearedRowCount();
            const int32_t kept = std::min(mClearedRowCount, kLineCapacity);
            for (int32_t k = 0; k < kept; ++k) mClearedRows[k] = record->GetClearedRow(k);
            mLinesPending = true;
        }
        break;
    case kMsgHardDrop: mHardDropPending = true; break;
    default: break;
    }
    return CoMatrixView::HandleMessage(id, data);
}

void CoAnimatedMatrixView::Refresh(uint32_t nowMs, int32_t tickMs) {
    // Minos can move or vanish while a trail is visible, so their cells are looked up again before
    // the base refresh; a trail placed during it then uses current cells.
    if (IsTrailShown()) LocateLastPiece();
    CoMatrixView::Refresh(nowMs, tickMs);
    for (ParticlesSystem* emitter : mTrailEmitters) {
        if (emitter) emitter->Update(nowMs, tickMs);
    }
    for (ParticlesSystemAttractRepulse* emitter : mLineEmitters) {
        if (emitter) emitter->Update(nowMs, tickMs);
    }
    if (mLockFlash) {
        mLockFlashMs += tickMs;
        // The flash ends on the first tick that takes the total past the limit; a total equal to
        // the limit is still lit.
        if (mLockFlashMs > kLockFlashMs) {
            mLockFlashMs = 0;
            mLockFlash = false;
        }
    }
}

// Finds the cells of the last placed piece by comparing mino addresses over the whole matrix. A
// mino that is no longer there keeps column and row -1, which PlaceTrails reads as no trail.
// Without a matrix the pointers are null and each cell is -1.
void CoAnimatedMatrixView::LocateLastPiece() {
    const RivoriCore::GroupMatrix* matrix = GetEngine() ? GetEngine()->GetMatrix() : nullptr;
    for (int32_t j = 0; j < kTrailCount; ++j) {
        mLastPiece[j] = matrix ? matrix->GetLastPlacedMino(j) : nullptr;
        mLastColumns[j] = -1;
        mLastRows[j] = -1;
    }
    mLowestRow = matrix ? matrix->GetHeight() : 0;
    if (!matrix) return;
    for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
        for (int32_t row = 0; row < matrix->GetHeight(); ++row) {
            const RivoriCore::Mino* mino = matrix->GetMino(column, row);
            if (!mino) continue;
            for (int32_t j = 0; j < kTrailCount; ++j) {
                if (mino != mLastPiece[j]) continue;
                mLastColumns[j] = column;
                mLastRows[j] = row;
                mLowestRow = std::min(mLowestRow, row);
            }
        }
    }
}

// Collects the layout and the scroll position for the particle and row calculations. Without a
// manager the board counts as resting at its initial row with no fraction.
RivoriCore::BoardParticleGeometry CoAnimatedMatrixView::ParticleGeometry(int32_t topY) const {
    const MatrixViewManager* manager = GetMatrixViewManager();
    RivoriCore::BoardParticleGeometry geometry;
    geometry.mCentreX = Layout::GetCenterXf();
    geometry.mTopY = static_cast<float>(topY);
    geometry.mTopRow = manager ? manager->GetRow() : MatrixViewManager::kInitialRow;
    geometry.mRowFraction = manager ? manager->GetRowFraction() : 0.0f;
    geometry.mCellSize = Layout::GetCellSize();
    geometry.mMatrixWidth = Layout::GetMatrixWidth();
    geometry.mScreenClassFactor = Layout::GetScreenClassFactor();
    geometry.mMatrixCornerX = Layout::GetMatrixCornerX();
    geometry.mMatrixBottomY = Layout::GetMatrixBottomEdgeY();
    return geometry;
}

// Uses the top edge of the latest draw, so the result is current only after OnMatrixDrawn has run.
RivoriCore::BoardParticleGeometry CoAnimatedMatrixView::GetParticleGeometry() const { return ParticleGeometry(mLastTopY); }

// The cast drops the fraction, so quads and emitters placed by row sit on whole pixels.
int32_t CoAnimatedMatrixView::RowY(int32_t topY, int32_t row) const {
    return static_cast<int32_t>(ParticleGeometry(topY).RowY(row));
}

// Flashes come first, then a pending hard drop starts its trails, then visible trails are moved to
// the new board position. mTrailActive remembers that a trail was running, so StopTrails is called
// once when the last quad has gone and not on every draw.
void CoAnimatedMatrixView::OnMatrixDrawn(int32_t leftX, int32_t topY, int32_t gravityOffset) {
    mLastTopY = topY;
    FlashLines(leftX, topY);
    if (mHardDropPending) StartTrails(leftX, topY, gravityOffset);
    if (IsTrailShown()) {
        mTrailActive = true;
        PlaceTrails(leftX, topY, gravityOffset);
    } else if (mTrailActive) {
        StopTrails();
    }
}

// The row count outlives the flash: later draws keep moving the quads and emitters with the board,
// while mLinesPending lets the animations and bursts start on one draw only.
void CoAnimatedMatrixView::FlashLines(int32_t leftX, int32_t topY) {
    MeshManager* meshes = EffectMeshes();
    const int32_t n = std::min(mClearedRowCount, kLineCapacity);
    mClearedRowCount = n;
    float sumY = 0.0f;
    for (int32_t k = 0; k < n; ++k) {
        const float y = static_cast<float>(RowY(topY, mClearedRows[k]));
        sumY += y;
        if (meshes && mLineFragment >= 0) meshes->MoveFragment(mLineFragment + k, static_cast<float>(leftX), y);
        if (mLineEmitters[k]) mLineEmitters[k]->setPosition(Layout::GetCenterXf(), y);
        if (!mLinesPending) continue;
        // The hooks are called outside the mesh checks, so a derived class hears of flashes and
        // bursts even when nothing can be drawn.
        OnLineFlash(k);
        if (meshes && mLineFragment >= 0) meshes->GetFragmentAnimator().Play(mLineFragment + k, 0, 0, -1);
        // Larger clears still flash each kept row but throw no particles.
        if (n <= kMostRowsWithBursts) {
            OnLineBurst(k);
            if (mLineEmitters[k]) mLineEmitters[k]->emitBurst();
        }
    }
    if (n > 0) {
        OnShineFlash();
        if (meshes && mShineFragment >= 0) {
            // The shine sits at the average height of the rows: 100, 130 and 160 give 130. The
            // enclosing check on n also rules out a division by zero.
            meshes->MoveFragment(mShineFragment, static_cast<float>(leftX), sumY / static_cast<float>(n));
            if (mLinesPending) meshes->GetFragmentAnimator().Play(mShineFragment, 0, 0, -1);
        }
    }
    mLinesPending = false;
}

// Runs in the first draw after a hard drop. The piece has to be located before PlaceTrails, which
// reads the cells found here; the pending flag is cleared so that the start is not repeated.
void CoAnimatedMatrixView::StartTrails(int32_t leftX, int32_t topY, int32_t gravityOffset) {
    mHardDropPending = false;
    LocateLastPiece();
    const RivoriCore::Mino* fourth = mLastPiece[3];
    int32_t colour = kWhite;
    // The fourth mino decides the colour of the whole trail. If it is missing or is drawn white,
    // the trail is white.
    if (fourth && GetMinoKind(*fourth) != kWhite) colour = fourth->mColour;
    const int32_t red = RivoriCore::GetPieceParticleRed(colour);
    const int32_t green = RivoriCore::GetPieceParticleGreen(colour);
    const int32_t blue = RivoriCore::GetPieceParticleBlue(colour);
    MeshManager* meshes = EffectMeshes();
    for (int32_t j = 0; j < kTrailCount; ++j) {
        if (ParticlesSystem* emitter = mTrailEmitters[j]) {
            // Both colours share red, green and blue and differ in alpha alone: pure red gives
            // 0xFFFF0000 and 0x00FF0000.
            emitter->setColors(Argb(255, red, green, blue), Argb(0, red, green, blue));
            emitter->start();
        }
        if (!meshes || mTrailFragment < 0) continue;
        // Colours without a trail picture keep the one the trail has.
        if (colour >= 0 && colour < 8) meshes->SetFragmentImage(mTrailFragment + j, kTrailTextures[colour]);
        meshes->GetFragmentAnimator().Play(mTrailFragment + j, 0, 0, kTrailLastFrame);
        meshes->SetFragmentShown(mTrailFragment + j, true);
    }
    mTrailActive = true;
    PlaceTrails(leftX, topY, gravityOffset);
}

// Moves each visible trail to its mino and ends those that no longer apply. A hidden quad fails
// the test, so a trail that has ended stays off until the next StartTrails.
void CoAnimatedMatrixView::PlaceTrails(int32_t leftX, int32_t topY, int32_t gravityOffset) {
    MeshManager* meshes = EffectMeshes();
    const RivoriCore::GroupMatrix* matrix = GetEngine() ? GetEngine()->GetMatrix() : nullptr;
    if (!meshes || mTrailFragment < 0 || !matrix) return;
    const int32_t block = Layout::GetBlockSize();
    const int32_t cell = Layout::GetCellSize();
    for (int32_t j = 0; j < kTrailCount; ++j) {
        const int32_t fragment = mTrailFragment + j;
        const int32_t column = mLastColumns[j];
        const int32_t row = mLastRows[j];
        // A trail needs an empty cell above its mino. An upright piece in rows 0 to 3 of one
        // column keeps only the trail at row 3. The height test comes before GetMino, so the top
        // row never asks for a cell outside the matrix and gets no trail.
        const bool keep = meshes->IsFragmentShown(fragment) && column >= 0 && row >= 0 && row + 1 < matrix->GetHeight() &&
                          !matrix->GetMino(column, row + 1);
        if (!keep) {
            meshes->SetFragmentShown(fragment, false);
            if (mTrailEmitters[j]) mTrailEmitters[j]->stop();
            continue;
        }
        int32_t y = RowY(topY, row);
        // A falling mino is drawn with this offset, so its trail has to shift by the same amount.
        if (mLastPiece[j] && mLastPiece[j]->IsFalling()) y += gravityOffset;
        const int32_t x = leftX + column * block;
        meshes->MoveFragment(fragment, static_cast<float>(x), static_cast<float>(y));
        if (mTrailEmitters[j]) {
            // The emitter sits at the middle of the column and one cell above the quad: with a
            // left edge of 100, column 3 and blocks of 32, the quad is at 196 and the emitter at
            // 212.
            mTrailEmitters[j]->setPosition(static_cast<float>(x) + static_cast<float>(block) / 2.0f,
                                           static_cast<float>(y - cell));
        }
    }
}

// Stops the animations, quads and emitters together. The emitters are handled outside the mesh
// check because they also run without quads.
void CoAnimatedMatrixView::StopTrails() {
    MeshManager* meshes = EffectMeshes();
    for (int32_t j = 0; j < kTrailCount; ++j) {
        if (meshes && mTrailFragment >= 0) {
            meshes->GetFragmentAnimator().Stop(mTrailFragment + j);
            meshes->SetFragmentShown(mTrailFragment + j, false);
        }
        if (mTrailEmitters[j]) mTrailEmitters[j]->stop();
    }
    mTrailActive = false;
}

// Gives false for an index out of range, before Init and without a mesh manager, so callers need
// no checks of their own.
bool CoAnimatedMatrixView::IsTrailQuadShown(int32_t trail) const {
    const MeshManager* meshes = EffectMeshes();
    return meshes && mTrailFragment >= 0 && trail >= 0 && trail < kTrailCount &&
           meshes->IsFragmentShown(mTrailFragment + trail);
}

bool CoAnimatedMatrixView::IsTrailShown() const {
    for (int32_t j = 0; j < kTrailCount; ++j) {
        if (IsTrailQuadShown(j)) return true;
    }
    return false;
}

// While the lock flash runs, gives the minos of the last placed piece their lit look; others keep
// the kind from the base class. StartTrails also uses the result to decide on white.
int32_t CoAnimatedMatrixView::GetMinoKind(const RivoriCore::Mino& mino) {
    const int32_t kind = CoMatrixView::GetMinoKind(mino);
    if (!mLockFlash) return kind;
    const RivoriCore::GroupMatrix* matrix = GetEngine() ? GetEngine()->GetMatrix() : nullptr;
    if (!matrix) return kind;
    bool lastLocked = false;
    // Asks the matrix directly, since mLastPiece is renewed only for trails and may still hold an
    // earlier piece.
    for (int32_t j = 0; j < kTrailCount; ++j) lastLocked = lastLocked || matrix->GetLastPlacedMino(j) == &mino;
    if (!lastLocked) return kind;
    // A power-up mino keeps its own look, or white where its look is the white override.
    if (mino.mPowerUpType < 0) return mino.mColour >= 0 && mino.mColour < kWhite ? kLitKindFirst + mino.mColour : kind;
    return mino.mDisplayKind == 70 ? kWhite : mino.GetDisplayKind();
}

} // namespace Zazi::RivoriApp
