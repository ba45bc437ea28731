/*
 * Turns a tap into one game message in two steps. OnClick only takes the shared lock, marks the
 * click pending and registers for ticks; Update then sends the message and gives the lock back.
 * SetVisible ties the touch registration to the main quad's visibility and can also free the lock.
 * Moves, colours and visibility reach the extra quads only once InitExtras has run.
 */
#include "board/Button.h"

#include "app/TouchEventListener.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp::UI {

namespace {

// Touches, ticks and message delivery all run on the main thread: a plain flag will do.
bool gClickLock = false;

} // namespace

bool Button::IsClickLocked() { return gClickLock; }

void Button::SetClickLock(bool locked) { gClickLock = locked; }

Button::~Button() {
    if (TouchEventListener::HasInstance() && TouchEventListener::GetInstance()->IsRegistered(this))
        TouchEventListener::GetInstance()->RemoveReceiver(this);
}

bool Button::HitTest(int32_t x, int32_t y) {
    return IsShown() && mEnabled && mMain.ContainsPoint(static_cast<float>(x), static_cast<float>(y));
}

void Button::OnClick() {
    if (!mEnabled || !IsShown() || gClickLock) return;
    if (!IsRegistered()) Register();
    mCountdownMs = 0;
    gClickLock = true;
    mClickPending = true;
}

void Button::InitFromMesh(int32_t meshAnchor, int32_t layer, bool withExtras) {
    // Release goes by this flag, while the forwarding setters go by mHasExtras, which InitExtras
    // sets.
    mExtraMeshes = withExtras;
    mMain.InitFromMesh(meshAnchor, layer, 0, nullptr);
    if (withExtras) {
        mSecond.InitFromMesh(meshAnchor, layer, 0, nullptr);
        mThird.InitFromMesh(meshAnchor, layer, 0, &mSecond);
    }
}

void Button::Init(const irr::core::stringc& image, int32_t anchor, float x, float y, int32_t messageId, int32_t payload,
                  int32_t priority) {
    mInitialised = true;
    mMessageId = messageId;
    mPayload = payload;
    mTouchPriority = priority;
    mAnchor = anchor;
    mMain.Init(image, anchor, x, y);
}

void Button::InitExtras(const irr::core::stringc& image2, const irr::core::stringc& image3) {
    mHasExtras = true;
    float cx = 0.0f;
    float cy = 0.0f;
    // The centre is read from the main quad as it stands now, so Init must run before InitExtras.
    mMain.GetAnchorPoint(kAnchorCenter, &cx, &cy);
    mSecond.Init(image2, kAnchorTopLeft, cx, cy);
    mThird.Init(image3, kAnchorCenter, 0.0f, 0.0f);
}

void Button::Release() {
    mMain.Release();
    if (mExtraMeshes) {
        mSecond.Release();
        mThird.Release();
    }
}

void Button::SetEnabled(bool enabled) {
    if (enabled == mEnabled) return;
    mEnabled = enabled;
    // Either change overwrites the main quad's colour, so a tint from SetColor has to be set again
    // afterwards.
    const int32_t shade = enabled ? 255 : kDisabledShade;
    mMain.SetColor(shade, shade, shade, 255);
}

void Button::SetVisible(bool visible) {
    // IsShown reads the main quad, so this comparison must come before mMain.SetVisible. A
    // repeated call with the same value adds or removes no receiver.
    if (visible != IsShown()) {
        TouchEventListener* listener = TouchEventListener::GetInstance();
        if (visible)
            listener->AddReceiver(this, mTouchPriority);
        else
            listener->RemoveReceiver(this);
    }
    mMain.SetVisible(visible);
    if (mHasExtras) mSecond.SetVisible(visible);
    if (!visible) {
        if (mHasExtras) mThird.SetVisible(false);
        // Hiding frees the lock only when this button's own click is waiting; another button's
        // click keeps it.
        if (mClickPending) gClickLock = false;
    } else {
        gClickLock = false;
    }
}

void Button::SetPosition(float x, float y) {
    mLocalX = x;
    mLocalY = y;
    mMain.SetPosition(x, y);
    if (mHasExtras) {
        mSecond.SetPosition(x, y);
        // The third quad is attached to the second, so it is refreshed only after that one has
        // moved.
        mThird.RefreshPosition();
    }
}

void Button::SetPosition(int32_t anchor, float x, float y) {
    mLocalX = x;
    mLocalY = y;
    mMain.SetPosition(anchor, x, y);
    if (mHasExtras) {
        mSecond.SetPosition(anchor, x, y);
        mThird.RefreshPosition();
    }
}

void Button::SetParent(IGraphicalObject* parent) {
    mParent = parent;
    mMain.SetParent(parent);
    if (mHasExtras) {
        mSecond.SetParent(parent);
        mThird.SetParent(parent);
    }
}

void Button::SetColor(int32_t r, int32_t g, int32_t b, int32_t a) {
    mMain.SetColor(r, g, b, a);
    if (mHasExtras) {
        mSecond.SetColor(r, g, b, a);
        mThird.SetColor(r, g, b, a);
    }
}

void Button::RefreshPosition() {
    mMain.RefreshPosition();
    if (mHasExtras) {
        mSecond.RefreshPosition();
        mThird.RefreshPosition();
    }
}

void Button::Update(int64_t, int32_t tickMs) {
    if (!mClickPending) return;
    if (!mEnabled) {
        // The click is dropped; it must also give the lock back, or no button in the game
        // would take a click until one is next shown.
        Unregister();
        mMain.SetVisible(true);
        mClickPending = false;
        gClickLock = false;
        return;
    }
    // OnClick leaves the countdown at 0, so a 16 ms tick gives -16 and the click goes out; a tick
    // of 0 ms leaves it at 0 and the click waits.
    mCountdownMs -= tickMs;
    if (mCountdownMs >= 0) return;
    Unregister();
    mMain.SetVisible(true);
    // The payload number itself travels in the pointer, so a receiver must cast it back and not
    // read through it. With no server nothing is sent, but the lock is still released below.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        server->MessageSend(static_cast<uint32_t>(mMessageId), reinterpret_cast<void*>(static_cast<intptr_t>(mPayload)));
    gClickLock = false;
    mClickPending = false;
}

} // namespace Zazi::RivoriApp::UI
