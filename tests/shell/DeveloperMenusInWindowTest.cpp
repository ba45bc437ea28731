// The developer menus in a developer build's window, reached with the mouse as a tester does: the
// mini menu's developer button opens the cheat menu, whose coin button credits the wallet, whose
// replay button answers "No Last" on a fresh install, and whose check box opens the debug menu,
// where the crash box shows the crash button, and whose battle button opens the battle debug popup
// on the battle just played. Over a game, F9 opens the in-game debug overlay, whose buttons reach
// the engine and whose close button gives the game back. Pictures go to test-screenshots/ in the
// build folder.
#if defined(VUDUDA_DEVELOPER_CHEATS)
#include "CoveredTexts.h"
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "devtools/CoDebugGameView.h"
#include "devtools/PaloDebugMenu.h"
#include "devtools/PaloSceneBattleDebugMenu.h"
#include "devtools/PaloSceneCheatMenu.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/CheckButton.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "data/json/JsonUtil.h"
#include "game/core/RivoriScore.h"
#include "game/fervo/FervoEngine.h"
#include "gameplay/GamePlayMessages.h"
#include "screens/battles/Battle.h"
#include "shell/GstGamePlayState.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/menus/PaloSceneMiniMenu.h"

#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::PaloDebugMenu;
using Zazi::RivoriApp::PaloSceneBattleDebugMenu;
using Zazi::RivoriApp::PaloSceneCheatMenu;
using Zazi::RivoriApp::PaloSceneCoverFlow;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloSceneMiniMenu;

// The boards' violet.
constexpr ShellTest::Colour kDeveloperBoard{58, 34, 110, 30, 30};

// Drives the window by clicks and keys, then checks both what the screens show and the objects
// behind them: the wallet, the score, the engine, the active battle. Each test installs a listener
// that collects missing assets, walks to its menu or into a game, and waits for a state after each
// step before it acts again. The scene manager, the player's profile and the active battle are
// global, so amounts are compared with a value read just before the click, and the battle is
// cleared around its use.
class DeveloperMenusInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    bool MenuAtRest() { return MainMenuAtRest(); }
    // A view can be visible while its transition still runs, so both are checked; a click that
    // follows this wait finds the view at rest.
    bool Open(const char* view) { return Scenes()->IsViewVisible(view) && !Scenes()->IsTransitionBusy(); }
    // A click on a board object's centre: the board counts its rows from the top.
    template <typename Object>
    void ClickBoardObject(Object& object) {
        int32_t width = 0;
        int32_t height = 0;
        SDL_GetWindowSize(mDelegate->GetWindow(), &width, &height);
        // Click takes its y from the bottom of the window: an object 100 below the top of a window
        // 1136 high is clicked at 1036. The position is used as window pixels, without scaling.
        Click(static_cast<int>(object.GetX()), height - static_cast<int>(object.GetY()));
    }
};

