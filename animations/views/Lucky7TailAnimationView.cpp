/*
 * Plays the visuals and sounds of a run of lucky pieces, steered by engine messages and by updates
 * from the game clock. Show subscribes to the suspend, resume and time-up messages; the suspend
 * message then subscribes to the messages of the run itself. Choosing a placement registers the
 * view for updates and sets mActive, redraw messages place the markers, and locking clears mActive
 * and leaves mTrailsPending for Update. Update starts and re-checks the trails and advances
 * mElapsedMs, by which AddMarkerPoint tells one step from the next. A flag for each group of
 * subscriptions keeps it from being added twice.
 */
#include "animations/views/Lucky7TailAnimationView.h"

#include "animations/ParticlesSystem.h"
#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "board/QuadBehaviors.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/PieceParticleColours.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

// Where the matrix view drew one mino of the falling piece.
struct LuckyDrawnMino {
    float mX;
    float mY;
};

MeshManager* LuckyTrailMeshes() { return MeshManager::HasInstance() ? MeshManager::GetInstance() : nullptr; }

// Packs four channels into one word with alpha in the top byte: 255, 16, 32, 48 gives 0xFF102030.
// Each argument must lie in 0..255, since a larger or negative value would spill into the channels
// above it.
uint32_t LuckyArgb(int32_t a, int32_t r, int32_t g, int32_t b) {
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b);
}

// The messages of a lucky run, heard from the bag's start to its end.
constexpr uint32_t kRunIds[] = {RivoriCore::kMsgFallingMinoRedrawn, RivoriCore::kMsgActionOneTouchChoose,
                                RivoriCore::kMsgQuadrelLocking, RivoriCore::kMsgStateFallingEntered};

} // namespace

Lucky7TailAnimationView::Lucky7TailAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

// Drops whatever subscriptions the flags still mark as held and leaves the clock, so that neither
// can call a destroyed view. After Release the particle slots are already null and deleting them
// again does nothing.
Lucky7TailAnimationView::~Lucky7TailAnimationView() {
    for (uint32_t id : kRunIds) {
        if (mRunListening) Listen(id, false);
    }
    if (mEndListening) Listen(RivoriCore::kMsgStateEliminateEntered, false);
    if (mShownListening) {
        Listen(VududaDezor::kMsgEffectSuspendGame, false);
        Listen(VududaDezor::kMsgEffectResumeGame, false);
        Listen(RivoriCore::kMsgGameTimeUp, false);
    }
    if (IsRegistered()) Unregister();
    for (ParticlesSystem*& particles : mParticles) {
        delete particles;
        particles = nullptr;
    }
}

int32_t Lucky7TailAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

void Lucky7TailAnimationView::Listen(uint32_t id, bool on) { AnimationMessages::SubscribeEngine(this, id, on); }

bool Lucky7TailAnimationView::Init() {
    CoBaseView::Init();
    // Reserves kTrailCount consecutive fragments; trail i is fragment mFirstTrail + i. A negative
    // mFirstTrail means there are none, and the trail code checks for it before it touches a
    // fragment.
    if (MeshManager* meshes = LuckyTrailMeshes()) mFirstTrail = meshes->AddFragment("hardDropTrail.x", kTrailLayer, kTrailCount, nullptr);
    mMatrixLeftX = Layout::GetMatrixLeftX();
    mMatrixUpperY = Layout::GetMatrixTopEdgeY();
    const float content = Layout::ApplyContentScale(1.0f);
    for (ParticlesSystem*& particles : mParticles) {
        particles = new ParticlesSystem(150, 200, 250, 500, 0, 0.0f, 0.0f, false);
        particles->setVelocity(0.0f, static_cast<float>(static_cast<int32_t>(-60.0f * content)));
        particles->Create("particleSmall.x", kParticleLayer, 400, false);
        particles->setSpawnArea(Layout::GetBlockSize(), 2 * Layout::GetCellSize());
    }
    for (UI::Quad& marker : mMarkers) {
        marker.InitFromMesh(UI::kAnchorBottomLeft, kMarkerLayer, UI::kFlipNone, nullptr);
        auto* frames = new UI::AnimationQuadBehavior("lucky_seven_trail", 4, 15);
        frames->SetLoop(true);
        marker.AddBehavior(frames);
    }
    for (const RivoriCore::Mino*& mino : mLocked) mino = nullptr;
    ViewSounds::LoadBank(kSoundBank);
    return true;
}

