#pragma once
// Starts one tutorial flow on a shown screen through the tutorial manager, with a rule of its
// own: the manager opens the overlay and hands the screen its steps, hands them to every later
// screen of the flow as it shows, and ends the flow as its final screen closes. The test touches
// the overlay as a player does.
#include "app/AssetMisses.h"
#include "data/io/AppFolders.h"
#include "palo/runtime/Touch.h"
#include "screens/framework/FTUEFlow.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/MenuFTUEScript.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "support/SourceTree.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

class TutorialFlowDriver {
public:
    using FTUEFlow = Zazi::RivoriApp::Scripting::FTUEFlow;
    using FTUEManager = Zazi::RivoriApp::Scripting::FTUEManager;
    using IFTUEScripter = Zazi::RivoriApp::Scripting::IFTUEScripter;

    // The mascot's states come from the package's "Assets/fbuddy.fsm"; every asset miss is kept.
    TutorialFlowDriver() {
        Zazi::IO::SetResourceFolderPath((SourceDir() + "/assets/").c_str());
        Zazi::RivoriApp::AssetMisses::SetListener(&HearMiss, &mMisses);
    }
    ~TutorialFlowDriver() {
        End();
        Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
        Zazi::IO::SetResourceFolderPath(nullptr);
    }
    TutorialFlowDriver(const TutorialFlowDriver&) = delete;
    TutorialFlowDriver& operator=(const TutorialFlowDriver&) = delete;

    static FTUEManager& Manager() { return FTUEManager::Get(); }
    static Zazi::RivoriApp::PaloSceneManager* Scenes() { return Zazi::RivoriApp::PaloSceneManager::GetInstance(); }
    static IFTUEScripter* ScripterOf(const std::string& screen) {
        Zazi::RivoriApp::PaloView* view = Scenes()->FindView(screen.c_str());
        return view ? Zazi::RivoriApp::Scripting::ScripterOf(view->GetNode()) : nullptr;
    }
    static Zazi::RivoriApp::PaloSceneFTUE* Overlay() {
        Zazi::RivoriApp::PaloView* view = Scenes()->FindView(Zazi::RivoriApp::PaloSceneFTUE::kViewName);
        return view ? dynamic_cast<Zazi::RivoriApp::PaloSceneFTUE*>(view->GetNode()) : nullptr;
    }

    // The flow's rule for the screen (it starts the flow once), then the screen's show as the
    // view reports it: the flow starts, the overlay opens, the screen plays its steps.
    template <typename Flow>
    Flow* Start(const std::string& screen) {
        End();
        auto started = std::make_shared<bool>(false);
        Manager().AddFlowRule<Flow>(screen.c_str(), 0, [started] {
            if (*started) return Zazi::RivoriApp::Scripting::FTUERuleAnswer::kPass;
            *started = true;
            return Zazi::RivoriApp::Scripting::FTUERuleAnswer::kStart;
        });
        Manager().OnViewShown(screen.c_str());
        return dynamic_cast<Flow*>(Manager().GetCurrentFlow());
    }
    void End() {
        Manager().ClearRules();
        Manager().EndFlow();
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
    static FTUEFlow* GetFlow() { return Manager().GetCurrentFlow(); }

    // A tutorial step's event as the boot screens' telemetry sink writes it ("<id> <pairs>").
    static std::string FtueLine(int32_t step, int32_t action, const std::string& text = "") {
        using Zazi::RivoriApp::RivoriTelemetryCoordinator;
        return std::string("60004 ") + RivoriTelemetryCoordinator::FtueStepName(step) + " " +
               (action ? RivoriTelemetryCoordinator::FtueStepActionName(action) : "") + " " + text;
    }
    // The tutorial steps' events among the lines.
    static std::vector<std::string> FtueLines(const std::vector<std::string>& events) {
        std::vector<std::string> out;
        for (const std::string& event : events) {
            if (event.rfind("60004 ", 0) == 0) out.push_back(event);
        }
        return out;
    }

    // Each asset miss as "<kind> <name>".
    std::vector<std::string> mMisses;

private:
    static void HearMiss(Zazi::RivoriApp::AssetMisses::Kind kind, const char* name, int32_t, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(std::string(Zazi::RivoriApp::AssetMisses::KindName(kind)) + " " + name);
    }
};

} // namespace TestSupport
