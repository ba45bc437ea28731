#pragma once
// The base of every view on the board's 3D side: a tree of child views sharing one life cycle
// (initialise, activate, open, close, deactivate, release), a view state with optional open
// and close transitions, ticking, change notification from observed game objects, typed reads
// of the view's settings, and a game message sent once the view has closed.
//
// A shared child belongs to someone else: its parent neither initialises, activates, opens,
// releases nor deletes it, but deactivates and closes it with itself.
#include "game/core/Observable.h"
#include "runtime/IHandler.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class CoBaseView;

// Told once a view has finished opening.
class IViewOpenListener {
public:
    virtual void OnViewOpened(CoBaseView* view) = 0;

protected:
    ~IViewOpenListener() = default;
};

class CoBaseView : public RivoriBaseApp::IObserver, public Messaging::IHandler {
public:
    enum State : int32_t { kStateNone = 0, kStateOpening = 1, kStateClosing = 2, kStateOpen = 3, kStateClosed = 4 };

    CoBaseView() = default;
    // Leaves every message id it subscribed to; the children are the owner's business.
    ~CoBaseView() override;
    CoBaseView(const CoBaseView&) = delete;
    CoBaseView& operator=(const CoBaseView&) = delete;

    void OnNotify(int32_t changeCode) override;
    virtual bool Init();
    virtual bool Activate();
    virtual bool Deactivate();
    // Releases and deletes the owned children, and empties the list.
    virtual bool Release();
    bool HandleMessage(unsigned int id, void* data) override;
    virtual void Tick(uint32_t nowMs, int32_t tickMs);
    virtual void SetPosition(int32_t x, int32_t y);
    virtual void SetSettingsNode(Json::JsonDomNode* node) { mSettingsNode = node; }
    // Without a settings node, or when the dotted key is missing or of another type, the default.
    virtual kelvstl::string16 GetSettingWideString(const char16_t* key, const kelvstl::string16& fallback);
    virtual kelvstl::string GetSettingString(const char16_t* key, const kelvstl::string& fallback);
    virtual int32_t GetSettingInt(const char16_t* key, int32_t fallback);
    virtual bool GetSettingBool(const char16_t* key, bool fallback);
    virtual void BuildView() { OnBuildView(); }
    virtual bool Show();
    virtual bool Hide();
    virtual void OpenChildren();
    virtual void CloseChildren(bool withTransition);
    virtual void BeginOpenTransition() { mState = kStateOpening; }
    virtual void OnOpened() {}
    virtual void BeginCloseTransition() { mState = kStateClosing; }
    virtual void FinishOpening();
    virtual int32_t FinishClosing();
    virtual bool HasOpenTransition() { return false; }
    virtual bool HasCloseTransition() { return false; }
    virtual bool WantsOpenedHook() { return true; }
    virtual bool WantsClosingHook() { return true; }
    virtual void OnOpenedHook() {}
    virtual void OnClosingHook() {}
    virtual void OnInit() {}
    virtual void OnActivate() {}
    virtual void OnRelease() {}
    virtual void OnDeactivate() {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnBuildView() {}

    void Open();
    void Close(bool withTransition);
    void CloseWithMessage(int32_t messageId, bool withTransition);
    void RunOpenedHooks();
    void RunClosingHooks();
    bool IsOpen() const { return mState == kStateOpen; }
    bool IsOpening() const { return mState == kStateOpening; }
    bool IsClosed() const { return mState == kStateClosed; }

    // The tree; the derived view appends its children in the order they are walked.
    void AddChild(CoBaseView* child) { mChildren.push_back(child); }
    const kelvstl::vector<CoBaseView*>& GetChildren() const { return mChildren; }
    void SetShared(bool shared) { mShared = shared; }
    bool IsShared() const { return mShared; }
    void SetOpensWithParent(bool opens) { mOpensWithParent = opens; }
    void SetOpenListener(IViewOpenListener* listener) { mOpenListener = listener; }
    int32_t GetState() const { return mState; }
    bool IsActivated() const { return mActive; }
    bool IsInitialised() const { return mInitialised; }
    bool IsShown() const { return mShown; }
    // Marked: the opened hooks ran and the closing hooks have not yet.
    bool AreOpenedHooksApplied() const { return mHooksApplied; }
    int32_t GetLastChangeCode() const { return mLastChangeCode; }
    int32_t GetX() const { return mX; }
    int32_t GetY() const { return mY; }

private:
    bool mShared = false;
    bool mActive = false;
    bool mInitialised = false;
    bool mShown = false;
    bool mOpensWithParent = true;
    int32_t mLastChangeCode = 0;
    int32_t mState = kStateClosed;
    int32_t mCloseMessageId = -1;
    kelvstl::vector<CoBaseView*> mChildren;
    bool mHooksApplied = false;
    int32_t mX = 0;
    int32_t mY = 0;
    IViewOpenListener* mOpenListener = nullptr;
    Json::JsonDomNode* mSettingsNode = nullptr;
};

} // namespace Zazi::RivoriApp
