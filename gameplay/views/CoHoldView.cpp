/*
 * Draws the button for one hold slot and turns a tap into an engine request. Init reserves mesh
 * space for one piece, Activate places the button, panel and labels, and Refresh redraws the held
 * piece each tick. Show and Hide start and stop the message subscription, so HandleMessage works
 * between them; the control messages switch the button, and the click message goes through
 * RequestHold. The two labels share one place and UpdateLabels picks between them by the frenzy's
 * state. Release undoes Init and leaves the observer lists of the hold and the frenzy.
 */
#include "gameplay/views/CoHoldView.h"

#include "board/Layout.h"
#include "board/MeshManager.h"
#include "board/MinoRenderResources.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelHold.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/views/PiecePreview.h"
#include "profile/player/NetworkUserProfile.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

// Subscribe adds and removes exactly this list, and HandleMessage has a case for each id in it.
// The click message is kept apart because it depends on the hold index.
constexpr uint32_t kHoldControlIds[] = {kGameMsgHoldDisable, kGameMsgHoldEnable, kGameMsgHoldShow, kGameMsgHoldHide};
// The one-touch choice selector's step that keeps the offered placements at their level.
constexpr int32_t kOneTouchSelectorStep = 4;
// The list of the frenzy's observers that Release takes this view out of.
constexpr int32_t kFrenzyStartAndEnd = 1;

float HoldPoints(float points) { return Layout::ApplyContentScale(points); }

// The tutorial's pulse: 110 % wide, 107 % high, there and back for ever.
UI::Easing::SizeTweener* PulseOn(UI::AbstractBehaviorGraphicalObject& object) {
    // The size at the moment of the call is the low end of the pulse: a 45 by 90 button swells to
    // 49.5 by 96.3 and returns.
    UI::Easing::SizeTweener* pulse = UI::Easing::SizeTweener::Create();
    const float w = object.GetWidth();
    const float h = object.GetHeight();
    pulse->Setup(500.0f, w, h, w * 1.1f, h * 1.07f);
    pulse->SetEasing(UI::Easing::kLinear, UI::Easing::kInOut);
    pulse->mPlayMode = UI::Easing::kPingPong;
    pulse->mLoopsLeft = -1;
    // A tweener that could not be attached is neither started nor returned, so the caller stores
    // null for it.
    if (!object.AddBehavior(pulse)) return nullptr;
    pulse->Start();
    return pulse;
}

} // namespace

// The three pointers are borrowed. The hold and the frenzy may be null: without a hold no piece is
// drawn, and without a frenzy the normal label is used. Nothing is subscribed yet; that waits for
// Show.
CoHoldView::CoHoldView(RivoriCore::QuadrelHold* hold, RivoriCore::Matrix* matrix, VududaDezor::FervoFrenzy* frenzy,
                       int32_t index)
    : mHold(hold), mMatrix(matrix), mFrenzy(frenzy), mHoldIndex(index) {}

// Covers a view destroyed while still shown, which would leave the server with a handler that no
// longer exists. After Hide or Release this does nothing.
CoHoldView::~CoHoldView() {
    Subscribe(false);
}

// Zero means that this slot has no click message, and Subscribe then registers none. Indices 0 and
// 1 have one each.
uint32_t CoHoldView::ClickMessage() const {
    if (mHoldIndex == 0) return kGameMsgHoldButton0;
    if (mHoldIndex == 1) return kGameMsgHoldButton1;
    return 0;
}

// The early return keeps each handler registered at most once, so Show, Hide, Release and the
// destructor may call this in any combination.
void CoHoldView::Subscribe(bool on) {
    if (on == mSubscribed) return;
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (server) {
        for (uint32_t id : kHoldControlIds) {
            if (on) server->AddHandler(this, id, false, 0);
            else server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
        }
        if (const uint32_t click = ClickMessage()) {
            if (on) server->AddHandler(this, click, false, 0);
            else server->RemoveHandler(this, click, Messaging::Server::kAnyPriority);
        }
    }
    mSubscribed = on;
}

// The labels are switched here because a frenzy starting or ending reaches the view as a
// notification.
void CoHoldView::OnNotify(int32_t changeCode) {
    UpdateLabels();
    CoBaseViewIrr::OnNotify(changeCode);
}