bool Lucky7TailAnimationView::Release() {
    CoBaseView::Release();
    if (MeshManager* meshes = LuckyTrailMeshes(); meshes && mFirstTrail >= 0) meshes->RemoveFragments(mFirstTrail, kTrailCount, false);
    mFirstTrail = -1;
    for (ParticlesSystem*& particles : mParticles) {
        if (particles) particles->Release();
        delete particles;
        particles = nullptr;
    }
    for (UI::Quad& marker : mMarkers) {
        marker.Release();
        marker.ClearBehaviors();
    }
    ViewSounds::UnloadBank(kSoundBank);
    return true;
}

bool Lucky7TailAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    for (UI::Quad& marker : mMarkers) marker.Init("lucky_seven_trail_00.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    return true;
}

bool Lucky7TailAnimationView::Show() {
    CoBaseViewIrr::Show();
    if (!mShownListening) {
        Listen(VududaDezor::kMsgEffectSuspendGame, true);
        Listen(VududaDezor::kMsgEffectResumeGame, true);
        Listen(RivoriCore::kMsgGameTimeUp, true);
        mShownListening = true;
    }
    return true;
}

bool Lucky7TailAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    for (ParticlesSystem* particles : mParticles) {
        if (particles) particles->stop();
    }
    HideMarkers();
    if (mShownListening) {
        Listen(VududaDezor::kMsgEffectSuspendGame, false);
        Listen(VududaDezor::kMsgEffectResumeGame, false);
        Listen(RivoriCore::kMsgGameTimeUp, false);
        mShownListening = false;
    }
    return true;
}

void Lucky7TailAnimationView::HideMarkers() {
    for (UI::Quad& marker : mMarkers) marker.SetVisible(false);
    mMarkersShown = 0;
}

void Lucky7TailAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    HideMarkers();
}

void Lucky7TailAnimationView::OnPause() {
    for (UI::Quad& marker : mMarkers) marker.Pause(marker.IsShown());
}

void Lucky7TailAnimationView::OnResume() {
    for (UI::Quad& marker : mMarkers) marker.Resume();
}

// Keeps one marker per column of the piece for the current step. Screen y grows downwards, so a
// smaller y is a higher point. At a UI scale of 1, points (100, 300), (100, 260) and (100, 340)
// put one marker at y 303, lift it to 263 and then leave it there.
void Lucky7TailAnimationView::AddMarkerPoint(float x, float y) {
    const float m = 3.0f * Layout::GetUiScale();
    // mElapsedMs moves on only in Update, so points reported between two updates share a stamp and
    // build up one set of markers. The stamp starts at -1 and the time at 0, which makes the very
    // first point a new step.
    if (mMarkerStamp != mElapsedMs) {
        // A new step rebuilds the markers.
        if (mMarkersShown > 0) HideMarkers();
        mMarkersShown = 0;
        mMarkerStamp = mElapsedMs;
    } else {
        for (int32_t i = 0; i < mMarkersShown; ++i) {
            UI::Quad& marker = mMarkers[i];
            // An exact float comparison: minos of one column have to arrive with the identical x,
            // or they would take a second marker.
            if (marker.GetX() != x) continue;
            if (marker.GetY() > y) marker.SetPosition(x, y + m);
            return;
        }
        // A fifth column reuses the fourth marker.
        if (mMarkersShown == kMarkerCount) mMarkersShown = kMarkerCount - 1;
    }
    // mMarkersShown is between 0 and kMarkerCount - 1 here: a new step set it to 0, and the other
    // branch lowers a full count by one.
    mMarkers[mMarkersShown].SetPosition(x, y + m);
    mMarkers[mMarkersShown].SetVisible(true);
    ++mMarkersShown;
}

void Lucky7TailAnimationView::OnLocked() {
    ++mLandings;
    char sound[40];
    std::snprintf(sound, sizeof(sound), "SFX_Lucky7_Mino_land_0%d", static_cast<int>(mLandings));
    ViewSounds::Play(sound);
    mActive = false;
    mMarkerStamp = mElapsedMs;
    // Left to the next Update: StartTrails asks the matrix for its last placed minos, while at
    // this point the piece is still read from the manager as the current one.
    mTrailsPending = true;
    HideMarkers();
    VududaDezor::FervoEngine* engine = GetEngine();
    RivoriCore::QuadrelManager* pieces = engine ? engine->GetQuadrelManager() : nullptr;
    const RivoriCore::Quadrel* piece = pieces ? pieces->GetCurrent() : nullptr;
    if (!piece) return;
    RivoriCore::QuadrelCellIterator cells;
    for (cells.Begin(*piece, false); !cells.IsEnd(); cells.Next()) {
        Layout::CellPoint corner;
        Layout::GetCellCorner(corner, static_cast<float>(cells.GetColumn()), static_cast<float>(cells.GetRow() + 1));
        AddMarkerPoint(static_cast<float>(corner.x), static_cast<float>(corner.y));
    }
}