// Goes through the menus in one run, because each is reached from the one before: mini menu, cheat
// menu, debug menu, and the battle popup over the cheat menu. The order matters, since later steps
// use nodes of the cheat menu fetched while it is open.
TEST_F(DeveloperMenusInWindowTest, TheMiniMenuLeadsToTheCheatMenuAndItsCheckBoxToTheDebugMenu) {
    std::vector<std::string> misses;
    // Installed before the first view is asked for, so that what is missing while the screens open
    // is collected too.
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, 60000));
    Pump(5);

    ClickNode(ViewChild("BG", "Button_Back"));
    ASSERT_TRUE(FramesUntil([&] { return Open(PaloSceneMiniMenu::kViewName); }, kSettleGameMs));
    Pump(20);
    palo2d::Node* developer = ViewChild(PaloSceneMiniMenu::kViewName, "Button_Cheat_menu");
    // An ASSERT leaves the test at once, so a missing button is reported here and never reaches
    // the click as a null pointer.
    ASSERT_NE(developer, nullptr) << "a developer build keeps the mini menu's developer button";
    ClickNode(developer);
    ASSERT_TRUE(FramesUntil([&] { return Open(PaloSceneCheatMenu::kViewName); }, kSettleGameMs)) << "it opens the cheat menu";
    Pump(10);
    EXPECT_EQ(TextOf(PaloSceneCheatMenu::kViewName, "Text_Title"), "Developer menu");
    {
        // Every button stands on the menu's board, none hanging below it.
        palo2d::Node* board = ViewChild(PaloSceneCheatMenu::kViewName, "Panel_Board");
        ASSERT_NE(board, nullptr);
        const palo2d::Rect panel = ShellTest::WorldBox(board);
        // The walk starts at the board's parent, not at the board, so that buttons standing beside
        // the board in the tree are measured as well.
        std::vector<palo2d::Node*> open = {board->getParent()};
        int buttons = 0;
        while (!open.empty()) {
            palo2d::Node* node = open.back();
            open.pop_back();
            // Children are pushed before the node itself is judged, so buttons nested in panels,
            // in hidden nodes or in other buttons are still reached.
            for (palo2d::Node* child : node->getChildren()) open.push_back(child);
            if (!dynamic_cast<palo2d::ui::Button*>(node) || !node->isVisible()) continue;
            ++buttons;
            const palo2d::Rect box = ShellTest::WorldBox(node);
            // The comparisons include the edges: a button that ends exactly on the board's border
            // passes.
            EXPECT_TRUE(box.getMinY() >= panel.getMinY() && box.getMaxY() <= panel.getMaxY() && box.getMinX() >= panel.getMinX() &&
                        box.getMaxX() <= panel.getMaxX())
                << node->getName().c_str() << " lies outside the board";
        }
        // Without this count the loop would pass when it found no button at all, since its checks
        // run only for buttons it meets.
        EXPECT_GT(buttons, 30);
    }
    // rfind with position 0 can match only at the start, so it gives 0 for a text with this prefix
    // and npos otherwise. What follows the prefix is left unchecked.
    EXPECT_EQ(TextOf(PaloSceneCheatMenu::kViewName, "Text_Music").rfind("Music : ", 0), 0u);
    EXPECT_EQ(TextOf(PaloSceneCheatMenu::kViewName, "prizelogicText").rfind("Encrypted ID for PrizeLogic : ", 0), 0u);

    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    ASSERT_NE(player, nullptr);
    // Read before the click, so the check holds for any starting balance: 500 coins must become
    // 10500. Being exact, it also fails if one click credits twice.
    const int32_t coins = player->CoinCount();
    ClickNode(ViewChild(PaloSceneCheatMenu::kViewName, "Button_Coin_10K"));
    Pump(2);
    EXPECT_EQ(player->CoinCount(), coins + 10000);

    // The order is part of the check: 4 and then 2 must read "42". A key that replaced the text
    // instead of adding to it would leave "2".
    for (const char* digit : {"Button_4", "Button_2"}) ClickNode(ViewChild(PaloSceneCheatMenu::kViewName, digit));
    Pump(2);
    EXPECT_EQ(TextOf(PaloSceneCheatMenu::kViewName, "RivoriID"), "42");

    auto* watchLast = dynamic_cast<palo2d::ui::Button*>(ViewChild(PaloSceneCheatMenu::kViewName, "Button_WatchLast"));
    ASSERT_NE(watchLast, nullptr);
    ClickNode(watchLast);
    Pump(2);
    EXPECT_EQ(std::string(watchLast->getTitleText().c_str()), "No Last") << "a fresh install has no last game";
    // The cheat menu is a view over the cover flow and does not change the current scene, so
    // another name here would mean that the button had started something.
    EXPECT_EQ(Scenes()->GetCurrentSceneName(), PaloSceneCoverFlow::kViewName) << "and starts nothing";
    EXPECT_GT(Shoot("developer-1-cheat-menu.png", 20, 100, 620, 1100, kDeveloperBoard), 20000);

    auto* hud = dynamic_cast<palo2d::ui::CheckBox*>(ViewChild(PaloSceneCheatMenu::kViewName, "CheckBox_DebugHUD"));
    ASSERT_NE(hud, nullptr);
    // The click below toggles the box, so it must start unticked for that click to open the debug
    // menu.
    EXPECT_FALSE(hud->isSelected());
    ClickNode(hud);
    ASSERT_TRUE(FramesUntil([&] { return Open(PaloDebugMenu::kViewName); }, kSettleGameMs)) << "the box opens the debug menu";
    auto* debug = dynamic_cast<PaloDebugMenu*>(ViewNode(PaloDebugMenu::kViewName));
    ASSERT_NE(debug, nullptr);
    ASSERT_NE(debug->GetCrashButton(), nullptr);
    // Hidden first, so that finding it visible later shows that ticking the box brought it up.
    EXPECT_FALSE(debug->GetCrashButton()->isVisible());
    ClickNode(ViewChild(PaloDebugMenu::kViewName, "CheckBox_Crash"));
    ClickNode(ViewChild(PaloDebugMenu::kViewName, "CheckBox_Memory"));
    // The frame rate is written once a second of frames has passed.
    ASSERT_TRUE(FramesUntil([&] { return TextOf(PaloDebugMenu::kViewName, "Text_FPS").rfind("FPS : ", 0) == 0; }, 5000));
    EXPECT_TRUE(debug->GetCrashButton()->isVisible()) << "the crash box shows the crash button";
    // Relies on the wait for the frame rate above, which gives the memory line time to be written
    // after its box was ticked.
    EXPECT_EQ(TextOf(PaloDebugMenu::kViewName, "Text_Memory").rfind("Memory : ", 0), 0u);
    EXPECT_GT(Shoot("developer-2-debug-menu.png", 170, 900, 470, 1120, kDeveloperBoard), 5000);

    // The same box as before: the cheat menu stays open under the debug menu, so its node is still
    // there to be clicked.
    ClickNode(hud);
    ASSERT_TRUE(FramesUntil([&] { return !Scenes()->IsViewVisible(PaloDebugMenu::kViewName); }, kSettleGameMs))
        << "un-ticking closes it";

    // The battle button: nothing to show before a battle, then the battle just played.
    auto* battleButton = dynamic_cast<palo2d::ui::Button*>(ViewChild(PaloSceneCheatMenu::kViewName, "Button_BattleDebug"));
    ASSERT_NE(battleButton, nullptr);
    // Removes a battle that may already be set, so that the button's first click surely meets
    // none.
    Zazi::RivoriApp::ClearActiveBattle();
    ClickNode(battleButton);
    Pump(2);
    EXPECT_EQ(std::string(battleButton->getTitleText().c_str()), "No battle");
    EXPECT_FALSE(Scenes()->IsViewVisible(PaloSceneBattleDebugMenu::kViewName));
    auto* battle = new Zazi::RivoriApp::Battle();
    battle->mBattleId = "b-2041";
    battle->mSource = Zazi::RivoriApp::kBattleSourceHistory;
    battle->mMyBattleRecord.mRivoriId = "1001";
    battle->mMyBattleRecord.mScore = 48200;
    battle->mMyBattleRecord.mBattleResult = Zazi::RivoriApp::kBattleResultWin;
    battle->mOppBattleRecord.mRivoriId = "2002";
    battle->mOppBattleRecord.mAvatarName = "Nadia";
    battle->mOppBattleRecord.mScore = 39100;
    battle->mOppBattleRecord.mBot = true;
    // The popup shows the battle this global points to, so it is set before the click. The test
    // does not delete the object itself; it calls ClearActiveBattle once the popup is closed.
    Zazi::RivoriApp::ActiveBattle = battle;
    ClickNode(battleButton);
    ASSERT_TRUE(FramesUntil([&] { return Open(PaloSceneBattleDebugMenu::kViewName); }, kSettleGameMs));
    Pump(10);
    const char* view = PaloSceneBattleDebugMenu::kViewName;
    EXPECT_EQ(TextOf(view, "BattleId"), "b-2041");
    // The popup writes codes and flags as words: the history source as HISTORY, the win as WIN,
    // the bot flag as TRUE.
    EXPECT_EQ(TextOf(view, "BattleRecordType"), "HISTORY");
    EXPECT_EQ(TextOf(view, "MyScore"), "48200");
    EXPECT_EQ(TextOf(view, "MyBattleResult"), "WIN");
    EXPECT_EQ(TextOf(view, "OppAvatarName"), "Nadia");
    EXPECT_EQ(TextOf(view, "OppIsBot"), "TRUE");
    // The opponent's result was not set above, so this checks how a record without a result is
    // shown.
    EXPECT_EQ(TextOf(view, "OppBattleResult"), "INVALID");
    EXPECT_EQ(TextOf(view, "Text_Title"), "Battle debug");
    EXPECT_GT(Shoot("developer-3-battle-debug.png", 20, 40, 620, 1100, kDeveloperBoard), 20000);
    ClickNode(ViewChild(view, "Button_Close"));
    ASSERT_TRUE(FramesUntil([&] { return !Scenes()->IsViewVisible(view); }, kSettleGameMs)) << "its close button closes it";
    EXPECT_TRUE(Scenes()->IsViewVisible(PaloSceneCheatMenu::kViewName)) << "back on the cheat menu";
    Zazi::RivoriApp::ClearActiveBattle();

    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(misses.empty()) << misses.front();
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
}

