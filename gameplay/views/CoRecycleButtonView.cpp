/*
 * Runs the cycle tab from two sides: the game enables, disables, shows or hides it through the
 * game messaging server, and a press of the button comes back as a message on that same server.
 * HandleMessage receives both while the view is subscribed, which lasts from Show to Hide or
 * Release, and passes a press to Tap. The normal and the frenzy versions of the icon and label lie
 * on the same spot, and ApplyFrenzyState shows one pair or the other. Init creates the pieces,
 * Activate sizes and places them, and Show gives the button its real message.
 */
#include "gameplay/views/CoRecycleButtonView.h"

#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/Quadrel.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/views/PiecePreview.h"
#include "profile/player/NetworkUserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

namespace Zazi::RivoriApp {

namespace {

// Subscribe adds and removes these as one set, so an id that HandleMessage should receive from
// this server has to be listed here.
constexpr uint32_t kRecycleIds[] = {kGameMsgRecycleDisable, kGameMsgRecycleEnable, kGameMsgRecycleShow,
                                    kGameMsgRecycleHide, kGameMsgRecycleButton};
// The step of the one-touch selector that a cycle asks for.
constexpr int32_t kCycleChoices = 0;
// Until the view is shown, the button's message is this one.
constexpr int32_t kUnshownClickMessage = 10;

float RecyclePoints(float points) { return Layout::ApplyContentScale(points); }

// Swings the object between its present size and 110% of its width and 107% of its height: 100 by
// 200 grows to 110 by 214 and returns. The result is kept by the caller for removal later, and is
// null when the object did not take the behaviour.
UI::Easing::SizeTweener* HighlightOn(UI::AbstractBehaviorGraphicalObject& object) {
    UI::Easing::SizeTweener* pulse = UI::Easing::SizeTweener::Create();
    const float w = object.GetWidth();
    const float h = object.GetHeight();
    pulse->Setup(500.0f, w, h, w * 1.1f, h * 1.07f);
    pulse->SetEasing(UI::Easing::kLinear, UI::Easing::kInOut);
    pulse->mPlayMode = UI::Easing::kPingPong;
    pulse->mLoopsLeft = -1;
    if (!object.AddBehavior(pulse)) return nullptr;
    pulse->Resume();
    return pulse;
}

} // namespace

CoRecycleButtonView::CoRecycleButtonView(VududaDezor::FervoFrenzy* frenzy, int32_t holdSlots)
    : mFrenzy(frenzy), mHoldSlots(holdSlots) {}

CoRecycleButtonView::~CoRecycleButtonView() {
    Subscribe(false);
}

void CoRecycleButtonView::Subscribe(bool on) {
    // Hide, Release and the destructor all unsubscribe, so repeated calls have to be harmless.
    if (on == mSubscribed) return;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kRecycleIds) {
            if (on) server->AddHandler(this, id, false, 0);
            else server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
        }
    }
    mSubscribed = on;
}

void CoRecycleButtonView::OnNotify(int32_t changeCode) {
    // The change code is not looked at here: the frenzy state is read afresh on each notification.
    ApplyFrenzyState();
    CoBaseViewIrr::OnNotify(changeCode);
}

bool CoRecycleButtonView::Init() {
    CoBaseView::Init();
    mButton.CreatePieces(kLayer, false, false);
    mIcon.InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
    mFrenzyIcon.InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
    return true;
}

