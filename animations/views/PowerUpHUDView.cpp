/*
 * Draws the row of power-up slots and plays a short charge from a slot at the falling piece. The
 * row makes its slots in BuildView and hands them ids and places in Show. From there a slot runs
 * by itself: the falling message arms it through mState, and Update, called while it is registered
 * for ticks, moves it through the beam and back to idle. Beam, burst and trail share one end
 * point. SetPowerUp must come before a charge, because it sets the slot's centre and the base
 * sizes that the enlargement is scaled from.
 */
#include "animations/views/PowerUpHUDView.h"

#include "animations/ParticlesSystem.h"
#include "app/Atlas.h"
#include "board/Layout.h"
#include "game/core/EngineMessages.h"
#include "game/core/Mino.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriCore.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "runtime/FastRandom.h"
#include "runtime/MessageServer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

constexpr int32_t kHudSlotAtlas = 3;
constexpr int32_t kHudTimeAddType = 1;
constexpr int32_t kHudTimeAddAltType = 18;
// The golden mino's coins fly on their own: its mino never charges a slot.
constexpr int32_t kHudUnchargedType = 36;
constexpr int32_t kHudNewPieceGroup = 1;
constexpr int32_t kHudChargeFrames = 4;
constexpr int32_t kHudBurstCount = 80;
constexpr float kHudBeamWidth = 60.0f;
constexpr float kHudEnlarged = 1.25f;
constexpr float kHudHalfTurnDegrees = 180.0f;
constexpr float kHudPi = 3.14159265358979f;

// The piece's first mino, when the piece is there and set up.
const RivoriCore::Mino* HudFirstMino(VududaDezor::FervoEngine* engine) {
    RivoriCore::QuadrelManager* pieces = engine ? engine->GetQuadrelManager() : nullptr;
    const RivoriCore::Quadrel* piece = pieces ? pieces->GetCurrent() : nullptr;
    if (!piece || !piece->IsPlaced()) return nullptr;
    return piece->GetMino(0);
}

} // namespace

// ---- One slot ----------------------------------------------------------------------------------

PowerUpHUDSlotView::PowerUpHUDSlotView(VududaDezor::FervoEngine* engine) : mEngine(engine) {}

// Covers a slot destroyed without Hide or Release, which would otherwise stay registered and
// subscribed. After Release both emitters are null and the deletes do nothing.
PowerUpHUDSlotView::~PowerUpHUDSlotView() {
    if (IsRegistered()) Unregister();
    if (mListening) {
        if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer())
            server->RemoveHandler(this, RivoriCore::kMsgGenericFallingEntered, Messaging::Server::kAnyPriority);
    }
    delete mBurst;
    delete mTrail;
}

bool PowerUpHUDSlotView::Init() {
    if (Atlas::HasInstance()) Atlas::GetInstance()->LoadAtlas(kHudSlotAtlas);
    CoBaseViewIrr::Init();
    mBeam.InitFromMesh(UI::kAnchorCenter, kBeamLayer, UI::kFlipNone, nullptr);
    mOverlay.InitFromMesh(UI::kAnchorCenter, kOverlayLayer, UI::kFlipNone, nullptr);
    mIcon.InitFromMesh(UI::kAnchorCenter, kIconLayer, UI::kFlipNone, nullptr);
    mFrame.InitFromMesh(UI::kAnchorCenter, kFrameLayer, UI::kFlipNone, nullptr);
    CreateEmitters();
    return true;
}

void PowerUpHUDSlotView::CreateEmitters() {
    const float radius = static_cast<float>(Layout::GetCellSize());
    mBurst = new ParticlesSystem(50, 100, 250, 1000, 360, 0.0f, 80.0f, false);
    mBurst->Create("particleSmall.x", 88, 600, false);
    mBurst->setSpawnRadius(radius);
    mBurst->setScale(6.0f, 0.25f);
    mBurst->setColors(0xFFFFFFFFu, 0x00FFFFFFu);
    mBurst->setSpinRange(100, 300);
    mBurst->setRadialSpeed(100.0f, 300.0f, false);
    mTrail = new ParticlesSystem(50, 100, 250, 1000, 360, 0.0f, 10.0f, false);
    mTrail->Create("particleSmall.x", 88, 600, false);
    mTrail->setSpawnRadius(radius);
    mTrail->setScale(6.0f, 1.8f, 1.0f, 0.01f);
    mTrail->setColors(0xFFFFFFFFu, 0x00FFFF00u);
    mTrail->setSpinRange(100, 3000);
    mTrail->setRadialSpeed(40.0f, 100.0f, false);
}

