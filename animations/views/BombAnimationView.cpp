#include "animations/views/BombAnimationView.h"

#include "animations/views/SingleExplodeAnimationView.h"
#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "board/Tweener.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpBomb.h"

namespace Zazi::RivoriApp {

BombAnimationView::BombAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

BombAnimationView::~BombAnimationView() {
    ListenForCells(false);
    if (IsRegistered()) Unregister();
}

int32_t BombAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

bool BombAnimationView::Init() {
    CoBaseView::Init();
    ViewSounds::LoadBank(kSoundBank);
    for (int32_t i = 0; i < kQuadCount; ++i) {
        mQuads[i].InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
        mTweeners[i] = UI::Easing::ScaleTweener::Create();
        mTweeners[i]->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
        mTweeners[i]->mPlayMode = UI::Easing::kPingPong;
        mQuads[i].AddBehavior(mTweeners[i]);
    }
    return true;
}

bool BombAnimationView::Release() {
    CoBaseView::Release();
    mBurst = nullptr;
    ViewSounds::UnloadBank(kSoundBank);
    for (int32_t i = 0; i < kQuadCount; ++i) {
        mQuads[i].Release();
        mTweeners[i] = nullptr;
    }
    return true;
}

void BombAnimationView::BuildView() {
    OnBuildView();
    mBurst = new SingleExplodeAnimationView();
    AddChild(mBurst);
}

bool BombAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    for (int32_t i = 0; i < kQuadCount; ++i) {
        mQuads[i].Init("MinoRedFull.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
        const float width = mQuads[i].PixelWidth();
        const float scale = width > 0.0f ? static_cast<float>(Layout::GetBlockSize()) / width : 1.0f;
        if (mTweeners[i]) mTweeners[i]->Start(static_cast<float>(kSwellMs), scale, scale, 2.0f * scale, 2.0f * scale);
    }
    return true;
}

bool BombAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool BombAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void BombAnimationView::ListenForCells(bool on) {
    if (on == mListening) return;
    AnimationMessages::SubscribeEngine(this, VududaDezor::kMsgEffectCellReached, on);
    mListening = on;
}

bool BombAnimationView::HandleMessage(unsigned int id, void* data) {
    if (id != VududaDezor::kMsgEffectCellReached) return BasePowerUpAnimationView::HandleMessage(id, data);
    if (const auto* cell = static_cast<const VududaDezor::CellPayload*>(data)) PopCell(cell->mColumn, cell->mRow);
    return true;
}

void BombAnimationView::PopCell(int32_t column, int32_t row) {
    // The quads are a fixed set: a band wider than they are pops its first forty minos only.
    if (mQuadsInUse >= kQuadCount) return;
    const RivoriCore::GroupMatrix* matrix = GetEngine() ? GetEngine()->GetMatrix() : nullptr;
    const RivoriCore::Mino* mino = matrix ? matrix->GetMino(column, row) : nullptr;
    UI::Quad& quad = mQuads[mQuadsInUse];
    quad.SetTexture(GetMinoTextureName(mino ? mino->mColour : -1), false);
    Layout::CellPoint centre;
    Layout::GetCellCenter(centre, static_cast<float>(column), static_cast<float>(row));
    quad.SetPosition(static_cast<float>(centre.x), static_cast<float>(centre.y));
    quad.SetVisible(true);
    ++mQuadsInUse;
}

void BombAnimationView::OnStart() {
    ListenForCells(true);
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineWait);
    const VududaDezor::MatrixAnimatorDetails::Cell trigger = GetAnimator()->GetDetails().GetCell(0);
    Layout::CellPoint centre;
    Layout::GetCellCenter(centre, static_cast<float>(trigger.mColumn), static_cast<float>(trigger.mRow));
    if (mBurst) mBurst->Start(static_cast<float>(centre.x), static_cast<float>(centre.y));
    mStep = 0;
    if (!IsRegistered()) Register();
    ViewSounds::Play(kSound);
}

void BombAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    for (int32_t i = 0; i < kStepQuads; ++i) mQuads[i].SetVisible(false);
}

void BombAnimationView::OnPause() {
    if (mBurst) mBurst->Pause();
    for (int32_t i = 0; i < kStepQuads; ++i) mQuads[i].Pause(mQuads[i].IsShown());
}

void BombAnimationView::OnResume() {
    if (mBurst) mBurst->Resume();
    for (int32_t i = 0; i < kStepQuads; ++i) mQuads[i].Resume();
}

void BombAnimationView::Step(int64_t nowMs, int32_t dtMs) {
    if (!UpdatePauseState()) return;
    if (mBurst) mBurst->Update(nowMs, dtMs);
    if (mQuadsInUse > 0) {
        for (int32_t i = 0; i < mQuadsInUse; ++i) {
            // The next row waits until every pop of this one has swollen and gone.
            if (mTweeners[i] && mTweeners[i]->IsRunning()) return;
            mQuads[i].SetVisible(false);
        }
        mQuadsInUse = 0;
    }
    auto* bomb = dynamic_cast<VududaDezor::PowerUpBomb*>(GetAnimator());
    const RivoriCore::GroupMatrix* matrix = GetEngine() ? GetEngine()->GetMatrix() : nullptr;
    if (bomb && matrix) {
        const int32_t row = bomb->GetDetails().GetCell(0).mRow;
        bool clearedBelow = false;
        if (matrix->IsRowInside(row - mStep)) {
            bomb->StrikeRow(row - mStep);
            clearedBelow = true;
        }
        // Upwards the band goes only as far as the stack does.
        if (matrix->IsRowInside(row + mStep + 1) && row + mStep < matrix->GetHighestFilledRow()) {
            bomb->StrikeRow(row + mStep + 1);
            ++mStep;
            return;
        }
        ++mStep;
        if (clearedBelow) return;
    }
    if (mBurst && !mBurst->IsDone()) return;
    if (IsRegistered()) Unregister();
    AnimationMessages::SendEngine(RivoriCore::kMsgActionStartTimer);
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineGravitate);
    // Dropped before the bomb completes: its end may start the next bomb on this very view.
    ListenForCells(false);
    Finish();
}

} // namespace Zazi::RivoriApp
