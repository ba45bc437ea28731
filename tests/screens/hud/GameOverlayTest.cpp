// The game scene's overlay and its objective layer over the shipped scene files: the intro of
// each game mode and the message that starts the game, the pause menu opened over a paused game
// and what its buttons tell the game-play state, and a scene that lacks the named nodes.
#include "HudFixture.h"

#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/CheckButton.h"
#include "palo/widgets/Text.h"
#include "palo/widgets/Layout.h"
#include "screens/hud/PaloLayerGameObjective.h"
#include "screens/hud/PaloPauseMenuPopUp.h"
#include "screens/framework/PaloScenePagedInfoPopup.h"
#include "profile/store/JsonSettingsStore.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "screens/tournaments/PaloLayerTournamentTieBreakerTarget.h"

#include <functional>

namespace {

using HudTests::HudTest;
using Zazi::RivoriApp::PaloPauseMenuPopUp;
using Zazi::RivoriApp::PaloSceneGame;
using TouchType = palo2d::ui::Widget::TouchEventType;

// Each test drives an overlay from outside and judges it by what it sends. The usual order is the
// session's mode first, then ShowOverlay(), then Record() with the game and engine message ids to
// listen for, and after that a message, some Frames() and a Take(). Take() hands over the log in
// order and empties it, so each call covers only what came since the last one. In the log "g945"
// is game message 945 and "e1139" is engine message 1139. PauseMenu(), MenuNode() and Touch() work
// on the pause menu's view and need it to have been opened by a message first.
class GameOverlayTest : public HudTest {
protected:
    // Makes the default player one who has ended a first game and seen the introduction. The tests
    // about the first game take kUnlockFirstGameEnded away again before they show the overlay.
    GameOverlayTest() {
        Player()->AddUnlock(PaloSceneGame::kUnlockFirstGameEnded);
        Player()->AddUnlock(PaloSceneGame::kUnlockIntroductionSeen);
    }
    // Looks the view up afresh on each call, so no test holds a pointer across a close and a
    // reopening. The result is null when there is no such view or its node is of another class.
    // Touch() and MenuNode() use the result unchecked, which is why the tests send the pause
    // message before either of them.
    PaloPauseMenuPopUp* PauseMenu() {
        Zazi::RivoriApp::PaloView* view = mScenes->FindView(PaloPauseMenuPopUp::kViewName);
        return view ? dynamic_cast<PaloPauseMenuPopUp*>(view->GetNode()) : nullptr;
    }
    // Calls the menu's handler directly with an ENDED touch, so where the button lies on screen
    // plays no part. A failed ASSERT here leaves only this helper; the calling test goes on.
    void Touch(palo2d::Node* button) {
        ASSERT_NE(button, nullptr);
        PauseMenu()->OnTouch(button, TouchType::ENDED);
    }
    palo2d::Node* MenuNode(const char* name) { return PauseMenu()->getChildByName(name); }
};

TEST_F(GameOverlayTest, EachModesIntroEndsInTheMessageThatStartsTheGame) {
    struct Row {
        int32_t mMode;
        unsigned mIntro;
        // Tells which of the two Take() calls below must hold the start message. For single player
        // (944, true) "g945" is there right after the send and the 200 frames add nothing; for
        // gold rush (942, false) the first log is empty and "g945" comes during the frames.
        bool mAtOnce;
        const char* mWhy;
    };
    const Row rows[] = {
        {PaloSceneGame::kModeSinglePlayer, 944, true, "a player who has seen the introduction starts at once"},
        {PaloSceneGame::kModeBattle, 943, false, "a battle starts when its versus panel's intro ends"},
        {PaloSceneGame::kModeGoldRush, 942, false, "a gold rush game starts when its intro animation ends"},
    };
    for (const Row& row : rows) {
        mSession.SetGameMode(row.mMode);
        PaloSceneGame* overlay = ShowOverlay();
        ASSERT_NE(overlay, nullptr) << row.mWhy;
        // Listens only once the overlay is up and then empties the log, so nothing sent while the
        // overlay was being shown counts towards this row.
        Record({945}, {});
        Take();
        Game()->MessageSend(row.mIntro);
        EXPECT_EQ(Take(), row.mAtOnce ? std::vector<std::string>{"g945"} : std::vector<std::string>{}) << row.mWhy;
        Frames(200);
        EXPECT_EQ(Take(), row.mAtOnce ? std::vector<std::string>{} : std::vector<std::string>{"g945"}) << row.mWhy;
        // Only the mode's own intro is heard.
        for (unsigned other : {942u, 943u, 944u}) {
            // Sends the two intros that belong to the other modes, after this mode's game has
            // already started.
            if (other != row.mIntro) Game()->MessageSend(other);
        }
        // Gives an intro that was wrongly taken up the same 200 frames in which the right one
        // ends, so a late 945 would show as well as an immediate one.
        Frames(200);
        EXPECT_TRUE(Take().empty()) << row.mWhy;
        HideOverlay();
        // Takes the recorder off the game server before the next row calls Record() again, so each
        // row begins without a registration left over from the one before.
        Game()->RemoveHandlerFromAll(&mGame);
    }
}

TEST_F(GameOverlayTest, ADailyChallengeStartsWhenItsPanelIsDismissedByThePauseMenuOpening) {
    mSession.SetGameMode(PaloSceneGame::kModeDailyChallenge);
    // The challenge's introduction pages were seen before (the mark of a challenge without
    // objectives), so its objective panel comes at once.
    Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->AddUnlock(PaloSceneGame::kUnlockDailyChallengeMarkBase - 1);
    PaloSceneGame* overlay = ShowOverlay();
    ASSERT_NE(overlay, nullptr);
    Zazi::RivoriApp::PaloLayerGameObjective* objective = overlay->GetObjective();
    ASSERT_NE(objective, nullptr);
    // Only 945 is recorded, so an empty log below means that the game has not been started, not
    // that nothing at all was sent.
    Record({945}, {});
    Game()->MessageSend(PaloSceneGame::kGameMsgDailyOrGoldRushIntro);
    // A dismissal during the in-animation does nothing.
    Zazi::RivoriCore::EngineMessaging::Send(PaloSceneGame::kEngineMsgPauseMenuOpening);
    // Long enough for the in-animation to finish. Only then does the panel wait for a dismissal,
    // which also proves that the early one above was dropped and not kept for later.
    Frames(60);
    EXPECT_TRUE(objective->IsAwaitingDismiss());
    EXPECT_TRUE(Take().empty()) << "the panel waits for the player";
    // The same message as before the frames now has an effect, because the panel has reached its
    // waiting state.
    Zazi::RivoriCore::EngineMessaging::Send(PaloSceneGame::kEngineMsgPauseMenuOpening);
    EXPECT_FALSE(objective->IsAwaitingDismiss());
    // The waiting state ends at once, but the start message and the hiding are checked only after
    // these frames, which leave room for the panel's way out.
    Frames(60);
    EXPECT_EQ(Take(), std::vector<std::string>{"g945"});
    EXPECT_FALSE(objective->isVisible());
}

TEST_F(GameOverlayTest, APauseDuringTheGoldRushIntroStartsTheGameOnlyWhenThePauseEnds) {
    mSession.SetGameMode(PaloSceneGame::kModeGoldRush);
    PaloSceneGame* overlay = ShowOverlay();
    ASSERT_NE(overlay, nullptr);
    Record({945}, {});
    Game()->MessageSend(PaloSceneGame::kGameMsgDailyOrGoldRushIntro);
    // Puts the pause inside the intro. The mode test above shows that a gold rush intro sends its
    // start message within 200 frames, not at once.
    Frames(10);
    Game()->MessageSend(PaloSceneGame::kGameMsgPauseMenu);
    EXPECT_TRUE(overlay->IsAnimationPausedByMenu());
    EXPECT_FALSE(overlay->GetObjective()->isVisible()) << "the objective hides under the menu";
    // More than the 200 frames in which an undisturbed intro ends, so an empty log means the
    // animation stood still and was not merely slow.
    Frames(300);
    EXPECT_TRUE(Take().empty()) << "the intro stands still under the pause menu";
    // The menu's resume ends the pause; the intro plays to its end and then the game starts.
    Game()->MessageSend(PaloPauseMenuPopUp::kGameMsgPauseCleared);
    Frames(300);
    EXPECT_EQ(Take(), std::vector<std::string>{"g945"});
}

TEST_F(GameOverlayTest, ThePauseMenuResumesWithASendAndQuitsWithAPostBehindItsConfirmation) {
    mSession.SetGameMode(PaloSceneGame::kModeSinglePlayer);
    ASSERT_NE(ShowOverlay(), nullptr);
    // Listens for resume (403), quit (404), sounds (698) and both switches: 692 and 693 are sound
    // effects off and on, 694 and 695 music off and on. 1139 is heard on the engine's side.
    Record({403, 404, 698, 692, 693, 694, 695}, {1139});
    Game()->MessageSend(PaloSceneGame::kGameMsgPauseMenu);
    // The engine hears of the menu first; the menu then sends the stored switches again.
    const std::vector<std::string> opened = Take();
    // An ASSERT, since the three lines below index the log and must not run on a shorter one.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "e1139");
    // The stored setting decides which message of a pair is sent, so both are accepted. The order
    // is fixed, though: music first, then sound effects.
    EXPECT_TRUE(opened[1] == "g694" || opened[1] == "g695") << opened[1];
    EXPECT_TRUE(opened[2] == "g692" || opened[2] == "g693") << opened[2];
    ASSERT_TRUE(mScenes->IsViewOpen(PaloPauseMenuPopUp::kViewName));
    ASSERT_NE(PauseMenu(), nullptr);
    Frames(20);

    // Each switch's check box is drawn, its tick standing for on.
    for (const char* name : {"CheckBox_SFX", "CheckBox_Music"}) {
        auto* box = dynamic_cast<palo2d::ui::CheckBox*>(MenuNode(name));
        ASSERT_NE(box, nullptr) << name;
        ASSERT_NE(box->getRendererBackground(), nullptr) << name;
        EXPECT_GT(box->getRendererBackground()->getContentSize().width, 0.0f) << name << ": the box";
        ASSERT_NE(box->getRendererFrontCross(), nullptr) << name;
        EXPECT_GT(box->getRendererFrontCross()->getContentSize().width, 0.0f) << name << ": the tick";
    }
    // Compared with the menu's own state and not with a fixed value, because the switch may be
    // stored either way when the test starts.
    EXPECT_EQ(dynamic_cast<palo2d::ui::CheckBox*>(MenuNode("CheckBox_SFX"))->getRendererFrontCross()->isVisible(), PauseMenu()->IsSfxOn());

    // Two taps on the sound effects switch it and back: the check box is as it was.
    const bool sfx = PauseMenu()->IsSfxOn();
    Touch(MenuNode("Button_SFX"));
    Touch(MenuNode("Button_SFX"));
    EXPECT_EQ(PauseMenu()->IsSfxOn(), sfx);
    const std::string off = "g692";
    const std::string on = "g693";
    // Each tap sends the new state first and its sound second. With the effects on at the start
    // this reads g692, tap, g693, tap; with them off, g693 comes first.
    EXPECT_EQ(Take(), (std::vector<std::string>{sfx ? off : on, "g698 SFX_UI_ButtonTap", sfx ? on : off, "g698 SFX_UI_ButtonTap"}));

    // Resume: 403 is sent, then the tap sound; the menu closes.
    Take();
    Touch(MenuNode("Button_Resume"));
    EXPECT_EQ(Take(), (std::vector<std::string>{"g403", "g698 SFX_UI_ButtonTap"}));
    EXPECT_FALSE(mScenes->IsViewOpen(PaloPauseMenuPopUp::kViewName));
    Frames(20);

    // Quit: the main menu asks first; no keeps the game, yes posts 404.
    Game()->MessageSend(PaloSceneGame::kGameMsgPauseMenu);
    Frames(20);
    // Opening the menu again has sent the stored switches once more. They are dropped here so that
    // the log below holds the four taps alone.
    Take();
    Touch(MenuNode("Button_MainMenu"));
    EXPECT_TRUE(PauseMenu()->IsConfirmShown());
    Touch(MenuNode("Button_NO"));
    EXPECT_FALSE(PauseMenu()->IsConfirmShown());
    Touch(MenuNode("Button_MainMenu"));
    Touch(MenuNode("Button_YES"));
    // One sound for each of the taps on main menu, no, main menu and yes. 404 is recorded too, so
    // its absence shows that it is still waiting in the queue when the menu has already closed.
    EXPECT_EQ(Take(), (std::vector<std::string>(4, "g698 SFX_UI_ButtonTap"))) << "404 is posted, not sent";
    EXPECT_FALSE(mScenes->IsViewOpen(PaloPauseMenuPopUp::kViewName));
    // Delivers what was posted; only now does the recorder hear the quit.
    Game()->ProcessQueue();
    EXPECT_EQ(Take(), std::vector<std::string>{"g404"});
}

// The back key answers the menu as its nearest button: no while the quit is being confirmed,
// resume otherwise.
TEST_F(GameOverlayTest, ThePauseMenusBackKeyTakesBackTheQuitThenResumes) {
    mSession.SetGameMode(PaloSceneGame::kModeSinglePlayer);
    ASSERT_NE(ShowOverlay(), nullptr);
    // The tap sound is recorded although none is expected, since otherwise the empty log after the
    // key would prove nothing. The same goes for 404, which would show a key press that quit.
    Record({403, 404, 698}, {});
    Game()->MessageSend(PaloSceneGame::kGameMsgPauseMenu);
    Frames(20);
    ASSERT_NE(PauseMenu(), nullptr);
    Touch(MenuNode("Button_MainMenu"));
    ASSERT_TRUE(PauseMenu()->IsConfirmShown());
    Take();
    // True means that the menu took the key. With the question open it does what the no button
    // does, and only the next press reaches resume.
    EXPECT_TRUE(PauseMenu()->OnBackPressed());
    EXPECT_FALSE(PauseMenu()->IsConfirmShown());
    EXPECT_TRUE(mScenes->IsViewOpen(PaloPauseMenuPopUp::kViewName)) << "the game stays paused";
    EXPECT_TRUE(Take().empty()) << "a key makes no tap sound";
    EXPECT_TRUE(PauseMenu()->OnBackPressed());
    // Exactly one entry: the resume message without the 698 that follows it when the button is
    // tapped.
    EXPECT_EQ(Take(), std::vector<std::string>{"g403"});
    EXPECT_FALSE(mScenes->IsViewOpen(PaloPauseMenuPopUp::kViewName));
}

// The music's switch, as the sound effects' above; the how-to-play button, offered while there
// are pages, opens them over the menu, which stays open behind them to resume the game from.
TEST_F(GameOverlayTest, ThePauseMenusMusicSwitchTellsTheGameAndHowToPlayOpensOverTheMenu) {
    (void)Zazi::RivoriApp::PaloScenePagedInfoPopup::IsRegistered();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // Two pages, the second without a description. The count of 2 checked further down shows that
    // the popup was filled from this container and that a page with only a title still counts.
    const char16_t* pages = uR"({"HowToPlay":[{"Title":"H1","Description":"D1"},{"Title":"H2"}]})";
    // The store may already hold a container of this name, so its text is replaced in that case
    // and a new container is added otherwise. Either way it is in place before the menu opens.
    if (store->FindContainer(u"Tutorial")) {
        ASSERT_TRUE(store->ReplaceContainerFromText(u"Tutorial", pages));
    } else {
        store->AddContainer(new JsonSettingsStore::Container(pages, u"Tutorial"));
    }
    mSession.SetGameMode(PaloSceneGame::kModeSinglePlayer);
    ASSERT_NE(ShowOverlay(), nullptr);
    Record({694, 695, 698}, {});
    Game()->MessageSend(PaloSceneGame::kGameMsgPauseMenu);
    ASSERT_NE(PauseMenu(), nullptr);
    Frames(20);
    Take();

    const bool music = PauseMenu()->IsMusicOn();
    auto* box = dynamic_cast<palo2d::ui::CheckBox*>(MenuNode("CheckBox_Music"));
    ASSERT_NE(box, nullptr);
    Touch(MenuNode("Button_Music"));
    EXPECT_EQ(PauseMenu()->IsMusicOn(), !music);
    EXPECT_EQ(box->isSelected(), !music) << "the check box follows";
    Touch(MenuNode("Button_Music"));
    EXPECT_EQ(PauseMenu()->IsMusicOn(), music);
    EXPECT_EQ(box->isSelected(), music);
    const std::string off = "g694";
    const std::string on = "g695";
    // The same pattern as for the sound effects, with the music's pair: starting from on, the log
    // reads g694, tap, g695, tap.
    EXPECT_EQ(Take(), (std::vector<std::string>{music ? off : on, "g698 SFX_UI_ButtonTap", music ? on : off, "g698 SFX_UI_ButtonTap"}));

    palo2d::Node* howToPlay = MenuNode("Button_SchoolOfFervo");
    ASSERT_NE(howToPlay, nullptr);
    EXPECT_TRUE(howToPlay->isVisible()) << "offered: there are pages";
    Touch(howToPlay);
    Frames(20);
    // The how-to-play pages open under the kWhatsNewView name, so the view's name alone does not
    // tell which pages are shown; the page count below does.
    ASSERT_TRUE(mScenes->IsViewOpen(PaloPauseMenuPopUp::kWhatsNewView));
    EXPECT_TRUE(mScenes->IsViewOpen(PaloPauseMenuPopUp::kViewName)) << "the menu stays behind the pages";
    Zazi::RivoriApp::PaloView* view = mScenes->FindView(PaloPauseMenuPopUp::kWhatsNewView);
    auto* paged = view ? dynamic_cast<Zazi::RivoriApp::PaloScenePagedInfoPopup*>(view->GetNode()) : nullptr;
    ASSERT_NE(paged, nullptr);
    EXPECT_EQ(paged->GetPageCount(), 2u) << "the how-to-play pages";
    mScenes->CloseView(kelvstl::string(PaloPauseMenuPopUp::kWhatsNewView));
    Frames(20);
    EXPECT_TRUE(mScenes->IsViewOpen(PaloPauseMenuPopUp::kViewName));
    // Leaves the container without pages, so that whatever reads this store next is not offered
    // the two made up here.
    ASSERT_TRUE(store->ReplaceContainerFromText(u"Tutorial", u"{}"));
}

TEST_F(GameOverlayTest, TheFirstGameHasNoPauseButtonAndNoWayToTheMainMenu) {
    // Must come before ShowOverlay(), so that the overlay is built for a player who has not ended
    // a first game.
    Player()->RemoveUnlock(PaloSceneGame::kUnlockFirstGameEnded);
    mSession.SetGameMode(PaloSceneGame::kModeSinglePlayer);
    PaloSceneGame* overlay = ShowOverlay();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->GetPauseButton(), nullptr);
    EXPECT_FALSE(overlay->GetPauseButton()->isVisible());
    // Nothing drawn for the button is left on screen: a node shows only while it and every
    // node above it are visible.
    const std::function<palo2d::Node*(palo2d::Node*, const char*)> find = [&](palo2d::Node* node, const char* name) -> palo2d::Node* {
        if (!node) return nullptr;
        if (node->getName() == name) return node;
        for (palo2d::Node* child : node->getChildren()) {
            // Searches depth first and returns the first match, so the plate is found however deep
            // it lies below the overlay.
            if (palo2d::Node* found = find(child, name)) return found;
        }
        return nullptr;
    };
    palo2d::Node* plate = find(overlay, "Panel_PausePlate");
    ASSERT_NE(plate, nullptr);
    bool plateShown = true;
    // Walks from the plate up to the node just below the overlay and keeps true only while every
    // node on the way is visible. A visible plate under a hidden parent gives true, then false,
    // and so counts as not shown.
    for (palo2d::Node* node = plate; node && node != overlay; node = node->getParent()) plateShown = plateShown && node->isVisible();
    EXPECT_FALSE(plateShown) << "the button's plate hides with it";
    // Sent directly, since the button is hidden: the menu still opens by message, and its way to
    // the main menu must be closed as well.
    Game()->MessageSend(PaloSceneGame::kGameMsgPauseMenu);
    auto* mainMenu = dynamic_cast<palo2d::ui::Button*>(MenuNode("Button_MainMenu"));
    ASSERT_NE(mainMenu, nullptr);
    EXPECT_FALSE(mainMenu->isEnabled());
}

