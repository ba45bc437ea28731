// The mini menu and the settings screens in the product's window, driven with the mouse and the
// Escape key as a player does (Escape goes back one step: from a screen the menu opened, to the
// menu): the header's button opens the menu, the language button leads to
// the language selection, where French is chosen and every visible text changes at once; the
// menu's control-mode button switches to one-touch, the scrim closes the menu, and the next game
// is played at one-touch. Help and about and the options are shown too. Pictures in English and
// in French go to test-screenshots/ in the build folder.
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "app/LanguageConfig.h"
#include "app/TouchController.h"
#include "board/Layout.h"
#include "gameplay/views/CoQueueView.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "data/strings/StringManager.h"
#include "palo/scene/Node.h"
#include "palo/widgets/CheckButton.h"
#include "palo/widgets/Text.h"
#include "profile/player/UserProfile.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/menus/PaloSceneHelpAbout.h"
#include "screens/menus/PaloSceneLanguageSelection.h"
#include "screens/menus/PaloSceneMiniMenu.h"
#include "screens/menus/PaloSceneOptions.h"
#include "shell/GstGamePlayState.h"

#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::PaloSceneCoverFlow;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloSceneMiniMenu;

// The side panel's violet.
constexpr ShellTest::Colour kSidePanel{58, 34, 110, 30, 30};

class MiniMenuInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    bool MenuAtRest() { return MainMenuAtRest(); }
    bool MiniMenuOpen() { return Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName) && !Scenes()->IsTransitionBusy(); }
    // The header's corner button, which the main menu shows in its menu state.
    void ClickHeaderButton() { ClickNode(ViewChild("BG", "Button_Back")); }
    void OpenMiniMenu() {
        ClickHeaderButton();
        ASSERT_TRUE(FramesUntil([&] { return MiniMenuOpen(); }, kSettleGameMs)) << "the header's button opens the mini menu";
        Pump(20);
    }
    void Shot(const std::string& name, ShellTest::Colour colour, int minimum, int left, int bottom, int right, int top) {
        EXPECT_GT(Shoot(name, left, bottom, right, top, colour), minimum) << name;
    }
};

