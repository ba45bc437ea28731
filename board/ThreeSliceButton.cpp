/*
 * Carries a push button from touch to message, and adds a second type with a text label. A hit
 * tints the face, a click takes the shared lock and only marks the button pressed, and a later
 * Update sends the message and gives the lock back. CreatePieces has to come before Init, because
 * the flags it records decide which pieces Init, SetSize, SetPosition and Release touch. Showing
 * and hiding also joins and leaves the touch listener. The labelled type builds on this and lays
 * out its icon and label again when the position, text or icon changes.
 */
#include "board/ThreeSliceButton.h"

#include "app/RuntimeFeatureSet.h"
#include "app/TouchEventListener.h"
#include "board/Button.h"
#include "board/Layout.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <algorithm>

namespace Zazi::RivoriApp::UI {

namespace {
constexpr const char* kThreeSliceIndentBaseName = "indentedBoxThree";
} // namespace

ThreeSliceButton::~ThreeSliceButton() {
    // The listener may already be gone when a button dies, so its existence is asked first. A
    // button left registered would leave the listener with a dangling pointer.
    if (TouchEventListener::HasInstance() && TouchEventListener::GetInstance()->IsRegistered(this))
        TouchEventListener::GetInstance()->RemoveReceiver(this);
}

bool ThreeSliceButton::HitTest(int32_t x, int32_t y) {
    if (!IsShown() || !mEnabled || !mMain.ContainsPoint(static_cast<float>(x), static_cast<float>(y))) return false;
    // The tint touches the face alone and lasts until OnRelease sets it back to white.
    mMain.SetColor(kTouchedShade, kTouchedShade, kTouchedShade, 255);
    return true;
}

void ThreeSliceButton::OnClick() {
    // While another button holds the lock, the click is ignored, not queued.
    if (!mEnabled || !IsShown() || Button::IsClickLocked()) return;
    // From zero, the first tick of positive length fires: 0 - 16 = -16, which is below zero. A
    // tick of 0 ms leaves the click waiting.
    mFireCountdownMs = 0;
    Button::SetClickLock(true);
    mPressed = true;
}

void ThreeSliceButton::CreatePieces(int32_t layer, bool withIndent, bool withIcons) {
    mHasIndent = withIndent;
    mIconQuadsCreated = withIcons;
    if (withIndent) mIndent.CreatePieces(layer);
    mMain.CreatePieces(layer);
    if (withIcons) {
        mIcon.InitFromMesh(kAnchorCenter, layer, 0, nullptr);
        mSecondIcon.InitFromMesh(kAnchorCenter, layer, 0, nullptr);
    }
}

void ThreeSliceButton::Init(const irr::core::stringc& baseName, int32_t anchor, float x, float y, int32_t messageId,
                            void* payload, int32_t touchPriority) {
    mInitialised = true;
    mMessageId = messageId;
    mPayload = payload;
    mTouchPriority = touchPriority;
    mAnchor = anchor;
    if (mHasIndent) mIndent.Init(irr::core::stringc(kThreeSliceIndentBaseName), anchor, x, y);
    mMain.Init(baseName, anchor, x, y);
}

void ThreeSliceButton::Release() {
    if (mHasIndent) mIndent.Release();
    mMain.Release();
    // Tests whether the quads were created, not mHasIcon: they need releasing even if SetIcon was
    // never called.
    if (mIconQuadsCreated) {
        mIcon.Release();
        mSecondIcon.Release();
    }
}

void ThreeSliceButton::SetPosition(int32_t anchor, float x, float y) {
    // Only the coordinates are kept, not the anchor; the two-argument overload supplies mAnchor,
    // which Init set.
    mLocalX = x;
    mLocalY = y;
    if (mHasIndent) mIndent.SetPosition(anchor, x, y);
    mMain.SetPosition(anchor, x, y);
    if (mHasIcon) mIcon.SetPosition(anchor, x, y);
    // The second icon is not moved to x, y like the other pieces; it only works out its own place
    // again.
    mSecondIcon.RefreshPosition();
}

void ThreeSliceButton::SetParent(IGraphicalObject* parent) {
    mParent = parent;
    mIndent.SetParent(parent);
    mMain.SetParent(parent);
}

void ThreeSliceButton::RefreshPosition() {
    UpdateBasePoint();
    // The call is virtual, so a labelled button also lays out its label and icon again here.
    SetPosition(mLocalX, mLocalY);
}

void ThreeSliceButton::SetIcon(const irr::core::stringc& image, const irr::core::stringc& secondImage) {
    mHasIcon = true;
    float cx = 0.0f;
    float cy = 0.0f;
    // The icon is placed on the middle of the face as it stands now, so the face needs its
    // position and size before this call.
    mMain.GetAnchorPoint(kAnchorCenter, &cx, &cy);
    mIcon.Init(image, kAnchorTopLeft, cx, cy);
    mSecondIcon.Init(secondImage, kAnchorCenter, 0.0f, 0.0f);
}

void ThreeSliceButton::SetIconTextures(const irr::core::stringc& image, const irr::core::stringc& secondImage) {
    mIcon.SetTexture(image, true);
    mSecondIcon.SetTexture(secondImage, true);
}

void ThreeSliceButton::ApplyVisibility(bool shown) {
    // Compared before mMain changes below, so the button joins or leaves the listener once per
    // real change, and repeated calls with the same value do not register it twice.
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
        // SetEnabled shades the icon only while it is shown, so the right shade is set again here
        // for a change made while it was hidden.
        const int32_t shade = mEnabled ? 255 : Button::kDisabledShade;
        mIcon.SetColor(shade, shade, shade, 255);
    }
    // Showing a button frees the lock whoever holds it. The second icon is hidden with the button
    // but not shown with it, so its owner has to show it.
    if (shown)
        Button::SetClickLock(false);
    else if (mHasIcon)
        mSecondIcon.SetVisible(false);
}