TEST_F(GameOverlayTest, ThePauseMenuOpenedAgainAfterTheFirstGameEndedOffersTheMainMenu) {
    Player()->RemoveUnlock(PaloSceneGame::kUnlockFirstGameEnded);
    mSession.SetGameMode(PaloSceneGame::kModeSinglePlayer);
    ASSERT_NE(ShowOverlay(), nullptr);
    Record({692, 693, 694, 695}, {});
    // mUnlocked grants the unlock before the opening and mMainMenu is what the button must then
    // allow. The second row changes both on a view that was built without the unlock; the third
    // repeats the state to show that it lasts.
    struct Opening {
        const char* mWhen;
        bool mUnlocked;
        bool mMainMenu;
    };
    // The view is built at the first opening and kept for the next ones.
    const Opening openings[] = {{"during the first game", false, false}, {"after it ended", true, true}, {"and again", true, true}};
    for (const Opening& opening : openings) {
        if (opening.mUnlocked) Player()->AddUnlock(PaloSceneGame::kUnlockFirstGameEnded);
        // Drops what the previous round's resume and closing left behind, so the count below
        // covers this opening alone.
        Take();
        Game()->MessageSend(PaloSceneGame::kGameMsgPauseMenu);
        Frames(20);
        auto* mainMenu = dynamic_cast<palo2d::ui::Button*>(MenuNode("Button_MainMenu"));
        ASSERT_NE(mainMenu, nullptr);
        EXPECT_EQ(mainMenu->isEnabled(), opening.mMainMenu) << opening.mWhen;
        // Being enabled and being drawn bright are separate states of the button, so a menu that
        // refreshed only one of them fails here.
        EXPECT_EQ(mainMenu->isBright(), opening.mMainMenu) << opening.mWhen << ": its look says so";
        // One message of the music pair and one of the effects pair. A kept view that sent its
        // switches twice on reopening would give four.
        EXPECT_EQ(Take().size(), 2u) << opening.mWhen << ": the stored switches are sent once at every opening";
        Touch(MenuNode("Button_Resume"));
        Frames(20);
        // An ASSERT, because the next round has to start from a closed menu to be an opening at
        // all.
        ASSERT_FALSE(mScenes->IsViewOpen(PaloPauseMenuPopUp::kViewName)) << opening.mWhen;
    }
}

