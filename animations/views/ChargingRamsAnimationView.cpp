/*
 * Stages the impact of two rams and drives the power-up's sweep from a phase machine run by game
 * time. OnStart places the rams and zeroes the waves, then Step waits for both charges to end,
 * calls Impact, and from then on counts mPhaseMs to time the sweep and the wipe-off sound. The
 * sweep reports back through engine messages: HandleMessage turns each changed cell into one
 * effect from a fixed pool, handed out in order. When the last tween has ended, the next step
 * finishes the power-up and resets the view for another run.
 */
#include "animations/views/ChargingRamsAnimationView.h"

#include "animations/views/SingleDestroyerAnimationView.h"
#include "animations/views/ViewSounds.h"
#include "app/Atlas.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoMatrix.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpChargingRams.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kRamsBank = "POWERUP_CHARGING_RAMS_BANK";
constexpr const char* kShockWaveImage = "Shockwave_Watercolor.tga";
constexpr int32_t kShockWaveAtlas = 0;

void ApplyEasing(UI::Easing::Tweener* tween, int32_t curve, int32_t mode) {
    if (tween) tween->SetEasing(curve, mode);
}

} // namespace

ChargingRamsAnimationView::ChargingRamsAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

ChargingRamsAnimationView::~ChargingRamsAnimationView() {
    // The engine's message server and the game clock both hold this object by address, so both
    // links are cut before it goes.
    Listen(false);
    if (IsRegistered()) Unregister();
}

int32_t ChargingRamsAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

SingleDestroyerAnimationView* ChargingRamsAnimationView::GetDestroyer(int32_t index) const {
    return index >= 0 && index < kDestroyerCount ? mDestroyers[index] : nullptr;
}

void ChargingRamsAnimationView::BuildView() {
    CoBaseView::BuildView();
    // The whole pool is built up front, so the sweep takes a ready effect for each cell and
    // creates none while it runs.
    for (auto& destroyer : mDestroyers) {
        destroyer = new SingleDestroyerAnimationView();
        AddChild(destroyer);
    }
}

bool ChargingRamsAnimationView::Init() {
    if (Atlas* atlas = Atlas::GetInstance()) atlas->LoadAtlas(kShockWaveAtlas);
    CoBaseView::Init();
    ViewSounds::LoadBank(kRamsBank);
    // The quads get only their anchor and layer here; Activate gives them their images.
    mLeftRam.InitFromMesh(UI::kAnchorLeftMiddle, kRamLayer, UI::kFlipNone, nullptr);
    mRightRam.InitFromMesh(UI::kAnchorLeftMiddle, kRamLayer, UI::kFlipNone, nullptr);
    mFirstWave.InitFromMesh(UI::kAnchorCenter, kShockLayer, UI::kFlipNone, nullptr);
    mSecondWave.InitFromMesh(UI::kAnchorCenter, kShockLayer, UI::kFlipNone, nullptr);
    return true;
}

bool ChargingRamsAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    mLeftRam.Init("Goat_smash_leftside.png", UI::kAnchorLeftMiddle, 0, 0);
    mRightRam.Init("Goat_smash_rightside.png", UI::kAnchorLeftMiddle, 0, 0);
    for (UI::UrlQuad* ram : {&mLeftRam, &mRightRam}) {
        // The rams wait just outside the matrix's side edges, so without this clip they would be
        // seen standing there before the charge.
        ram->SetClipRect(Layout::GetMatrixCornerX(), Layout::GetMatrixRightX(), Layout::GetAboveMatrixY(),
                         Layout::GetMatrixBottomEdgeY());
    }
    mFirstWave.Init(kShockWaveImage, UI::kAnchorCenter, 0, 0);
    mSecondWave.Init(kShockWaveImage, UI::kAnchorCenter, 0, 0);
    return true;
}

bool ChargingRamsAnimationView::Release() {
    // The debris children go with the base's release.
    CoBaseView::Release();
    // The release above takes the children with it. Reset, OnPause, OnResume and HandleMessage
    // test these pointers, so clearing them keeps later calls off freed views.
    for (auto& destroyer : mDestroyers) destroyer = nullptr;
    if (Atlas::HasInstance()) Atlas::GetInstance()->UnloadAtlas(kShockWaveAtlas);
    mLeftRam.Release();
    mRightRam.Release();
    mFirstWave.Release();
    mSecondWave.Release();
    ViewSounds::UnloadBank(kRamsBank);
    return true;
}

void ChargingRamsAnimationView::Listen(bool on) {
    // The early return makes repeated calls harmless: Finish, Hide and the destructor can each ask
    // to stop listening, and the handler is still removed once.
    if (on == mListening) return;
    Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer();
    // Without a server nothing was registered, so the flag stays false and a later Listen(true)
    // tries again.
    if (!engine) {
        mListening = false;
        return;
    }
    if (on) {
        engine->AddHandler(this, VududaDezor::kMsgEffectCellChanged, false, 0);
    } else {
        engine->RemoveHandler(this, VududaDezor::kMsgEffectCellChanged, Messaging::Server::kAnyPriority);
    }
    mListening = on;
}

