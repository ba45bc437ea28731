/*
 * Plays the quake effect: it strikes columns in pairs from the middle outwards and shows swelling
 * copies of the minos reported as reached. OnStart subscribes to the cell message, zeroes the step
 * and registers for ticks. Step then strikes a pair, Pop fills mPops from the front for the cells
 * reported, and Step waits until those pops have run before it strikes the next pair. The two work
 * through mPopsShown, which Pop raises and Step sets back to 0.
 */
#include "animations/views/QuakeAnimationView.h"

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
#include "game/powerups/PowerUpQuake.h"

#include <algorithm>
#include <iterator>

namespace Zazi::RivoriApp {

namespace {

// The single-mino names made once: a name handed over as text would be copied into a new string
// at every pop.
const irr::core::stringc& QuakePopTexture(int32_t colour) {
    // The two arrays run in parallel, and the last pair is the fallback: colour 48 finds the name
    // at index 6, while an unlisted colour such as 7 ends on the name for -1.
    static const int32_t kColours[] = {0, 1, 2, 3, 4, 5, 48, -1};
    static const irr::core::stringc kNames[] = {
        BasePowerUpAnimationView::GetMinoTextureName(0), BasePowerUpAnimationView::GetMinoTextureName(1),
        BasePowerUpAnimationView::GetMinoTextureName(2), BasePowerUpAnimationView::GetMinoTextureName(3),
        BasePowerUpAnimationView::GetMinoTextureName(4), BasePowerUpAnimationView::GetMinoTextureName(5),
        BasePowerUpAnimationView::GetMinoTextureName(48), BasePowerUpAnimationView::GetMinoTextureName(-1)};
    for (size_t i = 0; i + 1 < std::size(kColours); ++i) {
        if (kColours[i] == colour) return kNames[i];
    }
    return kNames[std::size(kNames) - 1];
}

} // namespace

QuakeAnimationView::QuakeAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

QuakeAnimationView::~QuakeAnimationView() {
    ListenForPops(false);
    if (IsRegistered()) Unregister();
}

int32_t QuakeAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

bool QuakeAnimationView::Init() {
    CoBaseView::Init();
    for (int32_t i = 0; i < kPopCount; ++i) {
        mPops[i].InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
        mPopTweens[i] = UI::Easing::ScaleTweener::Create();
        mPopTweens[i]->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
        mPopTweens[i]->mPlayMode = UI::Easing::kPingPong;
        mPops[i].AddBehavior(mPopTweens[i]);
    }
    ViewSounds::LoadBank(kSoundBank);
    return true;
}

bool QuakeAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    for (int32_t i = 0; i < kPopCount; ++i) {
        mPops[i].Init("MinoRedFull.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
        const float width = mPops[i].GetWidth();
        // Scales the picture to one block whatever its own width: a block of 40 and a picture 80
        // wide give 0.5, so the pop swells from 0.5 to 1. A width of 0 falls back to 1 and avoids
        // the division.
        const float s = width > 0.0f ? static_cast<float>(Layout::GetBlockSize()) / width : 1.0f;
        if (mPopTweens[i]) mPopTweens[i]->Start(static_cast<float>(kSwellMs), s, s, 2.0f * s, 2.0f * s);
    }
    return true;
}

bool QuakeAnimationView::Release() {
    CoBaseView::Release();
    ViewSounds::UnloadBank(kSoundBank);
    for (int32_t i = 0; i < kPopCount; ++i) {
        mPops[i].Release();
        mPopTweens[i] = nullptr;
    }
    return true;
}

bool QuakeAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool QuakeAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void QuakeAnimationView::ListenForPops(bool on) {
    // Lets OnStart, Reset, Step and the destructor call this without knowing whether the view is
    // subscribed.
    if (on == mListening) return;
    AnimationMessages::SubscribeEngine(this, VududaDezor::kMsgEffectCellReached, on);
    mListening = on;
}

bool QuakeAnimationView::HandleMessage(unsigned int id, void* data) {
    if (id != VududaDezor::kMsgEffectCellReached) return BasePowerUpAnimationView::HandleMessage(id, data);
    if (const auto* cell = static_cast<const VududaDezor::CellPayload*>(data)) Pop(cell->mColumn, cell->mRow);
    return true;
}

void QuakeAnimationView::Pop(int32_t column, int32_t row) {
    const VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    const RivoriCore::Mino* mino = matrix ? matrix->GetMino(column, row) : nullptr;
    // Past the twentieth mino of a pair the rest go unseen.
    if (!mino || mPopsShown >= kPopCount) return;
    UI::Quad& pop = mPops[mPopsShown];
    pop.SetTexture(QuakePopTexture(mino->mColour), true);
    pop.SetVisible(true);
    const int32_t b = Layout::GetBlockSize();
    const int32_t k = Layout::GetCellSize();
    // A pop swells to twice a block about its centre: one on an edge cell of the matrix moves in
    // by as much as it would pass the edge, so that it never covers the frame or the timer panel
    // below the floor.
    const float half = static_cast<float>(b);
    const float left = static_cast<float>(Layout::GetMatrixLeftX()) + half;
    const float right = static_cast<float>(Layout::GetMatrixRightX()) - half;
    const float floor = static_cast<float>(Layout::GetMatrixBottomEdgeY()) - half;
    const float x = static_cast<float>(Layout::GetMatrixCornerX() + column * b + b / 2);
    const float y = static_cast<float>(Layout::GetMatrixBottomEdgeY() - row * k - k / 2);
    // With blocks of 40 and a left edge at 100, a centre at 120 moves to 140. std::clamp needs a
    // lower bound that is not above the upper one, so a matrix narrower than two blocks keeps x as
    // it is.
    pop.SetPosition(left <= right ? std::clamp(x, left, right) : x, std::min(y, floor));
    ++mPopsShown;
}

void QuakeAnimationView::OnStart() {
    // Done before the first strike, because Pop gets its cells through this subscription.
    ListenForPops(true);
    mElapsedMs = 0;
    mStep = 0;
    if (!IsRegistered()) Register();
    ViewSounds::Play(kSound);
}

void QuakeAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    ListenForPops(false);
    for (UI::Quad& pop : mPops) pop.SetVisible(false);
    mPopsShown = 0;
}

