// The developer menus in a developer build's window, reached with the mouse as a tester does: the
// mini menu's developer button opens the cheat menu, whose coin button credits the wallet, whose
// replay button answers "No Last" on a fresh install, and whose check box opens the debug menu,
// where the crash box shows the crash button. Pictures go to test-screenshots/ in the build folder.
#if defined(VUDUDA_DEVELOPER_CHEATS)
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "devtools/PaloDebugMenu.h"
#include "devtools/PaloSceneCheatMenu.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/CheckButton.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/menus/PaloSceneMiniMenu.h"

#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::PaloDebugMenu;
using Zazi::RivoriApp::PaloSceneCheatMenu;
using Zazi::RivoriApp::PaloSceneCoverFlow;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloSceneMiniMenu;

// The boards' violet.
constexpr ShellTest::Colour kDeveloperBoard{58, 34, 110, 30, 30};

class DeveloperMenusInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    bool MenuAtRest() { return MainMenuAtRest(); }
    bool Open(const char* view) { return Scenes()->IsViewVisible(view) && !Scenes()->IsTransitionBusy(); }
};

TEST_F(DeveloperMenusInWindowTest, TheMiniMenuLeadsToTheCheatMenuAndItsCheckBoxToTheDebugMenu) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, 60000));
    Pump(5);

    ClickNode(ViewChild("BG", "Button_Back"));
    ASSERT_TRUE(FramesUntil([&] { return Open(PaloSceneMiniMenu::kViewName); }, kSettleGameMs));
    Pump(20);
    palo2d::Node* developer = ViewChild(PaloSceneMiniMenu::kViewName, "Button_Cheat_menu");
    ASSERT_NE(developer, nullptr) << "a developer build keeps the mini menu's developer button";
    ClickNode(developer);
    ASSERT_TRUE(FramesUntil([&] { return Open(PaloSceneCheatMenu::kViewName); }, kSettleGameMs)) << "it opens the cheat menu";
    Pump(10);
    EXPECT_EQ(TextOf(PaloSceneCheatMenu::kViewName, "Text_Title"), "Developer menu");
    EXPECT_EQ(TextOf(PaloSceneCheatMenu::kViewName, "Text_Music").rfind("Music : ", 0), 0u);
    EXPECT_EQ(TextOf(PaloSceneCheatMenu::kViewName, "prizelogicText").rfind("Encrypted ID for PrizeLogic : ", 0), 0u);

    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    ASSERT_NE(player, nullptr);
    const int32_t coins = player->CoinCount();
    ClickNode(ViewChild(PaloSceneCheatMenu::kViewName, "Button_Coin_10K"));
    Pump(2);
    EXPECT_EQ(player->CoinCount(), coins + 10000);

    for (const char* digit : {"Button_4", "Button_2"}) ClickNode(ViewChild(PaloSceneCheatMenu::kViewName, digit));
    Pump(2);
    EXPECT_EQ(TextOf(PaloSceneCheatMenu::kViewName, "RivoriID"), "42");

    auto* watchLast = dynamic_cast<palo2d::ui::Button*>(ViewChild(PaloSceneCheatMenu::kViewName, "Button_WatchLast"));
    ASSERT_NE(watchLast, nullptr);
    ClickNode(watchLast);
    Pump(2);
    EXPECT_EQ(std::string(watchLast->getTitleText().c_str()), "No Last") << "a fresh install has no last game";
    EXPECT_EQ(Scenes()->GetCurrentSceneName(), PaloSceneCoverFlow::kViewName) << "and starts nothing";
    EXPECT_GT(Shoot("developer-1-cheat-menu.png", 20, 100, 620, 1100, kDeveloperBoard), 20000);

    auto* hud = dynamic_cast<palo2d::ui::CheckBox*>(ViewChild(PaloSceneCheatMenu::kViewName, "CheckBox_DebugHUD"));
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->isSelected());
    ClickNode(hud);
    ASSERT_TRUE(FramesUntil([&] { return Open(PaloDebugMenu::kViewName); }, kSettleGameMs)) << "the box opens the debug menu";
    auto* debug = dynamic_cast<PaloDebugMenu*>(ViewNode(PaloDebugMenu::kViewName));
    ASSERT_NE(debug, nullptr);
    ASSERT_NE(debug->GetCrashButton(), nullptr);
    EXPECT_FALSE(debug->GetCrashButton()->isVisible());
    ClickNode(ViewChild(PaloDebugMenu::kViewName, "CheckBox_Crash"));
    ClickNode(ViewChild(PaloDebugMenu::kViewName, "CheckBox_Memory"));
    // The frame rate is written once a second of frames has passed.
    ASSERT_TRUE(FramesUntil([&] { return TextOf(PaloDebugMenu::kViewName, "Text_FPS").rfind("FPS : ", 0) == 0; }, 5000));
    EXPECT_TRUE(debug->GetCrashButton()->isVisible()) << "the crash box shows the crash button";
    EXPECT_EQ(TextOf(PaloDebugMenu::kViewName, "Text_Memory").rfind("Memory : ", 0), 0u);
    EXPECT_GT(Shoot("developer-2-debug-menu.png", 170, 900, 470, 1120, kDeveloperBoard), 5000);

    ClickNode(hud);
    ASSERT_TRUE(FramesUntil([&] { return !Scenes()->IsViewVisible(PaloDebugMenu::kViewName); }, kSettleGameMs))
        << "un-ticking closes it";
    EXPECT_TRUE(misses.empty()) << misses.front();
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
}

} // namespace
#endif
