/*
 * Steps a four-state machine over the columns twice, driven by a timer in Update. The fill pass
 * (kFillMark, kFillCommit) records each column's empty cells in mHoles and has the finisher fill
 * them. The swap pass (kSwapShow, kSwapClear) reads mHoles again to tell old minos from new ones,
 * as the filled column no longer shows the difference. One set of row quads serves whichever
 * column is current, so a column must be put away before the next begins.
 */
#include "animations/views/InversionAnimationView.h"

#include "animations/ParticlesSystem.h"
#include "animations/views/FinisherBonusPopUp.h"
#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "game/core/Mino.h"
#include "game/fervo/FervoEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/powerups/FinisherInversion.h"
#include "game/powerups/MatrixAnimatorDetails.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kInversionBank = "FINISHER_INVERSION_BANK";
constexpr int32_t kCellLayer = 74;
constexpr int32_t kGlowLayer = 75;
constexpr int32_t kParticleLayer = 260;
constexpr int32_t kParticleCount = 600;

} // namespace

InversionAnimationView::InversionAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

InversionAnimationView::~InversionAnimationView() {
    if (IsRegistered()) Unregister();
    // Release deletes these too. Nulling each pointer lets both run, in either order of teardown,
    // without a second delete.
    for (ParticlesSystemAttractRepulse*& particles : mParticles) {
        delete particles;
        particles = nullptr;
    }
}

int32_t InversionAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindFinisher; }

bool InversionAnimationView::Init() {
    CoBaseView::Init();
    ViewSounds::LoadBank(kInversionBank);
    for (UI::Quad& quad : mCellQuads) quad.InitFromMesh(UI::kAnchorCenter, kCellLayer, UI::kFlipNone, nullptr);
    for (UI::Quad& quad : mGlowQuads) quad.InitFromMesh(UI::kAnchorCenter, kGlowLayer, UI::kFlipNone, nullptr);
    for (ParticlesSystemAttractRepulse*& particles : mParticles) {
        // A system kept from an earlier Init is used again, so calling Init twice leaks nothing.
        if (particles) continue;
        particles = new ParticlesSystemAttractRepulse(100.0f, 430, 470, 370, 410, 0,
                                                      ParticlesSystemAttractRepulse::kEither, 3.0f, 30.0f);
        particles->Create("circleParticle.x", kParticleLayer, kParticleCount, false);
        particles->setScale(1.0f, 0.3f);
        particles->setColors(0xFFFFFFFFu, 0xFFE9FF00u);
    }
    return true;
}

bool InversionAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    for (UI::Quad& quad : mCellQuads) quad.Init("garbageStratas00Single.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    for (UI::Quad& quad : mGlowQuads) {
        quad.Init("lineClearMinoGlow.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
        quad.SetColor(40, 100, 0, 255);
    }
    return true;
}

bool InversionAnimationView::Release() {
    CoBaseView::Release();
    ViewSounds::UnloadBank(kInversionBank);
    for (UI::Quad& quad : mCellQuads) quad.Release();
    for (UI::Quad& quad : mGlowQuads) quad.Release();
    for (ParticlesSystemAttractRepulse*& particles : mParticles) {
        delete particles;
        particles = nullptr;
    }
    return true;
}

bool InversionAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool InversionAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

// Puts the machine at column 0 of the fill pass. mHoles isn't cleared: kFillMark rewrites a column
// inside the matrix before kSwapShow reads it.
void InversionAnimationView::OnStart() {
    mColumn = 0;
    mState = kFillMark;
    mTimerMs = 0;
    if (!IsRegistered()) Register();
    const int32_t block = Layout::GetBlockSize();
    for (int32_t i = 0; i < kColumns; ++i) {
        if (!mParticles[i]) continue;
        // Each system stands at the middle of its column, with a spawn area one block wide and as
        // high as the matrix.
        mParticles[i]->setPosition(static_cast<float>(Layout::GetMatrixCornerX() + i * block + block / 2),
                                   static_cast<float>(Layout::GetMatrixCenterY()));
        mParticles[i]->setSpawnArea(block, Layout::GetMatrixHeight());
    }
    mWaitA = kFirstWaitMs;
    mWaitB = kFirstWaitMs;
    FinisherBonusPopUp::SendStyle();
    ViewSounds::Play("SFX_Inversion");
}

void InversionAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (UI::Quad& quad : mCellQuads) quad.SetVisible(false);
    for (UI::Quad& quad : mGlowQuads) quad.SetVisible(false);
}

void InversionAnimationView::OnPause() {
    for (UI::Quad& quad : mCellQuads) quad.Pause();
    for (UI::Quad& quad : mGlowQuads) quad.Pause();
}

void InversionAnimationView::OnResume() {
    for (UI::Quad& quad : mCellQuads) quad.Resume();
    for (UI::Quad& quad : mGlowQuads) quad.Resume();
}

// Gives the centre of a cell, rows counted upwards from the bottom edge. With corner 100, edge
// 1000, and block and cell 40, column 2 row 3 lands at (200, 860).
void InversionAnimationView::PlaceAtCell(UI::Quad& quad, int32_t column, int32_t row) {
    const int32_t block = Layout::GetBlockSize();
    const int32_t cell = Layout::GetCellSize();
    quad.SetPosition(static_cast<float>(Layout::GetMatrixCornerX() + column * block + block / 2),
                     static_cast<float>(Layout::GetMatrixBottomEdgeY() - row * cell - cell / 2));
}

