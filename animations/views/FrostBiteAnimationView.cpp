/*
 * Steps through a chain of phases, one Update at a time, from the wind to the burst and back to
 * idle. The wind and the ice advance by a fixed amount per Update, while the cracks and the burst
 * count milliseconds, so the tick rate changes how long the first two last. OnStart sets the
 * starting values, Update moves them on, and Finish has the power-up reveal its cells and gives
 * the frost copies back. Reset can cut the chain at any phase and leaves the quads hidden.
 */
#include "animations/views/FrostBiteAnimationView.h"

#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "app/Atlas.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "board/Tweener.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpFrostBite.h"

namespace Zazi::RivoriApp {

namespace {

constexpr float kFrostCopyScale = 0.5f;
// Applied to the block and cell size to get the end size of a frost copy: a block of 32 gives a
// width of 38.4.
constexpr float kFrostCopyGrowth = 1.2f;
constexpr float kFlashScaleStep = 0.1f;
constexpr int32_t kFlashFadeStep = 20;

} // namespace

FrostBiteAnimationView::FrostBiteAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

FrostBiteAnimationView::~FrostBiteAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t FrostBiteAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

bool FrostBiteAnimationView::Init() {
    if (Atlas* atlas = Atlas::GetInstance()) atlas->LoadAtlas(kAtlas);
    CoBaseView::Init();
    ViewSounds::LoadBank(kSoundBank);
    mFrost.InitFromMesh(UI::kAnchorCenter, kFrostLayer);
    mWind.InitFromMesh(UI::kAnchorBottomLeft, kWindLayer, UI::kFlipNone, nullptr);
    for (UI::Quad* quad : {&mIce, &mCrack1, &mCrack2})
        quad->InitFromMesh(UI::kAnchorBottomLeft, kIceLayer, UI::kFlipNone, nullptr);
    for (UI::Quad* quad : {&mBurst, &mFlash}) quad->InitFromMesh(UI::kAnchorCenter, kIceLayer, UI::kFlipNone, nullptr);
    return true;
}

bool FrostBiteAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    mFrost.Init("MinoFrostBiteSingle.tga");
    mWind.Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mWind.SetTexture("frostbite_wind.png", true);
    mIce.Init("frostbite_ice.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mCrack1.Init("frostbite_crack1.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mCrack2.Init("frostbite_crack2.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mBurst.Init("frostbite_burst.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mFlash.Init("frostbite_burst2.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    // The wind shows only over the matrix as it blows in from the left.
    mWind.SetClipRect(Layout::GetMatrixCornerX(), Layout::GetMatrixRightX(), Layout::GetAboveMatrixY(),
                      Layout::GetMatrixBottomEdgeY());
    return true;
}

bool FrostBiteAnimationView::Release() {
    // Runs first, while the quads and the pool are still loaded, because it hides the former and
    // takes back the copies of the latter.
    Reset();
    CoBaseView::Release();
    if (Atlas::HasInstance()) Atlas::GetInstance()->UnloadAtlas(kAtlas);
    ViewSounds::UnloadBank(kSoundBank);
    mFrost.Release();
    mWind.Release();
    for (UI::Quad* quad : {&mIce, &mCrack1, &mCrack2, &mBurst, &mFlash}) quad->Release();
    return true;
}

bool FrostBiteAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void FrostBiteAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    // The frost copies go back to the pool: left in use, a few resets would empty it.
    mFrost.ReturnAll();
    mWind.SetVisible(false);
    for (UI::Quad* quad : {&mIce, &mCrack1, &mCrack2, &mBurst, &mFlash}) quad->SetVisible(false);
    // Update does nothing in kIdle, so a stray tick after a reset moves no quad.
    mPhase = kIdle;
}

void FrostBiteAnimationView::OnPause() {
    mFrost.PauseAll();
    mWind.Pause(mWind.IsShown());
    for (UI::Quad* quad : {&mIce, &mCrack1, &mCrack2, &mBurst, &mFlash}) quad->Pause(quad->IsShown());
}

void FrostBiteAnimationView::OnResume() {
    mFrost.ResumeAll();
    mWind.Resume();
    for (UI::Quad* quad : {&mIce, &mCrack1, &mCrack2, &mBurst, &mFlash}) quad->Resume();
}

// Subtracts a quarter of the quad's height from the y of the matrix's bottom edge: with the edge
// at 900 and a height of 200 the quad sits at 850. The offset depends on the height, so Update
// calls this again after each change of the flash's scale.
void FrostBiteAnimationView::PlaceFlash() {
    for (UI::Quad* quad : {&mBurst, &mFlash}) {
        quad->SetPosition(static_cast<float>(Layout::GetCenterX()),
                          static_cast<float>(Layout::GetMatrixBottomEdgeY()) - quad->GetHeight() * 0.25f);
    }
}

void FrostBiteAnimationView::OnStart() {
    mElapsedMs = 0;
    mBurstMs = 0;
    mPhaseMs = 0;
    if (!IsRegistered()) Register();
    for (UI::Quad* quad : {&mCrack1, &mCrack2, &mBurst, &mFlash}) quad->SetVisible(false);
    mFlash.SetUniformScale(1.0f);
    // An earlier run leaves the flash faded. The burst phase resets its scale and mFlashAlpha
    // before showing it, but not the colour on the quad, so full opacity has to be restored here.
    mFlash.SetColor(255, 255, 255, 255);
    PlaceFlash();
    const float corner = static_cast<float>(Layout::GetMatrixCornerX());
    const float bottom = static_cast<float>(Layout::GetMatrixBottomEdgeY());
    mCrack1.SetPosition(corner, bottom);
    mCrack2.SetPosition(corner, bottom);
    mWind.SetPosition(-200.0f, bottom + 10.0f);
    mWind.SetVisible(true);
    mIce.SetPosition(corner, bottom);
    // The sheet is shown from the start but fully transparent; the ice phase brings it in through
    // alpha alone.
    mIce.SetColor(255, 255, 255, 0);
    mIce.SetVisible(true);
    mPhase = kWind;
    ViewSounds::Play(kBreezeSound);
}

// Called once per run, at the first crack. The copies stay in use until Finish or Reset calls
// ReturnAll, so the pool is full again for the next run.
void FrostBiteAnimationView::ShowFrostCopies() {
    auto* frostBite = dynamic_cast<VududaDezor::PowerUpFrostBite*>(GetAnimator());
    if (!frostBite) return;
    const float width = static_cast<float>(Layout::GetBlockSize()) * kFrostCopyGrowth;
    const float height = static_cast<float>(Layout::GetCellSize()) * kFrostCopyGrowth;
    for (const VududaDezor::PowerUpFrostBite::Cell& cell : frostBite->mPlacedCells) {
        // More cells than quads: the cells past the pool's size get no frost copy of their own.
        const QuadStackPool::Entry entry = mFrost.Take();
        if (!entry.mQuad) break;
        entry.mQuad->SetVisible(true);
        if (entry.mGrow) {
            entry.mGrow->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
            // Growth takes 150 ms and the second crack comes at least 201 ms after the first, so
            // the growth time has run out by then.
            entry.mGrow->Setup(static_cast<float>(kFrostGrowMs), 0.0f, 0.0f, width, height);
            entry.mGrow->Start();
        }
        entry.mQuad->SetUniformScale(kFrostCopyScale);
        Layout::CellPoint centre;
        Layout::GetCellCenter(centre, static_cast<float>(cell.first), static_cast<float>(cell.second));
        entry.mQuad->SetPosition(static_cast<float>(centre.x), static_cast<float>(centre.y));
    }
}

// The cells are revealed before the base Finish, while the view still counts as started and has
// its animator. The IsStarted test keeps a Finish on an idle view from revealing anything.
void FrostBiteAnimationView::Finish() {
    auto* frostBite = dynamic_cast<VududaDezor::PowerUpFrostBite*>(GetAnimator());
    if (frostBite && IsStarted()) frostBite->RevealIceCells();
    mFrost.ReturnAll();
    BasePowerUpAnimationView::Finish();
    if (IsRegistered()) Unregister();
}

void FrostBiteAnimationView::Update(int64_t, int32_t tickMs) {
    if (!UpdatePauseState()) return;
    mElapsedMs += tickMs;
    const float bottom = static_cast<float>(Layout::GetMatrixBottomEdgeY());
    switch (mPhase) {
    case kWind:
        mWind.SetPosition(mWind.GetLocalX() + static_cast<float>(kWindStep), bottom);
        // The wind starts at -200 and moves 25 per Update. With the matrix corner at 100 it stands
        // exactly on the corner after 12 updates, which is not yet past it, so the ice begins on
        // the 13th.
        if (mWind.GetLocalX() > static_cast<float>(Layout::GetMatrixCornerX())) {
            mPhase = kIce;
            mIceAlpha = 0;
            mIce.SetVisible(true);
            mIce.SetColor(255, 255, 255, 0);
        }
        break;
    case kIce:
        mWind.SetPosition(mWind.GetLocalX() + static_cast<float>(kWindStep), bottom);
        mIceAlpha += kIceAlphaStep;
        // Alpha grows by 10 per Update, so 25 updates reach 250. The 26th makes 260, which is
        // never given to SetColor: the phase changes instead and the sheet stays at 250.
        if (mIceAlpha < 255) {
            mIce.SetColor(255, 255, 255, mIceAlpha);
        } else {
            mPhase = kFirstCrack;
            mPhaseMs = 0;
        }
        break;
    case kFirstCrack:
        mPhaseMs += tickMs;
        if (mPhaseMs >= kCrackMs) {
            ViewSounds::Play(kBurstSound);
            mCrack1.SetVisible(true);
            mPhase = kSecondCrack;
            // Each crack waits out its own 201 ms, so the counter starts again from zero here.
            mPhaseMs = 0;
            ShowFrostCopies();
        }
        break;
    case kSecondCrack:
        mPhaseMs += tickMs;
        if (mPhaseMs >= kCrackMs) {
            mCrack2.SetVisible(true);
            mPhase = kBurst;
        }
        break;
    case kBurst:
        mBurstMs += tickMs;
        // The burst runs on one counter: up to 300 ms the cracked ice just stands, up to 400 the
        // burst replaces ice and wind, up to 500 the flash shows at full strength, up to 600 it
        // swells and fades, and after that the run ends.
        if (mBurstMs <= 300) break;
        if (mBurstMs <= 400) {
            mWind.SetVisible(false);
            for (UI::Quad* quad : {&mIce, &mCrack1, &mCrack2}) quad->SetVisible(false);
            mBurst.SetVisible(true);
        } else if (mBurstMs <= 500) {
            mBurst.SetVisible(false);
            mFlash.SetUniformScale(1.0f);
            mFlash.SetVisible(true);
            mFlashAlpha = 255;
        } else if (mBurstMs <= 600) {
            // Fade and growth go by Update and not by time. Ticks of 16 ms put six updates between
            // 500 and 600 ms, which takes alpha from 255 to 135 and the scale from 1.0 to about
            // 1.6.
            mFlashAlpha -= kFlashFadeStep;
            mFlash.SetColor(255, 255, 255, mFlashAlpha);
            mFlash.SetUniformScale(mFlash.GetScaleX() + kFlashScaleStep);
            PlaceFlash();
        } else {
            mPhase = kIdle;
            // kBurst does not clear this counter on entry; it counts on the zero left here or by
            // OnStart.
            mBurstMs = 0;
            mFlash.SetVisible(false);
            // The engine clears the rows the ice has completed, and starts the timer again.
            AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineEliminate);
            AnimationMessages::SendEngine(RivoriCore::kMsgActionStartTimer);
            AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineGravitate);
            Finish();
        }
        break;
    default: break;
    }
}

} // namespace Zazi::RivoriApp