bool CoRecycleButtonView::Activate() {
    CoBaseClickableViewIrr::Activate();
    mButton.Init(kButtonImage, UI::kAnchorTopLeft, 0.0f, 0.0f, kUnshownClickMessage, nullptr,
                 UI::ThreeSliceButton::kDefaultTouchPriority);
    mButton.SetSize(RecyclePoints(45.0f), RecyclePoints(90.0f));
    // Half the size is added so that a centre placed here puts the tab's left edge at 0 and its
    // top at the hold button's bottom. A 45 by 90 button with that bottom at 300 gets x = 22.5 and
    // y = 345.
    const float x = mButton.GetWidth() / 2.0f;
    const float y = mButton.GetHeight() / 2.0f + Layout::GetHoldBottomY();
    mButton.SetPosition(x, y);
    mIcon.Init("Recycle_Btn_Standard.tga", UI::kAnchorTopLeft, x - RecyclePoints(1.0f), y - RecyclePoints(7.0f));
    mFrenzyIcon.Init("Recycle_Btn_Frenzy.tga", UI::kAnchorTopLeft, x - RecyclePoints(1.0f), y - RecyclePoints(7.0f));
    int32_t normalFont = 62;
    int32_t frenzyFont = 62;
    // The retro look is tested first and wins over snow. Only snow gives the two labels different
    // fonts.
    if (PiecePreview::IsRetroLook()) {
        normalFont = frenzyFont = 66;
    } else if (PiecePreview::IsSnowLook()) {
        normalFont = 64;
        frenzyFont = 65;
    }
    mLabel.Init(kLabelId, 106, 1, normalFont, UI::kAnchorTopLeft, x, y + RecyclePoints(24.0f), false);
    mFrenzyLabel.Init(kLabelId, 106, 1, frenzyFont, UI::kAnchorTopLeft, x, y + RecyclePoints(24.0f), false);
    // The inset is taken off on both sides, so a longer translation shrinks to stay inside the
    // tab.
    const float labelWidth = mButton.GetWidth() - 2.0f * RecyclePoints(PiecePreview::kLabelInset);
    mLabel.SetShrinkWidth(labelWidth);
    mFrenzyLabel.SetShrinkWidth(labelWidth);
    float topX = 0.0f;
    float topY = 0.0f;
    // Publishes the tab's final place and size to Layout, so this has to follow SetSize and
    // SetPosition.
    mButton.GetAnchorPoint(UI::kAnchorTopCenter, &topX, &topY);
    Layout::SetCycleButtonX(topX);
    Layout::SetCycleButtonY(topY);
    Layout::SetCycleButtonHeight(mButton.GetHeight());
    Layout::SetCycleButtonWidth(mButton.GetWidth());
    ApplyFrenzyState();
    // In playback the tab starts disabled, and HandleMessage ignores the enable message in that
    // mode.
    if (PiecePreview::GetGameMode() == RivoriCore::kGameModePlayback) SetEnabled(false);
    return true;
}

// Only the labels are released here, because Activate sets them up again. The button and icons
// come from Init and last until Release.
bool CoRecycleButtonView::Deactivate() {
    mLabel.Release();
    mFrenzyLabel.Release();
    return CoBaseClickableViewIrr::Deactivate();
}

bool CoRecycleButtonView::Release() {
    Subscribe(false);
    // The pulses hang on the button and the icon, so they are taken off before those are released.
    StopHighlight();
    mButton.Release();
    mIcon.Release();
    mFrenzyIcon.Release();
    if (mFrenzy) mFrenzy->RemoveObserver(this, 1);
    return CoBaseView::Release();
}

bool CoRecycleButtonView::Show() {
    const bool result = CoBaseViewIrr::Show();
    mLabel.SetVisible(true);
    mFrenzyLabel.SetVisible(false);
    mButton.SetVisible(true);
    mIcon.SetVisible(true);
    mFrenzyIcon.SetVisible(false);
    mButton.SetMessage(static_cast<int32_t>(kGameMsgRecycleButton), nullptr);
    Subscribe(true);
    // Has to be set before ApplyFrenzyState, which returns at once while it is false. This way a
    // view shown in the middle of a frenzy gets the frenzy pair straight away.
    mShown = true;
    ApplyFrenzyState();
    return result;
}

bool CoRecycleButtonView::Hide() {
    const bool result = CoBaseView::Hide();
    mLabel.SetVisible(false);
    mFrenzyLabel.SetVisible(false);
    mButton.SetVisible(false);
    mIcon.SetVisible(false);
    mFrenzyIcon.SetVisible(false);
    Subscribe(false);
    // From here on frenzy notifications leave the hidden labels and icons alone.
    mShown = false;
    return result;
}

