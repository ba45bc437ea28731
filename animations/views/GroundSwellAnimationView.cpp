/*
 * Runs the ground swell in two phases from one per-tick Step. While the power-up still has rows to
 * raise, Step hands it the tick, and the cell messages that come back through HandleMessage start
 * debris and the edge flash. Once it is done, the flame climbs the gap column, SweepColumn strikes
 * the minos it has passed, and FlyMino moves the quads that stand in for them. OnStart must run
 * first: it subscribes to the messages, sets the flame's path and gives each quad its place, look
 * and speed. Step calls Finish when the flame has stopped and no quad is in flight.
 */
#include "animations/views/GroundSwellAnimationView.h"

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
#include "game/powerups/PowerUpGroundSwell.h"
#include "runtime/FastRandom.h"

#include <algorithm>
#include <iterator>

namespace Zazi::RivoriApp {

namespace {

// FlyMino multiplies this by milliseconds and adds it to a speed in units per second, so 900 per
// second squared becomes 0.9 per millisecond. With a launch speed of -600 a mino rises for about
// 667 ms (600 / 0.9) and then falls; y grows downwards, so negative is up.
constexpr float kSwellGravity = 900.0f * 0.001f;
constexpr float kSwellSpin = 700.0f * 0.001f;
constexpr float kSwellLaunchSpeed = -600.0f;
constexpr int32_t kSwellDebrisSide = 2;
constexpr int32_t kSwellDebrisKind = 32;

// Gives null when there is no animator or it is of another type, so callers test the result before
// using it.
VududaDezor::PowerUpGroundSwell* SwellOf(VududaDezor::MatrixAnimatorBase* animator) {
    return dynamic_cast<VududaDezor::PowerUpGroundSwell*>(animator);
}

// The single-mino names made once: a name handed over as text would be copied at every start.
const irr::core::stringc& SwellMinoTexture(int32_t colour) {
    // Entries pair by position with kNames, so a colour added here needs its name at the same
    // place there. The -1 entry must stay last.
    static const int32_t kColours[] = {0, 1, 2, 3, 4, 5, 48, -1};
    static const irr::core::stringc kNames[] = {
        BasePowerUpAnimationView::GetMinoTextureName(0), BasePowerUpAnimationView::GetMinoTextureName(1),
        BasePowerUpAnimationView::GetMinoTextureName(2), BasePowerUpAnimationView::GetMinoTextureName(3),
        BasePowerUpAnimationView::GetMinoTextureName(4), BasePowerUpAnimationView::GetMinoTextureName(5),
        BasePowerUpAnimationView::GetMinoTextureName(48), BasePowerUpAnimationView::GetMinoTextureName(-1)};
    // The loop stops short of the last pair: -1 and colours not in the list both fall through to
    // the last name.
    for (size_t i = 0; i + 1 < std::size(kColours); ++i) {
        if (kColours[i] == colour) return kNames[i];
    }
    return kNames[std::size(kNames) - 1];
}

} // namespace

GroundSwellAnimationView::GroundSwellAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

GroundSwellAnimationView::~GroundSwellAnimationView() {
    // Unsubscribes before the object goes, so no engine message can reach a destroyed view.
    ListenForRows(false);
    if (IsRegistered()) Unregister();
}

int32_t GroundSwellAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

void GroundSwellAnimationView::BuildView() {
    OnBuildView();
    for (auto& debris : mDebris) {
        debris = new SingleDestroyerAnimationView();
        AddChild(debris);
    }
}

bool GroundSwellAnimationView::Init() {
    CoBaseView::Init();
    mGroundFlash.InitFromMesh(UI::kAnchorBottomLeft, kFlashLayer, UI::kFlipNone, nullptr);
    mFlashFade = new UI::Easing::AlphaTweener();
    mGroundFlash.AddBehavior(mFlashFade);
    // Sets the fade's length and its run from opaque to clear; HandleMessage later restarts it
    // with a bare Start().
    mFlashFade->Start(static_cast<float>(kFlashFadeMs), 255, 0);
    mFlame.InitFromMesh(UI::kAnchorTopLeft, kFlameLayer, UI::kFlipNone, nullptr);
    mFlamePath = UI::Easing::PositionTweener::Create();
    mFlamePath->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
    mFlame.AddBehavior(mFlamePath);
    for (int32_t i = 0; i < kMinoQuadCount; ++i) {
        mMinoQuads[i].InitFromMesh(UI::kAnchorCenter, kMinoLayer, UI::kFlipNone, nullptr);
        mMinoFades[i] = UI::Easing::ColorTweener::Create();
        // Only the alpha changes, from full to zero, so a mino keeps its colours while it fades.
        mMinoFades[i]->Setup(static_cast<float>(kMinoFadeMs), 0xFFFFFFFFu, 0x00FFFFFFu);
        mMinoQuads[i].AddBehavior(mMinoFades[i]);
    }
    ViewSounds::LoadBank(kSoundBank);
    return true;
}

bool GroundSwellAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    mGroundFlash.Init("Ground_Brasq.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mGroundFlash.SetSize(2.0f * static_cast<float>(Layout::GetMatrixWidth()), mGroundFlash.GetHeight());
    for (UI::Quad& quad : mMinoQuads) quad.Init("Gold_Mino.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mFlame.Init("Meteor_Flame.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    return true;
}

bool GroundSwellAnimationView::Release() {
    // The debris children go with the base's release.
    CoBaseView::Release();
    // These pointers now name released children. Nulling them keeps the null tests in
    // HandleMessage, OnPause and OnResume truthful.
    for (auto& debris : mDebris) debris = nullptr;
    if (IsRegistered()) Unregister();
    mGroundFlash.Release();
    mFlame.Release();
    for (UI::Quad& quad : mMinoQuads) quad.Release();
    // The tweeners are let go without a delete, once the quads that carried them have been
    // released. Init makes new ones.
    mFlashFade = nullptr;
    mFlamePath = nullptr;
    for (auto& fade : mMinoFades) fade = nullptr;
    ViewSounds::UnloadBank(kSoundBank);
    return true;
}

bool GroundSwellAnimationView::Show() {
    CoBaseViewIrr::Show();
    mGroundFlash.SetVisible(false);
    mFlame.SetVisible(false);
    return true;
}

bool GroundSwellAnimationView::Hide() {
    CoBaseView::Hide();
    // Stops listening before the reset, so a late cell message can't show the flash again on a
    // hidden view.
    ListenForRows(false);
    Reset();
    return true;
}

void GroundSwellAnimationView::ListenForRows(bool on) {
    // Keeps subscribe and unsubscribe calls in pairs: a repeated request does nothing, so Finish,
    // Hide and the destructor may each ask to stop.
    if (on == mListening) return;
    AnimationMessages::SubscribeEngine(this, VududaDezor::kMsgEffectCellChanged, on);
    mListening = on;
}

// Each changed cell starts the debris of its own column, and column 0 alone also places and
// restarts the flash, so a raised row flashes once rather than ten times. The base gets the
// message in every case.
bool GroundSwellAnimationView::HandleMessage(unsigned int id, void* data) {
    if (id == VududaDezor::kMsgEffectCellChanged && data) {
        const auto* cell = static_cast<const VududaDezor::CellPayload*>(data);
        const bool attached = GetAnimator() != nullptr;
        // The column indexes mDebris, so one outside 0 to 9 goes straight to the base. Without an
        // animator no debris starts and the check isn't needed.
        if (attached && (cell->mColumn < 0 || cell->mColumn >= kColumns))
            return BasePowerUpAnimationView::HandleMessage(id, data);
        if (attached && mDebris[cell->mColumn])
            mDebris[cell->mColumn]->Start(cell->mColumn, cell->mRow, kSwellDebrisSide, kSwellDebrisKind);
        if (cell->mColumn == 0) {
            // Its bottom-left corner on the edge line of the raised row.
            const int64_t y = int64_t{Layout::GetMatrixBottomEdgeY()} - (int64_t{cell->mRow} - 1) * Layout::GetCellSize();
            mGroundFlash.SetPosition(0.0f, static_cast<float>(y));
            if (!mGroundFlash.IsShown()) mGroundFlash.SetVisible(true);
            if (mFlashFade) mFlashFade->Start();
        }
    }
    return BasePowerUpAnimationView::HandleMessage(id, data);
}

// Prepares the whole run before the first tick. The gap column c fixes where the flame and all the
// mino quads stand; without a swell it falls back to column 0.
void GroundSwellAnimationView::OnStart() {
    ListenForRows(true);
    mFlameShown = false;
    mGroundFlash.SetVisible(false);
    mFlame.SetVisible(false);
    const VududaDezor::PowerUpGroundSwell* swell = SwellOf(GetAnimator());
    const int32_t c = swell ? swell->GetGapColumn() : 0;
    const int32_t left = Layout::GetMatrixCornerX();
    const int32_t top = Layout::GetMatrixBottomEdgeY();
    const int32_t b = Layout::GetBlockSize();
    const int32_t k = Layout::GetCellSize();
    // Centres the flame on the gap column even when it is wider than a block. With left 100, c 3,
    // block 40 and a flame 60 wide: 220 + (40 - 60) / 2 = 210.
    const int32_t flameX = static_cast<int32_t>(static_cast<float>(left + c * b) + (static_cast<float>(b) - mFlame.GetWidth()) * 0.5f);
    // The path ends one flame height above the matrix's upper limit, so the flame's tail clears
    // the top row too.
    if (mFlamePath)
        mFlamePath->Setup(static_cast<float>(kFlameMs), flameX, top, flameX,
                          static_cast<int32_t>(static_cast<float>(Layout::GetAboveMatrixY()) - mFlame.GetHeight()));
    // The sweep counts rows from the last flame position, so starting at the bottom edge makes row
    // 0 the first candidate.
    mLastFlameY = top;
    const VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    for (int32_t i = 0; i < kMinoQuadCount; ++i) {
        UI::Quad& quad = mMinoQuads[i];
        quad.SetPosition(static_cast<float>(left + c * b + b / 2), static_cast<float>(top - i * k - k / 2));
        const RivoriCore::Mino* mino = matrix ? matrix->GetMino(c, i) : nullptr;
        if (!mino) continue;
        quad.SetTexture(SwellMinoTexture(mino->mColour), true);
        quad.SetSize(1.3f * static_cast<float>(b), 1.3f * static_cast<float>(k));
        quad.SetColor(255, 255, 255, 255);
        quad.SetRotation(0.0f);
        mVelocities[i][1] = kSwellLaunchSpeed;
        const uint32_t r1 = StdC::GlobalRandomUint32();
        const uint32_t r2 = StdC::GlobalRandomUint32();
        const float side = (r1 & 1u) != 0 ? 1.0f : -1.0f;
        // Sideways speed is 500 to 739 units per second, left or right by the low bit of r1. For
        // example r2 = 1000 gives 1000 % 240 + 500 = 540.
        mVelocities[i][0] = static_cast<float>(r2 % 240u + 500u) * side;
    }
    if (!IsRegistered()) Register();
    ViewSounds::Play(kSound);
}

void GroundSwellAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    mGroundFlash.SetVisible(false);
    mFlame.SetVisible(false);
    for (UI::Quad& quad : mMinoQuads) quad.SetVisible(false);
    // Goes out on every reset, and Hide resets too, so hiding the view sends it even when no run
    // is under way.
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectTakeModifier);
}