TEST_F(MiniMenuInWindowTest, AFrenchPlayerSwitchesToSwipeInTheMiniMenuAndPlaysTheNextGameSo) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    ASSERT_FALSE(Zazi::RivoriApp::UserProfile::GetInstance()->IsSwipeControlsEnabled()) << "a new player plays at one-touch";
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, 60000));
    Pump(5);

    // English: the mini menu from the header's button.
    OpenMiniMenu();
    EXPECT_EQ(TextOf(PaloSceneMiniMenu::kViewName, "Text_Language"), "English");
    EXPECT_EQ(TextOf(PaloSceneMiniMenu::kViewName, "Button_HelpAbout_Text"), "Help and about");
    Shot("mini-menu-1-english.png", kSidePanel, 20000, 0, 0, 440, 1100);
    auto* swipe = dynamic_cast<palo2d::ui::CheckBox*>(ViewChild(PaloSceneMiniMenu::kViewName, "CheckBox_Swipe"));
    ASSERT_NE(swipe, nullptr);
    EXPECT_FALSE(swipe->isSelected());

    // Help and about, its credits page, and back with Escape twice.
    ClickNode(ViewChild(PaloSceneMiniMenu::kViewName, "Button_HelpAbout"));
    ASSERT_TRUE(SettleIn(Zazi::RivoriApp::PaloSceneHelpAbout::kViewName));
    Pump(10);
    EXPECT_EQ(TextOf(Zazi::RivoriApp::PaloSceneHelpAbout::kViewName, "Text_Title"), "About");
    // The version --version prints, on one line with nothing after it (this player has no ids yet).
    EXPECT_EQ(TextOf(Zazi::RivoriApp::PaloSceneHelpAbout::kViewName, "Text_Version"), std::string("Version ") + VUDUDA_VERSION);
    Shot("help-about-1-about.png", ShellTest::kBoardViolet, 20000, 40, 120, 600, 820);
    ClickNode(ViewChild(Zazi::RivoriApp::PaloSceneHelpAbout::kViewName, "Button_Credits"));
    Pump(10);
    EXPECT_EQ(TextOf(Zazi::RivoriApp::PaloSceneHelpAbout::kViewName, "Text_Title"), "Credits");
    EXPECT_EQ(ViewChild(Zazi::RivoriApp::PaloSceneHelpAbout::kViewName, "ListView_Credits")->getChildren().size(), 6u)
        << "three sections of the shipped credits, title and text each";
    Shot("help-about-2-credits.png", ShellTest::kBoardViolet, 20000, 40, 120, 600, 820);
    Key(SDLK_ESCAPE);
    Pump(5);
    EXPECT_EQ(TextOf(Zazi::RivoriApp::PaloSceneHelpAbout::kViewName, "Text_Title"), "About") << "Escape goes back to the about page";
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(FramesUntil([&] { return MiniMenuOpen(); }, 60000)) << "and then back to the mini menu it came from";
    Pump(20);
    Shot("help-about-3-back-to-the-mini-menu.png", kSidePanel, 20000, 0, 0, 440, 1100);

    // The language selection from the mini menu; French changes every visible text at once.
    ClickNode(ViewChild(PaloSceneMiniMenu::kViewName, "Button_Language"));
    ASSERT_TRUE(SettleIn(Zazi::RivoriApp::PaloSceneLanguageSelection::kViewName));
    Pump(10);
    EXPECT_EQ(TextOf(Zazi::RivoriApp::PaloSceneLanguageSelection::kViewName, "Text_Title"), "Language");
    Shot("language-1-english.png", ShellTest::kBoardViolet, 20000, 40, 120, 600, 820);
    ClickNode(ViewChild(Zazi::RivoriApp::PaloSceneLanguageSelection::kViewName, "Button_French"));
    Pump(5);
    EXPECT_EQ(Zazi::StringPackager::StringManager::GetInstance()->GetLanguage(), 3u);
    EXPECT_EQ(TextOf(Zazi::RivoriApp::PaloSceneLanguageSelection::kViewName, "Text_Title"), "Langue") << "the shown screen";
    EXPECT_EQ(TextOf(PaloSceneCoverFlow::kViewName, "Text_GoldRush"), "Ruée vers l'or") << "a screen loaded behind it";
    Shot("language-2-french.png", ShellTest::kBoardViolet, 20000, 40, 120, 600, 820);
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(FramesUntil([&] { return MiniMenuOpen(); }, 60000)) << "Escape goes back from the language selection to the mini menu";
    Pump(20);
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest() && !Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName); }, 60000))
        << "and Escape again to the main menu";
    Pump(5);
    Shot("main-menu-french.png", ShellTest::kMenuConsoleRim, 2000, 0, 0, 640, 1136);

    // French: the mini menu names the language; its swipe button switches the control mode.
    OpenMiniMenu();
    EXPECT_EQ(TextOf(PaloSceneMiniMenu::kViewName, "Text_Language"), "Français");
    EXPECT_EQ(TextOf(PaloSceneMiniMenu::kViewName, "Button_HelpAbout_Text"), "Aide et infos");
    ClickNode(ViewChild(PaloSceneMiniMenu::kViewName, "Button_Swipe"));
    Pump(5);
    auto* oneTouch = dynamic_cast<palo2d::ui::CheckBox*>(ViewChild(PaloSceneMiniMenu::kViewName, "CheckBox_OneTouch"));
    swipe = dynamic_cast<palo2d::ui::CheckBox*>(ViewChild(PaloSceneMiniMenu::kViewName, "CheckBox_Swipe"));
    ASSERT_TRUE(oneTouch && swipe);
    EXPECT_FALSE(oneTouch->isSelected());
    EXPECT_TRUE(swipe->isSelected());
    EXPECT_TRUE(Zazi::RivoriApp::UserProfile::GetInstance()->IsSwipeControlsEnabled()) << "the setting the next start reads";
    Shot("mini-menu-2-french-swipe.png", kSidePanel, 20000, 0, 0, 440, 1100);

    // The scrim, right of the panel, closes the menu; the play button and the power-up selection's
    // start a swipe game.
    Click(580, 500);
    ASSERT_TRUE(FramesUntil([&] { return !Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName) && MenuAtRest(); }, kSettleGameMs));
    ClickNode(ViewChild(PaloSceneCoverFlow::kViewName, "Button_Play"));
    PlayFromThePowerUpSelection();
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->GetCurrentSceneName() == "PaloSceneGame" && Play() && Play()->IsEngineRunning(); }, 60000));
    EXPECT_NE(dynamic_cast<Zazi::RivoriApp::TouchController*>(Play()->GetTouchController()), nullptr) << "the game is played with swipes";
    Pump(30);
    Picture("game-swipe-french.png");
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

