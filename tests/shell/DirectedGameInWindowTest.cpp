// The player's first game in the window, as the welcome starts it on a fresh home: the in-game
// tutorial directs it with the mascot and its prompts on the tutorial overlay; the player drops
// the pieces with the keyboard and taps the dimmed prompts away; the game's end celebrates, and
// its prompt leaves the game for the menus. A second game of the same player is not directed.
// Each prompt is saved as a picture (test-screenshots/ in the build folder).
#include "ScreensWindowFixture.h"

#include "app/TextFormatting.h"
#include "palo/widgets/Slider.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "screens/menus/PaloSceneLoading.h"
#include "screens/menus/PaloSceneSplashView.h"
#include "services/tutorial/GamePlayScript.h"
#include "game/fervo/FervoEngine.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "shell/GstGamePlayState.h"

#include <set>

namespace {

using Zazi::RivoriApp::FTUEPopupView;
using Zazi::RivoriApp::PaloSceneFTUE;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloSceneSplashView;
using Zazi::RivoriApp::Scripting::GamePlay::GamePlayScript;

class DirectedGameInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    bool OpensBootScreens() const override { return true; }

    template <typename Condition>
    bool FramesUntil(Condition condition, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            Pump(1);
        }
        return condition();
    }
    static PaloSceneFTUE* Overlay() {
        Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView(PaloSceneFTUE::kViewName);
        return view && PaloSceneManager::GetInstance()->IsViewVisible(PaloSceneFTUE::kViewName)
                   ? dynamic_cast<PaloSceneFTUE*>(view->GetNode())
                   : nullptr;
    }
    // The text id of the prompt on screen, empty without one.
    static std::string ShownPrompt() {
        PaloSceneFTUE* overlay = Overlay();
        FTUEPopupView* popup = overlay ? overlay->mPopup : nullptr;
        if (!popup || !popup->IsShowing() || !popup->isVisible() || !popup->GetDescription()) return {};
        return popup->GetDescription()->getString().c_str();
    }
    static bool ScrimShown() {
        PaloSceneFTUE* overlay = Overlay();
        return overlay && overlay->GetScrim() && overlay->GetScrim()->isVisible();
    }
    GamePlayScript* Script() {
        Zazi::RivoriApp::GstGamePlayState* play = Play();
        return play ? play->GetScript() : nullptr;
    }
    bool InTheGame() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->GetCurrentSceneName() == "PaloSceneGame" && scenes->GetStateSwitchPhase() == 0 && !scenes->IsTransitionBusy();
    }
    void PastTheGateIntoTheGame() {
        ASSERT_TRUE(FramesUntil([&] { return Splash() && Splash()->GetState() == PaloSceneSplashView::kAgeGate; }, 600));
        Pump(20);
        ClickNode(SplashChild("Slider_Fill"), 0.3f);
        ClickNode(SplashChild("Button_Confirm"));
        ASSERT_EQ(Splash()->GetState(), PaloSceneSplashView::kWelcome);
        Pump(20);
        ClickNode(SplashChild("Button_Start"));
        ASSERT_TRUE(FramesUntil([&] { return InTheGame(); }, 4000));
    }
    static Zazi::RivoriApp::NetworkUserProfile* Player() { return Zazi::RivoriApp::PaloSceneHelpers::GetNetworkUserProfile(); }
};

TEST_F(DirectedGameInWindowTest, AFreshHomePlaysTheDirectedGameWithItsPromptsAndThenNeverAgain) {
    PastTheGateIntoTheGame();
    ASSERT_NE(Script(), nullptr);
    EXPECT_TRUE(Script()->IsDirectedGame()) << "the welcome's first game is directed";
    ASSERT_TRUE(FramesUntil([&] { return Overlay() != nullptr; }, 200)) << "the tutorial overlay opens over the board";

    // The player follows the prompts: the dimmed ones are tapped away, and every piece is
    // dropped with the keyboard, until the game's end celebrates.
    std::set<std::string> seen;
    std::vector<std::string> order;
    const auto shootNewPrompt = [&] {
        const std::string prompt = ShownPrompt();
        if (prompt.empty() || seen.count(prompt)) return;
        seen.insert(prompt);
        order.push_back(prompt);
        Pump(15);
        Shoot("directed-" + std::to_string(order.size()) + ".png", 0, 0, 0, 0, ShellTest::kMenuConsoleRim);
    };
    int frames = 0;
    const std::string complete = Zazi::RivoriApp::GetLocalizedText("STRID_CORE_FTUE_COMPLETE").c_str();
    while (frames++ < 6000 && ShownPrompt() != complete) {
        shootNewPrompt();
        if (ScrimShown() && !ShownPrompt().empty() && ShownPrompt() != complete) {
            Pump(10);
            ClickNode(Overlay()->GetScrim()->getChildByName("Panel_Scrim"));
            continue;
        }
        if (frames % 20 == 0 && Play() && Play()->IsEngineRunning()) Key(SDLK_UP);
        Pump(1);
    }
    std::string shown;
    for (const std::string& prompt : order) shown += " [" + prompt + "]";
    ASSERT_EQ(ShownPrompt(), complete) << "the directed game ends with its celebration; shown:" << shown << " in "
                                       << PaloSceneManager::GetInstance()->GetCurrentSceneName().c_str() << " pieces "
                                       << (Script() && Script()->GetEngine() ? Script()->GetEngine()->mPiecesGenerated : -1)
                                       << " running " << (Play() && Play()->IsEngineRunning()) << " popup "
                                       << (Overlay() && Overlay()->mPopup ? Overlay()->mPopup->IsShowing() : -1)
                                       << " mascot " << (Overlay() && Overlay()->mBuddy ? Overlay()->mBuddy->GetShownStateName().c_str() : "none");
    shootNewPrompt();
    // The first piece's arrow and its text come first, the seventh piece's arrow to the frenzy
    // bar later.
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), std::string(Zazi::RivoriApp::GetLocalizedText("STRID_CORE_FTUE_LC_INTRO").c_str()));
    EXPECT_EQ(seen.count(Zazi::RivoriApp::GetLocalizedText("STRID_CORE_FTUE_FRENZYBAR_INTRO").c_str()), 1u) << shown;
    EXPECT_TRUE(Player()->IsUnlocked(GamePlayScript::kUnlockDirectedGameDone));

    // The celebration's tap leaves the game for the menus, the overlay closed.
    ASSERT_TRUE(ScrimShown());
    Pump(10);
    ClickNode(Overlay()->GetScrim()->getChildByName("Panel_Scrim"));
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    ASSERT_TRUE(FramesUntil(
        [&] {
            if (ResultsShown()) ContinuePastTheResults();
            return scenes->GetCurrentSceneName() == "CoverFlow" && !scenes->IsTransitionBusy();
        },
        3000))
        << scenes->GetCurrentSceneName().c_str();
    EXPECT_EQ(Overlay(), nullptr);
    Pump(20);
    Shoot("directed-" + std::to_string(order.size() + 1) + "-main-menu.png", 0, 0, 0, 0, ShellTest::kMenuConsoleRim);
}

} // namespace