void GroundSwellAnimationView::OnPause() {
    mGroundFlash.Pause(mGroundFlash.IsShown());
    mFlame.Pause(mFlame.IsShown());
    for (SingleDestroyerAnimationView* debris : mDebris) {
        if (debris) debris->Pause();
    }
}

void GroundSwellAnimationView::OnResume() {
    mGroundFlash.Resume();
    mFlame.Resume();
    for (SingleDestroyerAnimationView* debris : mDebris) {
        if (debris) debris->Resume();
    }
}

void GroundSwellAnimationView::Finish() {
    if (IsRegistered()) Unregister();
    ListenForRows(false);
    // The base's end tells the ground swell and lets go of it: the power-up is gone once it has
    // ended, so the view keeps no hold on it.
    BasePowerUpAnimationView::Finish();
}

// Strikes the rows the flame's top has passed since the last call. Both ends are whole cells
// counted from the bottom edge, so successive calls join without gap or repeat. With the edge at
// 1000 and cells of 40, moving from 1000 to 890 covers rows 0 and 1 (110 / 40 = 2), and going on
// to 850 covers row 2.
void GroundSwellAnimationView::SweepColumn() {
    VududaDezor::PowerUpGroundSwell* swell = SwellOf(GetAnimator());
    const int32_t top = Layout::GetMatrixBottomEdgeY();
    // At least 1, because it divides below.
    const int32_t k = std::max(Layout::GetCellSize(), 1);
    const int32_t y = static_cast<int32_t>(mFlame.GetY());
    const int32_t first = (top - mLastFlameY) / k;
    const int32_t reach = std::min((top - y) / k, kMinoQuadCount);
    // Rows the swell itself raised are skipped: the sweep begins above its base row plus its row
    // count.
    const int32_t start = std::max(first, swell ? swell->GetBaseRow() + swell->GetRowCount() : 0);
    const VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    for (int32_t i = std::max(start, 0); i < reach; ++i) {
        // An empty cell gets no strike and no flying quad.
        if (!swell || !matrix || !matrix->GetMino(swell->GetGapColumn(), i)) continue;
        swell->StrikeCell(swell->GetGapColumn(), i);
        swell->ClearWellCell(i);
        mMinoQuads[i].SetVisible(true);
    }
    mLastFlameY = y;
}