bool ChargingRamsAnimationView::Hide() {
    CoBaseView::Hide();
    Listen(false);
    for (UI::Quad* quad : {static_cast<UI::Quad*>(&mLeftRam), static_cast<UI::Quad*>(&mRightRam), &mFirstWave,
                           &mSecondWave}) {
        quad->SetVisible(false);
    }
    return true;
}

void ChargingRamsAnimationView::Finish() {
    // Listening ends before the base finishes, so a cell change sent while the base's Finish runs
    // starts no new effect.
    Listen(false);
    for (UI::Quad* quad : {static_cast<UI::Quad*>(&mLeftRam), static_cast<UI::Quad*>(&mRightRam), &mFirstWave,
                           &mSecondWave}) {
        quad->SetVisible(false);
    }
    BasePowerUpAnimationView::Finish();
}

void ChargingRamsAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    // Impact leaves the rams and waves faded out and the waves turned by 180 degrees. OnStart
    // restores neither colour nor rotation, so a second run depends on this being done here.
    for (UI::UrlQuad* ram : {&mLeftRam, &mRightRam}) {
        ram->SetVisible(false);
        ram->SetColor(255, 255, 255, 255);
    }
    for (UI::Quad* wave : {&mFirstWave, &mSecondWave}) {
        wave->SetColor(255, 255, 255, 255);
        wave->SetUniformScale(0.0f);
        wave->SetRotation(0.0f);
    }
    mPhase = kPhaseIdle;
    for (auto& destroyer : mDestroyers) {
        if (destroyer) destroyer->Stop();
    }
}

// Step does nothing while UpdatePauseState refuses, which freezes mPhaseMs. The tweens and cell
// effects run on their own and have to be halted here to stay in time with it.
void ChargingRamsAnimationView::OnPause() {
    for (UI::Quad* quad : {static_cast<UI::Quad*>(&mLeftRam), static_cast<UI::Quad*>(&mRightRam), &mFirstWave,
                           &mSecondWave}) {
        quad->Pause();
    }
    for (auto& destroyer : mDestroyers) {
        if (destroyer) destroyer->Pause();
    }
}

void ChargingRamsAnimationView::OnResume() {
    for (UI::Quad* quad : {static_cast<UI::Quad*>(&mLeftRam), static_cast<UI::Quad*>(&mRightRam), &mFirstWave,
                           &mSecondWave}) {
        quad->Resume();
    }
    for (auto& destroyer : mDestroyers) {
        if (destroyer) destroyer->Resume();
    }
}

void ChargingRamsAnimationView::OnStart() {
    mImpactSoundPlayed = mBoardChangeStarted = mWipeOffPlayed = false;
    mPhaseMs = 0;
    mNextDestroyer = 0;
    Listen(true);
    for (UI::Quad* quad : {static_cast<UI::Quad*>(&mLeftRam), static_cast<UI::Quad*>(&mRightRam), &mFirstWave,
                           &mSecondWave}) {
        // Step takes "no running behaviour" as the end of a phase, so a tween left from an earlier
        // run would hold the charge up.
        quad->ClearBehaviors();
    }
    // The offset is kept in a member because Impact must move the rams along the same height.
    mRamOffsetY = static_cast<int32_t>(Layout::ApplyContentScale(static_cast<float>(GetIntParam(u"ramOffsetY", 0))));
    const float y = static_cast<float>(mRamOffsetY);
    mLeftRam.SetVisible(true);
    mRightRam.SetVisible(true);
    mLeftRam.SetPosition(static_cast<float>(Layout::GetMatrixCornerX()) - mLeftRam.GetWidth(), y);
    mRightRam.SetPosition(static_cast<float>(Layout::GetMatrixRightX()), y);
    for (UI::Quad* wave : {&mFirstWave, &mSecondWave}) {
        wave->SetUniformScale(0.0f);
        wave->SetVisible(true);
        wave->SetPosition(0.0f, y - Layout::ApplyContentScale(40.0f));
    }
    const float centre = static_cast<float>(Layout::GetCenterX());
    // The left ram stops with its right edge on the centre and the right ram with its left edge
    // there. With a centre of 160 and rams 100 wide, they end at x 60 and x 160 and just touch.
    // The ease-in makes them fastest at the moment they meet.
    ApplyEasing(mLeftRam.MoveTo(centre - mLeftRam.GetWidth(), y, kWipeOnMs, 0), UI::Easing::kExpo, UI::Easing::kIn);
    ApplyEasing(mRightRam.MoveTo(centre, y, kWipeOnMs, 0), UI::Easing::kExpo, UI::Easing::kIn);
    ViewSounds::Play("SFX_ChargingRams_WipeOn");
    mPhase = kPhaseCharging;
    if (!IsRegistered()) Register();
}

