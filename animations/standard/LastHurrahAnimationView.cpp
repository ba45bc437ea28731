/*
 * Clears the matrix in a sweep whose whole state is the next row and the number of copies used.
 * Show subscribes to the end-sequence message, HandleMessage answers it by joining game time, and
 * each Update then handles one row. When no row is left, Update leaves game time, sends its two
 * engine messages and calls Finish. The pop tweeners hang on the copies: Init makes them, Activate
 * sizes them, Hide drops them and Show makes the missing ones again.
 */
#include "animations/standard/LastHurrahAnimationView.h"

#include "animations/standard/StandardViewIds.h"
#include "board/IGraphicalObject.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {
constexpr const char* kInitialCopyTexture = "MinoRedFull.tga";
}

LastHurrahAnimationView::LastHurrahAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

LastHurrahAnimationView::~LastHurrahAnimationView() { Listen(false); }

bool LastHurrahAnimationView::Init() {
    BasePowerUpAnimationView::Init();
    for (int32_t i = 0; i < kCopies; ++i) {
        mCopies[i].InitFromMesh(UI::kAnchorCenter, StandardViews::kLayerLastHurrah, UI::kFlipNone, nullptr);
        MakePop(i);
    }
    return true;
}

void LastHurrahAnimationView::MakePop(int32_t index) {
    mPops[index] = UI::Easing::ScaleTweener::Create();
    mPops[index]->mPlayMode = UI::Easing::kPingPong;
    mCopies[index].AddBehavior(mPops[index]);
}

void LastHurrahAnimationView::SetPopScale(int32_t index) {
    // Activated again after a Hide took the pops away: Show makes them anew.
    if (!mPops[index]) return;
    UI::Quad& copy = mCopies[index];
    // The run is relative to the texture's width, so the texture must be set before this is
    // called. With blocks of 32 pixels and a texture of 64, the copy starts at 0.5 and swells to
    // 1.0. A width of zero falls back to 1 instead of dividing by it.
    const float width = copy.PixelWidth();
    // One block wide, swelling to two and back.
    const float scale = width > 0.0f ? static_cast<float>(Layout::GetBlockSize()) / width : 1.0f;
    StandardViews::SetScaleRun(*mPops[index], static_cast<float>(kPopMs), scale, 2.0f * scale, UI::Easing::kLinear,
                               UI::Easing::kOut);
}

bool LastHurrahAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    for (int32_t i = 0; i < kCopies; ++i) {
        mCopies[i].Init(irr::core::stringc(kInitialCopyTexture), UI::kAnchorTopLeft, 0.0f, 0.0f);
        SetPopScale(i);
    }
    return true;
}

bool LastHurrahAnimationView::Release() {
    Listen(false);
    if (IsRegistered()) Unregister();
    BasePowerUpAnimationView::Release();
    for (UI::Quad& copy : mCopies) copy.Release();
    return true;
}

void LastHurrahAnimationView::Listen(bool on) {
    // Keeps the subscription single however often Show and Hide are called. Without a server the
    // flag stays as it was, so a later call tries again.
    if (on == mListening) return;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (!server) return;
    if (on)
        server->AddHandler(this, RivoriCore::kMsgEndSequenceNoTimeLeft, false, 0);
    else
        server->RemoveHandler(this, RivoriCore::kMsgEndSequenceNoTimeLeft, Messaging::Server::kAnyPriority);
    mListening = on;
}

bool LastHurrahAnimationView::Show() {
    // Shown again after a Hide took the pops away.
    for (int32_t i = 0; i < kCopies; ++i) {
        if (mPops[i]) continue;
        MakePop(i);
        SetPopScale(i);
    }
    Listen(true);
    return BasePowerUpAnimationView::Show();
}