TEST_F(MiniMenuInWindowTest, TheOptionsScreenShowsTheStoredSettingsAndLeavesWithEscape) {
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, 60000));
    PostView(PaloSceneManager::kMsgChangeScene, Zazi::RivoriApp::PaloSceneOptions::kViewName);
    ASSERT_TRUE(SettleIn(Zazi::RivoriApp::PaloSceneOptions::kViewName));
    Pump(10);
    auto* swipe = dynamic_cast<palo2d::ui::CheckBox*>(ViewChild(Zazi::RivoriApp::PaloSceneOptions::kViewName, "CheckBox_Swipe"));
    ASSERT_NE(swipe, nullptr);
    EXPECT_FALSE(swipe->isSelected()) << "a new player plays at one-touch";
    // A click on the swipe box chooses swipe, and the one-touch box clears.
    ClickNode(ViewChild(Zazi::RivoriApp::PaloSceneOptions::kViewName, "CheckBox_Swipe"));
    Pump(3);
    EXPECT_TRUE(swipe->isSelected());
    EXPECT_FALSE(dynamic_cast<palo2d::ui::CheckBox*>(ViewChild(Zazi::RivoriApp::PaloSceneOptions::kViewName, "CheckBox_OneTouch"))->isSelected());
    EXPECT_TRUE(Zazi::RivoriApp::UserProfile::GetInstance()->IsSwipeControlsEnabled());
    Shot("options.png", ShellTest::kBoardViolet, 20000, 40, 200, 600, 780);
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(FramesUntil([&] { return MenuAtRest(); }, 60000));
}

// The game's "next" label under the queue tab at the screen's right edge, in Italian, whose word
// ("Prossimo") is wider than the tab: it ends inside the window, not cut by its edge.
TEST_F(MiniMenuInWindowTest, InItalianTheGamesNextLabelEndsInsideTheWindow) {
    Zazi::RivoriApp::SetGameLanguage(Zazi::RivoriApp::kLanguageItalian);
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(PaloSceneManager::kMsgRefreshFonts, nullptr);
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, 60000));
    Pump(5);
    ClickNode(ViewChild(PaloSceneCoverFlow::kViewName, "Button_Play"));
    PlayFromThePowerUpSelection();
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->GetCurrentSceneName() == "PaloSceneGame" && Play() && Play()->IsEngineRunning(); }, 60000));
    Pump(30);
    Zazi::RivoriApp::CoQueueView* queue = nullptr;
    for (int32_t slot = 0; slot < Play()->GetSubStateCount() && !queue; ++slot)
        queue = dynamic_cast<Zazi::RivoriApp::CoQueueView*>(Play()->GetSubState(slot));
    ASSERT_NE(queue, nullptr) << "the game shows its queue";
    Zazi::RivoriApp::UI::Text& label = queue->GetLabel();
    const kelvstl::string16& text = label.GetText();
    EXPECT_EQ(std::u16string(text.begin(), text.end()), u"Prossimo");
    float left = 0.0f;
    float top = 0.0f;
    label.GetTopLeft(&left, &top);
    const float screen = static_cast<float>(Zazi::RivoriApp::Layout::GetPortraitWidth());
    EXPECT_LE(left + label.GetWidth(), screen) << "the label's right end, in a screen " << screen << " wide";
    EXPECT_GE(left, 0.0f);
    Picture("game-next-label-italian.png");
    Zazi::RivoriApp::SetGameLanguage(Zazi::RivoriApp::kLanguageEnglish);
}

} // namespace