void ThreeSliceButton::SetSize(float w, float h) {
    mMain.SetSize(w, h);
    if (mHasIndent) {
        // Only the margin is scaled here; w and h are used as given. With a scaled margin of 14, a
        // 100 by 40 face gets a 114 by 54 indent.
        const float margin = Layout::ApplyContentScale(kIndentMargin);
        mIndent.SetSize(w + margin, h + margin);
    }
}

void ThreeSliceButton::SetSizeFromLayout(int32_t index) {
    float width = 0.0f;
    float height = 0.0f;
    Layout::GetButtonSize(static_cast<uint32_t>(index), width, height);
    // Negative sizes become 0.
    SetSize(std::max(0.0f, width), std::max(0.0f, height));
}

void ThreeSliceButton::SetEnabled(bool enabled) {
    if (enabled == mEnabled) return;
    mEnabled = enabled;
    const int32_t shade = enabled ? 255 : Button::kDisabledShade;
    // Colours the face only, so the icons follow separately. A click still pending at this point
    // is dropped by the next Update.
    SetColor(shade, shade, shade, 255);
    if (mIcon.IsShown()) mIcon.SetColor(shade, shade, shade, 255);
    if (mSecondIcon.IsShown()) mSecondIcon.SetColor(shade, shade, shade, 255);
}

void ThreeSliceButton::Update(int64_t nowMs, int32_t tickMs) {
    AbstractBehaviorGraphicalObject::Update(nowMs, tickMs);
    if (!mPressed) return;
    if (mEnabled) {
        mFireCountdownMs -= tickMs;
        if (mFireCountdownMs < 0) Fire();
    } else if (Button::IsClickLocked()) {
        // The dropped click gives the lock back, as the nine-slice button's does; kept, it
        // would leave every button of the game deaf until one is next shown.
        mMain.SetVisible(true);
        Button::SetClickLock(false);
        mPressed = false;
    }
}

