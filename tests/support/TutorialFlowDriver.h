#pragma once
// Plays a tutorial flow on the screens as the tutorial manager does, over the real scene manager:
// the overlay opened, the flow's steps for a screen handed to that screen's scripter when the
// screen is shown, the scripter made the one a touch on the overlay hurries, and the flow ended
// (its screens' scripters stopped, the overlay closed) when its final screen goes.
#include "data/io/AppFolders.h"
#include "palo/runtime/Touch.h"
#include "screens/framework/FTUEFlow.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/MenuFTUEScript.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "support/SourceTree.h"

#include <memory>
#include <string>

namespace TestSupport {

class TutorialFlowDriver {
public:
    using FTUEFlow = Zazi::RivoriApp::Scripting::FTUEFlow;
    using IFTUEScripter = Zazi::RivoriApp::Scripting::IFTUEScripter;

    // The mascot's states come from the package's "Assets/fbuddy.fsm".
    TutorialFlowDriver() { Zazi::IO::SetResourceFolderPath((SourceDir() + "/assets/").c_str()); }
    ~TutorialFlowDriver() {
        End();
        Zazi::IO::SetResourceFolderPath(nullptr);
    }
    TutorialFlowDriver(const TutorialFlowDriver&) = delete;
    TutorialFlowDriver& operator=(const TutorialFlowDriver&) = delete;

    static Zazi::RivoriApp::PaloSceneManager* Scenes() { return Zazi::RivoriApp::PaloSceneManager::GetInstance(); }
    static IFTUEScripter* ScripterOf(const std::string& screen) {
        Zazi::RivoriApp::PaloView* view = Scenes()->FindView(screen.c_str());
        return view ? dynamic_cast<IFTUEScripter*>(view->GetNode()) : nullptr;
    }
    static Zazi::RivoriApp::PaloSceneFTUE* Overlay() {
        Zazi::RivoriApp::PaloView* view = Scenes()->FindView(Zazi::RivoriApp::PaloSceneFTUE::kViewName);
        return view ? dynamic_cast<Zazi::RivoriApp::PaloSceneFTUE*>(view->GetNode()) : nullptr;
    }

    // The flow starts: the overlay opens, and the screen (already shown) gets its steps.
    template <typename Flow>
    Flow* Start(const std::string& screen) {
        End();
        Scenes()->OpenView(Zazi::RivoriApp::PaloSceneFTUE::kViewName, nullptr);
        auto* flow = new Flow();
        mFlow.reset(flow);
        Hand(screen);
        return flow;
    }
    // A screen of the flow shows: it gets a fresh copy of its steps and plays them.
    bool Hand(const std::string& screen) {
        IFTUEScripter* scripter = ScripterOf(screen);
        if (!mFlow || !scripter || !mFlow->HasScriptsFor(screen.c_str())) return false;
        for (auto* step : mFlow->GetScriptsFor(screen.c_str())) scripter->QueueScript(step);
        Zazi::RivoriApp::Scripting::FTUEManager::Get().SetActiveScripter(scripter);
        scripter->RunNextScript();
        return true;
    }
    // A screen closes: its steps stop; the flow ends when it was the final screen.
    void Closed(const std::string& screen) {
        if (IFTUEScripter* scripter = ScripterOf(screen)) scripter->StopScripts();
        if (mFlow && mFlow->GetFinalScreen() == screen.c_str()) End();
    }
    void End() {
        if (!mFlow) return;
        mFlow.reset();
        Zazi::RivoriApp::Scripting::FTUEManager::Get().SetActiveScripter(nullptr);
        if (Scenes()) Scenes()->CloseView(Zazi::RivoriApp::PaloSceneFTUE::kViewName);
    }
    // The player touches the overlay (where nothing lifted lies).
    static bool TouchOverlay() {
        Zazi::RivoriApp::PaloSceneFTUE* overlay = Overlay();
        if (!overlay || !overlay->isTouchEnabled()) return false;
        palo2d::Touch touch;
        touch.setTouchInfo(1, 5, 5);
        return overlay->onTouchBegan(&touch, nullptr);
    }
    // The id of the step the screen plays or waits on; 0 for none.
    static int CurrentStep(const std::string& screen) {
        IFTUEScripter* scripter = ScripterOf(screen);
        return scripter && scripter->GetCurrentScript() ? scripter->GetCurrentScript()->GetId() : 0;
    }
    FTUEFlow* GetFlow() const { return mFlow.get(); }

private:
    std::unique_ptr<FTUEFlow> mFlow;
};

} // namespace TestSupport
