// The main-menu tutorial through its screens with the real scene manager: the menu after the
// first game, the pointer at play, the power-up selection with its text, the wait for a touch,
// the entry, the play button, the game that ends the flow; a player who leaves by the back key
// and one who comes back to the menu after following the pointer, neither met by it again;
// a menu whose scene file lacks its play button; and the starter grant.
#include "tests/screens/tutorial/TutorialFlowsFixture.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "profile/player/FervoHelperInventory.h"
#include "screens/menus/PaloLayerCoverFlowCenterConsole.h"
#include "screens/powerups/PaloPowerUpSelectionPowerUpElement.h"
#include "screens/tutorial/TwoMinMenuFlow.h"

#include <algorithm>
#include <string>

namespace TutorialFlows {
namespace {

using Scripting::TwoMinMenuFlow;

class MainMenuTutorialTest : public TutorialFlowsTest {
protected:
    MainMenuTutorialTest() {
        LoadSet();
        Player()->RemoveUnlock(1023);
        for (int32_t id : {TwoMinMenuFlow::kUnlockMenuPlayFollowed, TwoMinMenuFlow::kUnlockLeftByTheBackKey}) Player()->RemoveUnlock(id);
    }
    void OpenMenu() {
        mScenes->ChangeScene("CoverFlow", false);
        ASSERT_TRUE(TickUntil([&] { return ShownIdle("CoverFlow"); }));
    }
    // Up to the pointer at the menu's play button.
    void ReachMenuPlay() {
        OpenMenu();
        ASSERT_TRUE(TickUntil([&] { return LiftedCount() == 1; }, 400)) << "the console's expansion (927) and the settle delay";
    }
};

TEST_F(MainMenuTutorialTest, TheTutorialLeadsFromTheMenuThroughTheSelectionIntoTheGame) {
    OpenMenu();
    ASSERT_TRUE(Running<TwoMinMenuFlow>());
    EXPECT_TRUE(OverlayShown());
    EXPECT_TRUE(mScenes->ArePopupsBlocked()) << "step 1";
    EXPECT_TRUE(Player()->IsUnlocked(1014)) << "step 2 records the start";
    EXPECT_FALSE(Menu()->IsTouchAllowed()) << "step 3: the touches go to the overlay";
    EXPECT_TRUE(Overlay()->isTouchEnabled());
    ASSERT_TRUE(TickUntil([&] { return LiftedCount() == 1; }, 400));
    EXPECT_EQ(MascotState(), "FBuddy_MMArrow");
    EXPECT_EQ(Controller()->GetSourceOf(Lifted(0)), Menu()->GetPlayButton()) << "the menu's play button is lifted";
    EXPECT_TRUE(Controller()->IsDismissingMascotOnTap());

    // The player taps the lifted play button: the selection opens and plays its steps.
    TapLifted(0);
    ASSERT_TRUE(TickUntil([&] { return ShownIdle("PUSelection"); }));
    EXPECT_TRUE(EventSent("04 - Main Lobby - Play Button clicked")) << "step 5";
    EXPECT_FALSE(Selection()->IsTouchAllowed()) << "step 6";
    ASSERT_TRUE(TickUntil([&] { return TextPopup() && TextPopup()->IsShowing(); }, 400)) << "the list scrolled in (949)";
    EXPECT_EQ(LiftedCount(), 0) << "the text clears the lifted copies";
    // Step 8 waits for the player's touch, however long, and the text says so.
    Tick(200);
    EXPECT_EQ(LiftedCount(), 0);
    palo2d::Node* tapLine = TextPopup()->getChildByName("Text_TapToContinue");
    ASSERT_NE(tapLine, nullptr);
    EXPECT_TRUE(tapLine->isVisible() && tapLine->getOpacity() == 255) << "\"Tap to continue\" under the text";
    TouchOverlay();
    ASSERT_EQ(LiftedCount(), 1) << "the entry of the taught power-up, after the touch";
    auto* entry = Selection()->GetScrollView()->FindPowerUpElement(TwoMinMenuFlow::kTaughtPowerUp);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Controller()->GetSourceOf(Lifted(0)), static_cast<palo2d::ui::Widget*>(entry));
    EXPECT_FALSE(entry->GetInfoButton()->isEnabled()) << "only the entry itself can be tapped";