bool PowerUpHUDSlotView::Activate() {
    CoBaseViewIrr::Activate();
    mIcon.Init("", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mFrame.Init(kFrameImage, UI::kAnchorTopLeft, 0.0f, 0.0f);
    mBeam.Init("powerup_charge01.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mOverlay.Init("", UI::kAnchorCenter, 0.0f, 0.0f);
    mOverlay.SetSize(static_cast<float>(Layout::GetPortraitWidth()), static_cast<float>(Layout::GetPortraitHeight()));
    // A start of 0 to 3 fits names numbered 01 to 04, because NextChargeFrame steps before it
    // builds the name: 0 shows 01 first and 3 shows 04.
    mChargeFrame = static_cast<int32_t>(StdC::GlobalRandomUint32() % kHudChargeFrames);
    return true;
}

bool PowerUpHUDSlotView::Release() {
    CoBaseViewIrr::Release();
    for (UI::Quad* quad : {&mIcon, &mFrame, &mOverlay, &mBeam}) quad->Release();
    for (ParticlesSystem** emitter : {&mBurst, &mTrail}) {
        if (*emitter) (*emitter)->Release();
        delete *emitter;
        *emitter = nullptr;
    }
    return true;
}

bool PowerUpHUDSlotView::Show() {
    CoBaseViewIrr::Show();
    if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer()) {
        // mListening keeps AddHandler's answer, so a second Show does not subscribe twice and Hide
        // removes the handler only if it was added.
        if (!mListening) mListening = server->AddHandler(this, RivoriCore::kMsgGenericFallingEntered, false, 0);
    }
    return true;
}

bool PowerUpHUDSlotView::Hide() {
    CoBaseViewIrr::Hide();
    if (mListening) {
        if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer())
            server->RemoveHandler(this, RivoriCore::kMsgGenericFallingEntered, Messaging::Server::kAnyPriority);
        mListening = false;
    }
    ResetSlot();
    return true;
}

void PowerUpHUDSlotView::SetVisible(bool visible) {
    CoBaseViewIrr::SetVisible(visible);
    if (mState == kBeamRunning) mBeam.SetVisible(visible);
}

void PowerUpHUDSlotView::ResetSlot() {
    if (IsRegistered()) Unregister();
    mIcon.SetVisible(mPowerUpId != -1);
    // A slot that was never placed has no frame to show: it would sit at the screen's corner.
    mFrame.SetVisible(mSlotIndex != -1 && mRowEquipped);
}

// Two ids have names of their own, tested before the manager is asked; the others take theirs from
// the power-up's definition. A missing manager, an unknown id or an empty base path gives an empty
// name.
irr::core::stringc PowerUpHUDSlotView::IconImage(int32_t powerUpId) {
    if (powerUpId == -1) return irr::core::stringc();
    if (powerUpId == kHudTimeAddAltType) return irr::core::stringc("helper_time_alt");
    if (powerUpId == kHudTimeAddType) {
        return irr::core::stringc(VududaDezor::FervoHelper::IsCurrentEventRetro() ? "helper_time_retro.tga" : "helper_time.tga");
    }
    FervoHelperManager* helpers = FervoHelperManager::GetInstance();
    const VududaDezor::FervoHelper* definition = helpers ? helpers->FindPowerUp(powerUpId) : nullptr;
    if (!definition || definition->GetIconBasePath().empty()) return irr::core::stringc();
    return irr::core::stringc(definition->GetIconName(".tga").c_str());
}

void PowerUpHUDSlotView::SetPowerUp(int32_t powerUpId, int32_t index, int32_t count) {
    mPowerUpId = powerUpId;
    mSlotIndex = index;
    mIcon.SetVisible(true);
    // A row of frames with nothing in any of them tells the player nothing.
    mFrame.SetVisible(mRowEquipped);
    mIcon.SetTexture(IconImage(powerUpId), false);
    if (powerUpId == -1) mIcon.SetVisible(false);

    const int32_t cell = Layout::GetCellSize();
    const int32_t hud = Layout::GetTopHudSize();
    // Places lie two cells apart and centred as a group. With a count of 3, a centre of 240 and
    // cells of 40, indexes 0, 1 and 2 land at 160, 240 and 320.
    mSlotX = Layout::GetCenterX() + cell * (1 + 2 * index - count);
    mSlotY = static_cast<int32_t>(static_cast<float>(Layout::GetMatrixTopEdgeY() - hud / 2 - Layout::GetHudMargin()) -
                                  Layout::ApplyContentScale(5.0f));
    const float x = static_cast<float>(mSlotX);
    const float y = static_cast<float>(mSlotY);
    mBeam.SetPosition(x, y);
    mBeam.SetVisible(false);
    const float side = static_cast<float>(static_cast<int32_t>(static_cast<float>(hud) * 0.65f));
    for (UI::Quad* quad : {&mIcon, &mFrame}) {
        quad->SetPosition(x, y);
        quad->SetSize(side, side);
    }
    // Read back after SetSize, at normal size. SizeSlot multiplies these and not the current size,
    // so repeated calls don't add up and a factor of 1 restores the slot.
    mIconBaseSize = mIcon.GetWidth();
    mFrameBaseSize = mFrame.GetWidth();
    if (mBurst) mBurst->setPosition(x, y);
    if (mTrail) mTrail->setPosition(x, y);
    mBeamEndX = x;
    mBeamEndY = y;
}

