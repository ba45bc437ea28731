// The power-up information tutorial walked with the mouse alone in the product's window: the main
// menu's play opens the power-up selection, the tutorial points at a power-up's information
// button, a click on it opens the information popup, a click on the popup's close button closes
// it and the tutorial with it, and the selection takes clicks again (the header's back button
// leaves it). The finisher tutorial is walked the same way, to its end and a screen that takes the
// mouse again. Pictures of each step go to test-screenshots/ in the build folder.
#include "CoveredTexts.h"
#include "MascotPointer.h"
#include "ScreensWindowFixture.h"

#include "palo/widgets/Button.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "screens/tutorial/PUInfoFlow.h"
#include "screens/tutorial/SPFinisherUnlockFlow.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"
#include "screens/powerups/PaloPowerUpSelectionScrollView.h"
#include "screens/powerups/PaloPowerUpSelectionFinisherElement.h"
#include "screens/powerups/PaloPowerUpSelectionPowerUpElement.h"

#include <string>

namespace {

using Zazi::RivoriApp::NetworkUserProfile;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::Scripting::PUInfoFlow;

constexpr const char* kInfoPopup = "PopUp_PowerUpInfo";

class PowerUpInfoTutorialInWindowTest : public ShellTest::ScreensWindowFixture, public ::testing::WithParamInterface<ShellTest::WalkSize> {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(GetParam().width, GetParam().height); }
    // The menus' later tutorials stay: this one is met.
    bool TutorialsPast() const override { return false; }
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    static Zazi::RivoriApp::PaloSceneFTUE* Overlay() { return ViewNode<Zazi::RivoriApp::PaloSceneFTUE>("FTUE"); }
    static palo2d::Node* LiftedCopy() {
        Zazi::RivoriApp::FTUEMenuController* controller = Overlay() ? Overlay()->mMenuController : nullptr;
        palo2d::Node* holder = controller && controller->isVisible() ? controller->GetHolder() : nullptr;
        return holder && !holder->getChildren().empty() ? holder->getChildren()[0] : nullptr;
    }
    static bool BubbleShown() {
        Zazi::RivoriApp::FTUEPopupView* popup = Overlay() ? Overlay()->mPopup : nullptr;
        return popup && popup->IsShowing();
    }
    // The mascot, come to rest, points at the target: its arrow's tip on or next to the target's
    // box, none of it over the target's texts.
    void ExpectThePointerAt(const std::string& step, const palo2d::Node* target) {
        Zazi::RivoriApp::FTUEFBuddyView* view = Overlay() ? Overlay()->mBuddy : nullptr;
        ASSERT_TRUE(view && view->GetMascotNode() && target) << step;
        ASSERT_TRUE(FramesUntil([&] { return !view->IsGliding(); }, 300)) << step << ": the mascot still on its way";
        EXPECT_EQ(ShellTest::PointerFaults(*view, target), "") << step;
    }
    void Shot(const std::string& what) { Picture("pu-info-tutorial-" + std::string(GetParam().name) + "-" + what + ".png"); }
};

