/*
 * Runs up to three laser beams over the matrix and burns the cells they pass. OnStart reads the
 * rows from the power-up, starts the beams and registers the parent for game time; Step then
 * updates the beams, compares their heads with the cells and asks the power-up to remove those
 * reached. A beam is driven by the tweens on its quads: Place takes the far end of the stretching
 * sparks line as the head, and Update marks the beam finished once its four quads are fully
 * hidden. The run ends when as many beams have finished as were started.
 */
#include "animations/views/LasersAnimationView.h"

#include "animations/views/ViewSounds.h"
#include "app/Atlas.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "board/Tweener.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/PowerUpLasers.h"

#include <algorithm>
#include <cmath>

namespace Zazi::RivoriApp {

namespace {

// Stretches the line in x from 1% to its full scale while y stays at 1. Linear easing keeps the
// head's speed even: 330 ms over ten columns is about 33 ms a column.
UI::Easing::ScaleTweener* LaserStretch() {
    UI::Easing::ScaleTweener* stretch = UI::Easing::ScaleTweener::Create();
    stretch->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
    stretch->Start(static_cast<float>(SingleLaserAnimationView::kSweepMs), 0.01f, 1.0f, 1.0f, 1.0f);
    return stretch;
}

// One half of the flash. The fade out waits 99 ms and lasts 66, so it ends at 165 ms, which is
// kFlashMs; these numbers have to change together.
UI::Easing::AlphaTweener* LaserFade(int32_t from, int32_t to, int32_t delayMs) {
    auto* fade = new UI::Easing::AlphaTweener();
    fade->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
    fade->Start(66.0f, from, to);
    fade->mStartDelayMs = delayMs;
    return fade;
}

} // namespace

SingleLaserAnimationView::SingleLaserAnimationView(MatrixViewManager* manager) : mMatrixViewManager(manager) {}

SingleLaserAnimationView::~SingleLaserAnimationView() {
    if (IsRegistered()) Unregister();
}

bool SingleLaserAnimationView::Init() {
    CoBaseView::Init();
    // The left line is anchored on its left edge and the right one on its right edge, so the
    // stretch grows away from the side where the beam enters.
    mSparksLeft.InitFromMesh(UI::kAnchorLeftMiddle, kLayer, UI::kFlipNone, nullptr);
    mSparksRight.InitFromMesh(UI::kAnchorRightMiddle, kLayer, UI::kFlipNone, nullptr);
    mStar.InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
    mFlashLine.InitFromMesh(UI::kAnchorLeftMiddle, kLayer, UI::kFlipNone, nullptr);
    mSparksLeftStretch = LaserStretch();
    mSparksRightStretch = LaserStretch();
    mSparksLeft.AddBehavior(mSparksLeftStretch);
    mSparksRight.AddBehavior(mSparksRightStretch);
    mStarTurn = UI::Easing::RotateTweener::Create();
    mStarTurn->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
    mStarTurn->Setup(static_cast<float>(kSweepMs), 0, 360);
    mStar.AddBehavior(mStarTurn);
    mFlashIn = LaserFade(0, 255, 0);
    mFlashOut = LaserFade(255, 0, 99);
    mFlashLine.AddBehavior(mFlashIn);
    mFlashLine.AddBehavior(mFlashOut);
    return true;
}

bool SingleLaserAnimationView::Activate() {
    CoBaseView::Activate();
    mSparksLeft.Init("Laser_Line_Sparks.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mSparksRight.Init("Laser_Line_Sparks.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mStar.Init("Laser_Star_Glow.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mFlashLine.Init("Laser_Line_Clear.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mFlashLine.SetSize(static_cast<float>(Layout::GetMatrixWidth()), mFlashLine.GetHeight());
    // Our sparks picture is narrower than the matrix: at the end of its stretch the line reaches
    // across the whole row, as the head must to burn the far cells.
    for (UI::Quad* sparks : {&mSparksLeft, &mSparksRight}) {
        const float width = sparks->PixelWidth();
        // A picture 160 wide over a matrix 400 wide gets a base scale of 2.5. A width of zero
        // falls back to 1 instead of being divided by.
        sparks->SetBaseScale(width > 0.0f ? static_cast<float>(Layout::GetMatrixWidth()) / width : 1.0f, 1.0f);
    }
    return true;
}

bool SingleLaserAnimationView::Release() {
    CoBaseView::Release();
    if (IsRegistered()) Unregister();
    for (UI::Quad* quad : {&mSparksLeft, &mSparksRight, &mStar, &mFlashLine}) quad->Release();
    // The quads were handed these tweens by AddBehavior, so the pointers are cleared without a
    // delete. Init makes new ones.
    mFlashIn = mFlashOut = nullptr;
    mStarTurn = nullptr;
    mSparksLeftStretch = mSparksRightStretch = nullptr;
    return true;
}

bool SingleLaserAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool SingleLaserAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void SingleLaserAnimationView::Start(int32_t row) {
    mRow = row;
    mActive = true;
    mFinished = false;
    // Hidden first: showing a quad starts its tweens from the beginning.
    for (UI::Quad* quad : {&mSparksLeft, &mSparksRight, &mStar, &mFlashLine}) quad->SetVisible(false);
    // The star covers 0 to 330 ms; the flash waits out the sweep and covers 330 to 495 ms, so a
    // beam lasts about half a second.
    mStar.SetVisible(true, 0, kSweepMs);
    mFlashLine.SetVisible(true, kSweepMs, kFlashMs);
    // The low bit of the row picks the side: row 3 starts at the left edge, row 4 at the right. It
    // has to be set before Place, which chooses the sparks line by it.
    mLeftToRight = (row & 1) != 0;
    (mLeftToRight ? mSparksLeft : mSparksRight).SetVisible(true, 0, kSweepMs);
    Place();
    // Place takes the head before it moves the sparks line, so this second pass reads it from the
    // line already lying on the new row.
    Update(0, 0);
}

void SingleLaserAnimationView::Place() {
    // The animated matrix view's fractional row shift lives above the board animations: the
    // beams burn the rows where they rest.
    (void)mMatrixViewManager;
    const int32_t cell = Layout::GetCellSize();
    UI::Quad& sparks = mLeftToRight ? mSparksLeft : mSparksRight;
    float headX = 0.0f, headY = 0.0f;
    sparks.GetAnchorPoint(mLeftToRight ? UI::kAnchorRightMiddle : UI::kAnchorLeftMiddle, &headX, &headY);
    // Rows count up from the bottom edge and y is the middle of the row: with the bottom at 800
    // and cells of 40, row 3 gives 800 - 120 - 20 = 660.
    const int64_t y = int64_t{Layout::GetMatrixBottomEdgeY()} - int64_t{mRow} * cell - cell / 2;
    const float fy = static_cast<float>(y);
    if (mLeftToRight) {
        mSparksLeft.SetPosition(static_cast<float>(Layout::GetMatrixCornerX()), fy);
    } else {
        mSparksRight.SetPosition(static_cast<float>(Layout::GetMatrixRightX()), fy);
    }
    // Once the star is gone mHeadX keeps its last value, so Step goes on testing cells against the
    // end of the sweep while the flash plays.
    if (mStar.IsShown()) {
        mHeadX = static_cast<int32_t>(headX);
        mStar.SetPosition(headX, fy);
    }
    mFlashLine.SetPosition(static_cast<float>(Layout::GetMatrixCornerX()), fy);
}

void SingleLaserAnimationView::Update(int64_t, int32_t) {
    Place();
    // A single quad still in play keeps the beam going. The sparks line of the other direction was
    // hidden by Start and does not hold it back.
    for (UI::Quad* quad : {&mSparksLeft, &mSparksRight, &mStar, &mFlashLine}) {
        if (!quad->IsFullyHidden()) return;
    }
    mActive = false;
    mFinished = true;
}

void SingleLaserAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (UI::Quad* quad : {&mSparksLeft, &mSparksRight, &mStar, &mFlashLine}) quad->SetVisible(false);
}

void SingleLaserAnimationView::Pause(uint8_t interruption) {
    // An idle beam, or an interruption of 0, passes false to the quads whether they are shown or
    // not.
    const bool keepShown = mActive && interruption != 0;
    for (UI::Quad* quad : {mLeftToRight ? &mSparksLeft : &mSparksRight, &mStar, &mFlashLine})
        quad->Pause(keepShown && quad->IsShown());
}

void SingleLaserAnimationView::Resume() {
    for (UI::Quad* quad : {&mSparksLeft, &mSparksRight, &mStar, &mFlashLine}) quad->Resume();
}

LasersAnimationView::LasersAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

LasersAnimationView::~LasersAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t LasersAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

void LasersAnimationView::BuildView() {
    OnBuildView();
    for (auto& beam : mBeams) {
        beam = new SingleLaserAnimationView(GetMatrixViewManager());
        // The view owns the beams from here; mBeams just points at them, which is why Release
        // clears the array and deletes nothing.
        AddChild(beam);
    }
}

bool LasersAnimationView::Init() {
    if (Atlas::HasInstance()) Atlas::GetInstance()->LoadAtlas(kAtlas);
    CoBaseView::Init();
    ViewSounds::LoadBank(kSoundBank);
    return true;
}

bool LasersAnimationView::Release() {
    // The beams go with the base's release.
    CoBaseView::Release();
    for (auto& beam : mBeams) beam = nullptr;
    // Comes after the base's release, so the beams are let go while the atlas is still loaded.
    if (Atlas::HasInstance()) Atlas::GetInstance()->UnloadAtlas(kAtlas);
    ViewSounds::UnloadBank(kSoundBank);
    return true;
}

bool LasersAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool LasersAnimationView::Hide() {
    CoBaseView::Hide();
    return true;
}

void LasersAnimationView::OnStart() {
    mBeamsStarted = 0;
    mBeamsFinished = 0;
    // An animator of another type gives null and a count of 0; the first unpaused Step then finds
    // 0 of 0 beams finished and ends the run.
    const auto* lasers = dynamic_cast<const VududaDezor::PowerUpLasers*>(GetAnimator());
    // The view has three beams: a count past them (or below none) starts no more than there are.
    const int32_t count = lasers ? std::clamp(lasers->mLaserCount, 0, kBeamCount) : 0;
    for (int32_t i = 0; i < count; ++i) {
        if (mBeams[mBeamsStarted]) mBeams[mBeamsStarted]->Start(lasers->mLaserRows[i]);
        // Counted even for an empty slot: Step counts a null beam as finished, and the two totals
        // must meet.
        ++mBeamsStarted;
    }
    if (!IsRegistered()) Register();
    ViewSounds::Play(kSound);
}

void LasersAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (SingleLaserAnimationView* beam : mBeams) {
        if (beam) beam->Reset();
    }
}

void LasersAnimationView::OnPause() {
    for (SingleLaserAnimationView* beam : mBeams) {
        if (beam) beam->Pause(GetPauseKind());
    }
}

void LasersAnimationView::OnResume() {
    for (SingleLaserAnimationView* beam : mBeams) {
        if (beam) beam->Resume();
    }
}

void LasersAnimationView::Step(int64_t nowMs, int32_t tickMs) {
    if (!UpdatePauseState()) return;
    auto* lasers = dynamic_cast<VududaDezor::PowerUpLasers*>(GetAnimator());
    if (mBeamsStarted > mBeamsFinished) {
        // Counted afresh because the loop visits all started beams again. A beam that ends in this
        // tick's Update is counted on the next one.
        mBeamsFinished = 0;
        const int32_t b = Layout::GetBlockSize();
        for (int32_t i = 0; i < mBeamsStarted; ++i) {
            SingleLaserAnimationView* beam = mBeams[i];
            if (!beam || beam->IsFinished()) {
                ++mBeamsFinished;
                continue;
            }
            beam->Update(nowMs, tickMs);
            if (!lasers) continue;
            for (int32_t column = 0; column < 10; ++column) {
                Layout::CellPoint centre;
                Layout::GetCellCenter(centre, static_cast<float>(column), static_cast<float>(beam->GetRow()));
                // A cell is reached when the head touches its near edge: with the centre at 100
                // and a block of 36, that is x 82 going right and x 118 going left.
                const bool reached = beam->IsLeftToRight() ? centre.x - b / 2 <= beam->GetHeadX()
                                                           : centre.x + b / 2 >= beam->GetHeadX();
                // Cells already passed are asked for again on later ticks until the beam finishes,
                // so RemoveLaserCell has to accept repeats.
                if (reached) lasers->RemoveLaserCell(column, beam->GetRow());
            }
        }
    }
    if (mBeamsFinished < mBeamsStarted) return;
    if (IsRegistered()) Unregister();
    Finish();
}

} // namespace Zazi::RivoriApp
