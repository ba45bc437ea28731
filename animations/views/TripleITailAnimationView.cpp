/*
 * Keeps a set of up to four sparkles on the falling piece, one per column, built from engine
 * messages. The tail messages switch the piece messages on and off; a committed placement starts
 * tracking, each redrawn mino adds a point, and locking rebuilds the set from the piece's cells.
 * Update supplies the time stamp that separates one tick's points from the next, and after the
 * lock it clears the sparkles and gives up its ticks.
 */
#include "animations/views/TripleITailAnimationView.h"

#include "animations/views/ViewMessages.h"
#include "board/Layout.h"
#include "board/QuadBehaviors.h"
#include "game/core/EngineMessages.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"

namespace Zazi::RivoriApp {

namespace {

// Two 32-bit floats: where the matrix view drew one mino of the falling piece.
struct DrawnMino {
    float mX;
    float mY;
};

} // namespace

TripleITailAnimationView::TripleITailAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

TripleITailAnimationView::~TripleITailAnimationView() {
    // Every subscription is dropped here, whether or not Hide ran, so the server keeps no handler
    // that points to a destroyed view.
    ListenForPiece(false);
    Listen(VududaDezor::kMsgEffectTailBegins, false);
    Listen(VududaDezor::kMsgEffectTailEnds, false);
    Listen(RivoriCore::kMsgGameTimeUp, false);
    if (IsRegistered()) Unregister();
}

int32_t TripleITailAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

bool TripleITailAnimationView::Init() {
    CoBaseView::Init();
    for (UI::Quad& sparkle : mSparkles) {
        sparkle.InitFromMesh(UI::kAnchorBottomLeft, kLayer, UI::kFlipNone, nullptr);
        auto* frames = new UI::AnimationQuadBehavior(kFramePrefix, kFrameCount, kFramesPerSecond);
        frames->SetLoop(true);
        sparkle.AddBehavior(frames);
    }
    return true;
}

bool TripleITailAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    for (UI::Quad& sparkle : mSparkles) sparkle.Init("Three_Strikes_Particle_00.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    return true;
}

bool TripleITailAnimationView::Release() {
    CoBaseView::Release();
    for (UI::Quad& sparkle : mSparkles) {
        sparkle.Release();
        sparkle.ClearBehaviors();
    }
    return true;
}

void TripleITailAnimationView::Listen(uint32_t id, bool on) { AnimationMessages::SubscribeEngine(this, id, on); }

void TripleITailAnimationView::ListenForPiece(bool on) {
    // A repeated begin or end message changes nothing; without this check a second begin would add
    // the same handlers again.
    if (on == mListeningForPiece) return;
    for (uint32_t id : {uint32_t{RivoriCore::kMsgFallingMinoRedrawn}, uint32_t{RivoriCore::kMsgActionOneTouchChoose},
                        uint32_t{RivoriCore::kMsgQuadrelLocking}})
        Listen(id, on);
    mListeningForPiece = on;
}

bool TripleITailAnimationView::Show() {
    CoBaseViewIrr::Show();
    // Guards against a second Show without a Hide between them, which would subscribe twice.
    if (!mListening) {
        Listen(VududaDezor::kMsgEffectTailBegins, true);
        Listen(VududaDezor::kMsgEffectTailEnds, true);
        Listen(RivoriCore::kMsgGameTimeUp, true);
        mListening = true;
    }
    return true;
}

bool TripleITailAnimationView::Hide() {
    CoBaseView::Hide();
    if (mListening) {
        Listen(VududaDezor::kMsgEffectTailBegins, false);
        Listen(VududaDezor::kMsgEffectTailEnds, false);
        Listen(RivoriCore::kMsgGameTimeUp, false);
        mListening = false;
    }
    Reset();
    return true;
}

void TripleITailAnimationView::HideAll() {
    for (UI::Quad& sparkle : mSparkles) sparkle.SetVisible(false);
    // Only the first mCount sparkles belong to the set, so zero makes AddPoint start again from
    // index 0.
    mCount = 0;
}

void TripleITailAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    HideAll();
}

