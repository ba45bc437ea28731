#include "animations/views/BlockadeAnimationView.h"

#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorDetails.h"

#include <cmath>

namespace Zazi::RivoriApp {

BlockadeAnimationView::BlockadeAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

BlockadeAnimationView::~BlockadeAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t BlockadeAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

bool BlockadeAnimationView::Init() {
    CoBaseView::Init();
    ViewSounds::LoadBank(kSoundBank);
    for (UI::Quad& tail : mTails) tail.InitFromMesh(UI::kAnchorBottomLeft, kLayer, UI::kFlipNone, nullptr);
    return true;
}

bool BlockadeAnimationView::Release() {
    CoBaseView::Release();
    ViewSounds::UnloadBank(kSoundBank);
    for (UI::Quad& tail : mTails) tail.Release();
    return true;
}

bool BlockadeAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    for (UI::Quad& tail : mTails) {
        // Placed in screen pixels from the top left like every other quad of the board.
        tail.Init("Blockade_Tail.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
        // A tail is a column wide and trails three rows behind its mino.
        tail.SetSize(static_cast<float>(Layout::GetBlockSize()), 3.0f * static_cast<float>(Layout::GetCellSize()));
    }
    return true;
}

bool BlockadeAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool BlockadeAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void BlockadeAnimationView::OnStart() {
    if (!IsRegistered()) Register();
    mImpactPlayed = false;
    mWaitedMs = 0;
    ViewSounds::Play("SFX_Meteor_Falling_Sound");
}

void BlockadeAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (UI::Quad& tail : mTails) tail.SetVisible(false);
}

void BlockadeAnimationView::OnPause() {
    for (UI::Quad& tail : mTails) tail.Pause(tail.IsShown());
}

void BlockadeAnimationView::OnResume() {
    for (UI::Quad& tail : mTails) tail.Resume();
}

void BlockadeAnimationView::Step(int64_t, int32_t dtMs) {
    if (!UpdatePauseState()) return;
    VududaDezor::FervoEngine* engine = GetEngine();
    const RivoriCore::GroupMatrix* matrix = engine ? engine->GetMatrix() : nullptr;
    int32_t falling = 0;
    if (matrix) {
        const int32_t interval = engine->GetGravitationTimePerRow();
        const float cell = static_cast<float>(Layout::GetCellSize());
        // The tails follow the fall between rows as the gravitation timer runs.
        const float offset =
            interval > 0
                ? std::floor(static_cast<float>(engine->GetGravitationTimer() % interval) / static_cast<float>(interval) * cell + 0.5f)
                : 0.0f;
        for (int32_t column = 0; column < kColumns && column < matrix->GetWidth(); ++column) {
            bool found = false;
            for (int32_t row = matrix->GetHeight() - 1; row >= kLowestWatchedRow; --row) {
                const RivoriCore::Mino* mino = matrix->GetMino(column, row);
                if (!mino || !mino->IsFalling()) continue;
                found = true;
                mSeenFalling = true;
                ++falling;
                // The lowest falling mino of the column wins: its cell's top left, moved by the fall.
                Layout::CellPoint corner;
                Layout::GetCellCorner(corner, static_cast<float>(column), static_cast<float>(row + 1));
                mTails[column].SetPosition(static_cast<float>(corner.x) - 3.0f * Layout::GetUiScale(),
                                           static_cast<float>(corner.y) + offset);
            }
            UI::Quad& tail = mTails[column];
            if (!found && !mImpactPlayed && tail.IsShown()) {
                ViewSounds::Play("SFX_Avalanche_Large_Impact");
                mImpactPlayed = true;
            }
            if (found != tail.IsShown()) tail.SetVisible(found);
        }
    }
    if (falling > 0) return;
    mWaitedMs += dtMs;
    // Nothing fell: the blockade completes once the wait for its bars is over, so that its view
    // never holds it for good.
    if (!mSeenFalling && mWaitedMs < kNoFallTimeoutMs) return;
    if (IsRegistered()) Unregister();
    mSeenFalling = false;
    Finish();
}

} // namespace Zazi::RivoriApp
