#include "screens/results/SPLeaderboardFlow.h"

#include "palo/widgets/Widget.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/MenuFTUEScript.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboard.h"

namespace Zazi::RivoriApp::Scripting {

namespace {

using Steps = FTUEStepActions;

// The panel on the open menu and its two members; the list is required, the header may be absent.
struct LeaderboardPanelParts {
    PaloLayerSinglePlayerLeaderboard* mPanel = nullptr;
    palo2d::ui::Widget* mList = nullptr;
    palo2d::ui::Widget* mHeader = nullptr;
};

LeaderboardPanelParts FindLeaderboardPanel() {
    LeaderboardPanelParts parts;
    palo2d::Node* menu = Steps::FindView(SPLeaderboardFlow::kMenuScreen);
    if (!menu) return parts;
    palo2d::Node* console = Steps::FindPartNode(menu, SPLeaderboardFlow::kConsole);
    auto* panel = Steps::FindPart<PaloLayerSinglePlayerLeaderboard>(console, SPLeaderboardFlow::kPanel);
    auto* list = Steps::FindPart<palo2d::ui::Widget>(panel, SPLeaderboardFlow::kExpandedList);
    if (!list) return parts;
    parts.mPanel = panel;
    parts.mList = list;
    parts.mHeader = dynamic_cast<palo2d::ui::Widget*>(panel->getChildByName(SPLeaderboardFlow::kMinimizeHeader));
    return parts;
}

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
    AddScriptWithDelay(kMenuScreen, kMsgConsoleExpanded, kGame, kSettle, [] {
        const Steps overlay = Steps::Find();
        if (!overlay.IsOpen() || !Steps::FindView(kMenuScreen)) return;
        const LeaderboardPanelParts parts = FindLeaderboardPanel();
        if (!parts.mPanel) return Steps::EndOnScreen(kMenuScreen);
        parts.mPanel->setVisible(true);
        overlay.ShowText(kLeaderboardText);
    });
    AddScriptWithDelay(kMenuScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [this] {
        const Steps overlay = Steps::Find();
        if (!overlay.IsOpen() || !Steps::FindView(kMenuScreen)) return;
        const LeaderboardPanelParts parts = FindLeaderboardPanel();
        if (!parts.mPanel) return Steps::EndOnScreen(kMenuScreen);
        mPanelDisabled = true;
        // The copy shows the panel without its expanded list.
        parts.mList->setVisible(false);
        if (parts.mHeader) parts.mHeader->setEnabled(false);
        overlay.HideText();
        parts.mList->setEnabled(false);
        overlay.PointAt(Steps::TopCentreOf(parts.mPanel));
        overlay.TapEnds();
        overlay.Lift(parts.mPanel, true);
        parts.mList->setVisible(true);
    });
    AddScriptWithDelay(kMenuScreen, PaloLayerSinglePlayerLeaderboard::kMsgExpanded, kGame, kSettle, [this] {
        Steps::Report(kStepCompleted, 0);
        const Steps overlay = Steps::Find();
        if (!overlay.IsOpen()) return;
        EnableLeaderboardPanel(FindLeaderboardPanel());
        mPanelDisabled = false;
        overlay.ShowText(kChallengerText);
    });
    AddScriptWithDelay(kMenuScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [] {
        const Steps overlay = Steps::Find();
        overlay.HideText();
        overlay.Dismiss();
    });
    AddScriptSetTouch(kMenuScreen, true);
    AddScriptSuppressPopups(kMenuScreen, false);
}

SPLeaderboardFlow::~SPLeaderboardFlow() {
    if (mPanelDisabled) EnableLeaderboardPanel(FindLeaderboardPanel());
}

} // namespace Zazi::RivoriApp::Scripting
