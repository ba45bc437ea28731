// The one back-key rule walked over every view of the registry in the product's window: from the
// main menu at rest, each of the menus' screens is entered and the back key leads from it, one
// screen of its flow at a time, back to the main menu; each popup that opens over the menu is
// closed by the key and by nothing else (the screen under it stays); and on the main menu itself
// the key does nothing. The views that are no screen of the menus (the boot screens, the game's
// own, the loading and background layers, the tutorial's overlay), the results screens (which
// need a game behind them) and the update popup, which the player may not leave, are left out.
#include "RegistryViews.h"
#include "ScreensWindowFixture.h"

#include "data/json/JsonUtil.h"
#include "palo/timeline/ActionTimeline.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloSceneGenericPopup.h"

#include <set>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::PaloSceneCoverFlow;
using Zazi::RivoriApp::PaloSceneManager;


// Not screens of the menus: met and left in their own tests (the boot screens, the pause menu)
// or never left by the player (the update popup, whose Part refuses the key).
const std::set<std::string> kNotWalked = {"SplashView", "Loading",  "BG",  "CoverFlow", "PaloSceneGame", "Popup_PauseMenu",
                                          "FTUE",       "Popup_ForceUpdate"};

class BackKeyWalkInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    static bool Idle() { return !Scenes()->IsTransitionBusy() && Scenes()->GetStateSwitchPhase() == 0; }
    static bool MenuClear() { return MainMenuAtRest() && !Scenes()->HasOpenPopups(); }
    // A view shown and its own animation (its timeline's show or close) played out.
    static bool ViewStill(const kelvstl::string& name) {
        Zazi::RivoriApp::PaloView* view = Scenes()->FindView(name);
        palostudio::timeline::ActionTimeline* timeline = view ? view->GetTimeline() : nullptr;
        return !timeline || !timeline->isPlaying();
    }
    // The manager idle and the scene and its popups still. A view whose timeline goes on playing
    // (a loop after its show) never is: the waits for it keep the 30 frames the walk gave every
    // step as their bound.
    static bool AtRest() {
        if (!Idle() || !ViewStill(Scenes()->GetCurrentSceneName())) return false;
        // The main menu's own animations (its console's coming in) are its own.
        if (Scenes()->GetCurrentSceneName() == PaloSceneCoverFlow::kViewName && !MainMenuAtRest()) return false;
        for (const PaloSceneManager::PopupEntry& entry : Scenes()->GetPopups()) {
            if (!ViewStill(entry.name)) return false;
        }
        return true;
    }
    static constexpr uint64_t kStepMs = 1000;
    void Settle() { FramesUntil([] { return AtRest(); }, kStepMs); }
    static std::string Shown() {
        std::string shown = Scenes()->GetCurrentSceneName().c_str();
        for (const PaloSceneManager::PopupEntry& entry : Scenes()->GetPopups()) shown += std::string(" + ") + entry.name.c_str();
        return shown;
    }
    void BackToTheMenu() {
        PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
        ASSERT_TRUE(FramesUntil([&] { return MenuClear(); }, 60000)) << Shown();
        Pump(10);
    }
    // Each popup of the registry that opens over the scene (those of the scene's state and the
    // common ones) is closed by the key alone; answers how many opened.
    template <typename AtRest, typename Restore>
    int WalkPopups(const std::vector<ShellTest::RegistryView>& views, const char* scene, AtRest atRest, Restore restore) {
        int popups = 0;
        const std::string state = Scenes()->GetCurrentStateId().c_str();
        for (const ShellTest::RegistryView& view : views) {
            if (kNotWalked.count(view.name) || !view.popup || (view.state != state && view.state != "CommonState")) continue;
            SCOPED_TRACE(view.name);
            if (view.name == Zazi::RivoriApp::PaloSceneGenericPopup::kViewName) {
                // The generic popup shows a record; the "No connection" one is met most.
                Zazi::RivoriApp::FervoPopUpManager::ShowNoInternetPopup();
            } else {
                Scenes()->ShowViewByName(kelvstl::string(view.name.c_str()), nullptr);
            }
            Settle();
            // A popup with nothing to show without its caller's data refuses to open.
            if (!Scenes()->IsViewOpen(kelvstl::string(view.name.c_str()))) {
                if (!atRest()) restore();
                continue;
            }
            ++popups;
            Key(SDLK_ESCAPE);
            EXPECT_TRUE(FramesUntil([&] { return !Scenes()->IsViewOpen(kelvstl::string(view.name.c_str())); }, kSettleGameMs))
                << "the back key leaves the popup open: " << Shown();
            EXPECT_EQ(std::string(Scenes()->GetCurrentSceneName().c_str()), scene) << "the key went past the popup";
            // Whatever the popup's close led on to (a popup queued behind it) is left too.
            for (int presses = 0; presses < 3 && Scenes()->HasOpenPopups(); ++presses) {
                Key(SDLK_ESCAPE);
                Settle();
            }
            if (!FramesUntil(atRest, kSettleGameMs)) restore();
        }
        return popups;
    }
};