// A scene whose root is the overlay and holds none of the nodes it looks for.
TEST_F(GameOverlayTest, AnOverlayWithoutItsNodesSkipsThemAndStillStartsTheGame) {
    // The custom class name is what makes the scene's root a PaloSceneGame, as the cast below
    // requires. It has a size and no children, so each lookup by name comes back empty.
    WriteScene("BareOverlay.csb", "<ObjectData ctype=\"WidgetObjectData\" CustomClassName=\"PaloSceneGame\" Name=\"Bare\">"
                                  "<Size X=\"480\" Y=\"320\"/></ObjectData>");
    auto* overlay = dynamic_cast<PaloSceneGame*>(palo2d::CSLoader::createNode("BareOverlay.csb"));
    ASSERT_NE(overlay, nullptr);
    mScene->addChild(overlay);
    mSession.SetGameMode(PaloSceneGame::kModeSinglePlayer);
    // This overlay does not come from ShowOverlay(), so the test makes the calls itself: members
    // are looked up first, then the overlay is attached. The matching OnViewHidden() and
    // OnViewUnload() follow at the end, before the node leaves its parent.
    overlay->LoadMembers();
    overlay->AttachToScene();
    EXPECT_EQ(overlay->GetPauseButton(), nullptr);
    EXPECT_EQ(overlay->GetObjective(), nullptr);
    Record({945}, {60005});
    // Sent while both 945 and the engine's 60005 are recorded, so neither a game start nor a move
    // of the engine can slip by unnoticed.
    for (unsigned id : {937u, 938u, 939u, 940u, 985u, 419u}) Game()->MessageSend(id);
    Frames(200);
    EXPECT_TRUE(Take().empty()) << "a banner missing from the timeline plays nothing and sends nothing";
    Game()->MessageSend(PaloSceneGame::kGameMsgSinglePlayerIntro);
    // The start message does not depend on any node: it comes at once, as it does with the full
    // scene.
    EXPECT_EQ(Take(), std::vector<std::string>{"g945"});
    overlay->OnViewHidden();
    overlay->OnViewUnload();
    overlay->removeFromParent();
    mScenes->CloseTopView();
}

