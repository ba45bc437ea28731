/*
 * Runs a button drawn as a nine-slice panel, with an optional frame, icons and, in the derived
 * class, a text label. A click sends nothing at once: OnClick shades the panel, takes the click
 * lock shared through Button and starts a countdown, and Update calls Fire when it runs out, which
 * sends the message and frees the lock. ApplyVisibility registers the button for touches when it
 * appears and removes it when it goes. CreatePieces comes before Init, as it decides whether there
 * is a frame to set up.
 */
#include "board/NineSliceButton.h"

#include "app/RuntimeFeatureSet.h"
#include "app/TouchEventListener.h"
#include "board/Button.h"
#include "board/Layout.h"
#include "game/core/EngineMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <algorithm>

namespace Zazi::RivoriApp::UI {

namespace {
constexpr const char* kIndentBaseName = "indentedBox";
constexpr int32_t kPressedShade = 128;
} // namespace

NineSliceButton::~NineSliceButton() {
    // A button destroyed while registered would leave the listener with a dangling pointer.
    // HasInstance is asked first because the listener may already be gone.
    if (TouchEventListener::HasInstance() && TouchEventListener::GetInstance()->IsRegistered(this))
        TouchEventListener::GetInstance()->RemoveReceiver(this);
}

bool NineSliceButton::OnPointerDown(int32_t x, int32_t y) {
    // Called on its own line so that the base class sees the event in pass-through mode too;
    // written after !mPassThrough in the return, it would be skipped. Pass-through only changes
    // the answer to "not consumed".
    const bool consumed = ClickableComponent::OnPointerDown(x, y);
    return !mPassThrough && consumed;
}

bool NineSliceButton::OnPointerMove(int32_t x, int32_t y) {
    const bool consumed = ClickableComponent::OnPointerMove(x, y);
    return !mPassThrough && consumed;
}

bool NineSliceButton::OnPointerUp(int32_t x, int32_t y) {
    const bool consumed = ClickableComponent::OnPointerUp(x, y);
    return !mPassThrough && consumed;
}

bool NineSliceButton::HitTest(int32_t x, int32_t y) {
    // Only the main panel counts, so the frame's margin around it does not react.
    return IsShown() && mEnabled && mMain.ContainsPoint(static_cast<float>(x), static_cast<float>(y));
}

void NineSliceButton::OnClick() {
    // The lock is held from one click until it fires, so a second tap on this or another such
    // button in between is ignored.
    if (!mEnabled || !IsShown() || Button::IsClickLocked()) return;
    // The shade goes into alpha as well, so the pressed panel also turns about half transparent.
    SetColor(kPressedShade, kPressedShade, kPressedShade, kPressedShade);
    mFireCountdownMs = kFireDelayMs;
    Button::SetClickLock(true);
    mPressed = true;
}

void NineSliceButton::CreatePieces(int32_t layer, bool withIndent, bool withIcons) {
    // Remembered because later calls touch the frame only when it was made, and Release the icon
    // quads likewise. Whether an icon is in use is a separate flag, set by SetIcon.
    mHasIndent = withIndent;
    mIconQuadsCreated = withIcons;
    if (withIndent) mIndent.CreatePieces(layer);
    mMain.CreatePieces(layer);
    if (withIcons) {
        mIcon.InitFromMesh(kAnchorCenter, layer, 0, nullptr);
        mSecondIcon.InitFromMesh(kAnchorCenter, layer, 0, nullptr);
    }
}

void NineSliceButton::Init(const irr::core::stringc& baseName, int32_t anchor, float x, float y, int32_t messageId,
                           void* payload, int32_t touchPriority) {
    mInitialised = true;
    mMessageId = messageId;
    mPayload = payload;
    mTouchPriority = touchPriority;
    mAnchor = anchor;
    if (mHasIndent) mIndent.Init(irr::core::stringc(kIndentBaseName), anchor, x, y);
    mMain.Init(baseName, anchor, x, y);
}

void NineSliceButton::SetPosition(int32_t anchor, float x, float y) {
    mLocalX = x;
    mLocalY = y;
    // The parts share one parent instead of hanging on the panel, so each has to be moved by
    // itself.
    if (mHasIndent) mIndent.SetPosition(anchor, x, y);
    mMain.SetPosition(anchor, x, y);
    if (mHasIcon) mIcon.SetPosition(anchor, x, y);
    mSecondIcon.RefreshPosition();
}

void NineSliceButton::SetParent(IGraphicalObject* parent) {
    mParent = parent;
    mIndent.SetParent(parent);
    mMain.SetParent(parent);
    mIcon.SetParent(parent);
    mSecondIcon.SetParent(parent);
}

void NineSliceButton::RefreshPosition() {
    UpdateBasePoint();
    SetPosition(mLocalX, mLocalY);
}

void NineSliceButton::SetIcon(const irr::core::stringc& image, const irr::core::stringc& secondImage) {
    mHasIcon = true;
    float cx = 0.0f;
    float cy = 0.0f;
    // Reads the panel's middle as it is now, so the panel should be placed and sized before the
    // icon is set.
    mMain.GetAnchorPoint(kAnchorCenter, &cx, &cy);
    mIcon.Init(image, kAnchorTopLeft, cx, cy);
    mSecondIcon.Init(secondImage, kAnchorCenter, 0.0f, 0.0f);
}

void NineSliceButton::SetIconTextures(const irr::core::stringc& image, const irr::core::stringc& secondImage) {
    mIcon.SetTexture(image, true);
    mSecondIcon.SetTexture(secondImage, true);
}

void NineSliceButton::ApplyVisibility(bool shown) {
    // Compared before mMain changes, so the button is added or removed once per real change;
    // showing it twice does not register it twice.
    if (shown != mMain.IsShown()) {
        TouchEventListener* listener = TouchEventListener::GetInstance();
        if (shown)
            listener->AddReceiver(this, mTouchPriority);
        else
            listener->RemoveReceiver(this);
    }
    if (mHasIndent) mIndent.SetVisible(shown);
    mMain.SetVisible(shown);
    if (mHasIcon) {
        mIcon.SetVisible(shown);
        const int32_t shade = mEnabled ? 255 : Button::kDisabledShade;
        mIcon.SetColor(shade, shade, shade, 255);
        // The second icon goes away with the button but is not brought back with it; showing it is
        // left to the owner.
        if (!shown) mSecondIcon.SetVisible(false);
    }
    // Hiding a pressed button gives its lock back, while hiding an idle one leaves a lock held by
    // another button alone. Showing a button clears the lock whoever holds it.
    if (shown || mPressed) Button::SetClickLock(false);
}

void NineSliceButton::SetSize(float w, float h) {
    mMain.SetSize(w, h);
    if (mHasIndent) {
        // The margin is the total for both sides, scaled like the rest of the layout.
        const float margin = Layout::ApplyContentScale(kIndentMargin);
        mIndent.SetSize(w + margin, h + margin);
    }
}

void NineSliceButton::SetSizeFromLayout(int32_t index) {
    float width = 0.0f;
    float height = 0.0f;
    Layout::GetButtonSize(static_cast<uint32_t>(index), width, height);
    // The layout gives the outer size, so the borders are taken off first: a panel 90 wide around
    // a centre of 50 has 40 of border, and a layout width of 200 then gives a centre of 160.
    const float borderW = mMain.GetWidth() - mMain.GetCenterWidth();
    const float borderH = mMain.GetHeight() - mMain.GetCenterHeight();
    mMain.SetCenterSize(std::max(0.0f, width - borderW), std::max(0.0f, height - borderH));
    if (mHasIndent) {
        const float inset = Layout::ApplyContentScale(kIndentCenterInset);
        mIndent.SetCenterSize(mMain.GetWidth() - inset, mMain.GetHeight() - inset);
    }
}

void NineSliceButton::SetEnabled(bool enabled) {
    if (enabled == mEnabled) return;
    mEnabled = enabled;
    // The new state already counts for hit tests and clicks; only the recolouring is left out for
    // a panel with a hidden bottom.
    if (mBottomHidden) return;
    const int32_t shade = enabled ? 255 : Button::kDisabledShade;
    SetColor(shade, shade, shade, 255);
    // A hidden icon is skipped here; ApplyVisibility shades the first one by mEnabled when it is
    // shown.
    if (mIcon.IsShown()) mIcon.SetColor(shade, shade, shade, 255);
    if (mSecondIcon.IsShown()) mSecondIcon.SetColor(shade, shade, shade, 255);
}

void NineSliceButton::SetMessage(int32_t id, void* payload, bool useEngineServer) {
    mMessageId = id;
    mPayload = payload;
    mUseEngineServer = useEngineServer;
}

void NineSliceButton::Update(int64_t nowMs, int32_t tickMs) {
    AbstractBehaviorGraphicalObject::Update(nowMs, tickMs);
    if (!mPressed) return;
    if (mEnabled) {
        mFireCountdownMs -= tickMs;
        // Fires only below zero: with 30 ms left and ticks of 16, the count goes to 14 and then to
        // -2, which fires. A count of exactly 0 waits for one more tick.
        if (mFireCountdownMs < 0) Fire();
    } else if (Button::IsClickLocked()) {
        // Disabled while the click was waiting: the press is dropped without a message and the
        // lock is freed.
        mMain.SetVisible(true);
        SetColor(255, 255, 255, 255);
        Button::SetClickLock(false);
        mPressed = false;
    }
}

void NineSliceButton::Fire() {
    mMain.SetVisible(true);
    SetColor(255, 255, 255, 255);
    // The engine server lives only while a game runs; a button left on screen after the game
    // ended has nobody to tell.
    Messaging::Server* server = mUseEngineServer ? RivoriCore::EngineMessaging::GetServer()
                                                 : GameFoundation::GameMessaging::GetServer();
    // Without a server the message is dropped, but the lock is still freed below, so other buttons
    // go on working.
    if (server) server->MessageSend(static_cast<uint32_t>(mMessageId), mPayload);
    Button::SetClickLock(false);
    mPressed = false;
}

void NineSliceButton::Release() {
    if (mHasIndent) mIndent.Release();
    mMain.Release();
    if (mIconQuadsCreated) {
        mIcon.Release();
        mSecondIcon.Release();
    }
}

// ---- TextNineSliceButton -----------------------------------------------------------------------

TextNineSliceButton::TextNineSliceButton()
    : mLabelGap(kLabelGap * RuntimeFeatureSet::GetInstance()->mContentScale) {}

void TextNineSliceButton::Init(const char* labelIdOrText, int32_t fontStyle, const irr::core::stringc& baseName,
                               int32_t labelLayer, int32_t anchor, float x, float y, int32_t messageId, void* payload,
                               int32_t touchPriority, bool isLiteral) {
    NineSliceButton::Init(baseName, anchor, x, y, messageId, payload, touchPriority);
    // The position given here is provisional; LayoutLabel moves the label to its place on the
    // panel.
    mLabel.Init(labelIdOrText, fontStyle, 7, labelLayer, kAnchorTopLeft, x, y, isLiteral);
    LayoutLabel();
}

// Centres icon, gap and label as one group on the panel. With the middle at 200, an icon of 40, a
// gap of 10 and a label of 100, the group is 150 wide and starts at 125, which puts the icon's
// middle at 145 and the label's at 225. An empty text drops the gap.
void TextNineSliceButton::LayoutLabel() {
    float cx = 0.0f;
    float cy = 0.0f;
    GetMain().GetAnchorPoint(kAnchorCenter, &cx, &cy);
    if (!HasIcon()) {
        mLabel.SetPosition(cx, cy);
    } else {
        const float iconWidth = GetIcon().GetWidth();
        const float gap = mLabel.GetText().empty() ? 0.0f : mLabelGap;
        float labelWidth = 0.0f;
        mLabel.GetSize(&labelWidth, nullptr);
        const float left = cx - (iconWidth + gap + labelWidth) / 2.0f;
        GetIcon().SetPosition(left + iconWidth / 2.0f, cy);
        mLabel.SetPosition(left + iconWidth + gap + labelWidth / 2.0f, cy);
    }
    GetSecondIcon().RefreshPosition();
}

void TextNineSliceButton::SetPosition(float x, float y) {
    SetPosition(mAnchor, x, y);
    LayoutLabel();
}

void TextNineSliceButton::SetPosition(int32_t anchor, float x, float y) {
    NineSliceButton::SetPosition(anchor, x, y);
    LayoutLabel();
    // With the bottom row hidden, the label is centred alone on what remains of the panel,
    // overriding its place beside an icon.
    if (IsBottomHidden()) {
        float lx = 0.0f;
        float ly = 0.0f;
        GetMain().GetRelativePoint(0.5f, 0.5f, &lx, &ly);
        mLabel.SetPosition(lx, ly);
    }
}

void TextNineSliceButton::SetIcon(const irr::core::stringc& image, const irr::core::stringc& secondImage) {
    // Must come before LayoutLabel, which places the icon only when this flag is set. The zero
    // offsets below are replaced there.
    MarkHasIcon();
    GetIcon().Init(image, kAnchorTopLeft, 0.0f, 0.0f);
    GetSecondIcon().Init(secondImage, kAnchorTopLeft, 0.0f, 0.0f);
    LayoutLabel();
}

void TextNineSliceButton::SetIconTextures(const irr::core::stringc& image, const irr::core::stringc& secondImage) {
    NineSliceButton::SetIconTextures(image, secondImage);
    // The new image may have another width, which shifts both icon and label.
    LayoutLabel();
}

void TextNineSliceButton::ApplyVisibility(bool shown) {
    NineSliceButton::ApplyVisibility(shown);
    mLabel.SetVisible(shown);
}

void TextNineSliceButton::SetTextOption(uint8_t option) {
    mLabel.SetOption(option);
    LayoutLabel();
}

void TextNineSliceButton::SetHideBottom(bool hide) {
    SetBottomHidden(hide);
    // Set before the height is read, so the label lands in the middle of the shortened panel: with
    // rows of 10, 60 and 10 it moves from 40 to 35 below the top.
    GetMain().SetHideBottom(hide);
    float x = 0.0f;
    float y = 0.0f;
    GetMain().GetRelativePoint(0.5f, 0.0f, &x, &y);
    mLabel.SetPosition(x, y + GetMain().GetHeight() / 2.0f);
}

} // namespace Zazi::RivoriApp::UI