void ThreeSliceButton::Fire() {
    mMain.SetVisible(true);
    // The lock is still held during the send. With no server the message is lost, but the lock and
    // the pressed state are cleared all the same.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        server->MessageSend(static_cast<uint32_t>(mMessageId), mPayload);
    Button::SetClickLock(false);
    mPressed = false;
}

// ---- TextThreeSliceButton ----------------------------------------------------------------------

TextThreeSliceButton::TextThreeSliceButton()
    : mLabelGap(kLabelGap * RuntimeFeatureSet::GetInstance()->mContentScale) {}

void TextThreeSliceButton::Init(const char* labelIdOrText, int32_t fontStyle, const irr::core::stringc& baseName,
                                int32_t labelLayer, int32_t anchor, float x, float y, int32_t messageId, void* payload,
                                int32_t touchPriority, bool isLiteral) {
    ThreeSliceButton::Init(baseName, anchor, x, y, messageId, payload, touchPriority);
    mLabel.Init(labelIdOrText, fontStyle, 7, labelLayer, kAnchorTopLeft, x, y, isLiteral);
    // Has to follow the label's Init, because the row is measured from the label's own size; the
    // x, y given to the label above are only provisional.
    LayoutLabel();
}

void TextThreeSliceButton::LayoutLabel() {
    float cx = 0.0f;
    float cy = 0.0f;
    GetMain().GetAnchorPoint(kAnchorCenter, &cx, &cy);
    if (!HasIcon()) {
        mLabel.SetPosition(cx, cy);
    } else {
        const float iconWidth = GetIcon().GetWidth();
        float labelWidth = 0.0f;
        mLabel.GetSize(&labelWidth, nullptr);
        // The row of icon, gap and label is centred on the face, and each piece is placed by its
        // middle. With cx 200, icon 40, gap 10 and label 110 the row is 160 wide: left is 120, the
        // icon goes to 140 and the label to 225.
        const float left = cx - (iconWidth + mLabelGap + labelWidth) / 2.0f;
        GetIcon().SetPosition(left + iconWidth / 2.0f, cy);
        mLabel.SetPosition(left + iconWidth + mLabelGap + labelWidth / 2.0f, cy);
    }
    GetSecondIcon().RefreshPosition();
}

void TextThreeSliceButton::SetPosition(float x, float y) {
    SetPosition(mAnchor, x, y);
    LayoutLabel();
}

void TextThreeSliceButton::SetPosition(int32_t anchor, float x, float y) {
    ThreeSliceButton::SetPosition(anchor, x, y);
    // The base call puts the icon at x, y itself, so the row has to be laid out after it.
    LayoutLabel();
}

void TextThreeSliceButton::SetIcon(const irr::core::stringc& image, const irr::core::stringc& secondImage) {
    // Marked first, or LayoutLabel would centre the label alone and leave the icon at 0, 0.
    MarkHasIcon();
    GetIcon().Init(image, kAnchorTopLeft, 0.0f, 0.0f);
    GetSecondIcon().Init(secondImage, kAnchorTopLeft, 0.0f, 0.0f);
    LayoutLabel();
}

void TextThreeSliceButton::SetIconTextures(const irr::core::stringc& image, const irr::core::stringc& secondImage) {
    ThreeSliceButton::SetIconTextures(image, secondImage);
    // The new picture may have another width, which shifts the whole row.
    LayoutLabel();
}

void TextThreeSliceButton::ApplyVisibility(bool shown) {
    ThreeSliceButton::ApplyVisibility(shown);
    mLabel.SetVisible(shown);
}

void TextThreeSliceButton::SetText(const char16_t* text, uint8_t option) {
    mLabel.SetText(text, option, 0.0f, false);
    LayoutLabel();
}

void TextThreeSliceButton::SetTextOption(uint8_t option) {
    mLabel.SetOption(option);
    LayoutLabel();
}

} // namespace Zazi::RivoriApp::UI