TEST_F(GameOverlayTest, TheLastHurrahBannerEndsByMovingTheEngineOnAndAWidgetIsAttachedOnce) {
    mSession.SetGameMode(PaloSceneGame::kModeSinglePlayer);
    PaloSceneGame* overlay = ShowOverlay();
    ASSERT_NE(overlay, nullptr);
    Record({}, {60005});
    Game()->MessageSend(PaloSceneGame::kGameMsgLastHurrahBanner);
    ASSERT_NE(overlay->GetFlashText(), nullptr);
    EXPECT_TRUE(overlay->GetObjective()->isVisible());
    EXPECT_TRUE(Take().empty());
    // The log is empty before these frames and holds 60005 after them, so the engine is moved on
    // by the banner's end and not by its start.
    Frames(120);
    EXPECT_EQ(Take(), std::vector<std::string>{"e60005"});
    EXPECT_FALSE(overlay->GetObjective()->isVisible());

    palo2d::ui::Widget* widget = palo2d::ui::Widget::create();
    // Hidden before each of the two sends, so that being visible at the end must be the work of
    // the second message, even though the widget already has its parent by then.
    widget->setVisible(false);
    Game()->MessageSend(PaloSceneGame::kGameMsgAttachWidget, widget);
    widget->setVisible(false);
    Game()->MessageSend(PaloSceneGame::kGameMsgAttachWidget, widget);
    EXPECT_EQ(widget->getParent(), overlay);
    EXPECT_TRUE(widget->isVisible());
    int copies = 0;
    // Compares addresses, so it counts this very widget among the children; a second attachment
    // would make the result 2.
    for (palo2d::Node* child : overlay->getChildren()) copies += child == widget ? 1 : 0;
    EXPECT_EQ(copies, 1);
}

} // namespace

