/*
 * Drives two glows down the outer columns of the matrix and answers wall landings with debris and
 * ground bursts. Step recomputes both sides from the matrix on each tick, while HandleMessage
 * reacts to engine messages between ticks, and both end up in UpdateWall. The flags on the minos
 * are the shared state: OnWallStrike clears the trail flag at the bottom row, UpdateWall then
 * finds no leading mino and hides the glow, and SideDone waits for the burst's fade instead. Once
 * both sides are done, Finish sends the engine its gravitate message.
 */
#include "animations/views/NarrowMatrixAnimationView.h"

#include "animations/views/SingleDestroyerAnimationView.h"
#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "board/Tweener.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"

#include <cmath>

namespace Zazi::RivoriApp {

namespace {

// Listen walks this table both to subscribe and to unsubscribe, so an id added here is also
// dropped again; it still needs its own branch in HandleMessage.
constexpr uint32_t kNarrowIds[] = {RivoriCore::kMsgMinoLandedStrong, VududaDezor::kMsgEffectCellChanged,
                                   RivoriCore::kMsgStateEliminateEntered};
constexpr int32_t kNarrowDebrisSide = 2;
constexpr int32_t kNarrowDebrisKind = 32;
// The wall minos of a column below the hidden top row lose their wall flag with the landing.
constexpr int32_t kNarrowLastWallRow = 38;

// The leading mino carries the trail flag, every wall mino the strong-landing flag.
bool IsLeading(const RivoriCore::Mino* mino) { return mino && mino->GetFlag(RivoriCore::kFlagLandingTrail); }

} // namespace

NarrowMatrixAnimationView::NarrowMatrixAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

// Both calls do nothing if the view has already let go; otherwise the engine or the game timer
// would go on calling a destroyed view.
NarrowMatrixAnimationView::~NarrowMatrixAnimationView() {
    Listen(false);
    if (IsRegistered()) Unregister();
}

int32_t NarrowMatrixAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

void NarrowMatrixAnimationView::BuildView() {
    OnBuildView();
    mLeftDebris = new SingleDestroyerAnimationView();
    AddChild(mLeftDebris);
    mRightDebris = new SingleDestroyerAnimationView();
    AddChild(mRightDebris);
}

bool NarrowMatrixAnimationView::Init() {
    CoBaseView::Init();
    ViewSounds::LoadBank(kSoundBank);
    for (UI::Quad* quad : {&mLeftGlow, &mRightGlow, &mLeftBurst, &mRightBurst})
        quad->InitFromMesh(UI::kAnchorBottomLeft, kLayer, UI::kFlipNone, nullptr);
    // The bursts run these fades as behaviors. The view keeps the pointers to restart the fades in
    // OnStart and to ask in SideDone whether they have finished.
    mLeftFade = new UI::Easing::AlphaTweener();
    mRightFade = new UI::Easing::AlphaTweener();
    mLeftBurst.AddBehavior(mLeftFade);
    mRightBurst.AddBehavior(mRightFade);
    mLeftFade->Start(static_cast<float>(kBurstFadeMs), 255, 0);
    mRightFade->Start(static_cast<float>(kBurstFadeMs), 255, 0);
    return true;
}

bool NarrowMatrixAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    mLeftGlow.Init("Glow_Edge.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mRightGlow.Init("Glow_Edge.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mLeftBurst.Init("Ground_Brasq.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mRightBurst.Init("Ground_Brasq.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    // The textures are set before this because the bursts' own size is used here. Half a block in
    // from the matrix edge is the centre of the outer column, and taking off half the burst's
    // width gives its left edge: with the corner at 100, a block of 40 and a burst 100 wide, x is
    // 100 + 20 - 50 = 70, so the burst spans 70 to 170 around 120.
    const float halfBlock = static_cast<float>(Layout::GetBlockSize()) * 0.5f;
    const float y = static_cast<float>(Layout::GetMatrixBottomEdgeY()) + mLeftBurst.GetHeight() * 0.5f;
    mLeftBurst.SetPosition(static_cast<float>(Layout::GetMatrixCornerX()) + halfBlock - mLeftBurst.GetWidth() * 0.5f, y);
    mRightBurst.SetPosition(static_cast<float>(Layout::GetMatrixRightX()) - halfBlock - mRightBurst.GetWidth() * 0.5f, y);
    return true;
}

bool NarrowMatrixAnimationView::Release() {
    // The debris children go with the base's release.
    CoBaseView::Release();
    // Cleared so that a later Reset, pause or wall strike finds null and skips the debris.
    mLeftDebris = mRightDebris = nullptr;
    if (IsRegistered()) Unregister();
    ViewSounds::UnloadBank(kSoundBank);
    for (UI::Quad* quad : {&mLeftGlow, &mRightGlow, &mLeftBurst, &mRightBurst}) quad->Release();
    mLeftFade = mRightFade = nullptr;
    return true;
}

// Show and OnStart both ask to listen; the flag keeps that to one subscription per id.
void NarrowMatrixAnimationView::Listen(bool on) {
    if (on == mListening) return;
    for (uint32_t id : kNarrowIds) AnimationMessages::SubscribeEngine(this, id, on);
    mListening = on;
}

bool NarrowMatrixAnimationView::Show() {
    CoBaseViewIrr::Show();
    Listen(true);
    return true;
}

bool NarrowMatrixAnimationView::Hide() {
    CoBaseView::Hide();
    Listen(false);
    Reset();
    return true;
}

bool NarrowMatrixAnimationView::HandleMessage(unsigned int id, void* data) {
    // Show subscribes before any run has started, so messages are acted on only while one is in
    // progress. The base gets each message either way.
    if (mRunning) {
        const auto* cell = static_cast<const int32_t*>(data);
        if (id == RivoriCore::kMsgMinoLandedStrong && cell) {
            OnWallStrike(cell[0], cell[1]);
        } else if (id == VududaDezor::kMsgEffectCellChanged && cell) {
            // A change in a column other than 0 refreshes the right side; the glow is recomputed
            // from the matrix, not moved by a step.
            UpdateWall(cell[0] == kLeftColumn);
        } else if (id == RivoriCore::kMsgStateEliminateEntered) {
            AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineWait);
        }
    }
    return BasePowerUpAnimationView::HandleMessage(id, data);
}

// Only the mino with the trail flag counts, so the other minos of a wall land without effect.
// Above row 0 a strike gives debris and nothing more.
void NarrowMatrixAnimationView::OnWallStrike(int32_t column, int32_t row) {
    VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    RivoriCore::Mino* mino = matrix ? matrix->GetMino(column, row) : nullptr;
    if (!IsLeading(mino)) return;
    const bool left = column == kLeftColumn;
    if (SingleDestroyerAnimationView* debris = GetDebris(left)) debris->Start(column, row, kNarrowDebrisSide, kNarrowDebrisKind);
    if (row != 0) return;
    // The wall has reached the bottom: its minos are plain minos from here on.
    mino->SetFlag(RivoriCore::kFlagLandingStrong, false);
    mino->SetFlag(RivoriCore::kFlagLandingTrail, false);
    // Stops at row 38 or at the top of a lower matrix: a height of 40 covers rows 1 to 38, a
    // height of 20 rows 1 to 19.
    for (int32_t r = 1; r <= kNarrowLastWallRow && r < matrix->GetHeight(); ++r) {
        if (RivoriCore::Mino* above = matrix->GetMino(column, r)) above->SetFlag(RivoriCore::kFlagLandingStrong, false);
    }
    UI::Quad& burst = GetBurst(left);
    // Hiding the burst first makes showing it start the fade anew.
    burst.SetVisible(false);
    burst.SetVisible(true);
    mBurstShown[left ? 0 : 1] = true;
}

void NarrowMatrixAnimationView::OnStart() {
    Listen(true);
    if (!IsRegistered()) Register();
    mLeftGlow.SetVisible(true);
    mRightGlow.SetVisible(true);
    mLeftBurst.SetVisible(false);
    mRightBurst.SetVisible(false);
    if (mLeftFade) mLeftFade->Start();
    if (mRightFade) mRightFade->Start();
    // The origin is a placeholder; the next UpdateWall places each glow on its wall or hides it.
    mLeftGlow.SetPosition(0.0f, 0.0f);
    mRightGlow.SetPosition(0.0f, 0.0f);
    mRunning = true;
    // Left over from the last run, these would make SideDone judge a side by its old fade.
    mBurstShown[0] = mBurstShown[1] = false;
    ViewSounds::Play(kFallingSound);
    mImpactPlayed = false;
}

void NarrowMatrixAnimationView::UpdateWall(bool left) {
    const int32_t column = left ? kLeftColumn : kRightColumn;
    UI::Quad& glow = GetGlow(left);
    VududaDezor::FervoEngine* engine = GetEngine();
    const VududaDezor::FervoMatrix* matrix = engine ? engine->GetFervoMatrix() : nullptr;
    const int32_t stepMs = engine ? engine->GetGravitationTimePerRow() : 0;
    // The part of the current row already fallen, from 0 up to but not including 1. With 500 ms
    // per row and the timer at 1250, 250 / 500 gives 0.5. The test for a positive step also covers
    // a null engine and keeps the modulo from dividing by zero.
    const float fraction =
        stepMs > 0 ? static_cast<float>(engine->GetGravitationTimer() % stepMs) / static_cast<float>(stepMs) : 0.0f;
    const int32_t cell = Layout::GetCellSize();
    // The fraction in rounded pixels, less a scaled 9: half of a 40 pixel cell is 20, leaving 11
    // at a content scale of 1.
    const int32_t offset =
        static_cast<int32_t>(std::floor(fraction * static_cast<float>(cell) + 0.5f) - Layout::ApplyContentScale(9.0f));
    const RivoriCore::Mino* leading = nullptr;
    int32_t row = -1;
    // Searches from the top row down, so the highest flagged mino wins. A null matrix starts at
    // -1, skips the loop and hides the glow.
    for (int32_t r = matrix ? matrix->GetHeight() - 1 : -1; r >= 0; --r) {
        const RivoriCore::Mino* mino = matrix->GetMino(column, r);
        if (IsLeading(mino)) {
            leading = mino;
            row = r;
            break;
        }
    }
    if (!leading) {
        glow.SetVisible(false);
        return;
    }
    const float block = static_cast<float>(Layout::GetBlockSize());
    const float x = static_cast<float>(Layout::GetMatrixCornerX()) +
                    static_cast<float>(static_cast<int32_t>(2.0f * Layout::GetUiScale())) * 0.5f - block * 0.5f +
                    static_cast<float>(column) * block;
    // Pixel y grows downwards, so a higher row gives a smaller y. At scale 1, with the bottom edge
    // at 800 and a cell of 40, row 5 gives 800 - 5 - 3 * 40 = 675.
    int32_t y = static_cast<int32_t>(static_cast<float>(Layout::GetMatrixBottomEdgeY()) - Layout::ApplyContentScale(5.0f) -
                                     static_cast<float>((row - 2) * cell));
    // A held-back mino does not slide: the glow sits one cell higher, at 635 in the example above,
    // instead of at 675 plus the offset. The impact sound plays once per run, for whichever wall
    // gets here first.
    if (leading->mHoldBackCount != 0) {
        y -= cell;
        if (!mImpactPlayed) {
            ViewSounds::Play(kImpactSound);
            mImpactPlayed = true;
        }
    } else {
        y += offset;
    }
    glow.SetPosition(x, static_cast<float>(y));
    glow.SetVisible(true);
}

bool NarrowMatrixAnimationView::SideDone(bool left) {
    UI::Easing::AlphaTweener* fade = left ? mLeftFade : mRightFade;
    // A missing fade counts as finished, so it cannot keep the run from ending.
    if (mBurstShown[left ? 0 : 1]) return !fade || fade->IsFinished();
    return !GetGlow(left).IsShown();
}

void NarrowMatrixAnimationView::Step(int64_t, int32_t) {
    if (!UpdatePauseState()) return;
    // Both walls come before the SideDone test, which reads the glow visibility that UpdateWall
    // has just set.
    UpdateWall(true);
    UpdateWall(false);
    if (SideDone(true) && SideDone(false)) Finish();
}

void NarrowMatrixAnimationView::Finish() {
    for (UI::Quad* quad : {&mLeftGlow, &mRightGlow, &mLeftBurst, &mRightBurst}) quad->SetVisible(false);
    // Cleared before the gravitate message goes out, so that messages arriving from here on reach
    // only the base.
    mRunning = false;
    if (IsRegistered()) Unregister();
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineGravitate);
    BasePowerUpAnimationView::Finish();
}

// Stops a run on the spot, without the gravitate message and the base's Finish that a completed
// run goes through.
void NarrowMatrixAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (UI::Quad* quad : {&mLeftGlow, &mRightGlow, &mLeftBurst, &mRightBurst}) quad->SetVisible(false);
    if (mLeftDebris) mLeftDebris->Stop();
    if (mRightDebris) mRightDebris->Stop();
    mRunning = false;
}

void NarrowMatrixAnimationView::OnPause() {
    for (UI::Quad* quad : {&mLeftGlow, &mRightGlow, &mLeftBurst, &mRightBurst}) quad->Pause(quad->IsShown());
    if (mLeftDebris) mLeftDebris->Pause();
    if (mRightDebris) mRightDebris->Pause();
}

void NarrowMatrixAnimationView::OnResume() {
    for (UI::Quad* quad : {&mLeftGlow, &mRightGlow, &mLeftBurst, &mRightBurst}) quad->Resume();
    if (mLeftDebris) mLeftDebris->Resume();
    if (mRightDebris) mRightDebris->Resume();
}

} // namespace Zazi::RivoriApp