bool CoHoldView::Init() {
    CoBaseView::Init();
    // One slot per cell of a single piece. These four values have to be set before
    // CoBaseMinoView::Init, because the totals used for the allocations below depend on them.
    mFaceCapacity = RivoriCore::Quadrel::kCellCount;
    mGlowCapacity = RivoriCore::Quadrel::kCellCount;
    mFaceIndicesPerMino = MinoRenderResources::GetMinoIndexCount();
    mFaceVerticesPerMino = MinoRenderResources::GetMinoVertexCount();
    CoBaseMinoView::Init();
    mButton.CreatePieces(PiecePreview::kPanelLayer, false, false);
    MinoRenderResources* minos = MinoRenderResources::GetInstance();
    MeshManager* meshes = MeshManager::GetInstance();
    mFaceFragment = meshes->AllocateFragments(minos->GetMinoTextureName().c_str(),
                                              static_cast<uint32_t>(mTotalFaceIndices),
                                              static_cast<uint32_t>(mTotalFaceVertices), PiecePreview::kFaceLayer, 1, -1);
    mGlowFragment = meshes->AllocateFragments(minos->GetGlowTextureName().c_str(),
                                              static_cast<uint32_t>(mTotalGlowIndices),
                                              static_cast<uint32_t>(mTotalGlowVertices), PiecePreview::kGlowLayer, 1, -1);
    mPanel.CreatePieces(PiecePreview::kPanelLayer);
    return true;
}

bool CoHoldView::Activate() {
    CoBaseClickableViewIrr::Activate();
    mButton.Init(kButtonImage, UI::kAnchorTopLeft, 0.0f, 0.0f, static_cast<int32_t>(ClickMessage()), nullptr,
                 UI::ThreeSliceButton::kDefaultTouchPriority);
    int32_t normalFont = 62;
    int32_t frenzyFont = 62;
    if (PiecePreview::IsRetroLook()) {
        normalFont = frenzyFont = 66;
    } else if (PiecePreview::IsSnowLook()) {
        normalFont = 64;
        frenzyFont = 65;
    }
    mLabel.Init(kLabelId, 106, 1, normalFont, UI::kAnchorTopLeft, 0.0f, 0.0f, false);
    mFrenzyLabel.Init(kLabelId, 106, 1, frenzyFont, UI::kAnchorTopLeft, 0.0f, 0.0f, false);

    mButton.SetSize(HoldPoints(45.0f), HoldPoints(90.0f));
    // Read back from the button instead of reusing the requested 90 points, so that stacking
    // follows the size the button really has.
    const float height = mButton.GetHeight();
    const float x = HoldPoints(22.5f);
    // Each slot sits one button height below the previous one. With a height of 90 points, index 0
    // is placed 14 + 45 = 59 points below the top of the area and index 1 at 14 + 90 + 45 = 149.
    const float y = static_cast<float>(Layout::GetAboveMatrixY()) + HoldPoints(14.0f) +
                    static_cast<float>(mHoldIndex) * height + height / 2.0f;
    mButton.SetPosition(x, y);
    mPanel.Init(kPanelImage, UI::kAnchorTopLeft, 0.0f, 0.0f);
    mPanel.SetSize(0.9f * HoldPoints(45.0f), 0.9f * HoldPoints(45.0f));
    mPanel.SetPosition(x - HoldPoints(1.0f), y - HoldPoints(7.0f));
    float bottomX = 0.0f;
    float bottomY = 0.0f;
    // Both labels hang from the button's bottom edge, so this has to follow SetSize and
    // SetPosition.
    mButton.GetAnchorPoint(UI::kAnchorBottomCenter, &bottomX, &bottomY);
    mLabel.SetPosition(bottomX, bottomY - HoldPoints(20.0f));
    mFrenzyLabel.SetPosition(bottomX, bottomY - HoldPoints(20.0f));
    // The inset is taken off on both sides, and longer translations shrink to the width that
    // remains.
    const float labelWidth = mButton.GetWidth() - 2.0f * HoldPoints(PiecePreview::kLabelInset);
    mLabel.SetShrinkWidth(labelWidth);
    mFrenzyLabel.SetShrinkWidth(labelWidth);

    // These figures come from the placed button and label, so they are handed to the layout after
    // both are set up.
    Layout::SetHoldBoxHeight(height + mLabel.GetHeight());
    Layout::SetHoldButtonWidth(mButton.GetWidth());
    Layout::SetHoldBottomY(bottomY + HoldPoints(1.0f));

    // Face indices depend on the slot number alone, so one pass per binding is enough. Refresh
    // repeats it when the binding has been replaced.
    if (CoBaseMinoView::Activate()) {
        const MinoRenderResources* minos = MinoRenderResources::GetInstance();
        for (int32_t slot = 0; slot < mFaceCapacity; ++slot) minos->WriteMinoIndices(FaceIndices(slot), FaceFirstVertex(slot));
    }
    mVisible = true;
    UpdateLabels();
    CoBaseMinoView::Clear();
    // A replay supplies its own holds, so the player's taps must not add any. The enable message
    // checks for the same mode.
    if (PiecePreview::GetGameMode() == RivoriCore::kGameModePlayback) SetHoldEnabled(false);
    mActivated = true;
    // The piece is drawn afresh each frame, and the first view steps the one-touch selector.
    SetRefreshEveryTick(true);
    return true;
}