    // The entry's selection animation has ended: the console's slot and its play button.
    Game()->MessageSend(TwoMinMenuFlow::kMsgPowerUpSelected);
    Tick();
    EXPECT_EQ(LiftedCount(), 3) << "the entry stays, with the slot and the play button";
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_TRUE(EventSent("04A - PU selection tutorial completed")) << "step 10";
    EXPECT_TRUE(mScenes->ArePopupsBlocked()) << "until the game";

    // Into the game: its steps give the touches and popups back; leaving it ends the flow.
    mScenes->ChangeScene("PaloSceneGame", false);
    LetTheGameOpen();
    ASSERT_EQ(mScenes->GetCurrentSceneName(), "PaloSceneGame");
    EXPECT_FALSE(mScenes->ArePopupsBlocked()) << "step 12";
    EXPECT_TRUE(Running<TwoMinMenuFlow>()) << "until the game screen closes";
    // The game records the basic tutorial as done (the in-game script does at its end).
    Player()->AddUnlock(1023);
    mScenes->LeaveGameplay(true);
    ASSERT_TRUE(TickUntil([&] { return ShownIdle("CoverFlow"); }));
    EXPECT_EQ(Manager().GetCurrentFlow(), nullptr) << "the game screen's close ended the flow";
    EXPECT_FALSE(OverlayShown());
}

TEST_F(MainMenuTutorialTest, TheBackKeyLeavesTheTutorialAndRecordsItLeftNotDone) {
    ReachMenuPlay();
    mScenes->OnKeyPressed(Zazi::RivoriApp::PaloSceneManager::kBackKeyCode);
    Tick();
    EXPECT_EQ(Manager().GetCurrentFlow(), nullptr);
    EXPECT_FALSE(OverlayShown() && Overlay()->isTouchEnabled()) << "the overlay takes no more touches";
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    EXPECT_TRUE(Menu()->IsTouchAllowed());
    EXPECT_EQ(mScenes->GetCurrentSceneName(), "CoverFlow") << "the key only left the tutorial";
    EXPECT_FALSE(Player()->IsUnlocked(1023));
    EXPECT_TRUE(Player()->IsUnlocked(TwoMinMenuFlow::kUnlockLeftByTheBackKey)) << "the tutorial was left";
    EXPECT_EQ(CurrentStep("CoverFlow"), 0) << "the menu plays no more steps";
}

// Once the player followed the pointer, the menu is the player's own: back on it, neither on
// this visit nor on a later one does the pointer come back and take the menu's taps; the
// selection, left before the game, plays its part again.
TEST_F(MainMenuTutorialTest, ThePointerFollowedOnceLeavesTheMenuToThePlayer) {
    ReachMenuPlay();
    TapLifted(0);
    EXPECT_TRUE(Player()->IsUnlocked(TwoMinMenuFlow::kUnlockMenuPlayFollowed));
    ASSERT_TRUE(TickUntil([&] { return ShownIdle("PUSelection"); }));
    mScenes->GoBackScene();
    ASSERT_TRUE(TickUntil([&] { return ShownIdle("CoverFlow"); }));
    Tick(200);
    EXPECT_EQ(LiftedCount(), 0) << "no pointer at play again";
    EXPECT_TRUE(Menu()->IsTouchAllowed()) << "the menu takes its own taps";
    EXPECT_FALSE(OverlayShown() && Overlay()->isTouchEnabled());
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    // A later visit to the menu, from another screen.
    mScenes->ChangeScene("ShopView", false);
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    OpenMenu();
    Tick(200);
    EXPECT_EQ(Manager().GetCurrentFlow(), nullptr);
    EXPECT_EQ(LiftedCount(), 0);
    EXPECT_TRUE(Menu()->IsTouchAllowed());
    // The selection, met again before the game, teaches its part again.
    mScenes->ChangeScene("PUSelection", false);
    ASSERT_TRUE(TickUntil([&] { return ShownIdle("PUSelection"); }));
    EXPECT_TRUE(Running<TwoMinMenuFlow>());
    EXPECT_TRUE(TickUntil([&] { return TextPopup() && TextPopup()->IsShowing(); }, 400));
}

// The back key, over the pointer or over the selection, leaves the tutorial for good: the next
// visits to the menu and to the selection are the player's own.
TEST_F(MainMenuTutorialTest, TheTutorialLeftByTheBackKeyDoesNotComeBack) {
    for (const char* leftOn : {"CoverFlow", "PUSelection"}) {
        SCOPED_TRACE(leftOn);
        for (int32_t id : {TwoMinMenuFlow::kUnlockMenuPlayFollowed, TwoMinMenuFlow::kUnlockLeftByTheBackKey}) Player()->RemoveUnlock(id);
        mScenes->ChangeScene("ShopView", false);
        ASSERT_TRUE(TickUntil([&] { return Idle(); }));
        ReachMenuPlay();
        if (std::string(leftOn) == "PUSelection") {
            TapLifted(0);
            ASSERT_TRUE(TickUntil([&] { return ShownIdle("PUSelection"); }));
        }
        mScenes->OnKeyPressed(Zazi::RivoriApp::PaloSceneManager::kBackKeyCode);
        Tick();
        ASSERT_EQ(Manager().GetCurrentFlow(), nullptr);
        for (const char* visit : {"CoverFlow", "PUSelection", "CoverFlow"}) {
            mScenes->ChangeScene(visit, false);
            ASSERT_TRUE(TickUntil([&] { return ShownIdle(visit); }));
            Tick(200);
            EXPECT_EQ(Manager().GetCurrentFlow(), nullptr) << visit;
            EXPECT_EQ(LiftedCount(), 0) << visit;
            EXPECT_FALSE(OverlayShown() && Overlay()->isTouchEnabled()) << visit << ": the overlay takes no taps";
        }
        EXPECT_TRUE(Menu()->IsTouchAllowed());
        EXPECT_FALSE(Player()->IsUnlocked(1023)) << "the game's tutorial is still to come";
    }
}

TEST_F(MainMenuTutorialTest, AMenuWithoutItsPlayButtonEndsTheTutorialAsAnAssetMiss) {
    OpenMenu();
    ASSERT_TRUE(Running<TwoMinMenuFlow>());
    Menu()->GetPlayButton()->setName("Button_Gone");
    // The step finds the button through the console's member: the member goes too.
    auto* console = Menu()->GetConsole();
    ASSERT_NE(console, nullptr);
    console->LoadMembers();
    mMisses.clear();
    // The console announces its expansion as it would after its animation.
    Game()->MessageSend(TwoMinMenuFlow::kMsgConsoleExpanded);
    ASSERT_TRUE(TickUntil([&] { return Manager().GetCurrentFlow() == nullptr; }, 400));
    EXPECT_NE(std::find(mMisses.begin(), mMisses.end(), "Scene_CoverFlow/Layer_CoverFlow_CenterConsole.csb#Button_Play"), mMisses.end());
    EXPECT_EQ(LiftedCount(), 0);
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    EXPECT_TRUE(Menu()->IsTouchAllowed());
}

TEST_F(MainMenuTutorialTest, TheStarterPowerUpIsGivenOnlyToAPlayerWhoHasNone) {
    // The starter's definition ("uId" 2) among the helpers.
    Store()->AddContainer(new JsonSettingsStore::Container(
        uR"({"helpers": [{"uId": 2, "active": 1, "type": 0, "typeId": 3, "name": "Starter", "iconBasePath": "helper_lasers", "price": 0}]})",
        u"helper"));
    Zazi::RivoriApp::FervoHelperManager::GetInstance()->Load();
    for (int32_t owned : {0, 4}) {
        Zazi::VududaDezor::FervoHelperInventory* inventory = Player()->GetHelperInventory(2, true);
        ASSERT_NE(inventory, nullptr);
        inventory->AddQuantity(owned - inventory->GetQuantity());
        OpenMenu();
        ASSERT_TRUE(Running<TwoMinMenuFlow>());
        EXPECT_EQ(Player()->GetHelperInventory(2, false)->GetQuantity(), owned == 0 ? 1 : owned) << "owned " << owned;
        Manager().EndFlow();
        mScenes->ChangeScene("ShopView", false);
        ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    }
}

} // namespace
} // namespace TutorialFlows
