/*
 * Keeps a flow's tutorial steps in one queue per screen and frees them when the flow goes. The
 * step-adding helpers all end in AddScriptWithDelay, so numbering and the final screen are handled
 * in one place. The bodies run later than they are added, so the touch steps look up the overlay
 * and the screen by name at that moment and skip whichever is not open. The popup anchor sits in
 * two file-level variables that every flow shares.
 */
#include "screens/framework/FTUEFlow.h"

#include "palo/widgets/Widget.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/IPaloViewLifeCycle.h"
#include "screens/framework/MenuFTUEScript.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"

namespace Zazi::RivoriApp::Scripting {

namespace {

// The open instance of the view, or null when it is not open.
palo2d::Node* OpenViewNode(const kelvstl::string& name) {
    PaloView* view = PaloSceneManager::GetInstance()->FindView(name);
    return view ? view->GetNode() : nullptr;
}

// The cast gives null both for a closed overlay and for a node that is not a widget, so callers
// need one check.
palo2d::ui::Widget* OpenOverlay() { return dynamic_cast<palo2d::ui::Widget*>(OpenViewNode(FTUEFlow::kOverlayView)); }

IPaloViewLifeCycle* OpenScreen(const kelvstl::string& name) { return dynamic_cast<IPaloViewLifeCycle*>(OpenViewNode(name)); }

constexpr const char* kOverlayMascot = "ProjectNode_FBuddy";

float sPopupAnchorX = 0;
float sPopupAnchorY = 0;

void ReadPopupAnchor() {
    palo2d::ui::Widget* overlay = OpenOverlay();
    if (!overlay) return;
    auto* popup = dynamic_cast<FTUEPopupView*>(overlay->getChildByName(FTUEFlow::kOverlayPopup));
    auto* mascot = dynamic_cast<FTUEFBuddyView*>(overlay->getChildByName(kOverlayMascot));
    // Both parts are needed; with either missing the earlier anchor stays in place.
    if (!popup || !mascot) return;
    // Beside the centred text's corner, as in the game: on the popup's own anchor panel, which
    // the box's way in does not follow into a taller window, the mascot stood behind the box.
    const palo2d::Vec2 world = popup->MascotBesideCentredBox(*mascot);
    sPopupAnchorX = world.x;
    sPopupAnchorY = world.y;
}

} // namespace

FTUEFlow::~FTUEFlow() {
    // Has to precede the deletes below: the queues handed out by GetScriptsFor hold these same raw
    // pointers.
    IFTUEScripter::StopScriptsOfFlow(this);
    // A flow left before its steps let the popups through again (its screen closed, the player
    // went back) must not keep them blocked for good.
    if (mPopupsBlocked && PaloSceneManager::HasInstance()) PaloSceneManager::GetInstance()->SetPopupsBlocked(false);
    for (auto& entry : mScripts) {
        for (MenuFTUEScript* step : entry.second) delete step;
    }
    mScripts.clear();
}

bool FTUEFlow::HasScriptsFor(const kelvstl::string& screen) const { return mScripts.find(screen) != mScripts.end(); }

kelvstl::deque<MenuFTUEScript*> FTUEFlow::GetScriptsFor(const kelvstl::string& screen) const {
    auto found = mScripts.find(screen);
    return found == mScripts.end() ? kelvstl::deque<MenuFTUEScript*>() : found->second;
}

kelvstl::vector<kelvstl::string> FTUEFlow::GetScreens() const {
    kelvstl::vector<kelvstl::string> screens;
    for (const auto& entry : mScripts) screens.push_back(entry.first);
    return screens;
}

void FTUEFlow::AddScriptWithDelay(const kelvstl::string& screen, int eventId, int server, float delaySeconds, std::function<void()> body) {
    // Ids run across screens: two steps for one screen and then one for another get 1, 2 and 3.
    auto* step = new MenuFTUEScript(mNextScriptId++, eventId, std::move(body), server, delaySeconds, this);
    mScripts[screen].push_back(step);
    // Every added step moves this, so a name given through SetFinalScreen holds only until the
    // next step is added.
    mFinalScreen = screen;
}

void FTUEFlow::AddScript(const kelvstl::string& screen, int eventId, int server, std::function<void()> body) {
    AddScriptWithDelay(screen, eventId, server, 0, std::move(body));
}

void FTUEFlow::AddScriptSuppressPopups(const kelvstl::string& screen, bool suppress) {
    AddScript(screen, MenuFTUEScript::kNoEvent, MenuFTUEScript::kGameServer, [this, suppress] {
        PaloSceneManager::GetInstance()->SetPopupsBlocked(suppress);
        // Remembered so that the destructor lifts only a block this flow set itself.
        mPopupsBlocked = suppress;
    });
}

void FTUEFlow::AddScriptSetFTUESwallow(const kelvstl::string& screen, bool swallow) {
    AddScript(screen, MenuFTUEScript::kNoEvent, MenuFTUEScript::kGameServer, [screen, swallow] {
        if (palo2d::ui::Widget* overlay = OpenOverlay()) overlay->setSwallowTouches(swallow);
        // The screen gets the opposite of the overlay: swallow true turns its touches off. Unlike
        // AddScriptSetTouch, this step leaves the overlay's touch-enabled flag as it was.
        if (IPaloViewLifeCycle* view = OpenScreen(screen)) view->SetTouchAllowed(!swallow);
    });
}

void FTUEFlow::AddScriptSetTouch(const kelvstl::string& screen, bool enabled) {
    AddScript(screen, MenuFTUEScript::kNoEvent, MenuFTUEScript::kGameServer, [screen, enabled] {
        if (palo2d::ui::Widget* overlay = OpenOverlay()) {
            overlay->setTouchEnabled(!enabled);
            overlay->setSwallowTouches(!enabled);
        }
        if (IPaloViewLifeCycle* view = OpenScreen(screen)) view->SetTouchAllowed(enabled);
    });
}

float FTUEFlow::GetPopupAnchorX() {
    // Refreshes both coordinates, though only one is returned.
    ReadPopupAnchor();
    return sPopupAnchorX;
}

float FTUEFlow::GetPopupAnchorY() {
    ReadPopupAnchor();
    return sPopupAnchorY;
}

} // namespace Zazi::RivoriApp::Scripting
