/*
 * Plays the line-savings sequence as a small state machine: fly in, circle, fly off, end. OnStart
 * resets the counters and places the quads; on a tick Flicker swaps the flame and laser pictures,
 * LayBricks builds the bottom row and MoveMascot moves the mascot, and the last two can both
 * change the phase. Bricks and flicker go by elapsed milliseconds, while the mascot moves by steps
 * per update. Finish has the power-up reveal its cells, tells the engine and clears the board;
 * Reset clears it without the reveal.
 */
#include "animations/views/LineSavingsTrevalleAnimationView.h"

#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "board/Tweener.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpFrostBite.h"

#include <cmath>
#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

constexpr float kSavingsTwoPi = 6.28318530718f;
// Copies end a fifth larger than their cell: a side of 40 grows to 48.
constexpr float kSavingsCopyGrowth = 1.2f;
// Added to the fly-off speed at each update, on top of kFlightStep, so the steps go 21, 24, 27
// before content scaling.
constexpr int32_t kSavingsSpeedStep = 3;

} // namespace

LineSavingsTrevalleAnimationView::LineSavingsTrevalleAnimationView(VududaDezor::FervoEngine* engine,
                                                                   MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

LineSavingsTrevalleAnimationView::~LineSavingsTrevalleAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t LineSavingsTrevalleAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

bool LineSavingsTrevalleAnimationView::Init() {
    CoBaseView::Init();
    ViewSounds::LoadBank(kSoundBank);
    mWhite.InitFromMesh(UI::kAnchorCenter, kWhiteLayer);
    for (UI::Quad& brick : mBricks) brick.InitFromMesh(UI::kAnchorBottomLeft, kLowLayer, UI::kFlipNone, nullptr);
    mMascot.InitFromMesh(UI::kAnchorTopLeft, kHighLayer, UI::kFlipNone, nullptr);
    mBoost.InitFromMesh(UI::kAnchorTopLeft, kLowLayer, UI::kFlipNone, nullptr);
    mLaser.InitFromMesh(UI::kAnchorTopLeft, kHighLayer, UI::kFlipNone, nullptr);
    mLogo.InitFromMesh(UI::kAnchorCenter, kLowLayer, UI::kFlipNone, nullptr);
    return true;
}

bool LineSavingsTrevalleAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    mWhite.Init("MinoLineSaveWhite.tga");
    for (UI::Quad& brick : mBricks) brick.Init("brickline.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mMascot.Init("flyingvuxo.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mBoost.Init("boost1.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mLaser.Init("laser1.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mLogo.Init("LineSavings.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    // From here the flame and the laser are placed relative to the mascot, so moving it carries
    // them along.
    mBoost.SetParent(&mMascot);
    mLaser.SetParent(&mMascot);
    // Read while the logo has its full size: OnStart flattens it to zero height, and both the
    // growing and the shrinking need these numbers.
    mLogoWidth = mLogo.GetWidth();
    mLogoHeight = mLogo.GetHeight();
    // One tween for every run: attaching one per run would fill the logo's behaviour slots.
    mLogo.ClearBehaviors();
    mLogoTween = UI::Easing::SizeTweener::Create();
    mLogoTween->SetEasing(UI::Easing::kElastic, UI::Easing::kInOut);
    // Showing the logo must not set the tween off: OnStart and MoveMascot give it new values with
    // Setup first and then start it themselves.
    mLogoTween->SetAutoStart(false);
    // If the logo refuses the tween the pointer is null and later uses test for it; the logo then
    // stays at zero height.
    if (!mLogo.AddBehavior(mLogoTween)) mLogoTween = nullptr;
    return true;
}

bool LineSavingsTrevalleAnimationView::Release() {
    if (IsRegistered()) Unregister();
    CoBaseView::Release();
    ViewSounds::UnloadBank(kSoundBank);
    mWhite.Release();
    for (UI::Quad& brick : mBricks) brick.Release();
    mLogo.ClearBehaviors();
    // The logo owns the tween, so the pointer must not outlive its place among the logo's
    // behaviours.
    mLogoTween = nullptr;
    for (UI::Quad* quad : {&mBoost, &mLaser, &mLogo, &mMascot}) quad->Release();
    return true;
}

bool LineSavingsTrevalleAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void LineSavingsTrevalleAnimationView::HideAll() {
    // The white copies go back to the pool: left in use, a few runs would empty it.
    mWhite.ReturnAll();
    for (UI::Quad& brick : mBricks) brick.SetVisible(false);
    for (UI::Quad* quad : {&mBoost, &mMascot, &mLaser, &mLogo}) quad->SetVisible(false);
}

// Stops a run without Finish: no cells are revealed, and no timer or gravitate message is sent.
// Hide comes through here too, and the matrix-changed message goes out even when nothing was
// playing.
void LineSavingsTrevalleAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    HideAll();
    mPhase = kIdle;
    AnimationMessages::SendEngine(RivoriCore::kMsgMatrixChanged);
}

void LineSavingsTrevalleAnimationView::OnPause() {
    mWhite.PauseAll();
    // Pause is told whether the quad was showing, so bricks not laid yet pass false.
    for (UI::Quad& brick : mBricks) brick.Pause(brick.IsShown());
    for (UI::Quad* quad : {&mBoost, &mMascot, &mLaser, &mLogo}) quad->Pause(quad->IsShown());
}

void LineSavingsTrevalleAnimationView::OnResume() {
    mWhite.ResumeAll();
    for (UI::Quad& brick : mBricks) brick.Resume();
    for (UI::Quad* quad : {&mBoost, &mMascot, &mLaser, &mLogo}) quad->Resume();
}

void LineSavingsTrevalleAnimationView::OnStart() {
    mAngle = 0.0f;
    mSpeed = 0.0f;
    mBrickMs = 0;
    mBrickCount = 0;
    mFrameMs = 0;
    mFrame = 1;
    mElapsedMs = 0;
    if (!IsRegistered()) Register();
    for (UI::Quad& brick : mBricks) {
        brick.SetVisible(false);
        brick.SetColor(255, 255, 255, 128);
    }
    mBricksDone = false;
    for (UI::Quad* quad : {&mMascot, &mLaser, &mBoost, &mLogo}) quad->SetVisible(true);
    const float width = mMascot.GetWidth();
    const float height = mMascot.GetHeight();
    // Offsets from the mascot's corner: for a mascot 100 by 80 the flame sits at (-10, 28) and the
    // laser at (73, 76).
    mBoost.SetPosition(UI::kAnchorTopLeft, -0.1f * width, 0.35f * height);
    mLaser.SetPosition(UI::kAnchorTopLeft, 0.73f * width, 0.95f * height);
    // Leaves four cells between the mascot and the matrix's bottom edge: with the edge at 800, a
    // height of 100 and cells of 40, top is 800 - 260 = 540.
    const float top = static_cast<float>(Layout::GetMatrixBottomEdgeY()) -
                      (height + 4.0f * static_cast<float>(Layout::GetCellSize()));
    mMascot.SetPosition(0.0f, top);
    mCircleX = 0;
    mCircleY = static_cast<int32_t>(top);
    mPhase = kFlyIn;

    // Dividing by -2.5 puts the logo 0.4 of its height above the bottom edge, 40 for a logo 100
    // high.
    mLogo.SetPosition(Layout::GetCenterXf(), static_cast<float>(Layout::GetMatrixBottomEdgeY()) + mLogoHeight / -2.5f);
    mLogo.SetSize(mLogoWidth, mLogoHeight);
    // With no height the logo cannot be seen during the 200 ms before the tween begins to grow it.
    mLogo.SetSize(mLogoWidth, 0.0f);
    if (mLogoTween) {
        mLogoTween->Setup(static_cast<float>(kLogoGrowMs), 0.0f, 0.0f, mLogoWidth, mLogoHeight);
        mLogoTween->mStartDelayMs = kLogoDelayMs;
        mLogoTween->Start();
    }
    for (UI::Quad* quad : {&mMascot, &mBoost, &mLaser}) quad->RefreshPosition();
    ViewSounds::Play(kSound);
}

void LineSavingsTrevalleAnimationView::ShowWhiteCopies() {
    auto* savings = dynamic_cast<VududaDezor::PowerUpFrostBite*>(GetAnimator());
    if (!savings) return;
    const float block = static_cast<float>(Layout::GetBlockSize());
    const float cell = static_cast<float>(Layout::GetCellSize());
    for (const VududaDezor::PowerUpFrostBite::Cell& filled : savings->mPlacedCells) {
        // More cells than quads: the cells past the pool's size get no white copy of their own.
        const QuadStackPool::Entry entry = mWhite.Take();
        if (!entry.mQuad) break;
        entry.mQuad->SetVisible(true);
        // This size stays if the entry has no grow tween. With one, the copy grows from nothing to
        // 1.2 times this size in 150 ms.
        entry.mQuad->SetSize(block, cell);
        Layout::CellPoint centre;
        Layout::GetCellCenter(centre, static_cast<float>(filled.first), static_cast<float>(filled.second));
        entry.mQuad->SetPosition(static_cast<float>(centre.x), static_cast<float>(centre.y));
        if (entry.mGrow) {
            entry.mGrow->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
            entry.mGrow->Setup(static_cast<float>(kCopyGrowMs), 0.0f, 0.0f, block * kSavingsCopyGrowth, cell * kSavingsCopyGrowth);
            entry.mGrow->Start();
        }
    }
}

void LineSavingsTrevalleAnimationView::Flicker(int32_t tickMs) {
    mFrameMs += tickMs;
    // More than 100 ms must have passed: with 16 ms ticks the picture changes on the seventh, at
    // 112 ms, and the excess is dropped.
    if (mFrameMs <= kFlickerMs) return;
    mFrameMs = 0;
    // Runs 1, 2, 3 and back to 1, as 3 % 3 + 1 = 1, to match the numbers in the picture names.
    mFrame = mFrame % 3 + 1;
    char name[24];
    std::snprintf(name, sizeof(name), "boost%d.tga", static_cast<int>(mFrame));
    mBoost.SetTexture(name, false);
    std::snprintf(name, sizeof(name), "laser%d.tga", static_cast<int>(mFrame));
    mLaser.SetTexture(name, false);
}

void LineSavingsTrevalleAnimationView::LayBricks(int32_t tickMs) {
    // Guards the array as well: once the row is laid mBrickCount is 10, one past the last brick.
    if (mBricksDone) return;
    mBrickMs += tickMs;
    // However long the tick, one call lays a single timed brick. Ticks of 16 ms lay one on every
    // third tick, at 48 ms.
    if (mBrickMs < kBrickMs) return;
    mBrickMs = 0;
    auto lay = [](UI::Quad& brick, int32_t column) {
        Layout::CellPoint corner;
        Layout::GetCellCorner(corner, static_cast<float>(column), 0.0f);
        brick.SetPosition(static_cast<float>(corner.x), static_cast<float>(corner.y));
        brick.SetVisible(true);
    };
    lay(mBricks[mBrickCount], mBrickCount);
    ++mBrickCount;
    // Bricks 0 to 5 come one at a time; the sixth brings the count to 6 and lets the loop below
    // lay 6 to 9 together.
    if (mBrickCount <= kLastSingleBrick) return;
    for (; mBrickCount < kBrickCount; ++mBrickCount) lay(mBricks[mBrickCount], mBrickCount);
    // The finished row starts the circle even if the mascot has not reached the middle of the
    // screen. It then turns round the last point noted in kFlyIn, which is why that phase stores
    // the point at each step.
    mPhase = kCircle;
    mFrameMs = 0;
    mBrickMs = 0;
    ShowWhiteCopies();
    mBricksDone = true;
}

void LineSavingsTrevalleAnimationView::MoveMascot() {
    const float halfShortSide = static_cast<float>(Layout::GetPortraitWidth()) / 2.0f;
    switch (mPhase) {
    case kFlyIn:
        mMascot.SetPosition(mMascot.GetLocalX() + Layout::ApplyContentScale(kFlightStep), mMascot.GetLocalY());
        mCircleX = static_cast<int32_t>(mMascot.GetLocalX());
        mCircleY = static_cast<int32_t>(mMascot.GetLocalY());
        if (mMascot.GetLocalX() + mMascot.GetWidth() / 2.0f > halfShortSide) mPhase = kCircle;
        break;
    case kCircle:
        mAngle -= kAngleStep;
        // The stored point is the centre of the circle, not its start: the first step puts the
        // mascot about 24.6 to the right of it and 4.5 above.
        mMascot.SetPosition(static_cast<float>(mCircleX) + kCircleRadius * std::cos(mAngle),
                            static_cast<float>(mCircleY) + kCircleRadius * std::sin(mAngle));
        // At 0.182 per update the turn takes 35 updates: 34 steps come to 6.188, still short of
        // 6.283, and 35 to 6.37.
        if (mAngle < -kSavingsTwoPi) {
            mPhase = kFlyOff;
            // The logo shrinks away.
            if (mLogoTween) {
                mLogoTween->Setup(static_cast<float>(kLogoGrowMs), mLogoWidth, mLogoHeight, 0.0f, 0.0f);
                mLogoTween->mStartDelayMs = kLogoShrinkDelayMs;
                mLogoTween->Start();
            }
        }
        break;
    case kFlyOff:
        mSpeed += static_cast<float>(kSavingsSpeedStep);
        mMascot.SetPosition(mMascot.GetLocalX() + Layout::ApplyContentScale(kFlightStep) + Layout::ApplyContentScale(mSpeed),
                            mMascot.GetLocalY());
        // The mascot has to pass the full portrait width. Finish is left to the next update,
        // through kEnd.
        if (mMascot.GetLocalX() > 2.0f * halfShortSide) mPhase = kEnd;
        break;
    case kEnd: Finish(); return;
    default: return;
    }
    // The mascot goes first because the other two take their place from it.
    for (UI::Quad* quad : {&mMascot, &mBoost, &mLaser}) quad->RefreshPosition();
}

void LineSavingsTrevalleAnimationView::Finish() {
    if (IsStarted()) {
        // The cells are revealed before the messages go out, so whoever handles those finds the
        // minos already revealed. If the view is not started, nothing is revealed or sent.
        if (auto* savings = dynamic_cast<VududaDezor::PowerUpFrostBite*>(GetAnimator())) savings->RevealIceCells();
        AnimationMessages::SendEngine(RivoriCore::kMsgMatrixChanged);
        AnimationMessages::SendEngine(RivoriCore::kMsgActionStartTimer);
        AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineGravitate);
    }
    // The copies and bricks would otherwise stay over the board after the minos show.
    HideAll();
    mPhase = kIdle;
    BasePowerUpAnimationView::Finish();
    if (IsRegistered()) Unregister();
}

void LineSavingsTrevalleAnimationView::Update(int64_t, int32_t tickMs) {
    if (!UpdatePauseState()) return;
    mElapsedMs += tickMs;
    Flicker(tickMs);
    LayBricks(tickMs);
    // Comes last because it may call Finish: a brick laid after that would stay over the board.
    MoveMascot();
}

} // namespace Zazi::RivoriApp