TEST_P(PowerUpInfoTutorialInWindowTest, TheTutorialIsWalkedWithTheMouseAlone) {
    TestSupport::MarkTutorialsPast();
    NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    for (int32_t unlock : {ShellTest::kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled,
                           NetworkUserProfile::kUnlockSinglePlayerLeaderboard}) {
        player->AddUnlock(unlock);
    }
    // Enough games for the tutorial.
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt64(u"PlayerData.GameStats.Lifetime.NumGames", 40));
    PostView(PaloSceneManager::kMsgChangeScene, Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest() && !Scenes()->HasOpenPopups(); }, 60000));
    Pump(30);
    ClickDrawn(ViewChild(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName, "Button_Play"));
    ASSERT_TRUE(SettleIn(Zazi::RivoriApp::PaloScenePowerUpSelection::kViewName)) << "the power-up selection opens";
    ASSERT_TRUE(FramesUntil([&] { return LiftedCopy() && BubbleShown(); }, 20000)) << "the tutorial points at a power-up";
    Pump(30);
    Shot("1-pointer");
    ExpectThePointerAt("the pointer at the information button", LiftedCopy());
    {
        // The tile whose i it points at stays in sight: its icon and its words.
        auto* selection = ViewNode<Zazi::RivoriApp::PaloScenePowerUpSelection>(Zazi::RivoriApp::PaloScenePowerUpSelection::kViewName);
        auto* entry = selection ? selection->GetScrollView()->GetPowerUpElementAt(PUInfoFlow::kEntryIndex) : nullptr;
        ASSERT_TRUE(entry && entry->GetButtonBackground());
        EXPECT_EQ(ShellTest::PointerFaults(*Overlay()->mBuddy, LiftedCopy(), entry), "") << "the tile's words";
        const palo2d::Rect mascot = ShellTest::WorldBox(Overlay()->mBuddy->GetMascotNode());
        const palo2d::Rect icon = ShellTest::WorldBox(entry->GetButtonBackground());
        EXPECT_FALSE(ShellTest::Overlap(mascot, icon)) << "the mascot " << ShellTest::RectText(mascot) << " over the tile's icon " << ShellTest::RectText(icon);
    }

    ClickDrawn(LiftedCopy());
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(kInfoPopup); }, 10000)) << "a click on the power-up opens its information";
    Pump(60);
    Shot("2-information");
    EXPECT_FALSE(BubbleShown()) << "the bubble stays over the information";

    Zazi::RivoriApp::PaloView* info = Scenes()->FindView(kInfoPopup);
    palo2d::Node* close = info ? Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(info->GetNode(), "Button_Close") : nullptr;
    ASSERT_NE(close, nullptr);
    ClickDrawn(close);
    EXPECT_TRUE(FramesUntil([&] { return !Scenes()->IsViewOpen(kInfoPopup); }, 10000)) << "the information's close button closes it";
    EXPECT_TRUE(FramesUntil([&] { return player->IsUnlocked(PUInfoFlow::kUnlockDone) && !BubbleShown(); }, 10000)) << "the tutorial is over";
    Pump(30);
    Shot("3-after");

    // The selection takes the mouse again: the header's back button leaves it.
    // The tutorial stays current until its screen closes, and holds the key no more.
    Zazi::RivoriApp::PaloView* background = Scenes()->FindView("BG");
    auto* bg = background ? dynamic_cast<Zazi::RivoriApp::PaloSceneBG*>(background->GetNode()) : nullptr;
    ASSERT_TRUE(bg && bg->GetHeader() && bg->GetHeader()->GetBackButton());
    ClickDrawn(bg->GetHeader()->GetBackButton()->GetHeaderButton());
    EXPECT_TRUE(FramesUntil([&] { return MainMenuAtRest(); }, 20000))
        << "the header's back button leaves the selection: on " << Scenes()->GetCurrentSceneName().c_str() << (Scenes()->HasOpenPopups() ? " with " + std::string(Scenes()->GetPopups().front().name.c_str()) : std::string());
}