// The overlay's dimmed board, darker than any of the game's own colours.
constexpr ShellTest::Colour kOverlayButton{150, 150, 150, 40, 40};

// Follows one overlay object through opening, scoring, changing tabs and two ways of closing. The
// engine must stand still while it is open and run again after each close.
TEST_F(DeveloperMenusInWindowTest, F9OpensTheDebugOverlayOverTheGameAndItsCloseButtonGivesTheGameBack) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    // Play() is tested first because it can be null until the game's state exists; the conditions
    // after it are then skipped.
    ASSERT_TRUE(FramesUntil([&] { return Play() && Play()->IsEngineRunning() && !Play()->IsPaused(); }, 60000));
    Pump(30);
    // The overlay sits in its slot of the game's state even while closed, so it can be fetched
    // once and asked whether it is open.
    auto* overlay = dynamic_cast<Zazi::RivoriApp::CoDebugGameView*>(Play()->GetSubState(Zazi::RivoriApp::kSlotDeveloperOverlay));
    ASSERT_NE(overlay, nullptr) << "a developer build's game scene has the overlay";
    EXPECT_FALSE(overlay->IsOpen());

    Key(SDLK_F9);
    ASSERT_TRUE(FramesUntil([&] { return overlay->IsOpen(); }, kSettleGameMs)) << "F9 opens it";
    Pump(5);
    EXPECT_FALSE(Play()->IsEngineRunning()) << "the game waits under it";
    EXPECT_EQ(overlay->GetCurrentTab(), 0);
    EXPECT_GT(Shoot("developer-4-game-overlay.png", 0, 0, 640, 1136, kOverlayButton), 2000);

    // "10k" adds its points through the engine's debug manager.
    Zazi::RivoriCore::RivoriScore* score = Play()->GetEngine()->GetScore();
    const int32_t before = score->GetPoints();
    Zazi::RivoriApp::UI::TextThreeSliceButton& tenThousand = overlay->GetScoreButton(3);
    ASSERT_TRUE(tenThousand.IsShown());
    ClickBoardObject(tenThousand);
    // The score need not change in the frame of the click, so it is waited for. Points from
    // elsewhere are allowed: from 200, anything from 10200 up passes.
    ASSERT_TRUE(FramesUntil([&] { return score->GetPoints() >= before + 10000; }, kSettleGameMs)) << "the 10k button scores";

    Zazi::RivoriApp::UI::TextNineSliceButton& presets = overlay->GetTabButton(1);
    ClickBoardObject(presets);
    ASSERT_TRUE(FramesUntil([&] { return overlay->GetCurrentTab() == 1; }, kSettleGameMs)) << "the Presets tab";
    // The button object remains when its tab is left and is only hidden, so the reference taken on
    // the Main tab can still be asked.
    EXPECT_FALSE(tenThousand.IsShown()) << "the Main tab's buttons are hidden";
    EXPECT_GT(Shoot("developer-5-game-overlay-presets.png", 0, 0, 640, 1136, kOverlayButton), 500);

    Zazi::RivoriApp::UI::Button& close = overlay->GetCloseButton();
    ClickBoardObject(close);
    ASSERT_TRUE(FramesUntil([&] { return !overlay->IsOpen(); }, kSettleGameMs)) << "the close button closes it";
    // Both are needed: an overlay that closed but left the game paused would fail here.
    ASSERT_TRUE(FramesUntil([&] { return Play()->IsEngineRunning() && !Play()->IsPaused(); }, kSettleGameMs))
        << "and the game goes on";
    Key(SDLK_F9);
    ASSERT_TRUE(FramesUntil([&] { return overlay->IsOpen(); }, kSettleGameMs)) << "it opens again";
    // The tab was changed to 1 before the close, so a reset to the first tab on opening would show
    // as 0.
    EXPECT_EQ(overlay->GetCurrentTab(), 1) << "on the tab it was left on";
    // The same key closes the overlay when it is open, the second way out besides the close
    // button.
    Key(SDLK_F9);
    ASSERT_TRUE(FramesUntil([&] { return !overlay->IsOpen() && Play()->IsEngineRunning(); }, kSettleGameMs)) << "F9 closes it";
    EXPECT_TRUE(misses.empty()) << misses.front();
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
}


