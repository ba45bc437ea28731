#pragma once
// The menus' tutorial flows over the shipped registry and scene files, with the game's rule table
// in the tutorial manager: the main menu of the daily-challenge screens' fixture, and a power-up
// selection offering four power-ups (the third kind, the one the menu tutorial teaches, among
// them) and two finishers. The overlay's parts, the lifted copies and a tap on one of them.
#include "tests/screens/goals/DailyChallengeScreensFixture.h"

#include "game/powerups/FervoHelperCatalog.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/widgets/Text.h"
#include "palo/widgets/Widget.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEFlow.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/MenuFTUEScript.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "screens/powerups/PaloPowerUpSelectionCoinAnim.h"
#include "screens/powerups/PaloPowerUpSelectionNoPowerUps.h"
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"
#include "screens/powerups/PaloPowerUpSelectionScrollView.h"
#include "screens/powerups/PaloPowerUpSelectionSuggestedCombo.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "screens/tutorial/TutorialFlowRules.h"
#include "services/store/FinisherManager.h"
#include "services/store/SuggestedComboJsonHelper.h"

#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

namespace TutorialFlows {

namespace Scripting = Zazi::RivoriApp::Scripting;

// A tap's release on a widget, as the touch dispatcher delivers it: its touch callback, then its
// click listener.
struct FlowTapRelay : palo2d::ui::Widget {
    static void Release(palo2d::ui::Widget* widget) { (widget->*(&FlowTapRelay::releaseUpEvent))(); }
};

// Four power-ups and two finishers (finisher ids 0 and 1).
constexpr const char16_t* kFlowHelpers = uR"({"helpers": [
 {"uId": 100, "active": 1, "type": 0, "typeId": 0, "name": "Quake", "iconBasePath": "helper_quake", "price": 100},
 {"uId": 101, "active": 1, "type": 0, "typeId": 1, "name": "Time", "iconBasePath": "helper_time_alt", "price": 50},
 {"uId": 102, "active": 1, "type": 0, "typeId": 2, "name": "All Left", "iconBasePath": "helper_allleft", "price": 0},
 {"uId": 103, "active": 1, "type": 0, "typeId": 3, "name": "Lasers", "iconBasePath": "helper_lasers", "price": 299},
 {"uId": 200, "active": 1, "type": 2, "typeId": 0, "name": "Inversion", "iconBasePath": "finisher_inversion", "price": 200},
 {"uId": 201, "active": 1, "type": 2, "typeId": 1, "name": "Mino Rain", "iconBasePath": "finisher_minorain", "price": 0}]})";

class TutorialFlowsTest : public DailyChallengeScreens::DailyChallengeScreensTest {
protected:
    TutorialFlowsTest() {
        using namespace Zazi::RivoriApp;
        (void)PaloScenePowerUpSelection::IsRegistered();
        (void)PaloPowerUpSelectionPlayConsole::IsRegistered();
        (void)PaloPowerUpSelectionNoPowerUps::IsRegistered();
        (void)PaloPowerUpSelectionCoinAnim::IsRegistered();
        (void)PaloPowerUpSelectionSuggestedCombo::IsReaderRegistered();
        // The mascot's states come from the package's "Assets/fbuddy.fsm".
        Zazi::IO::SetResourceFolderPath((TestSupport::SourceDir() + "/assets/").c_str());
        Store()->AddContainer(new JsonSettingsStore::Container(kFlowHelpers, u"helper"));
        Store()->AddContainer(new JsonSettingsStore::Container(u"{}", u"SuggestedCombos"));
        Store()->AddContainer(new JsonSettingsStore::Container(u"{}", u"CoreMechanicsCoefficients"));
        FervoHelperManager::GetInstance()->Load();
        FervoHelperCatalog::Register(&mCatalog);
        (void)FinisherManager::GetInstance();
        for (int32_t uId : {100, 101, 102, 103, 200, 201}) Player()->AddUnlock(uId);
        // The weekly leaderboard's tutorial waits for more games than these tests play.
        SetInt(u"Tutorial.NumberOfGamesForLeaderboardUnlock", 1000);
        Scripting::RegisterTutorialFlowRules(Manager());
    }
    ~TutorialFlowsTest() override {
        using namespace Zazi::RivoriApp;
        Manager().ClearRules();
        // A flow left running would keep the next tests' popups blocked.
        Manager().EndFlow();
        Zazi::IO::SetResourceFolderPath(nullptr);
        FervoHelperCatalog::Register(nullptr);
        SuggestedComboJsonHelper::DestroyInstance();
        FinisherManager::DestroyInstance();
        FervoHelperManager::DestroyInstance();
    }