bool CoHoldView::Deactivate() {
    mLabel.Release();
    mFrenzyLabel.Release();
    // From here UpdateLabels returns at once, so the released labels are not touched until the
    // next Activate.
    mActivated = false;
    return CoBaseClickableViewIrr::Deactivate();
}

bool CoHoldView::Release() {
    Subscribe(false);
    // The pulses are detached while the button and the panel still exist, before their own Release
    // below.
    StopPulse();
    MeshManager* meshes = MeshManager::GetInstance();
    // A negative fragment means none is held. Resetting both to -1 afterwards keeps a repeated
    // Release from removing them twice and makes Refresh stop before drawing.
    if (mFaceFragment >= 0) meshes->RemoveFragments(mFaceFragment, 1, false);
    if (mGlowFragment >= 0) meshes->RemoveFragments(mGlowFragment, 1, false);
    mFaceFragment = mGlowFragment = -1;
    mButton.Release();
    mPanel.Release();
    if (mHold) mHold->RemoveObserver(this);
    if (mFrenzy) mFrenzy->RemoveObserver(this, kFrenzyStartAndEnd);
    return CoBaseView::Release();
}

bool CoHoldView::Show() {
    const bool result = CoBaseViewIrr::Show();
    if (mVisible) {
        UpdateLabels();
        mButton.SetVisible(true);
        mPanel.SetVisible(true);
    }
    Subscribe(true);
    mButton.SetMessage(static_cast<int32_t>(ClickMessage()), nullptr);
    return result;
}

// Unlike the hide message, this also unsubscribes: a view closed here no longer hears the show
// message and comes back through Show.
bool CoHoldView::Hide() {
    const bool result = CoBaseView::Hide();
    mLabel.SetVisible(false);
    mFrenzyLabel.SetVisible(false);
    mButton.SetVisible(false);
    mPanel.SetVisible(false);
    Subscribe(false);
    return result;
}

// The piece goes as soon as closing begins, without waiting for the next Refresh.
void CoHoldView::OnClosingHook() {
    CoBaseMinoView::Clear();
}

// Exactly one of the two labels is visible after this. Before Activate has finished, or while the
// view is not shown, nothing changes.
void CoHoldView::UpdateLabels() {
    if (!mActivated || !IsShown()) return;
    const bool frenzy = mFrenzy && mFrenzy->IsActive();
    mLabel.SetVisible(!frenzy);
    mFrenzyLabel.SetVisible(frenzy);
}

void CoHoldView::SetHoldEnabled(bool enabled) {
    mHoldEnabled = enabled;
    mButton.SetEnabled(enabled);
}