void InversionAnimationView::ShowCellQuad(int32_t row, int32_t colour) {
    // The row indexes mCellQuads, so one outside 0 to 19 is ignored.
    if (row < 0 || row >= kRows) return;
    UI::Quad& quad = mCellQuads[row];
    PlaceAtCell(quad, mColumn, row);
    quad.SetVisible(true);
    quad.SetUniformScale(1.0f);
    quad.SetTexture(GetMinoTextureName(colour), true);
    const float width = quad.GetWidth();
    // Makes the mino half a block wide whatever its texture: block 40 and width 64 give a scale of
    // 40 / 128 = 0.3125, so 20 wide. A width of zero keeps scale 1 and avoids the division.
    if (width > 0.0f) quad.SetUniformScale(static_cast<float>(Layout::GetBlockSize()) / (2.0f * width));
}

void InversionAnimationView::SpeedUp() {
    // The waits run 99, 87, 75 and so on to 3 for the ninth column, then -9 for the tenth. The
    // test stops them there, and a negative wait has simply passed already.
    if (mWaitA > 0) mWaitA -= kSpeedUpMs;
    if (mWaitB > 0) mWaitB -= kSpeedUpMs;
}

// Called from the two closing states. It moves to the next column within the same pass and may
// leave mColumn at kColumns, which the end of Update handles in the same call.
void InversionAnimationView::EndOfColumn() {
    mTimerMs = 0;
    ++mColumn;
    mState = mState == kFillCommit ? kFillMark : kSwapShow;
    SpeedUp();
}

void InversionAnimationView::Update(int64_t, int32_t tickMs) {
    // Comes before the timer is advanced, so paused ticks don't count towards the waits.
    if (!UpdatePauseState()) return;
    mTimerMs += tickMs;
    auto* inversion = dynamic_cast<VududaDezor::FinisherInversion*>(GetAnimator());
    VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    const int32_t c = mColumn;
    // Rows above the matrix's height are never looked up, and inside does the same for columns and
    // a missing matrix. The machine still steps through all ten columns then, so the run always
    // reaches its end.
    const int32_t rows = matrix ? std::min(kRows, matrix->GetHeight()) : 0;
    const bool inside = matrix && c >= 0 && c < kColumns && c < matrix->GetWidth();
    switch (mState) {
    case kFillMark:
        if (mTimerMs < mWaitA) break;
        for (int32_t r = 0; r < kRows; ++r) {
            mGlowQuads[r].SetVisible(false);
            const bool hole = inside && r < rows && !matrix->GetMino(c, r);
            // This mark is what both the commit and the whole second pass go by.
            if (inside) mHoles[c][r] = hole ? 1 : 0;
            if (hole) ShowCellQuad(r, kFillColour);
        }
        if (c >= 0 && c < kColumns && mParticles[c]) mParticles[c]->emitBurst();
        mState = kFillCommit;
        break;
    case kFillCommit:
        // The timer isn't reset between the two states, so the commit comes at the sum of both
        // waits from the column's start: 198 ms for the first.
        if (mTimerMs < mWaitA + mWaitB) break;
        for (int32_t r = 0; r < kRows; ++r) {
            if (inside && mHoles[c][r] && inversion) {
                inversion->FillCell(c, r);
                // The new mino gets the fill colour here, after FillCell, so it matches the quad
                // that announced it.
                if (RivoriCore::Mino* mino = matrix->GetMino(c, r)) mino->mColour = kFillColour;
            }
            mCellQuads[r].SetVisible(false);
        }
        EndOfColumn();
        break;
    case kSwapShow:
        if (mTimerMs < mWaitB) break;
        for (int32_t r = 0; r < rows && inside; ++r) {
            if (mHoles[c][r]) {
                UI::Quad& glow = mGlowQuads[r];
                PlaceAtCell(glow, c, r);
                glow.SetVisible(true);
                const float width = mCellQuads[r].GetWidth();
                if (width > 0.0f) glow.SetUniformScale(static_cast<float>(Layout::GetBlockSize()) / (3.0f * width));
            } else if (RivoriCore::Mino* mino = matrix->GetMino(c, r)) {
                // The colour is read before ClearCell, since the mino may be gone afterwards.
                ShowCellQuad(r, mino->mColour);
                if (inversion) inversion->ClearCell(c, r);
            }
        }
        mState = kSwapClear;
        break;
    case kSwapClear:
        if (mTimerMs < mWaitA + mWaitB) break;
        for (UI::Quad& quad : mCellQuads) quad.SetVisible(false);
        for (UI::Quad& quad : mGlowQuads) quad.SetVisible(false);
        EndOfColumn();
        break;
    default: break;
    }
    // Both passes end at column 10, and the state tells which: kFillMark means the fill pass is
    // over, so the swap pass starts from column 0 at full waits; kSwapShow means the run is over.
    if (mColumn < kColumns) return;
    if (mState == kFillMark) {
        mState = kSwapShow;
        mColumn = 0;
        mWaitA = kFirstWaitMs;
        mWaitB = kFirstWaitMs;
    } else if (mState == kSwapShow) {
        // Leaves the tick list before Finish, so no further Update follows for the ended run.
        if (IsRegistered()) Unregister();
        Finish();
    }
}

} // namespace Zazi::RivoriApp