namespace {

TEST_F(GameOverlayTest, ATournamentsTieBreakerBannerShowsTheScoreToReachInItsStretch) {
    (void)Zazi::RivoriApp::PaloLayerTournamentTieBreakerTarget::IsRegistered();
    Zazi::RivoriApp::Tournament tournament(7);
    // In seconds; shown below as minutes and two-digit seconds, so 45 becomes "0:45".
    tournament.mTieBreakTimeSecs = 45;
    Zazi::RivoriApp::TournamentStatus status(&tournament);
    // The score the player had reached when the timer came to the stretch.
    status.mCurrentMiniTargetScore = 12345;
    // Set before the overlay is shown, so the tournament's data is there from the start. The
    // manager is handed the address of a local, which line by line below must outlive the
    // overlay's use of it.
    Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(&status);
    mSession.SetGameMode(PaloSceneGame::kModeTournament);
    PaloSceneGame* overlay = ShowOverlay();
    ASSERT_NE(overlay, nullptr);
    auto* target = dynamic_cast<Zazi::RivoriApp::PaloLayerTournamentTieBreakerTarget*>(overlay->getChildByName("FileNode_TieBreaker"));
    ASSERT_NE(target, nullptr) << "the overlay holds the tournaments' tie-break target";
    EXPECT_FALSE(target->isVisible());
    Game()->MessageSend(PaloSceneGame::kGameMsgTieBreakerReached);
    EXPECT_TRUE(target->isVisible());
    auto text = [&](const char* name) {
        auto* label = dynamic_cast<palo2d::ui::Text*>(target->getChildByName(name));
        return label ? std::string(label->getString().c_str()) : std::string("<none>");
    };
    EXPECT_EQ(text("Text_Time"), "0:45");
    // 12345 is split into 12 and 345 with the separator between them. With no table loaded, the
    // separator's key stands there in place of its text.
    EXPECT_EQ(text("Text_Score"), "12STRID_CORE_GENERIC_SEPARATOR345") << "grouped by the table's separator; no table is loaded";
    EXPECT_GE(overlay->GetTimeline()->getCurrentFrame(), 570) << "the banner plays";
    HideOverlay();
    // The status and its tournament are locals of this test, so the manager's pointer is cleared
    // before they go, and only after the overlay has been hidden.
    Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(nullptr);
}

// Every node the layers look up by name, with the class they take it as, in the shipped scenes.
TEST_F(GameOverlayTest, TheShippedScenesHoldEveryNodeTheLayersLookUp) {
    mSession.SetGameMode(PaloSceneGame::kModeSinglePlayer);
    PaloSceneGame* overlay = ShowOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_NE(overlay->GetPauseButton(), nullptr);
    EXPECT_NE(overlay->GetObjective(), nullptr);
    EXPECT_NE(overlay->GetFlashText(), nullptr) << "the flash text lies inside the objective layer";
    palostudio::timeline::ActionTimeline* timeline = overlay->GetTimeline();
    ASSERT_NE(timeline, nullptr);
    // A name missing from the timeline plays nothing and raises no error, as the bare overlay
    // shows, so a renamed animation in the scene file would go unnoticed without this check.
    for (const char* animation : {PaloSceneGame::kAnimInOut, PaloSceneGame::kAnimDailyChallenge, PaloSceneGame::kAnimLastHurrah,
                                  PaloSceneGame::kAnimAllClear, PaloSceneGame::kAnimTimeUp, PaloSceneGame::kAnimChallengeComplete,
                                  PaloSceneGame::kAnimTieBreakerIn, PaloSceneGame::kAnimTieBreakerOut}) {
        EXPECT_TRUE(timeline->hasAnimationInfo(animation)) << animation;
    }
    Zazi::RivoriApp::PaloLayerGameObjective* objective = overlay->GetObjective();
    ASSERT_NE(objective->GetTimeline(), nullptr);
    for (const char* animation : {Zazi::RivoriApp::PaloLayerGameObjective::kAnimDailyChallengeIn,
                                  Zazi::RivoriApp::PaloLayerGameObjective::kAnimDailyChallengeOut,
                                  Zazi::RivoriApp::PaloLayerGameObjective::kAnimGoldRush,
                                  Zazi::RivoriApp::PaloLayerGameObjective::kAnimLastHurrah}) {
        EXPECT_TRUE(objective->GetTimeline()->hasAnimationInfo(animation)) << animation;
    }
    // The cast gives null both for a missing node and for one of another class, so each of these
    // lines checks the name and the type together.
    EXPECT_NE(dynamic_cast<palo2d::ui::Layout*>(objective->getChildByName("Panel_Touch")), nullptr);
    EXPECT_NE(dynamic_cast<palo2d::ui::Layout*>(objective->getChildByName("Panel_DC_PopUp")), nullptr);
    EXPECT_NE(dynamic_cast<palo2d::ui::Text*>(objective->getChildByName("Text_Objective_DC")), nullptr);
    EXPECT_NE(dynamic_cast<palo2d::ui::Text*>(objective->getChildByName("Text_Time")), nullptr);

    // The menu's nodes can be looked up only once its view exists, so it is opened before the
    // checks on its buttons, boxes and texts.
    Game()->MessageSend(PaloSceneGame::kGameMsgPauseMenu);
    ASSERT_NE(PauseMenu(), nullptr);
    for (const char* button : {"Button_Resume", "Button_MainMenu", "Button_YES", "Button_NO", "Button_SFX", "Button_Music",
                               "Button_SchoolOfFervo"}) {
        EXPECT_NE(dynamic_cast<palo2d::ui::Button*>(MenuNode(button)), nullptr) << button;
    }
    for (const char* box : {"CheckBox_SFX", "CheckBox_Music"}) EXPECT_NE(dynamic_cast<palo2d::ui::CheckBox*>(MenuNode(box)), nullptr) << box;
    for (const char* text : {"Text_Content", "Text_PauseTitle"}) EXPECT_NE(dynamic_cast<palo2d::ui::Text*>(MenuNode(text)), nullptr) << text;
    EXPECT_NE(dynamic_cast<palo2d::ui::Layout*>(MenuNode("Panel_Generic_PopUp")), nullptr);
}

} // namespace