bool CoHoldView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kGameMsgHoldShow:
        UpdateLabels();
        mButton.SetVisible(true);
        mPanel.SetVisible(true);
        SetHoldEnabled(true);
        break;
    // The subscription stays in place, so that a later show message can bring the button back.
    case kGameMsgHoldHide:
        mLabel.SetVisible(false);
        mFrenzyLabel.SetVisible(false);
        mButton.SetVisible(false);
        mPanel.SetVisible(false);
        SetHoldEnabled(false);
        break;
    case kGameMsgHoldDisable: SetHoldEnabled(false); break;
    case kGameMsgHoldEnable:
        if (PiecePreview::GetGameMode() != RivoriCore::kGameModePlayback) SetHoldEnabled(true);
        break;
    default:
        // The sound and the first-hold record depend on RequestHold returning true, so a tap on a
        // disabled button leaves no trace.
        if (id == ClickMessage() && RequestHold()) {
            if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
                server->MessageSend(kGameMsgCycleSound, nullptr);
            NetworkUserProfile* player = PiecePreview::GetPlayer();
            // The first hold a player ever makes is remembered; the tutorial funnel reads it.
            if (player && !player->IsUnlocked(kUnlockFirstHold)) {
                // Setting the unlock first makes the telemetry step a one-time event: the next
                // hold finds it set and skips this block.
                player->AddUnlock(kUnlockFirstHold);
                RivoriTelemetryCoordinator::GetInstance()->LogFtueStep(kFtueStepHoldInteraction, 0, kelvstl::string());
            }
        }
        break;
    }
    return CoBaseClickableViewIrr::HandleMessage(id, data);
}

// Only the main piece of the button counts, and a hidden button takes no touches.
bool CoHoldView::HitTest(int32_t x, int32_t y) {
    return mButton.IsShown() && mButton.GetMain().ContainsPoint(static_cast<float>(x), static_cast<float>(y));
}

bool CoHoldView::RequestHold() {
    if (!mHoldEnabled) return false;
    // The message carries a pointer to this local, so a receiver has to read the index during
    // Send. The result true means that the hold was asked for, not that the engine carried it out.
    int32_t index = mHoldIndex;
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionHold, &index);
    return true;
}

void CoHoldView::StartPulse() {
    // Stopping first keeps a second call from leaving an earlier pair attached with no pointer
    // left to remove it by.
    StopPulse();
    mButtonPulse = PulseOn(mButton);
    mPanelPulse = PulseOn(mPanel);
}

void CoHoldView::StopPulse() {
    mButton.RemoveBehavior(mButtonPulse);
    mPanel.RemoveBehavior(mPanelPulse);
    mButtonPulse = nullptr;
    mPanelPulse = nullptr;
}

void CoHoldView::Refresh(uint32_t, int32_t) {
    // One sender for the whole scene (the first hold view), and only where the one-touch
    // selector exists: a step per hold view, or in swipe play, would move it on for nothing.
    if (mHoldIndex == 0 && PiecePreview::IsOneTouchPlay()) {
        // This comes before the drawing checks, so the selector keeps stepping when the slot is
        // empty or the piece cannot be drawn.
        NetworkUserProfile* player = PiecePreview::GetPlayer();
        if (player && player->IsUnlocked(kUnlockOneTouchStep)) {
            int32_t step = kOneTouchSelectorStep;
            RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionOneTouchRecycle, &step);
        }
    }
    if (mFaceFragment < 0) return;
    // A replaced buffer has lost the face indices, so they are written again before any piece is
    // drawn into it.
    if (!IsBindingCurrent()) {
        if (!CoBaseMinoView::Activate()) return;
        const MinoRenderResources* minos = MinoRenderResources::GetInstance();
        for (int32_t slot = 0; slot < mFaceCapacity; ++slot) minos->WriteMinoIndices(FaceIndices(slot), FaceFirstVertex(slot));
    }
    const int32_t state = GetState();
    const bool drawn = mVisible && (state == kStateOpen || state == kStateOpening) && AreOpenedHooksApplied();
    // Clearing on each such tick removes the last piece when the slot empties or the view closes.
    if (!drawn || !mHold || !mHold->HasHeld()) {
        CoBaseMinoView::Clear();
        return;
    }
    float centreX = 0.0f;
    float centreY = 0.0f;
    mButton.GetAnchorPoint(UI::kAnchorCenter, &centreX, &centreY);
    // The piece is centred slightly left of and above the button's centre, close to the panel's
    // own shift. If it cannot be drawn, the slots are emptied so that no earlier piece stays
    // behind.
    if (!PiecePreview::Draw(*this, mHold->GetHeld(), mMatrix, centreX - HoldPoints(1.0f), centreY - HoldPoints(6.0f), 0))
        CoBaseMinoView::Clear();
}

} // namespace Zazi::RivoriApp