// The bubble asks for a tap on an i: on the first visit and on a later one (the screen left with
// the bubble still up offers the tutorial again), the lifted copy lies on the information button
// of the tile pointed at, that tile is shown whole inside the list, and the mascot stands at it.
TEST_P(PowerUpInfoTutorialInWindowTest, TheBubblePointsAtAShownInformationButtonOnEveryVisit) {
    TestSupport::MarkTutorialsPast();
    NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    for (int32_t unlock : {ShellTest::kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled,
                           NetworkUserProfile::kUnlockSinglePlayerLeaderboard}) {
        player->AddUnlock(unlock);
    }
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt64(u"PlayerData.GameStats.Lifetime.NumGames", 40));
    PostView(PaloSceneManager::kMsgChangeScene, Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest() && !Scenes()->HasOpenPopups(); }, 60000));
        Pump(30);
        ClickDrawn(ViewChild(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName, "Button_Play"));
        ASSERT_TRUE(SettleIn(Zazi::RivoriApp::PaloScenePowerUpSelection::kViewName)) << "the power-up selection opens";
        ASSERT_TRUE(FramesUntil([&] { return LiftedCopy() && BubbleShown(); }, 20000)) << "the tutorial points at a power-up";
        Pump(30);
        Shot("visit-" + std::to_string(visit));
        auto* selection = ViewNode<Zazi::RivoriApp::PaloScenePowerUpSelection>(Zazi::RivoriApp::PaloScenePowerUpSelection::kViewName);
        ASSERT_TRUE(selection && selection->GetScrollView());
        Zazi::RivoriApp::PaloPowerUpSelectionScrollView* list = selection->GetScrollView();
        Zazi::RivoriApp::PaloPowerUpSelectionPowerUpElement* entry = list->GetPowerUpElementAt(PUInfoFlow::kEntryIndex);
        ASSERT_NE(entry, nullptr);
        palo2d::ui::Button* button = entry->GetInfoButton();
        ASSERT_NE(button, nullptr);
        bool shown = true;
        for (palo2d::Node* node = button; node; node = node->getParent()) shown = shown && node->isVisible();
        EXPECT_TRUE(shown) << "the i pointed at, or its tile, is hidden";
        EXPECT_NE(entry->GetHelper(), nullptr) << "the tile pointed at holds no power-up";
        const palo2d::Rect tile = ShellTest::WorldBox(entry);
        const palo2d::Rect shownList = ShellTest::WorldBox(list->GetPowerUpScrollView());
        EXPECT_TRUE(tile.getMinX() >= shownList.getMinX() - 1 && tile.getMaxX() <= shownList.getMaxX() + 1 &&
                    tile.getMinY() >= shownList.getMinY() - 1 && tile.getMaxY() <= shownList.getMaxY() + 1)
            << "the tile pointed at lies outside the list's shown area";
        const palo2d::Rect real = ShellTest::WorldBox(button);
        const palo2d::Rect copy = ShellTest::WorldBox(LiftedCopy());
        EXPECT_NEAR((copy.getMinX() + copy.size.width / 2), (real.getMinX() + real.size.width / 2), 2.0f) << "the lifted copy beside the i";
        EXPECT_NEAR((copy.getMinY() + copy.size.height / 2), (real.getMinY() + real.size.height / 2), 2.0f) << "the lifted copy above or below the i";
        EXPECT_NEAR(copy.size.width, real.size.width, 2.0f);
        EXPECT_NEAR(copy.size.height, real.size.height, 2.0f);
        EXPECT_TRUE(LiftedCopy()->isVisible());
        EXPECT_EQ(LiftedCopy()->getDisplayedOpacity(), 255) << "the lifted i is drawn faded";
        // The copy carries the i itself: its face and its letter come up with it.
        bool letter = false;
        LiftedCopy()->enumerateChildren("//.*", [&letter](palo2d::Node* node) {
            auto* text = dynamic_cast<palo2d::ui::Text*>(node);
            letter = letter || (text && text->isVisible() && std::string(text->getString().c_str()) == "i");
            return letter;
        });
        EXPECT_TRUE(letter) << "the lifted copy shows no i";
        // The mascot's arrow at the i: its place within a button's size of the i's box.
        palo2d::Node* mascot = Overlay() && Overlay()->mBuddy ? Overlay()->mBuddy->GetMascotNode() : nullptr;
        ASSERT_TRUE(mascot && mascot->getParent());
        const palo2d::Vec2 at = mascot->getParent()->convertToWorldSpace(mascot->getPosition());
        EXPECT_LE(std::abs(at.x - (real.getMinX() + real.size.width / 2)), real.size.width * 1.5f) << "the mascot stands away from the i";
        EXPECT_LE(std::abs(at.y - (real.getMinY() + real.size.height / 2)), real.size.height * 1.5f) << "the mascot stands away from the i";
        // The text stands just under the tile it names, clear of the console below, whose slot
        // marker would read as its tail pointing at the empty first slot.
        Zazi::RivoriApp::FTUEPopupView* bubble = Overlay()->mPopup;
        palo2d::Node* box = bubble ? bubble->getChildByName("Panel_Box") : nullptr;
        ASSERT_NE(box, nullptr);
        const palo2d::Rect text = ShellTest::WorldBox(box);
        const palo2d::Rect console = ShellTest::WorldBox(selection->GetPlayConsole());
        EXPECT_LE(text.getMaxY(), tile.getMinY() + 1) << "the text covers the tile it names";
        EXPECT_GE(text.getMaxY(), tile.getMinY() - 30) << "the text stands away from the tile it names";
        EXPECT_GE(text.getMinY(), console.getMaxY()) << "the text reaches down to the console";
        if (visit == 2) break;
        // Left with the bubble up (the game closed there): nothing is recorded, and the next
        // visit offers it again.
        PostView(PaloSceneManager::kMsgChangeScene, Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
        EXPECT_FALSE(player->IsUnlocked(PUInfoFlow::kUnlockDone));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PowerUpInfoTutorialInWindowTest,
                         ::testing::Values(ShellTest::WalkSize{"phone", 640, 1136}, ShellTest::WalkSize{"small", 480, 800}), ShellTest::WalkSizeName);