void ChargingRamsAnimationView::Impact() {
    const float y = static_cast<float>(mRamOffsetY);
    const float push = Layout::ApplyContentScale(20.0f);
    for (UI::UrlQuad* ram : {&mLeftRam, &mRightRam}) {
        ram->ColorTo(255, 255, 255, 0, kImpactMs, static_cast<float>(kFadeDelayMs));
    }
    // After the fade delay the rams slide into each other while they turn transparent. With a
    // centre of 160, a width of 100 and a push of 20, the left one goes from 60 to 80 and the
    // right one from 160 to 140. Delay and move together take 500 + 750 = 1250 ms.
    mLeftRam.MoveTo(Layout::GetCenterXf() - mLeftRam.GetWidth() + push, y, kImpactMs, static_cast<float>(kFadeDelayMs));
    mRightRam.MoveTo(Layout::GetCenterXf() - push, y, kImpactMs, static_cast<float>(kFadeDelayMs));
    ViewSounds::Play("SFX_ChargingRams_Impact");
    const float delays[] = {0.0f, static_cast<float>(kSecondWaveDelayMs)};
    UI::Quad* waves[] = {&mFirstWave, &mSecondWave};
    // Each wave grows from nothing to full size while it turns and fades. The second starts 200 ms
    // after the first and so ends at 950 ms, before the rams do.
    for (int32_t i = 0; i < 2; ++i) {
        ApplyEasing(waves[i]->ScaleTo(1.0f, 1.0f, kImpactMs, delays[i]), UI::Easing::kLinear, UI::Easing::kOut);
        waves[i]->RotateTo(180.0f, kImpactMs, delays[i]);
        ApplyEasing(waves[i]->ColorTo(0u, kImpactMs, delays[i]), UI::Easing::kLinear, UI::Easing::kIn);
    }
}

void ChargingRamsAnimationView::Step(int64_t, int32_t dtMs) {
    if (!UpdatePauseState()) return;
    switch (mPhase) {
    case kPhaseCharging:
        // mPhaseMs is still 0 here and first grows on the next step, so the times below count from
        // the impact and not from OnStart.
        if (!mLeftRam.HasRunningBehavior() && !mRightRam.HasRunningBehavior()) {
            mPhase = kPhaseImpact;
            Impact();
        }
        break;
    case kPhaseImpact:
        mPhaseMs += dtMs;
        if (!mBoardChangeStarted) {
            // With ticks of 100 ms the sweep begins on the fourth step of this phase and the
            // wipe-off sounds on the fifth. A single tick of 600 ms passes both marks, yet it only
            // begins the sweep, and the sound waits for the next step.
            if (mPhaseMs >= kOverwriteAtMs) {
                if (auto* rams = dynamic_cast<VududaDezor::PowerUpChargingRams*>(GetAnimator())) rams->BeginSweep();
                mBoardChangeStarted = true;
            }
            break;
        }
        // Never on the tick of the board change: the wipe-off follows on a later one.
        if (!mWipeOffPlayed) {
            if (mPhaseMs >= kWipeOffSoundAtMs) {
                ViewSounds::Play("SFX_ChargingRams_WipeOff");
                mWipeOffPlayed = true;
            }
            break;
        }
        if (!mLeftRam.HasRunningBehavior() && !mRightRam.HasRunningBehavior() && !mFirstWave.HasRunningBehavior() &&
            !mSecondWave.HasRunningBehavior()) {
            mPhase = kPhaseDone;
        }
        break;
    case kPhaseDone:
        // Finish needs the power-up still held, and Reset then returns the phase to idle. The
        // return skips the hit check below, which has no power-up left to ask.
        Finish();
        if (IsRegistered()) Unregister();
        Reset();
        return;
    default: break;
    }
    // The power-up is asked on each step until it reports a hit, so the sound plays at most once a
    // run and not at all if the sweep meets no mino.
    if (IsStarted() && !mImpactSoundPlayed) {
        const auto* rams = dynamic_cast<const VududaDezor::PowerUpChargingRams*>(GetAnimator());
        if (rams && rams->HasHitMino()) {
            ViewSounds::Play("SFX_Avalanche_Large_Impact");
            mImpactSoundPlayed = true;
        }
    }
}

bool ChargingRamsAnimationView::HandleMessage(unsigned int id, void* data) {
    if (id == VududaDezor::kMsgEffectCellChanged && data && IsStarted() && GetAnimator()) {
        const auto* cell = static_cast<const int32_t*>(data);
        const auto* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
        // The payload is read as column, then row, and is checked against the matrix before use.
        // The pool is not reused within a run: after fifty cells, further ones change without an
        // effect until OnStart sets the index back to 0.
        if (matrix && matrix->IsInside(cell[0], cell[1]) && mNextDestroyer < kDestroyerCount) {
            SingleDestroyerAnimationView* destroyer = mDestroyers[mNextDestroyer++];
            // Columns 0 to 3 count as the left side. A change at column 3, row 5 calls Start(3, 5,
            // 2, 4), and one at column 4 in the same row calls Start(4, 5, 1, 6).
            const bool leftSide = cell[0] <= 3;
            if (destroyer) destroyer->Start(cell[0], cell[1], leftSide ? 2 : 1, leftSide ? 4 : 6);
        }
    }
    // The message goes on to the base in every case, whether or not an effect was started.
    return BasePowerUpAnimationView::HandleMessage(id, data);
}

} // namespace Zazi::RivoriApp