void QuakeAnimationView::OnPause() {
    for (UI::Quad& pop : mPops) pop.Pause(pop.IsShown());
}

void QuakeAnimationView::OnResume() {
    for (UI::Quad& pop : mPops) pop.Resume();
}

void QuakeAnimationView::Step(int64_t, int32_t tickMs) {
    if (!UpdatePauseState()) return;
    mElapsedMs += tickMs;
    if (mPopsShown > 0) {
        for (int32_t i = 0; i < mPopsShown; ++i) {
            // One running tween holds back the next strike for this tick. mPopsShown stays as it
            // is, so the next tick checks from the first pop again.
            if (mPopTweens[i] && mPopTweens[i]->IsRunning()) return;
            mPops[i].SetVisible(false);
        }
        mPopsShown = 0;
    }
    auto* quake = dynamic_cast<VududaDezor::PowerUpQuake*>(GetAnimator());
    if (mStep < kPairCount) {
        if (quake) {
            // Were kPairCount 5, the first step would strike columns 4 and 5, the next 3 and 6,
            // and the last 0 and 9.
            quake->StrikeColumn(kPairCount - 1 - mStep);
            quake->StrikeColumn(kPairCount + mStep);
        }
        // Counts up even without a quake, so the effect still reaches its end.
        ++mStep;
        return;
    }
    // Reached once the last pair's pops are done; a quake with few or no pops waits here until
    // kMinimumMs of unpaused time has passed.
    if (mElapsedMs < kMinimumMs) return;
    // The quake's own end restarts the timer and sends the engine on (1005, 60004): sending them
    // here as well would make the engine take the same step twice.
    if (IsRegistered()) Unregister();
    ListenForPops(false);
    // Comes last, with the view off the clock and unsubscribed, so that no further Step finishes
    // the effect a second time.
    Finish();
}

} // namespace Zazi::RivoriApp