    static Scripting::FTUEManager& Manager() { return Scripting::FTUEManager::Get(); }
    template <typename Flow>
    static bool Running() {
        const Scripting::FTUEFlow* flow = Manager().GetCurrentFlow();
        return flow && typeid(*flow) == typeid(Flow);
    }
    Zazi::RivoriApp::PaloSceneFTUE* Overlay() const { return Screen<Zazi::RivoriApp::PaloSceneFTUE>("FTUE"); }
    bool OverlayShown() const { return mScenes->IsViewVisible("FTUE"); }
    Zazi::RivoriApp::FTUEMenuController* Controller() const { return Overlay() ? Overlay()->mMenuController : nullptr; }
    Zazi::RivoriApp::FTUEFBuddyView* Mascot() const { return Overlay() ? Overlay()->mBuddy : nullptr; }
    Zazi::RivoriApp::FTUEPopupView* TextPopup() const { return Overlay() ? Overlay()->mPopup : nullptr; }
    int LiftedCount() const { return Controller() && Controller()->isVisible() ? Controller()->GetAdoptedCount() : 0; }
    std::string MascotState() const { return Mascot() ? Mascot()->GetShownStateName().c_str() : ""; }
    std::string ShownText() const {
        auto* popup = TextPopup();
        return popup && popup->IsShowing() && popup->GetDescription() ? popup->GetDescription()->getString().c_str() : "";
    }
    Zazi::RivoriApp::PaloScenePowerUpSelection* Selection() const {
        return Screen<Zazi::RivoriApp::PaloScenePowerUpSelection>(Zazi::RivoriApp::PaloScenePowerUpSelection::kViewName);
    }
    // The lifted copy at the index, in the order lifted.
    palo2d::ui::Widget* Lifted(size_t index) const {
        palo2d::Node* holder = Controller() ? Controller()->GetHolder() : nullptr;
        if (!holder || index >= holder->getChildren().size()) return nullptr;
        return dynamic_cast<palo2d::ui::Widget*>(holder->getChildren()[index]);
    }
    // A tap released on the lifted copy.
    void TapLifted(size_t index) {
        palo2d::ui::Widget* copy = Lifted(index);
        ASSERT_NE(copy, nullptr) << "no lifted copy " << index;
        FlowTapRelay::Release(copy);
    }
    // A touch on the overlay: the waiting step's delay ends.
    void TouchOverlay() {
        Scripting::IFTUEScripter* scripter = Manager().GetActiveScripter();
        ASSERT_NE(scripter, nullptr);
        scripter->ClearDelay();
        Tick(2);
    }
    bool EventSent(const std::string& text) const {
        for (const std::string& event : mEvents.events) {
            if (event.find(text) != std::string::npos) return true;
        }
        return false;
    }
    bool ShownIdle(const char* view) { return Idle() && mScenes->GetCurrentSceneName() == view; }
    int CurrentStep(const char* view) const {
        auto* screen = Screen<palo2d::Node>(view);
        auto* scripter = Scripting::ScripterOf(screen);
        return scripter && scripter->GetCurrentScript() ? scripter->GetCurrentScript()->GetId() : 0;
    }

    Zazi::RivoriApp::FervoHelperCatalog mCatalog;
};

} // namespace TutorialFlows
