#pragma once
// What a view asks of the widgets of its screen at each step of loading, showing, hiding and
// unloading. Every screen widget mixes it in beside its widget base; the defaults do nothing,
// except that a hide is reported done at once and the back key is declined.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class PaloView;

class IPaloViewLifeCycle {
public:
    IPaloViewLifeCycle() = default;
    virtual ~IPaloViewLifeCycle() = default;

    // True when the widget handled the key; false lets the manager close the popup or go back.
    virtual bool OnBackPressed() { return false; }
    // Any other key pressed outside a game reaches the same widget the back key does (the popup
    // in front, else the screen); true when the widget acted on it.
    virtual bool OnKeyPressed(int32_t key) {
        (void)key;
        return false;
    }
    virtual void AttachToScene() {}
    virtual void OnViewHidden() {}
    virtual void OnViewShown() {}
    // A widget that animates out first reports to its owner when the animation has ended; the
    // view leaves only when every widget has reported.
    virtual void BeginHide();
    virtual void OnAppPause() {}
    virtual void OnAppResume() {}
    virtual void LoadMembers() {}
    virtual void OnViewUnload() {}
    virtual void OnNavigatedBack() {}
    virtual void OnPopupClosed(const kelvstl::string& popupName) { (void)popupName; }
    // The language changed while the widget is loaded: texts given by string id follow by
    // themselves, and the widget writes again those it set as they stand (numbers in the
    // language's format, filled templates), so that the screen on show follows at once.
    virtual void OnLanguageChanged() {}
    // A screen refuses the back key for a while by turning this off.
    virtual void SetLifeCycleEnabled(bool enabled) { mEnabled = enabled; }

    // The tutorial hands a screen's touches to it or to its overlay; the screen keeps the flag.
    virtual void SetTouchAllowed(bool allowed) { mTouchAllowed = allowed; }
    bool IsTouchAllowed() const { return mTouchAllowed; }

    bool IsLifeCycleEnabled() const { return mEnabled; }
    PaloView* GetOwner() const { return mOwner; }
    void SetOwner(PaloView* owner) { mOwner = owner; }

    // Takes a widget that is also a message handler off every message id of the game server, so
    // that a screen needs no removal of its own when its view unloads; nothing for other widgets.
    static void UnsubscribeFromMessages(IPaloViewLifeCycle* widget);

private:
    PaloView* mOwner = nullptr;
    bool mEnabled = true;
    bool mTouchAllowed = true;
};

} // namespace Zazi::RivoriApp