// Keeps the flag that gates taps and the button's own state in step.
void CoRecycleButtonView::SetEnabled(bool enabled) {
    mEnabled = enabled;
    mButton.SetEnabled(enabled);
}

bool CoRecycleButtonView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kGameMsgRecycleEnable:
        if (PiecePreview::GetGameMode() != RivoriCore::kGameModePlayback) SetEnabled(true);
        break;
    case kGameMsgRecycleDisable: SetEnabled(false); break;
    case kGameMsgRecycleShow:
        mLabel.SetVisible(true);
        mFrenzyLabel.SetVisible(false);
        mButton.SetVisible(true);
        mIcon.SetVisible(true);
        mFrenzyIcon.SetVisible(false);
        // The flag only: the button keeps the look it has.
        mEnabled = true;
        break;
    case kGameMsgRecycleHide:
        mLabel.SetVisible(false);
        mFrenzyLabel.SetVisible(false);
        mButton.SetVisible(false);
        mIcon.SetVisible(false);
        mFrenzyIcon.SetVisible(false);
        mEnabled = false;
        break;
    case kGameMsgRecycleButton:
        if (mEnabled) Tap();
        break;
    default: break;
    }
    // The base class gets every message, including those handled above.
    return CoBaseClickableViewIrr::HandleMessage(id, data);
}

void CoRecycleButtonView::Tap() {
    int32_t step = kCycleChoices;
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionOneTouchRecycle, &step);
    // Both icons turn, though one of them is hidden, so they stay at the same angle when a frenzy
    // swaps them.
    mIcon.SetRotation(mIcon.GetRotation() + 90.0f);
    mFrenzyIcon.SetRotation(mFrenzyIcon.GetRotation() + 90.0f);
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        server->MessageSend(kGameMsgCycleSound, nullptr);
    NetworkUserProfile* player = PiecePreview::GetPlayer();
    // The first cycle a player ever makes is remembered; the tutorial funnel reads it.
    if (player && !player->IsUnlocked(kUnlockFirstRecycle)) {
        player->AddUnlock(kUnlockFirstRecycle);
        RivoriTelemetryCoordinator::GetInstance()->LogFtueStep(kFtueStepCycleInteraction, 0, kelvstl::string());
    }
}

// Sends the same engine request as Tap, but without the icon turn, the sound or the first-cycle
// record.
void CoRecycleButtonView::OnClick() {
    if (!mEnabled) return;
    int32_t step = kCycleChoices;
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionOneTouchRecycle, &step);
}

// Only the main piece of the button is tested, and a hidden button takes no hits.
bool CoRecycleButtonView::HitTest(int32_t x, int32_t y) {
    return mButton.IsShown() && mButton.GetMain().ContainsPoint(static_cast<float>(x), static_cast<float>(y));
}

void CoRecycleButtonView::ApplyFrenzyState() {
    if (!mShown) return;
    // Without a frenzy object the normal pair is shown.
    const bool frenzy = mFrenzy && mFrenzy->IsActive();
    mLabel.SetVisible(!frenzy);
    mIcon.SetVisible(!frenzy);
    mFrenzyLabel.SetVisible(frenzy);
    mFrenzyIcon.SetVisible(frenzy);
}

void CoRecycleButtonView::StartHighlight() {
    // Removes running pulses first. Otherwise a second start would overwrite their pointers and
    // they could no longer be taken off.
    StopHighlight();
    mButtonPulse = HighlightOn(mButton);
    mIconPulse = HighlightOn(mIcon);
}

void CoRecycleButtonView::StopHighlight() {
    mButton.RemoveBehavior(mButtonPulse);
    mIcon.RemoveBehavior(mIconPulse);
    // Cleared so that a later stop does not hand over a pulse that was already removed.
    mButtonPulse = nullptr;
    mIconPulse = nullptr;
}

} // namespace Zazi::RivoriApp