bool PowerUpHUDSlotView::HandleMessage(unsigned int id, void* data) {
    if (id != RivoriCore::kMsgGenericFallingEntered) return CoBaseViewIrr::HandleMessage(id, data);
    const RivoriCore::Mino* first = HudFirstMino(mEngine);
    // The test for -1 keeps an empty slot from matching a mino whose type is also -1. Two slots
    // holding the same id would both fire.
    if (first && mPowerUpId != -1 && first->mPowerUpType == mPowerUpId && first->mGroupId == kHudNewPieceGroup) {
        if (!IsRegistered()) Register();
        // Set even in the middle of a beam: the next Update that gets past its checks then starts
        // the charge over with a new start time.
        mState = kTriggered;
    }
    return false;
}

void PowerUpHUDSlotView::NextChargeFrame() {
    mChargeFrame = mChargeFrame >= kHudChargeFrames ? 1 : mChargeFrame + 1;
    char name[32];
    std::snprintf(name, sizeof(name), "powerup_charge%02d.tga", static_cast<int>(mChargeFrame));
    mBeam.SetTexture(name, false);
}

// Stretches the beam quad between the slot's centre and the beam's end: its height becomes the
// distance and its centre the midpoint. For an end 200 straight below, it is 60 wide, 200 high and
// centred 100 below the slot.
void PowerUpHUDSlotView::LayBeam() {
    const float dx = mBeamEndX - static_cast<float>(mSlotX);
    const float dy = mBeamEndY - static_cast<float>(mSlotY);
    mBeam.SetRotation(0.0f);
    mBeam.SetSize(kHudBeamWidth, std::sqrt(dx * dx + dy * dy));
    mBeam.SetPosition(static_cast<float>(mSlotX) + dx * 0.5f, static_cast<float>(mSlotY) + dy * 0.5f);
    // The angle from atan2 starts at the x axis, but the unrotated quad already stands upright,
    // hence the 90 degrees off: an end straight below gives 90 - 90 = 0, one straight to the right
    // gives -90.
    mBeam.SetRotation(std::atan2(dy, dx) * kHudHalfTurnDegrees / kHudPi - 90.0f);
}

void PowerUpHUDSlotView::SizeSlot(float factor) {
    mIcon.SetSize(mIconBaseSize * factor, mIconBaseSize * factor);
    mFrame.SetSize(mFrameBaseSize * factor, mFrameBaseSize * factor);
}

void PowerUpHUDSlotView::StopCharge() {
    mState = kIdle;
    mBeam.SetVisible(false);
    mOverlay.SetVisible(false);
    for (ParticlesSystem* emitter : {mTrail, mBurst}) {
        if (emitter) emitter->stop();
    }
    SizeSlot(1.0f);
}

