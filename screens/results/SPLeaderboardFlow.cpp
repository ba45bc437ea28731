#include "screens/results/SPLeaderboardFlow.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/Widget.h"
#include "screens/framework/FTUEStepActions.h"
#include "profile/player/NetworkUserProfile.h"
#include "screens/framework/MenuFTUEScript.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboard.h"

namespace Zazi::RivoriApp::Scripting {

namespace {

namespace Steps = FTUESteps;

// The panel on the open menu and its two members; the list is required, the header may be absent.
struct LeaderboardPanelParts {
    PaloLayerSinglePlayerLeaderboard* mPanel = nullptr;
    palo2d::ui::Widget* mList = nullptr;
    palo2d::ui::Widget* mHeader = nullptr;
};

// The panel of the menu (shown, or only loaded when the menu is leaving); a required part that
// is missing is an asset miss and ends the flow.
LeaderboardPanelParts FindLeaderboardPanel(palo2d::Node* menu, bool required) {
    LeaderboardPanelParts parts;
    if (!menu) return parts;
    auto find = [required](palo2d::Node* root, const char* name) {
        if (!root) return static_cast<palo2d::Node*>(nullptr);
        return required ? Steps::NeedDescendant<palo2d::Node>(root, SPLeaderboardFlow::kMenuScreen, name) : Steps::FindDescendant(root, name);
    };
    auto* panel = dynamic_cast<PaloLayerSinglePlayerLeaderboard*>(find(find(menu, SPLeaderboardFlow::kConsole), SPLeaderboardFlow::kPanel));
    auto* list = dynamic_cast<palo2d::ui::Widget*>(find(panel, SPLeaderboardFlow::kExpandedList));
    if (!list) return parts;
    parts.mPanel = panel;
    parts.mList = list;
    parts.mHeader = dynamic_cast<palo2d::ui::Widget*>(panel->getChildByName(SPLeaderboardFlow::kMinimizeHeader));
    return parts;
}

// The shown menu's panel.
LeaderboardPanelParts ShownLeaderboardPanel(bool required) { return FindLeaderboardPanel(Steps::OpenViewNode(SPLeaderboardFlow::kMenuScreen), required); }

void EnableLeaderboardPanel(const LeaderboardPanelParts& parts) {
    if (parts.mList) parts.mList->setEnabled(true);
    if (parts.mHeader) parts.mHeader->setEnabled(true);
}

} // namespace

SPLeaderboardFlow::SPLeaderboardFlow() {
    constexpr int kGame = MenuFTUEScript::kGameServer;
    constexpr int kNone = MenuFTUEScript::kNoEvent;
    constexpr float kSettle = 0.5f;
    AddScriptSetTouch(kMenuScreen, false);
    AddScriptSuppressPopups(kMenuScreen, true);
    AddScriptWithDelay(kMenuScreen, kMsgConsoleExpanded, kGame, kSettle, [this] {
        if (!Steps::Overlay() || !Steps::OpenViewNode(kMenuScreen)) return;
        const LeaderboardPanelParts parts = ShownLeaderboardPanel(true);
        if (!parts.mPanel) return;
        parts.mPanel->setVisible(true);
        Steps::ShowText(kLeaderboardText);
        mIntroduced = true;
    });
    AddScriptWithDelay(kMenuScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [this] {
        if (!Steps::Overlay() || !Steps::OpenViewNode(kMenuScreen)) return;
        const LeaderboardPanelParts parts = ShownLeaderboardPanel(true);
        if (!parts.mPanel) return;
        mPanelDisabled = true;
        // The copy shows the panel without its expanded list.
        parts.mList->setVisible(false);
        if (parts.mHeader) parts.mHeader->setEnabled(false);
        Steps::HideText();
        parts.mList->setEnabled(false);
        // The panel lays itself out at no size of its own: its header, which the player taps to
        // open it, covers it whole and carries the size the pointer aims by.
        palo2d::ui::Widget* header = parts.mPanel->GetHeaderButton();
        Steps::PointAt(Steps::TopCentreOf(header ? header : parts.mPanel));
        Steps::TapEnds();
        Steps::Lift(parts.mPanel, true);
        parts.mList->setVisible(true);
    });
    AddScriptWithDelay(kMenuScreen, PaloLayerSinglePlayerLeaderboard::kMsgExpanded, kGame, kSettle, [this] {
        Steps::Report(kStepCompleted, 0);
        if (!Steps::Overlay()) return;
        EnableLeaderboardPanel(ShownLeaderboardPanel(false));
        mPanelDisabled = false;
        Steps::ShowText(kChallengerText);
    });
    AddScriptWithDelay(kMenuScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [] {
        Steps::HideText();
        Steps::Dismiss();
    });
    AddScriptSetTouch(kMenuScreen, true);
    AddScriptSuppressPopups(kMenuScreen, false);
}

SPLeaderboardFlow::~SPLeaderboardFlow() {
    if (!mIntroduced) {
        if (NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile()) player->RemoveUnlock(NetworkUserProfile::kUnlockSinglePlayerLeaderboard);
    }
    // The menu may be on its way out: its loaded panel is given back all the same.
    if (!mPanelDisabled || !PaloSceneManager::HasInstance()) return;
    PaloView* menu = PaloSceneManager::GetInstance()->FindView(kMenuScreen);
    EnableLeaderboardPanel(FindLeaderboardPanel(menu ? menu->GetNode() : nullptr, false));
}

} // namespace Zazi::RivoriApp::Scripting