// The cheat menu's friend battle and board upgrade, clicked as a tester does: a battle against
// oneself is refused in the id label, a typed id goes to the game server, whose answer with the
// opponent opens the power-up selection on that battle; the board button gives two spins.
TEST_F(DeveloperMenusInWindowTest, TheCheatMenusFriendBattleAndBoardUpgradeButtonsAct) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, 60000));
    Pump(5);
    ClickNode(ViewChild("BG", "Button_Back"));
    ASSERT_TRUE(FramesUntil([&] { return Open(PaloSceneMiniMenu::kViewName); }, kSettleGameMs));
    Pump(20);
    ClickNode(ViewChild(PaloSceneMiniMenu::kViewName, "Button_Cheat_menu"));
    ASSERT_TRUE(FramesUntil([&] { return Open(PaloSceneCheatMenu::kViewName); }, kSettleGameMs));
    Pump(10);
    const char* menu = PaloSceneCheatMenu::kViewName;

    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    ASSERT_NE(player, nullptr);
    const int32_t spins = player->GetSpins();
    ClickNode(ViewChild(menu, "Button_Upgrade_Board"));
    Pump(2);
    // Compared with the menu's own constant, so the test follows if that number is changed.
    EXPECT_EQ(player->GetSpins(), spins + PaloSceneCheatMenu::kUpgradeBoardSpins) << "the board upgrade's spins";

    // Enters the player's own id, which the battle button must refuse.
    ClickNode(ViewChild(menu, "Mine"));
    ClickNode(ViewChild(menu, "Battle"));
    Pump(2);
    EXPECT_EQ(TextOf(menu, "RivoriID"), "You cannot battle with yourself!");
    // The refusal stands in the label that also holds the typed id, so it is cleared before new
    // digits are entered.
    ClickNode(ViewChild(menu, "Clear"));
    for (const char* digit : {"Button_4", "Button_2"}) ClickNode(ViewChild(menu, digit));
    ClickNode(ViewChild(menu, "Battle"));
    Pump(2);
    // Without a game server the request fails; with one, its answer comes as 814.
    EXPECT_TRUE(TextOf(menu, "RivoriID") == "42" || TextOf(menu, "RivoriID") == "Unable to battle with selected player!") << TextOf(menu, "RivoriID");
    EXPECT_GT(Shoot("developer-6-cheat-menu-battle.png", 20, 100, 620, 1100, kDeveloperBoard), 20000);

    // The test supplies the game server's answer itself, so what follows does not depend on a
    // server being reachable. The opponent's id is the 42 typed above.
    const std::string reply = R"({"myTrophies":140,"opponent":{"rivoriId":"42","avatarName":"Oskar","trophies":90}})";
    Zazi::GameFoundation::JsonUtil::JsonDocument document;
    Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, reply.data(), reply.size(), true);
    // A null root would mean that the text was not read as JSON; stopping here keeps it out of the
    // message.
    ASSERT_NE(Zazi::GameFoundation::JsonUtil::GetRootObject(&document), nullptr);
    // The message carries a pointer into the document, which therefore has to outlive the send; as
    // a local of the test it lasts until the end.
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(PaloSceneCheatMenu::kMsgFriendBattleData,
                                                                  Zazi::GameFoundation::JsonUtil::GetRootObject(&document));
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->GetCurrentSceneName() == "PUSelection" && !Scenes()->IsTransitionBusy(); }, 60000))
        << "the answer opens the power-up selection";
    ASSERT_NE(Zazi::RivoriApp::ActiveBattle, nullptr);
    // Shows that the opponent came from the answer's data: the id in the reply must be the one in
    // the battle just opened.
    EXPECT_EQ(std::string(Zazi::RivoriApp::ActiveBattle->mOppBattleRecord.mRivoriId.c_str()), "42");
    Zazi::RivoriApp::ClearActiveBattle();
    EXPECT_TRUE(misses.empty()) << misses.front();
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
}

} // namespace
#endif