TEST_F(BackKeyWalkInWindowTest, TheBackKeyClosesTheTopPopupElseGoesBackAlongTheFlowAndRestsOnTheMainMenu) {
    BackToTheMenu();
    const std::vector<ShellTest::RegistryView> views = ShellTest::ReadRegistryViews();
    ASSERT_GT(views.size(), 40u) << "the registry is read";

    // The main menu: the key leaves it where it is, nothing opened.
    Key(SDLK_ESCAPE);
    Pump(60);
    EXPECT_TRUE(MenuClear()) << "the back key on the main menu: " << Shown();

    int screens = 0;
    for (const ShellTest::RegistryView& view : views) {
        // The results screens hold the key while their numbers roll in, which with no game
        // behind them they do for ever: they are left by the key after real games
        // (GameRecordsInWindowTest).
        if (kNotWalked.count(view.name) || view.popup || view.state != "MenuState" || view.name.rfind("WrapScreen", 0) == 0) continue;
        SCOPED_TRACE(view.name);
        PostView(PaloSceneManager::kMsgChangeScene, view.name.c_str());
        // A screen the player cannot reach yet sends him elsewhere; it is left the same way.
        FramesUntil([&] { return Scenes()->GetCurrentSceneName() != PaloSceneCoverFlow::kViewName && Idle(); }, kSettleGameMs);
        Settle();
        if (Scenes()->GetCurrentSceneName() == view.name.c_str()) ++screens;
        // Each press takes one step: a popup closed, or one screen back, until the main menu.
        for (int presses = 0; presses < 4 && !MenuClear(); ++presses) {
            const std::string before = Shown();
            Key(SDLK_ESCAPE);
            EXPECT_TRUE(FramesUntil([&] { return Shown() != before && Idle(); }, kSettleGameMs)) << "the back key is ignored on " << before;
            Settle();
        }
        EXPECT_TRUE(FramesUntil([&] { return MenuClear(); }, kSettleGameMs)) << "the back key does not lead back to the main menu from " << Shown();
        if (!MenuClear()) BackToTheMenu();
    }

    const int popups = WalkPopups(views, PaloSceneCoverFlow::kViewName, [] { return MenuClear(); }, [&] { BackToTheMenu(); });
    // Most of the registry is walked: a registry whose screens all refused would prove nothing.
    EXPECT_GT(screens, 12) << "screens entered";
    EXPECT_GT(popups, 12) << "popups opened";
    std::printf("back-key walk: %d screens, %d popups\n", screens, popups);
}

} // namespace

namespace {

// The boot screens take the same key: a popup over the welcome (its "No connection" after a
// failed log-in, the common popups) closes, and the welcome stays.
class BackKeyOnTheBootScreensInWindowTest : public BackKeyWalkInWindowTest {
protected:
    bool OpensBootScreens() const override { return true; }
};

TEST_F(BackKeyOnTheBootScreensInWindowTest, APopupOverTheWelcomeClosesAndTheWelcomeStays) {
    using Zazi::RivoriApp::PaloSceneSplashView;
    ASSERT_TRUE(FramesUntil([&] { return Splash() && Splash()->GetState() == PaloSceneSplashView::kAgeGate; }, 20000));
    const int32_t gate = Splash()->GetState();
    const int popups = WalkPopups(ShellTest::ReadRegistryViews(), PaloSceneSplashView::kViewName, [] { return !Scenes()->HasOpenPopups(); }, [] {});
    EXPECT_GT(popups, 5) << "popups opened over the splash";
    EXPECT_EQ(Splash()->GetState(), gate) << "the splash stays where it was";
}

} // namespace