void GroundSwellAnimationView::FlyMino(int32_t index, float dt) {
    UI::Quad& quad = mMinoQuads[index];
    float* v = mVelocities[index];
    // Speed changes before position. A 20 ms tick takes v from -600 to -582, and the quad then
    // moves 0.02 * -582 = -11.64.
    v[1] += dt * kSwellGravity;
    quad.SetPosition(quad.GetX() + dt * 0.001f * v[0], quad.GetY() + dt * 0.001f * v[1]);
    const float turn = dt * kSwellSpin;
    // Odd rows turn one way and even rows the other, 14 units of rotation in a 20 ms tick.
    quad.SetRotation(quad.GetRotation() + ((index & 1) != 0 ? turn : -turn));
    // The fade sets the length of the flight: when it stops, the quad is hidden and Step no longer
    // counts it.
    if (!quad.HasRunningBehavior()) quad.SetVisible(false);
}

void GroundSwellAnimationView::Step(int64_t nowMs, int32_t tickMs) {
    if (!UpdatePauseState()) return;
    VududaDezor::PowerUpGroundSwell* swell = SwellOf(GetAnimator());
    if (swell) {
        swell->StepRows(nowMs, tickMs);
        // The flame waits until the last row is up. Without a swell, Step goes straight to the
        // flame.
        if (!swell->IsDone()) return;
    }
    // OnStart clears this latch, so the flame is shown once per run.
    if (!mFlameShown) {
        mFlame.SetVisible(true);
        mFlameShown = true;
    }
    SweepColumn();
    bool flying = false;
    for (int32_t i = 0; i < kMinoQuadCount; ++i) {
        if (!mMinoQuads[i].IsShown()) continue;
        // Set before FlyMino may hide the quad, so the run ends no earlier than the tick after the
        // last mino is gone.
        flying = true;
        FlyMino(i, static_cast<float>(tickMs));
    }
    if (!flying && !mFlame.HasRunningBehavior()) Finish();
}

} // namespace Zazi::RivoriApp
