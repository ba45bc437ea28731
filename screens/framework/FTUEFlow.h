#pragma once
// A tutorial flow: a fixed sequence of steps that guides the player through one feature across one
// or more screens. Each concrete flow derives from this base, and its constructor adds its steps,
// screen by screen. The tutorial manager hands each scripted screen a copy of the steps the flow
// holds for it when the screen opens, and deletes the flow when its final screen (that of the last
// step added) closes. The flow owns its steps; as it goes, every scripter still holding one of
// them is stopped, so no screen plays a step of a flow that is gone.
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <functional>

namespace Zazi::RivoriApp::Scripting {

class MenuFTUEScript;

class FTUEFlow {
public:
    // The view names the steps look up.
    static constexpr const char* kOverlayView = "FTUE";
    static constexpr const char* kOverlayPopup = "ProjectNode_Popup";

    FTUEFlow() = default;
    virtual ~FTUEFlow();
    FTUEFlow(const FTUEFlow&) = delete;
    FTUEFlow& operator=(const FTUEFlow&) = delete;

    // Names compare byte by byte.
    bool HasScriptsFor(const kelvstl::string& screen) const;
    // A copy of the screen's steps in the order they were added; empty when it has none.
    kelvstl::deque<MenuFTUEScript*> GetScriptsFor(const kelvstl::string& screen) const;
    const kelvstl::string& GetFinalScreen() const { return mFinalScreen; }
    bool IsBlockingPopups() const { return mPopupsBlocked; }
    // The names of the screens the flow has steps for, in name order.
    kelvstl::vector<kelvstl::string> GetScreens() const;

    // The player left the flow with the back key before its end: a flow that records having run
    // records it now, so that it is not offered again.
    virtual void OnLeftByTheBackKey() {}

    // Where the mascot stands beside the tutorial popup's centred box
    // (`FTUEPopupView::MascotBesideCentredBox`) while the overlay is open; the last one read (0 at
    // first) while it is not.
    static float GetPopupAnchorX();
    static float GetPopupAnchorY();

protected:
    void AddScriptWithDelay(const kelvstl::string& screen, int eventId, int server, float delaySeconds, std::function<void()> body);
    void AddScript(const kelvstl::string& screen, int eventId, int server, std::function<void()> body);
    // Blocks (and closes) or lets through the scene manager's popups.
    void AddScriptSuppressPopups(const kelvstl::string& screen, bool suppress);
    // The overlay swallows touches (or not); the screen takes them when the overlay does not.
    void AddScriptSetFTUESwallow(const kelvstl::string& screen, bool swallow);
    // True hands the touches to the screen, false to the overlay.
    void AddScriptSetTouch(const kelvstl::string& screen, bool enabled);
    // A flow whose end depends on the player's road names its final screen as it goes.
    void SetFinalScreen(const kelvstl::string& screen) { mFinalScreen = screen; }

private:
    kelvstl::map<kelvstl::string, kelvstl::deque<MenuFTUEScript*>> mScripts;
    kelvstl::string mFinalScreen;
    int mNextScriptId = 1;
    // A step of the flow blocked the popups and none let them through since.
    bool mPopupsBlocked = false;
};

} // namespace Zazi::RivoriApp::Scripting