void TripleITailAnimationView::OnPause() {
    for (UI::Quad& sparkle : mSparkles) sparkle.Pause(sparkle.IsShown());
}

void TripleITailAnimationView::OnResume() {
    for (UI::Quad& sparkle : mSparkles) sparkle.Resume();
}

void TripleITailAnimationView::Place(int32_t index, float x, float y) {
    mSparkles[index].SetPosition(x, y + 3.0f * Layout::GetUiScale());
    mSparkles[index].SetVisible(true);
}

// Finds the sparkle that already stands at this x, or takes the next free one. Smaller y is higher
// on the screen. GetY includes the offset added by Place: at a UI scale of 1, a point at y 100 is
// held as 103.
void TripleITailAnimationView::AddPoint(float x, float y, bool replaceBelow) {
    for (int32_t i = 0; i < mCount; ++i) {
        UI::Quad& sparkle = mSparkles[i];
        // Columns are told apart by exact comparison, so the minos of one column must arrive with
        // the very same x.
        if (sparkle.GetX() != x) continue;
        // The column already has its sparkle: it moves only to a higher point.
        const bool higher = replaceBelow ? sparkle.GetY() > y : y < sparkle.GetY();
        if (higher) Place(i, x, y);
        return;
    }
    // A fifth column gets no sparkle; a piece of four minos cannot need one.
    if (mCount >= kSparkleCount) return;
    Place(mCount, x, y);
    ++mCount;
}

void TripleITailAnimationView::OnLocked() {
    // Ends tracking first: redraws that still arrive are ignored, and the next Update that is not
    // paused takes the tail away. Until then the sparkles stand at the locked piece.
    mTracking = false;
    mSetStamp = mTickStamp;
    HideAll();
    VududaDezor::FervoEngine* engine = GetEngine();
    RivoriCore::QuadrelManager* pieces = engine ? engine->GetQuadrelManager() : nullptr;
    const RivoriCore::Quadrel* piece = pieces ? pieces->GetCurrent() : nullptr;
    // Without an engine, a manager or a current piece the set simply stays empty.
    if (!piece) return;
    RivoriCore::QuadrelCellIterator cells;
    for (cells.Begin(*piece, false); !cells.IsEnd(); cells.Next()) {
        Layout::CellPoint corner;
        Layout::GetCellCorner(corner, static_cast<float>(cells.GetColumn()), static_cast<float>(cells.GetRow() + 1));
        AddPoint(static_cast<float>(corner.x), static_cast<float>(corner.y), true);
    }
}

bool TripleITailAnimationView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case VududaDezor::kMsgEffectTailBegins: ListenForPiece(true); break;
    case VududaDezor::kMsgEffectTailEnds: ListenForPiece(false); break;
    case RivoriCore::kMsgActionOneTouchChoose:
        // Ticks are needed from here on, since Update sets the stamp by which redraws are grouped.
        if (!IsRegistered()) Register();
        mTracking = true;
        break;
    case RivoriCore::kMsgFallingMinoRedrawn: {
        if (!mTracking || !data) return false;
        const auto* mino = static_cast<const DrawnMino*>(data);
        // Redraws with the same stamp build one set: those at stamp 500 join up, and the first one
        // at 516 clears them and begins anew.
        if (mTickStamp != mSetStamp) {
            // A new tick begins a new set.
            if (mCount > 0) HideAll();
            mSetStamp = mTickStamp;
        }
        AddPoint(mino->mX, mino->mY, false);
        // Handled completely here; the other messages go on to the base class after their case.
        return true;
    }
    case RivoriCore::kMsgQuadrelLocking:
        if (mTracking) OnLocked();
        break;
    case RivoriCore::kMsgGameTimeUp: HideAll(); break;
    default: break;
    }
    return BasePowerUpAnimationView::HandleMessage(id, data);
}

void TripleITailAnimationView::Update(int64_t nowMs, int32_t) {
    if (!UpdatePauseState()) return;
    // The stamp moves only while the game is not paused, so redraws during a pause join the set
    // already shown.
    mTickStamp = nowMs;
    if (mTracking) return;
    HideAll();
    if (IsRegistered()) Unregister();
}

} // namespace Zazi::RivoriApp