void PowerUpHUDSlotView::Update(int64_t nowMs, int32_t tickMs) {
    // In the finishing mode the charge freezes where it is, since neither mState nor the slot's
    // time moves. An idle slot can stay registered but does no work.
    if ((mEngine && mEngine->GetPlayMode() == RivoriCore::kPlayModeFinishing) || mState == kIdle) return;
    mSlotTimeMs += tickMs;
    RivoriCore::QuadrelManager* pieces = mEngine ? mEngine->GetQuadrelManager() : nullptr;
    const RivoriCore::Quadrel* piece = pieces ? pieces->GetCurrent() : nullptr;
    const RivoriCore::Mino* first = HudFirstMino(mEngine);
    // The piece can go or change while the beam runs, so the match is tested again on each tick. A
    // mino of the uncharged type can arm the slot, but ends here before the beam is shown. Past
    // this test piece is not null, because first came from it.
    if (!first || first->mGroupId == -1 || first->mPowerUpType != mPowerUpId || first->mPowerUpType == kHudUnchargedType) {
        StopCharge();
        return;
    }
    // One of the piece's minos, a new one each tick, draws the beam's end towards it.
    const int32_t cell = Layout::GetCellSize();
    const int32_t target = static_cast<int32_t>(StdC::GlobalRandomUint32() % 4);
    const float targetX = static_cast<float>(Layout::GetMatrixCornerX() + piece->GetCellColumn(target) * cell) +
                          static_cast<float>(cell) * 0.5f;
    // Rows count upwards from the bottom edge while y grows downwards: with cells of 40, row 0 is
    // centred 20 above the edge and row 1 at 60.
    const float targetY = static_cast<float>(Layout::GetMatrixBottomEdgeY() - piece->GetCellRow(target) * cell) -
                          static_cast<float>(cell) * 0.5f;
    // Closes 40 percent of the gap per tick, so a gap of 100 shrinks to 60 and then 36. As the
    // target is drawn anew, the end wanders between the minos.
    mBeamEndX += (targetX - mBeamEndX) * 0.4f;
    mBeamEndY += (targetY - mBeamEndY) * 0.4f;

    if (mState == kTriggered) {
        mState = kBeamRunning;
        mBeamStartMs = mSlotTimeMs;
        mBeam.SetVisible(true);
        mBurstPending = true;
        mOverlay.SetColor(0, 0, 0, 0);
        mOverlay.SetVisible(true);
        // Put straight on the target, overriding the easing above, which would start from where
        // the last charge ended.
        mBeamEndX = targetX;
        mBeamEndY = targetY;
        LayBeam();
        SizeSlot(kHudEnlarged);
    }
    if (mState == kBeamRunning) {
        const int32_t t = mSlotTimeMs - mBeamStartMs;
        int32_t alpha = 0;
        // The flash rises, flickers and fades: t = 30 gives 50, t = 60 gives 100, between 60 and
        // 90 it is a random 95 to 104, t = 120 gives 50 again and t = 150 gives 0. The max matters
        // because a long tick can carry t past kBeamMs.
        if (t >= 90)
            alpha = std::max(0, (kBeamMs - t) * 100 / 60);
        else if (t > 60)
            alpha = 95 + static_cast<int32_t>(StdC::GlobalRandomUint32() % 10);
        else
            alpha = std::min(100, t * 100 / 60);
        mOverlay.SetColor(0, 0, 0, alpha);
        // Fires once per charge, on the first tick past 30 ms. With ticks of 16 ms that is the
        // third one, at t = 32.
        if (mBurstPending && t > 30) {
            if (mBurst) {
                mBurst->setPosition(mBeamEndX, mBeamEndY);
                mBurst->emit(kHudBurstCount);
            }
            mBurstPending = false;
            if (mTrail) mTrail->start();
        }
        if (mTrail) {
            mTrail->setPosition(mBeamEndX, mBeamEndY);
            mTrail->Update(nowMs, tickMs);
        }
        NextChargeFrame();
        LayBeam();
        // The end is spread over two ticks: the beam goes now, while the enlarged slot, the
        // overlay and the particles are cleared by the next Update.
        if (t > kBeamMs) {
            mBeam.SetVisible(false);
            mState = kBeamOver;
        }
        return;
    }
    if (mState == kBeamOver) {
        mState = kIdle;
        mOverlay.SetVisible(false);
        for (ParticlesSystem* emitter : {mBurst, mTrail}) {
            if (emitter) emitter->stop();
        }
        SizeSlot(1.0f);
    }
}

// ---- The row -----------------------------------------------------------------------------------

void PowerUpHUDView::BuildView() {
    BasePowerUpAnimationView::BuildView();
    for (PowerUpHUDSlotView*& slot : mSlots) {
        slot = new PowerUpHUDSlotView(GetEngine());
        AddChild(slot);
    }
}

bool PowerUpHUDView::Show() {
    BasePowerUpAnimationView::Show();
    for (int32_t k = 0; k < kMaxPowerUps; ++k) {
        PowerUpHUDSlotView* slot = mSlots[k];
        if (!slot) continue;
        // Must precede SetPowerUp, which reads the flag to decide whether the frame shows.
        slot->SetRowEquipped(mCount > 0);
        // Passing kMaxPowerUps and not mCount keeps the places fixed: a single power-up sits in
        // the left place, two cells left of the centre, with two empty frames after it.
        slot->SetPowerUp(k < mCount ? mIds[k] : -1, k, kMaxPowerUps);
        if (!slot->IsRegistered()) slot->Register();
    }
    return true;
}

bool PowerUpHUDView::Hide() {
    BasePowerUpAnimationView::Hide();
    Reset();
    return true;
}

// Leaves mIds and mCount alone, so the next Show brings back the same row.
void PowerUpHUDView::Reset() {
    for (PowerUpHUDSlotView* slot : mSlots) {
        if (slot) slot->ResetSlot();
    }
    mResetCounter = 0;
}

} // namespace Zazi::RivoriApp
