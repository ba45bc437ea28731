#include "screens/framework/FTUEManager.h"

#include "screens/framework/FTUEFlow.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/IPaloViewLifeCycle.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"

#include <algorithm>

namespace Zazi::RivoriApp::Scripting {

namespace {

// The view's node while it is built, shown or not: a screen about to be shown is not visible yet.
palo2d::Node* BuiltViewNode(const kelvstl::string& name) {
    if (!PaloSceneManager::HasInstance()) return nullptr;
    PaloView* view = PaloSceneManager::GetInstance()->FindView(name);
    return view ? view->GetNode() : nullptr;
}

} // namespace

FTUEManager& FTUEManager::Get() {
    // Never destroyed: a flow still current at exit holds steps of screens that outlive statics.
    static FTUEManager* manager = new FTUEManager();
    return *manager;
}

FTUEManager::~FTUEManager() { DeleteFlow(); }

void FTUEManager::AddRule(const char* screen, int place, RuleTest test, FlowMaker make) {
    if (!screen) return;
    mRules.push_back(Rule{kelvstl::string(screen), place, std::move(test), std::move(make)});
    // Stable: equal places keep the order they were added in.
    std::stable_sort(mRules.begin(), mRules.end(), [](const Rule& a, const Rule& b) { return a.place < b.place; });
}

void FTUEManager::ClearRules() {
    EndFlow();
    mRules.clear();
}

size_t FTUEManager::GetRuleCount() const { return mRules.size(); }

bool FTUEManager::CreateFlowForScreen(const kelvstl::string& screen) {
    if (mCurrentFlow) return true;
    const FlowMaker* choice = nullptr;
    for (const Rule& rule : mRules) {
        if (rule.screen != screen) continue;
        const FTUERuleAnswer answer = rule.test ? rule.test() : FTUERuleAnswer::kPass;
        if (answer == FTUERuleAnswer::kPass) continue;
        if (answer == FTUERuleAnswer::kNone) break;
        if (rule.make) choice = &rule.make;
        if (answer == FTUERuleAnswer::kStart) break;
    }
    if (!choice) return false;
    mCurrentFlow = (*choice)();
    return mCurrentFlow != nullptr;
}

void FTUEManager::OnViewShown(const kelvstl::string& screen) {
    if (!mCurrentFlow && CreateFlowForScreen(screen)) {
        if (PaloSceneManager::HasInstance()) PaloSceneManager::GetInstance()->ShowViewOverlay(kOverlayView);
        // Touches go to the screen until a step of the flow hands them to the overlay.
        if (palo2d::ui::Widget* overlay = FTUESteps::Overlay()) {
            overlay->setTouchEnabled(false);
            overlay->setSwallowTouches(false);
        }
    }
    if (!mCurrentFlow || !mCurrentFlow->HasScriptsFor(screen)) return;
    auto* scripter = ScripterOf(BuiltViewNode(screen));
    if (!scripter) return;
    const kelvstl::deque<MenuFTUEScript*> steps = mCurrentFlow->GetScriptsFor(screen);
    for (MenuFTUEScript* step : steps) scripter->QueueScript(step);
    if (steps.empty()) return;
    mActiveScripter = scripter;
    scripter->RunNextScript();
}

void FTUEManager::OnViewClosed(const kelvstl::string& screen) {
    if (auto* scripter = ScripterOf(BuiltViewNode(screen))) {
        scripter->StopScripts();
        if (mCurrentFlow) {
            if (FTUEMenuController* controller = FTUESteps::MenuController()) controller->Dismiss(true);
        }
        if (mActiveScripter == scripter) mActiveScripter = nullptr;
    }
    if (!mCurrentFlow || screen != mCurrentFlow->GetFinalScreen()) return;
    // The final screen may close before the flow's last steps gave back what its first ones
    // took: the popups and the touches are let go here in any case.
    ReleaseScreens();
    if (PaloSceneManager::HasInstance()) PaloSceneManager::GetInstance()->HideViewOverlay(kOverlayView);
    DeleteFlow();
}

void FTUEManager::ReleaseScreens() {
    for (const kelvstl::string& screen : mCurrentFlow->GetScreens()) {
        if (auto* view = dynamic_cast<IPaloViewLifeCycle*>(BuiltViewNode(screen))) view->SetTouchAllowed(true);
    }
    if (palo2d::ui::Widget* overlay = FTUESteps::Overlay()) {
        overlay->setTouchEnabled(false);
        overlay->setSwallowTouches(false);
    }
    if (PaloSceneManager::HasInstance()) PaloSceneManager::GetInstance()->SetPopupsBlocked(false);
}

bool FTUEManager::EndFlow() {
    if (!mCurrentFlow) return false;
    ReleaseScreens();
    if (FTUEMenuController* controller = FTUESteps::MenuController()) controller->Dismiss(true);
    if (FTUEPopupView* popup = FTUESteps::Popup()) popup->CloseNow();
    if (PaloSceneManager::HasInstance()) PaloSceneManager::GetInstance()->HideViewOverlay(kOverlayView);
    DeleteFlow();
    return true;
}

bool FTUEManager::OnBackPressed() {
    if (!mCurrentFlow) return false;
    mCurrentFlow->OnLeftByTheBackKey();
    return EndFlow();
}

void FTUEManager::DeleteFlow() {
    // The flow leaves the manager first: its going stops the scripters that hold its steps.
    FTUEFlow* flow = mCurrentFlow;
    mCurrentFlow = nullptr;
    mActiveScripter = nullptr;
    delete flow;
}

} // namespace Zazi::RivoriApp::Scripting