bool LastHurrahAnimationView::Hide() {
    // The sweep reads the pops that go below: it stops first and is never stepped again.
    if (IsRegistered()) Unregister();
    mCopiesShown = 0;
    mNextRow = 0;
    HideCopies();
    for (int32_t i = 0; i < kCopies; ++i) {
        // Pointers and behaviours go together: a null pop tells Update to treat it as ended and
        // tells Show to make a new one.
        mCopies[i].ClearBehaviors();
        mPops[i] = nullptr;
    }
    Listen(false);
    return BasePowerUpAnimationView::Hide();
}

bool LastHurrahAnimationView::HandleMessage(unsigned int id, void* data) {
    // A second announcement during a sweep changes nothing. The sweep begins at row 0 because the
    // end of a run, Hide and Reset each leave both counters at zero.
    if (id == RivoriCore::kMsgEndSequenceNoTimeLeft && !IsRegistered()) Register();
    return BasePowerUpAnimationView::HandleMessage(id, data);
}

void LastHurrahAnimationView::Update(int64_t, int32_t) {
    // The sweep is not held by a pause.
    for (int32_t i = 0; i < mCopiesShown; ++i) {
        if (!mPops[i] || !mPops[i]->IsRunning()) mCopies[i].SetVisible(false);
    }
    // Without an engine or a matrix the step takes the same path as one past the last row, so the
    // run still ends and calls Finish.
    RivoriCore::GroupMatrix* matrix = GetEngine() ? GetEngine()->GetMatrix() : nullptr;
    if (matrix && matrix->IsRowInside(mNextRow)) {
        const int32_t row = mNextRow;
        const int32_t block = Layout::GetBlockSize();
        const int32_t cell = Layout::GetCellSize();
        for (int32_t column = matrix->GetWidth() - 1; column >= 0; --column) {
            RivoriCore::Mino* mino = matrix->GetMino(column, row);
            if (!mino) continue;
            // The colour is read after this call, so the code counts on the mino outliving its
            // removal from the matrix.
            matrix->Detach(mino, column, row);
            // Copies are handed out in order and not reused within a run. Should they run out, the
            // remaining minos are still detached, just without a copy.
            if (mCopiesShown < kCopies) {
                UI::Quad& copy = mCopies[mCopiesShown];
                const char* texture = GetMinoTextureName(mino->mColour);
                if (!(copy.GetImageName() == texture)) copy.SetTexture(irr::core::stringc(texture), false);
                copy.SetVisible(false);
                copy.SetVisible(true);
                // The position is the cell's centre, with y growing downwards. For blocks and
                // cells of 30, column 3 lies 3 * 30 + 15 = 105 right of the corner and row 2 lies
                // 2 * 30 + 15 = 75 above the bottom edge.
                copy.SetPosition(static_cast<float>(Layout::GetMatrixCornerX() + column * block + block / 2),
                                 static_cast<float>(Layout::GetMatrixBottomEdgeY() - row * cell - cell / 2));
                ++mCopiesShown;
            }
            RivoriCore::EngineMessaging::Send(RivoriCore::kMsgMatrixChanged, nullptr);
        }
        ++mNextRow;
        return;
    }
    ++mNextRow;
    if (IsRegistered()) Unregister();
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer, nullptr);
    RivoriCore::EngineMessaging::Send(VududaDezor::kMsgEffectEngineGravitate, nullptr);
    mCopiesShown = 0;
    mNextRow = 0;
    BasePowerUpAnimationView::Finish();
}

void LastHurrahAnimationView::HideCopies() {
    for (UI::Quad& copy : mCopies) copy.SetVisible(false);
}

void LastHurrahAnimationView::Reset() {
    mCopiesShown = 0;
    mNextRow = 0;
    HideCopies();
}

void LastHurrahAnimationView::OnPause() {
    for (UI::Quad& copy : mCopies) copy.Pause(false);
}

void LastHurrahAnimationView::OnResume() {
    for (UI::Quad& copy : mCopies) copy.Resume();
}

} // namespace Zazi::RivoriApp
