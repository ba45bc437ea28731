/*
 * Walks a tree of views through its life cycle and runs each view's open and close sequence. Open
 * shows the view, opens its children and reaches FinishOpening at once or after a transition;
 * Close goes through FinishClosing in the same way. The Begin steps only set the state, so a view
 * with transitions has to call the matching Finish step itself. One mark, shared by both
 * directions, keeps the opened and closing hooks paired.
 */
#include "board/CoBaseView.h"

#include "data/json/JsonDomNode.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

CoBaseView::~CoBaseView() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        // Repeated until the server answers false, since this handler may be subscribed under
        // several ids.
        while (server->RemoveHandlerFromAll(this)) {
        }
    }
}

void CoBaseView::OnNotify(int32_t changeCode) {
    mLastChangeCode = changeCode;
    for (CoBaseView* child : mChildren) child->OnNotify(changeCode);
}

bool CoBaseView::Init() {
    // Comes first, so that children added by OnBuildView are already in the list when the walk
    // below initialises them.
    BuildView();
    OnInit();
    for (CoBaseView* child : mChildren) {
        if (!child->mShared) child->Init();
    }
    mInitialised = true;
    return true;
}

bool CoBaseView::Activate() {
    for (CoBaseView* child : mChildren) {
        if (!child->mShared) child->Activate();
    }
    OnActivate();
    mActive = true;
    return true;
}

bool CoBaseView::Deactivate() {
    for (CoBaseView* child : mChildren) child->Deactivate();
    OnDeactivate();
    mActive = false;
    // The result matches the flag just cleared, as in Release; false does not report a failure.
    return false;
}

bool CoBaseView::Release() {
    // A shared child's owner still uses it: releasing it here would empty it under that owner.
    for (CoBaseView* child : mChildren) {
        if (!child->mShared) child->Release();
    }
    while (!mChildren.empty()) {
        CoBaseView* child = mChildren.front();
        // Taken off the list before the delete, so the list holds no pointer to a destroyed child.
        mChildren.erase(mChildren.begin());
        if (!child->mShared) delete child;
    }
    OnRelease();
    mInitialised = false;
    return false;
}

bool CoBaseView::HandleMessage(unsigned int, void*) { return false; }

void CoBaseView::Tick(uint32_t nowMs, int32_t tickMs) {
    for (CoBaseView* child : mChildren) child->Tick(nowMs, tickMs);
}

void CoBaseView::SetPosition(int32_t x, int32_t y) {
    mX = x;
    mY = y;
}

namespace {

// The store answers a key of another kind with a zero value: a typed read checks the kind first,
// so that such a key gives the caller's default.
bool HasKind(Json::JsonDomNode* settings, const char16_t* key, int32_t kind) {
    if (!settings || !key) return false;
    Json::JsonDomNode* node = JsonSettingsStore::GetInstance()->FindNode(key, settings, true);
    return node && node->mKind == kind;
}

} // namespace

kelvstl::string16 CoBaseView::GetSettingWideString(const char16_t* key, const kelvstl::string16& fallback) {
    kelvstl::string16 value;
    if (!HasKind(mSettingsNode, key, Json::JsonDomNode::kKindString)) return fallback;
    return JsonSettingsStore::GetInstance()->TryGetWideString(key, value, mSettingsNode) ? value : fallback;
}

kelvstl::string CoBaseView::GetSettingString(const char16_t* key, const kelvstl::string& fallback) {
    kelvstl::string value;
    if (!HasKind(mSettingsNode, key, Json::JsonDomNode::kKindString)) return fallback;
    return JsonSettingsStore::GetInstance()->TryGetString(key, value, mSettingsNode) ? value : fallback;
}

int32_t CoBaseView::GetSettingInt(const char16_t* key, int32_t fallback) {
    int32_t value = 0;
    if (!HasKind(mSettingsNode, key, Json::JsonDomNode::kKindInteger)) return fallback;
    return JsonSettingsStore::GetInstance()->ReadField(key, INT32_MIN, INT32_MAX, value, mSettingsNode) ? value : fallback;
}

bool CoBaseView::GetSettingBool(const char16_t* key, bool fallback) {
    bool value = false;
    if (!HasKind(mSettingsNode, key, Json::JsonDomNode::kKindBool)) return fallback;
    return JsonSettingsStore::GetInstance()->TryGetBool(key, value, mSettingsNode) ? value : fallback;
}

bool CoBaseView::Show() {
    OnShow();
    mShown = true;
    return true;
}

bool CoBaseView::Hide() {
    OnHide();
    mShown = false;
    return true;
}

void CoBaseView::OpenChildren() {
    for (CoBaseView* child : mChildren) {
        if (child->mOpensWithParent && !child->mShared) child->Open();
    }
}

void CoBaseView::CloseChildren(bool withTransition) {
    for (CoBaseView* child : mChildren) child->Close(withTransition);
}

void CoBaseView::Open() {
    // A view reopened during its close transition completes that close first, so Hide and a
    // pending close message come before the new Show.
    if (mState == kStateClosing) FinishClosing();
    Show();
    OpenChildren();
    if (HasOpenTransition()) BeginOpenTransition();
    else FinishOpening();
}

void CoBaseView::FinishOpening() {
    mState = kStateOpen;
    if (WantsOpenedHook() && !mHooksApplied) RunOpenedHooks();
    OnOpened();
    if (mOpenListener) mOpenListener->OnViewOpened(this);
}

// Goes from the parent down. A child that opened without a transition has set its mark in its own
// FinishOpening and is passed over here; a child still opening gets its hook now, and its later
// FinishOpening skips it.
void CoBaseView::RunOpenedHooks() {
    if ((mState == kStateOpening || mState == kStateOpen) && !mHooksApplied) {
        OnOpenedHook();
        for (CoBaseView* child : mChildren) child->RunOpenedHooks();
    }
    mHooksApplied = true;
}

void CoBaseView::Close(bool withTransition) {
    // Must precede CloseChildren: the hooks run only in the opening or open state, which a closed
    // child has left. The walk also clears the children's marks, so their own Close does not
    // repeat the hook.
    if (WantsClosingHook() && mHooksApplied) RunClosingHooks();
    CloseChildren(withTransition);
    if (withTransition && HasCloseTransition()) BeginCloseTransition();
    else FinishClosing();
}

void CoBaseView::CloseWithMessage(int32_t messageId, bool withTransition) {
    // Stored first, because without a transition Close reaches FinishClosing, which sends it,
    // within the same call.
    mCloseMessageId = messageId;
    Close(withTransition);
}

void CoBaseView::RunClosingHooks() {
    if ((mState == kStateOpening || mState == kStateOpen) && mHooksApplied) {
        OnClosingHook();
        for (CoBaseView* child : mChildren) child->RunClosingHooks();
    }
    mHooksApplied = false;
}

int32_t CoBaseView::FinishClosing() {
    mState = kStateClosed;
    Hide();
    if (mCloseMessageId != -1) {
        const int32_t id = mCloseMessageId;
        // Cleared before the send, so a handler that closes this view again does not repeat the
        // message, and a new id it stores is kept.
        mCloseMessageId = -1;
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            server->MessageSend(static_cast<uint32_t>(id));
        }
    }
    return -1;
}

} // namespace Zazi::RivoriApp