bool Lucky7TailAnimationView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case VududaDezor::kMsgEffectSuspendGame:
        if (!mRunListening) {
            for (uint32_t runId : kRunIds) Listen(runId, true);
            mRunListening = true;
        }
        if (!mEndListening) {
            Listen(RivoriCore::kMsgStateEliminateEntered, true);
            mEndListening = true;
        }
        mLandings = 0;
        break;
    case VududaDezor::kMsgEffectResumeGame:
        // The elimination subscription stays in place here, so an elimination that comes after the
        // resume can still play the end sound.
        if (mRunListening) {
            for (uint32_t runId : kRunIds) Listen(runId, false);
            mRunListening = false;
        }
        break;
    case RivoriCore::kMsgStateFallingEntered: {
        // The lucky piece is placed for the player: its one placement is taken at once.
        int32_t firstPlacement = 0;
        // firstPlacement lives on the stack, so receivers must read it during the send. The
        // message is also one of kRunIds, which is how this view hears its own choice and becomes
        // active.
        AnimationMessages::SendEngine(RivoriCore::kMsgActionOneTouchChoose, &firstPlacement);
        break;
    }
    case RivoriCore::kMsgActionOneTouchChoose:
        if (!IsRegistered()) Register();
        mActive = true;
        break;
    case RivoriCore::kMsgQuadrelLocking:
        // OnLocked clears mActive, so a landing counts once per chosen piece and a lock without a
        // choice before it is ignored.
        if (!mActive) return false;
        OnLocked();
        break;
    case RivoriCore::kMsgFallingMinoRedrawn:
        if (!mActive || !data) return false;
        AddMarkerPoint(static_cast<const LuckyDrawnMino*>(data)->mX, static_cast<const LuckyDrawnMino*>(data)->mY);
        return true;
    case RivoriCore::kMsgStateEliminateEntered:
        // Eliminations after landings 1 to 6 play nothing and leave the subscription up. On the
        // matching count it is dropped, so the sound plays once per run.
        if (mLandings == kRunLength) {
            ViewSounds::Play(kEndSound);
            if (mEndListening) {
                Listen(RivoriCore::kMsgStateEliminateEntered, false);
                mEndListening = false;
            }
        }
        break;
    case RivoriCore::kMsgGameTimeUp:
        for (ParticlesSystem* particles : mParticles) {
            if (particles) particles->stop();
        }
        HideMarkers();
        break;
    default: break;
    }
    return BasePowerUpAnimationView::HandleMessage(id, data);
}

bool Lucky7TailAnimationView::IsTrailShown(int32_t index) const {
    const MeshManager* meshes = LuckyTrailMeshes();
    return meshes && mFirstTrail >= 0 && meshes->IsFragmentShown(mFirstTrail + index);
}

// Looks up where the remembered minos now stand, comparing addresses without reading through them.
// A mino that is no longer in the matrix keeps -1 for column and row, and without a matrix all of
// them do; PlaceTrails then drops those trails.
void Lucky7TailAnimationView::FindTrailCells() {
    const VududaDezor::FervoEngine* engine = GetEngine();
    const RivoriCore::GroupMatrix* matrix = engine ? engine->GetMatrix() : nullptr;
    for (int32_t i = 0; i < kTrailCount; ++i) mTrailColumns[i] = mTrailRows[i] = -1;
    if (!matrix) return;
    mMatrixHeight = matrix->GetHeight();
    for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
        for (int32_t row = 0; row < mMatrixHeight; ++row) {
            const RivoriCore::Mino* mino = matrix->GetMino(column, row);
            if (!mino) continue;
            for (int32_t i = 0; i < kTrailCount; ++i) {
                if (mLocked[i] != mino) continue;
                mTrailColumns[i] = column;
                mTrailRows[i] = row;
            }
        }
    }
}