// The finisher tutorial walked with the mouse alone, once the player's level opens the finishers:
// the console's play explains them, a click anywhere points at the finisher tab, a click on the
// tab brings the finishers and the pointer on to the first one, and a click on it equips it and
// frees the screen. The tutorial is done for good, and the selection's play starts the game.
class FinisherTutorialInWindowTest : public PowerUpInfoTutorialInWindowTest {
protected:
    static Zazi::RivoriApp::PaloScenePowerUpSelection* Selection() {
        return ViewNode<Zazi::RivoriApp::PaloScenePowerUpSelection>(Zazi::RivoriApp::PaloScenePowerUpSelection::kViewName);
    }
    // The mascot has arrived where it points.
    static bool MascotPoints() {
        Zazi::RivoriApp::FTUEFBuddyView* mascot = Overlay() ? Overlay()->mBuddy : nullptr;
        return mascot && mascot->GetShownStateName() == Zazi::RivoriApp::FTUEFBuddyView::kMenuArrow && !mascot->IsGliding() &&
               mascot->GetQueuedGlideCount() == 0;
    }
    void FinisherShot(const std::string& what) { Picture("finisher-tutorial-" + std::string(GetParam().name) + "-" + what + ".png"); }
};

TEST_P(FinisherTutorialInWindowTest, TheTutorialIsWalkedWithTheMouseAloneAndFreesTheScreen) {
    using Zazi::RivoriApp::PaloPowerUpSelectionPlayConsole;
    using Zazi::RivoriApp::PaloScenePowerUpSelection;
    using Zazi::RivoriApp::Scripting::SPFinisherUnlockFlow;
    TestSupport::MarkTutorialsPast();
    NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    for (int32_t unlock : {ShellTest::kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled,
                           NetworkUserProfile::kUnlockSinglePlayerLeaderboard, PUInfoFlow::kUnlockDone}) {
        player->AddUnlock(unlock);
    }
    player->SetLevelIndex(4);
    PostView(PaloSceneManager::kMsgChangeScene, Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest() && !Scenes()->HasOpenPopups(); }, 60000));
    Pump(30);
    ClickDrawn(ViewChild(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName, "Button_Play"));
    ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName)) << "the power-up selection opens";
    Pump(60);
    ASSERT_TRUE(Selection() && Selection()->GetPlayConsole());
    ClickDrawn(Selection()->GetPlayConsole()->GetPlayButton());
    ASSERT_TRUE(FramesUntil([&] { return BubbleShown(); }, 10000)) << "the console's play explains the finishers";
    Pump(30);
    FinisherShot("1-explained");

    ClickDrawn(Overlay()->mPopup);
    ASSERT_TRUE(FramesUntil([&] { return LiftedCopy() && !BubbleShown() && MascotPoints(); }, 10000)) << "a click points at the finisher tab";
    const palo2d::Vec2 atTab = Overlay()->mBuddy->GetMascotNode()->getPosition();
    Pump(30);
    FinisherShot("2-tab");
    ASSERT_NE(LiftedCopy()->getChildByName("Button_Finishers"), nullptr);
    ExpectThePointerAt("the pointer at the finishers' tab", LiftedCopy());
    {
        auto* title = dynamic_cast<palo2d::ui::Text*>(ViewChild(PaloScenePowerUpSelection::kViewName, "Text_Title"));
        ASSERT_NE(title, nullptr);
        const palo2d::Rect mascot = ShellTest::WorldBox(Overlay()->mBuddy->GetMascotNode());
        const palo2d::Rect words = ShellTest::DrawnTextBox(title);
        const bool over = mascot.getMinX() < words.getMaxX() && words.getMinX() < mascot.getMaxX() && mascot.getMinY() < words.getMaxY() &&
                          words.getMinY() < mascot.getMaxY();
        EXPECT_FALSE(over) << "the mascot " << ShellTest::RectText(mascot) << " over the screen's title " << ShellTest::RectText(words);
    }
    ClickDrawn(LiftedCopy()->getChildByName("Button_Finishers"));
    auto* finisher = Selection()->GetScrollView()->FindFinisherElement(SPFinisherUnlockFlow::kFinisherId);
    ASSERT_NE(finisher, nullptr);
    ASSERT_TRUE(FramesUntil([&] {
        Zazi::RivoriApp::FTUEMenuController* controller = Overlay() ? Overlay()->mMenuController : nullptr;
        return LiftedCopy() && controller->GetSourceOf(dynamic_cast<palo2d::ui::Widget*>(LiftedCopy())) == static_cast<palo2d::ui::Widget*>(finisher);
    }, 10000)) << "a click on the tab brings the finishers and the pointer on to the first one";
    ASSERT_TRUE(FramesUntil([&] { return MascotPoints() && Overlay()->mBuddy->GetMascotNode()->getPosition().distance(atTab) > 100; }, 10000))
        << "the mascot moves on to the finisher";
    EXPECT_TRUE(player->IsUnlocked(SPFinisherUnlockFlow::kUnlockDone));
    Pump(30);
    FinisherShot("3-finisher");
    // It points up from below the card, clear of the finisher's name and icon.
    {
        const palo2d::Rect mascot = ShellTest::WorldBox(Overlay()->mBuddy->GetMascotNode());
        auto* name = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(finisher, "Text_FinisherName"));
        ASSERT_TRUE(name && finisher->GetButtonBackground());
        for (const palo2d::Rect& covered : {ShellTest::DrawnTextBox(name), ShellTest::WorldBox(finisher->GetButtonBackground())}) {
            EXPECT_FALSE(ShellTest::Overlap(mascot, covered)) << "the mascot at " << mascot.getMinX() << "," << mascot.getMinY() << " over "
                                                              << covered.getMinX() << "," << covered.getMinY() << " to " << covered.getMaxX()
                                                              << "," << covered.getMaxY();
        }
    }
    ExpectThePointerAt("the pointer at the first finisher", finisher);
    // Where the mascot points: the entry's button.
    palo2d::Node* pointed = Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(LiftedCopy(), "Image_ButtonBG");
    ASSERT_NE(pointed, nullptr);
    ClickDrawn(pointed);
    ASSERT_TRUE(FramesUntil([&] { return !LiftedCopy(); }, 10000)) << "a click on the first finisher ends the pointing";
    Pump(30);
    FinisherShot("4-after");
    // A finisher still locked shows what it does instead; its popup's close leads back.
    if (Scenes()->IsViewOpen(kInfoPopup)) {
        Zazi::RivoriApp::PaloView* info = Scenes()->FindView(kInfoPopup);
        palo2d::Node* close = info ? Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(info->GetNode(), "Button_Close") : nullptr;
        ASSERT_NE(close, nullptr);
        Pump(30);
        ClickDrawn(close);
        ASSERT_TRUE(FramesUntil([&] { return !Scenes()->HasOpenPopups(); }, 10000)) << "the information closes";
        Pump(10);
    }

    // The selection takes the mouse again: the header's back button leaves it, and the tutorial
    // does not come back.
    Zazi::RivoriApp::PaloView* background = Scenes()->FindView("BG");
    auto* bg = background ? dynamic_cast<Zazi::RivoriApp::PaloSceneBG*>(background->GetNode()) : nullptr;
    ASSERT_TRUE(bg && bg->GetHeader() && bg->GetHeader()->GetBackButton());
    ClickDrawn(bg->GetHeader()->GetBackButton()->GetHeaderButton());
    ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest(); }, 20000)) << "the header's back button leaves the selection";
    Pump(30);
    ClickDrawn(ViewChild(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName, "Button_Play"));
    ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName));
    Pump(60);
    EXPECT_EQ(Zazi::RivoriApp::Scripting::FTUEManager::Get().GetCurrentFlow(), nullptr) << "the tutorial is done for good";
    // The first play leads on to the finisher choice; the next one goes on to the game (here the
    // prompt that nothing is chosen).
    ClickDrawn(Selection()->GetPlayConsole()->GetPlayButton());
    Pump(20);
    EXPECT_EQ(Selection()->GetPlayConsole()->GetMode(), PaloPowerUpSelectionPlayConsole::kModeFinisherSelection);
    ClickDrawn(Selection()->GetPlayConsole()->GetPlayButton());
    EXPECT_TRUE(FramesUntil([&] { return Scenes()->GetCurrentSceneName() != PaloScenePowerUpSelection::kViewName || Scenes()->HasOpenPopups(); }, 10000))
        << "the selection's play goes on";
}

INSTANTIATE_TEST_SUITE_P(Sizes, FinisherTutorialInWindowTest,
                         ::testing::Values(ShellTest::WalkSize{"phone", 640, 1136}, ShellTest::WalkSize{"small", 480, 800}), ShellTest::WalkSizeName);

} // namespace