void Lucky7TailAnimationView::StartTrails() {
    const VududaDezor::FervoEngine* engine = GetEngine();
    const RivoriCore::GroupMatrix* matrix = engine ? engine->GetMatrix() : nullptr;
    for (int32_t i = 0; i < kTrailCount; ++i) mLocked[i] = matrix ? matrix->GetLastPlacedMino(i) : nullptr;
    FindTrailCells();
    const int32_t colour = mLocked[3] ? mLocked[3]->mColour : 0;
    const int32_t red = RivoriCore::GetPieceParticleRed(colour);
    const int32_t green = RivoriCore::GetPieceParticleGreen(colour);
    const int32_t blue = RivoriCore::GetPieceParticleBlue(colour);
    MeshManager* meshes = LuckyTrailMeshes();
    for (int32_t i = 0; i < kTrailCount; ++i) {
        if (meshes && mFirstTrail >= 0) {
            meshes->SetFragmentImage(mFirstTrail + i, "luckySevenTrail.tga");
            meshes->GetFragmentAnimator().Play(mFirstTrail + i, 0, 0, kTrailLastFrame);
            meshes->SetFragmentShown(mFirstTrail + i, true);
            meshes->ScaleFragment(mFirstTrail + i, 0.7f, 0.6f);
        }
        if (mParticles[i]) {
            mParticles[i]->setColors(LuckyArgb(255, red, green, blue), LuckyArgb(0, red, green, blue));
            mParticles[i]->start();
        }
    }
    FindTrailCells();
    // Must come after the fragments are shown, because PlaceTrails takes a hidden fragment for a
    // finished trail.
    PlaceTrails();
}

void Lucky7TailAnimationView::PlaceTrails() {
    MeshManager* meshes = LuckyTrailMeshes();
    const VududaDezor::FervoEngine* engine = GetEngine();
    const RivoriCore::GroupMatrix* matrix = engine ? engine->GetMatrix() : nullptr;
    bool anyShown = false;
    for (int32_t i = 0; i < kTrailCount; ++i) anyShown = anyShown || IsTrailShown(i);
    if (!anyShown) {
        if (mTrailing) StopTrails();
        mTrailing = false;
        return;
    }
    mTrailing = true;
    const int32_t block = Layout::GetBlockSize();
    const int32_t cell = Layout::GetCellSize();
    // The matrix view's scrolled rows are not this layer's to read: the board stands still here.
    constexpr int32_t kVisibleTopRow = 19;
    for (int32_t i = 0; i < kTrailCount; ++i) {
        const int32_t column = mTrailColumns[i];
        const int32_t row = mTrailRows[i];
        // A trail lasts while the cell above its mino is empty. For a mino at column 4, row 2 that
        // is (4, 3); a mino covered by another of the same piece loses its trail at once. The
        // bounds and the matrix are tested before GetMino, and a trail in the top row is dropped.
        // A dropped trail stays hidden until StartTrails, as being shown is itself a condition.
        const bool keep = IsTrailShown(i) && column >= 0 && row >= 0 && row + 1 < mMatrixHeight && matrix &&
                          !matrix->GetMino(column, row + 1);
        if (!keep) {
            if (meshes && mFirstTrail >= 0) meshes->SetFragmentShown(mFirstTrail + i, false);
            if (mParticles[i]) mParticles[i]->stop();
            continue;
        }
        const float x = static_cast<float>(mMatrixLeftX + column * block);
        // Rows are counted down from row 19. With an upper edge of 100 and both block and cell at
        // 30, row 2 gives 100 + 17 * 30 - 30 = 580.
        const float y = static_cast<float>(mMatrixUpperY + (kVisibleTopRow - row) * cell - block);
        if (meshes && mFirstTrail >= 0) meshes->MoveFragment(mFirstTrail + i, x, y + Layout::ApplyContentScale(10.0f));
        if (mParticles[i]) mParticles[i]->setPosition(x + static_cast<float>(block) / 2.0f, y);
    }
}

void Lucky7TailAnimationView::StopTrails() {
    MeshManager* meshes = LuckyTrailMeshes();
    for (int32_t i = 0; i < kTrailCount; ++i) {
        if (meshes && mFirstTrail >= 0) {
            meshes->GetFragmentAnimator().Stop(mFirstTrail + i);
            meshes->SetFragmentShown(mFirstTrail + i, false);
        }
        if (mParticles[i]) mParticles[i]->stop();
    }
}

void Lucky7TailAnimationView::Update(int64_t nowMs, int32_t tickMs) {
    if (!UpdatePauseState()) return;
    if (mTrailsPending) {
        mTrailsPending = false;
        StartTrails();
    } else {
        PlaceTrails();
    }
    for (ParticlesSystem* particles : mParticles) {
        if (particles) particles->Update(nowMs, tickMs);
    }
    mElapsedMs += tickMs;
    // While a piece falls the registration stays. Otherwise the markers go and the view leaves the
    // clock until the next choose message registers it again.
    if (mActive) return;
    HideMarkers();
    if (IsRegistered()) Unregister();
}

} // namespace Zazi::RivoriApp
