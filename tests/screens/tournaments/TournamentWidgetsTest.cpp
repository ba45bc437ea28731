// The tournament widgets over the shipped scene files: the main menu's tournament button in each
// look and its taps, the tie-breaker target, the event tile's countdown and pages, the button
// strip, the loading panel, and the reward message of the tournaments web page.
#include "TournamentScreensFixture.h"

#include "app/AssetMisses.h"
#include "app/KillSwitches.h"
#include "app/TextFormatting.h"
#include "data/json/JsonUtil.h"
#include "palo/widgets/ImageView.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/PaloLayerCoverFlowCenterConsole.h"
#include "screens/menus/PaloSceneLoading.h"
#include "screens/tournaments/PaloLayerTournamentButton.h"
#include "screens/tournaments/PaloLayerTournamentTieBreakerTarget.h"
#include "screens/tournaments/PaloLayerTournamentsEventsItem.h"
#include "screens/tournaments/PaloLayerTournamentsHUDView.h"
#include "screens/tournaments/PaloLayerTournamentsLoading.h"

namespace TournamentScreensTesting {
namespace {

// Drives the tournament widgets through messages, taps and published containers, and reads back
// their texts, looks, popups and logged events. Scene parts looked up in vain are gathered by a
// listener that is set when a test is built and taken off when it ends. Messages make the menu
// button look again at unlock, maintenance and connection, while containers rebuild the
// tournaments behind the lobby, its cards and the event tile. Scene changes and popups take
// several ticks, so tests wait with SettledIn or TickUntil before they look. The reward list is
// static state of the scene, so the test that fills it also sees it emptied.
struct HeardParts {
    static void Hear(AssetMisses::Kind kind, const char* name, int32_t, void* context) {
        // The listener is a plain function pointer, so the vector to fill arrives as the context
        // given to SetListener. Misses of other kinds are dropped.
        if (kind == AssetMisses::Kind::kScenePart) static_cast<std::vector<std::string>*>(context)->push_back(name);
    }
};

class TournamentWidgetsTest : public TournamentScreensTest {
protected:
    TournamentWidgetsTest() { AssetMisses::SetListener(&HeardParts::Hear, &mMisses); }
    ~TournamentWidgetsTest() override {
        // The listener has to go here: mMisses is destroyed before the base destructor changes the
        // scene and ticks, and a part missed then would be written into a dead vector.
        AssetMisses::SetListener(nullptr, nullptr);
        if (mMadeSwitches) KillSwitches::DestroyInstance();
    }
    PaloLayerTournamentButton* MenuButton() const {
        return Child<PaloLayerTournamentButton>("CoverFlow", "FileNode_TournamentButton");
    }
    // Sets maintenance as a server answer would, by sending a parsed object with the kill switch
    // message. The object belongs to the local document, so receivers must be done with it when
    // MessageSend returns.
    void SetMaintenance(bool on) {
        // This has to be asked before GetInstance, which creates the instance. The destructor then
        // destroys the switches if this test made them and leaves earlier ones alone.
        if (!KillSwitches::HasInstance()) mMadeSwitches = true;
        (void)KillSwitches::GetInstance();
        Zazi::GameFoundation::JsonUtil::JsonDocument answer;
        const std::string text = std::string(R"({"tournamentMaintenanceMode":)") + (on ? "true" : "false") + "}";
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&answer, text.data(), text.size(), true);
        Game()->MessageSend(KillSwitches::kMsgKillSwitchDetails, Zazi::GameFoundation::JsonUtil::GetRootObject(&answer));
    }
    // The sounds sent since the last call.
    std::vector<std::string> TakeSounds() {
        // Taking the list also empties it, so a call ahead of an action throws away the sounds
        // sent so far.
        std::vector<std::string> sounds = std::exchange(mSounds.heard, {});
        return sounds;
    }
    class SoundNames : public Zazi::Messaging::IHandler {
    public:
        bool HandleMessage(unsigned int, void* data) override {
            // A message without data is kept as an empty name, since building a std::string from a
            // null pointer is undefined.
            heard.push_back(data ? static_cast<const char*>(data) : "");
            return false;
        }
        std::vector<std::string> heard;
    };
    // The fixture's mSent hears 698 too, but its Count compares ids; this handler keeps the
    // sound's name, which comes as the message's data.
    void ListenToSounds() { Game()->AddHandler(&mSounds, 698, false, 1001); }

    std::vector<std::string> mMisses;
    SoundNames mSounds;
    bool mMadeSwitches = false;
};

TEST_F(TournamentWidgetsTest, TheMenuButtonsLookFollowsUnlockMaintenanceAndConnection) {
    struct Row {
        const char* what;
        bool unlocked, maintenance, online;
        int32_t state;
    };
    // The looks have an order: locked wins over maintenance, maintenance over no connection, and
    // normal is left when none applies. The last row meets all three conditions at once and must
    // read as locked.
    const Row rows[] = {
        {"all well", true, false, true, PaloLayerTournamentButton::kStateNormal},
        {"offline", true, false, false, PaloLayerTournamentButton::kStateNoConnection},
        {"maintenance beats offline", true, true, false, PaloLayerTournamentButton::kStateMaintenance},
        {"locked beats everything", false, true, false, PaloLayerTournamentButton::kStateLocked},
    };
    mScenes->ChangeScene("CoverFlow", false);
    ASSERT_TRUE(SettledIn("CoverFlow"));
    ASSERT_NE(MenuButton(), nullptr) << "the console nests the tournaments' own button";
    for (const Row& row : rows) {
        if (row.unlocked) Player()->AddUnlock(1110);
        else Player()->RemoveUnlock(1110);
        SetMaintenance(row.maintenance);
        SetOnline(row.online);
        // This message makes the button work out its look again. The offline rows get it too, so
        // the look has to come from the game's state and not from which message arrived.
        Game()->MessageSend(PaloLayerTournamentButton::kMsgConnectionBack, nullptr);
        EXPECT_EQ(MenuButton()->GetButtonState(), row.state) << row.what;
    }
    EXPECT_EQ(TextOf(MenuButton(), "Text_Lock"), FormatCheckedTemplate("STRID_CORE_GENERIC_STATUS_LOCKED", "Unlocks at level %d", {-1}).c_str())
        << "no level unlocks tournaments in this record: shown as it is";
    // Switches that this test did not make live on after it, so maintenance is turned off again.
    SetMaintenance(false);
}

TEST_F(TournamentWidgetsTest, TheMenuButtonsTapsByLook) {
    ListenToSounds();
    mScenes->ChangeScene("CoverFlow", false);
    ASSERT_TRUE(SettledIn("CoverFlow"));
    PaloLayerTournamentButton* button = MenuButton();
    ASSERT_NE(button, nullptr);
    // Locked: the touch animation and the locked sound only.
    Player()->RemoveUnlock(1110);
    // The button learns of the changed unlock through the message for a replaced profile. The
    // sounds up to then are thrown away, so the tap's own sound stands alone in the check.
    Game()->MessageSend(PaloLayerTournamentButton::kMsgProfileReplaced, nullptr);
    TakeSounds();
    button->OnTap();
    Tick();
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"SFX_UI_Locked"});
    EXPECT_EQ(mScenes->GetCurrentSceneName(), "CoverFlow");
    Player()->AddUnlock(1110);
    SetOnline(true);
    Game()->MessageSend(PaloLayerTournamentButton::kMsgProfileReplaced, nullptr);
    ASSERT_EQ(button->GetButtonState(), PaloLayerTournamentButton::kStateNormal);
    // Offline: the no-internet popup.
    SetOnline(false);
    Game()->MessageSend(PaloLayerTournamentButton::kMsgConnectionLost, nullptr);
    button->OnTap();
    EXPECT_TRUE(TickUntil([&] { return mScenes->IsViewOpen("Popup_SceneGeneric"); }));
    mScenes->CloseTopView();
    // The popup must be gone before the next tap, or it could be taken for that tap's result.
    ASSERT_TRUE(TickUntil([&] { return !mScenes->HasOpenPopups(); }));
    // Normal: the tournaments scene.
    SetOnline(true);
    Game()->MessageSend(PaloLayerTournamentButton::kMsgConnectionBack, nullptr);
    ASSERT_EQ(button->GetButtonState(), PaloLayerTournamentButton::kStateNormal) << "the connection came back";
    // A player with a name who has made no profile is asked to make one first.
    Player()->SetAvatarName("Sam", 0);
    // With this flag false the tap opens the profile editor; with it true the same tap further
    // down goes on to the tournaments scene.
    SetDevice(u"DeviceSettings.hasCreatedBattlesProfile", false);
    button->OnTap();
    EXPECT_TRUE(TickUntil([&] { return mScenes->IsViewOpen("CoverFlowEditProfile"); }));
    mScenes->CloseTopView();
    ASSERT_TRUE(TickUntil([&] { return !mScenes->HasOpenPopups(); }));
    SetDevice(u"DeviceSettings.hasCreatedBattlesProfile", true);
    button->OnTap();
    EXPECT_TRUE(SettledIn(PaloSceneTournamentsView::kViewName)) << mScenes->GetCurrentSceneName().c_str();
    // mSounds is destroyed with the test, and the game must not be left with a pointer to it.
    Game()->RemoveHandlerFromAll(&mSounds);
}

TEST_F(TournamentWidgetsTest, TheConsoleSwitchesTheButtonsBubble) {
    mScenes->ChangeScene("CoverFlow", false);
    ASSERT_TRUE(SettledIn("CoverFlow"));
    PaloLayerTournamentButton* button = MenuButton();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetBubble(), nullptr);
    // The second round shows that a bubble hidden once comes up again. Showing is given two ticks,
    // while hiding has to work at once.
    for (int round = 0; round < 2; ++round) {
        button->ShowBubble(true);
        Tick(2);
        EXPECT_TRUE(button->GetBubble()->isVisible()) << round << ": shown again after a hide";
        button->ShowBubble(false);
        EXPECT_FALSE(button->GetBubble()->isVisible()) << round;
    }
}

TEST_F(TournamentWidgetsTest, TheTieBreakerTargetShowsItsClockAndScore) {
    OpenLobby();
    Publish("[" + CannedTournament(91, "STRID_A", 3600) + "]");
    Tick(2);
    ASSERT_FALSE(ShownCards().empty());
    // The target is nested in a lobby card, so a tournament has to be published and its card shown
    // before it can be found.
    auto* target = dynamic_cast<PaloLayerTournamentTieBreakerTarget*>(ShownCards().front()->getChildByName("FileNode_TieBreaker"));
    ASSERT_NE(target, nullptr);
    struct Row {
        int32_t score, seconds;
        const char* time;
        const char* scoreText;
    };
    // The clock's seconds in two digits; the score grouped by the table's separator (none is loaded).
    for (const Row& row : {Row{0, 0, "0:00", "0"}, Row{1250, 30, "0:30", "1STRID_CORE_GENERIC_SEPARATOR250"}, Row{7, 5, "0:05", "7"},
                           Row{0, 75, "1:15", "0"}}) {
        // The last argument asks for the in-game animation, which these rows do without. The
        // seconds split into minutes and a two-digit rest: 75 gives 1:15 and 5 gives 0:05.
        target->SetTarget(row.score, row.seconds, false);
        EXPECT_EQ(TextOf(target, "Text_Time"), row.time);
        EXPECT_EQ(TextOf(target, "Text_Score"), row.scoreText);
    }
    // Without its in-game animation the texts still change; the miss is told.
    target->GetTimeline()->removeAnimationInfo(PaloLayerTournamentTieBreakerTarget::kAnimationInGame);
    mMisses.clear();
    target->SetTarget(3, 9, true);
    EXPECT_EQ(TextOf(target, "Text_Time"), "0:09");
    EXPECT_EQ(mMisses, std::vector<std::string>{"Common/Layer_TieBreaker.csb#animation_InGame"});
}

TEST_F(TournamentWidgetsTest, TheEventTileCountsDownAndOpensItsPages) {
    Store()->AddContainer(new JsonSettingsStore::Container(uR"({"TournamentEventsEnabled":true})", u"GameDesignerCoefficients"));
    OpenLobby();
    // Winter ends in 90 * 60 = 5400 seconds, shown as 1h 30m, and autumn in 7200, so the timer's
    // text also tells which event the tile took.
    const std::string events = R"([{"id":1,"name":"autumn","end":)" + EndIn(7200) + R"(,"icon":"x.png","bgImage":"y.png","stripText":"STRID_S"},
                                   {"id":2,"name":"winter","end":)" + EndIn(90 * 60) + R"(,"icon":"x.png","bgImage":"y.png","stripText":"STRID_S"}])";
    Publish("[" + CannedTournament(92, "STRID_A", 3600) + "]", "[]", events);
    Tick(2);
    ASSERT_TRUE(Lobby()->GetEventsPanel()->isVisible()) << "events on: the events layout";
    EXPECT_FALSE(Lobby()->GetBodyPanel()->isVisible());
    PaloLayerTournamentsEventsItem* tile = Lobby()->GetEventItem();
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(tile->GetEntry(), nullptr);
    EXPECT_EQ(tile->GetEntry()->GetRawName(), "winter") << "the tile ends on the last event";
    EXPECT_EQ(TextOf(tile, "Text_Timer"), "1h 30m") << "refreshed at once, then once a second";
    // Events logged while the lobby opened are dropped, so the list holds what the two taps send.
    mEvents.events.clear();
    Tap(tile, ButtonOf(tile, "Button"));
    Tap(tile, ButtonOf(tile, "Button_Info"));
    EXPECT_EQ(mEvents.events, (std::vector<std::string>{"3255 Top100LB-winter Tournament Lobby ", "3255 winter-Info Tournament Lobby "}));
    EXPECT_TRUE(TickUntil([&] { return mScenes->IsViewOpen("Popup_TournamentsWebView"); }));
    // Rebuilds from two tournaments to one: the events list's second card, which the refill no
    // longer reaches, forgets the entry the rebuild deletes instead of counting down on it (the
    // sanitizers see any freed entry read).
    Publish("[" + CannedTournament(92, "STRID_A", 3600) + "," + CannedTournament(95, "STRID_B", 3600) + "]", "[]", events);
    Tick(40);
    Publish("[" + CannedTournament(92, "STRID_A", 3600) + "]", "[]", events);
    Tick(40);
    // The second card stays in the list without an entry; it is not removed when the tournaments
    // shrink to one. The size is checked first because cards[1] would otherwise read past the end.
    const auto& cards = Lobby()->GetEventsList()->getInnerContainer()->getChildren();
    ASSERT_GE(cards.size(), 2u);
    EXPECT_NE(dynamic_cast<PaloLayerTournamentsItemView*>(cards[0])->GetEntry(), nullptr);
    EXPECT_EQ(dynamic_cast<PaloLayerTournamentsItemView*>(cards[1])->GetEntry(), nullptr);
    EXPECT_EQ(tile->GetEntry()->GetRawName(), "winter") << "the events stay";
    // At the end the countdown gives way to the ended line; the tile stays.
    TimeManager::GetInstance()->SetServerTime((TimeManager::GetServerTime() + 90 * 60) * 1000);
    Tick(40);
    EXPECT_FALSE(tile->getChildByName("FileNode_Timer")->isVisible());
    EXPECT_TRUE(tile->getChildByName("Text_Ended")->isVisible());
}

TEST_F(TournamentWidgetsTest, TheStripShowsTheSaleLookAndTheGrandMasterButtonByData) {
    OpenLobby();
    // The pointer is taken once and used again after the lobby has been left and reopened, so the
    // test relies on the view keeping its nodes between visits.
    auto* hud = dynamic_cast<PaloLayerTournamentsHUDView*>(Scene()->getChildByName("FileNode_TournamentsHUD"));
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->GetStoreButton()->isVisible()) << "no sale in the shop";
    EXPECT_FALSE(hud->GetDiscountPanel()->isVisible());
    EXPECT_FALSE(hud->GetGrandMasterButton()->isVisible()) << "the switch is absent";
    mEvents.events.clear();
    Tap(hud, hud->GetStoreButton());
    EXPECT_EQ(mEvents.events, std::vector<std::string>{"3255 Store Tournament HUD "});
    EXPECT_TRUE(SettledIn("ShopView"));
    mScenes->GoBackScene();
    ASSERT_TRUE(SettledIn(PaloSceneTournamentsView::kViewName));
    // The switch is stored while the tournaments view is already open, so the test goes back to
    // the menu and opens the lobby again before it looks at the button.
    Store()->AddContainer(new JsonSettingsStore::Container(uR"({"TournamentGrandMasterEnabled":true})", u"GameDesignerCoefficients"));
    mScenes->GoBackScene();
    ASSERT_TRUE(SettledIn("CoverFlow"));
    OpenLobby();
    EXPECT_TRUE(hud->GetGrandMasterButton()->isVisible()) << "decided as the view opens";
}

TEST_F(TournamentWidgetsTest, TheLoadingPanelShowsTheCurrentTournament) {
    OpenLobby();
    Publish("[" + CannedTournament(93, "STRID_A", 3600) + "]");
    Tick(2);
    ASSERT_FALSE(ShownCards().empty());
    PaloView* loading = mScenes->FindView("Loading");
    ASSERT_NE(loading, nullptr);
    loading->Load(false);
    // The panel is built when the screen first shows it.
    auto* panel = dynamic_cast<PaloLayerTournamentsLoading*>(loading->BuildPart(loading->GetNode()->getChildByName("FileNode_TournamentLoading")));
    ASSERT_NE(panel, nullptr);
    panel->Show();
    EXPECT_EQ(TextOf(panel, "Text_Tournament_Title"), "") << "no current tournament: the scene file's texts";
    // Selecting the entry makes it the current tournament, and Show is called again to read it
    // into the panel.
    StatsManager::GetInstance()->SelectTournamentEntry(ShownCards().front()->GetEntry());
    panel->Show();
    EXPECT_EQ(TextOf(panel, "Text_Tournament_Title"), "STRID_A");
    // The expected label goes through the text lookup as well, so the check does not depend on
    // that text being loaded.
    EXPECT_EQ(TextOf(panel, "Text_GrandPrize"),
              std::string(GetLocalizedText("STRID_CORE_TOURNAMENTS_GRANDPRIZE").c_str()) + " " + ShownCards().front()->GetEntry()->mGoldPrizeText.c_str());
}

TEST_F(TournamentWidgetsTest, TheWebPagesRewardMessageBecomesTheRewardsPopup) {
    struct Row {
        const char* what;
        const char* text;
        std::vector<std::string> items;  // "<kind> <amount> <helper>"
    };
    // Kinds read back as COINS 1, SPINS 2, ENERGY 3, POWER_UPS 4 and GOLDRUSH_GAMES 5; FINISHERS
    // share 4 with the power-ups. An unknown type, such as coins in lower case, or an absent one
    // gives kind 0 and keeps its amount. A refused amount drops the whole item: -5000,
    // 99999999999, 2147483647 and the string "7" are gone while 99999999 stays. An item without a
    // reward is kept with amount 0.
    const Row rows[] = {
        {"coins and power-ups", R"({"rewardItems":[{"rewardType":"COINS","reward":500},{"rewardType":"POWER_UPS","reward":2,"rewardId":7}]})",
         {"1 500 0", "4 2 7"}},
        {"every kind", R"({"rewardItems":[{"rewardType":"SPINS","reward":3},{"rewardType":"ENERGY","reward":4},{"rewardType":"FINISHERS","reward":1},{"rewardType":"GOLDRUSH_GAMES","reward":2}]})",
         {"2 3 0", "3 4 0", "4 1 0", "5 2 0"}},
        {"names are exact", R"({"rewardItems":[{"rewardType":"coins","reward":500},{"reward":9}]})", {"0 500 0", "0 9 0"}},
        {"amounts past the rule are not shown",
         R"({"rewardItems":[{"rewardType":"COINS","reward":-5000},{"rewardType":"COINS","reward":99999999999},{"rewardType":"SPINS","reward":2147483647},)"
         R"({"rewardType":"ENERGY","reward":"7"},{"rewardType":"COINS","reward":99999999},{"rewardType":"POWER_UPS","reward":-2,"rewardId":7},{"rewardType":"SPINS"}]})",
         {"1 99999999 0", "2 0 0"}},
        {"no items", R"({"rewardItems":[]})", {}},
        {"not an array", R"({"rewardItems":{"rewardType":"COINS"}})", {}},
        {"not JSON", "rewardItems", {}},
        {"a root that is no object", "[1,2]", {}},
    };
    for (const Row& row : rows) {
        PaloGenericRewardList items;
        PaloSceneTournamentsView::ReadRewardItems(row.text, std::strlen(row.text), items);
        std::vector<std::string> seen;
        for (PaloGenericRewardInfo* item : items) {
            seen.push_back(std::to_string(item->mKind) + " " + std::to_string(item->mQuantity) + " " + std::to_string(item->mDefinition));
            EXPECT_EQ(item->mTitle, GetLocalizedText("STRID_CORE_SOCIALREWARD_TITLE")) << row.what;
            // The list holds bare pointers and the caller owns what ReadRewardItems adds, so the
            // items are deleted here.
            delete item;
        }
        EXPECT_EQ(seen, row.items) << row.what;
    }
    // The popup opens with the items; a second message frees the items the first left behind.
    OpenLobby();
    PaloSceneTournamentsView::OnRewardsReceived(R"({"rewardItems":[{"rewardType":"COINS","reward":500}]})");
    // The items are in the list as soon as the call returns, before the popup opens in a later
    // tick.
    EXPECT_EQ(PaloSceneTournamentsView::GetRewardItems().size(), 1u);
    ASSERT_TRUE(TickUntil([&] { return mScenes->IsViewOpen("Popup_GenericRewards"); }));
    mScenes->CloseTopView();
    ASSERT_TRUE(TickUntil([&] { return !mScenes->HasOpenPopups(); }));
    EXPECT_TRUE(PaloSceneTournamentsView::GetRewardItems().empty()) << "the popup freed what it showed";
    PaloSceneTournamentsView::OnRewardsReceived(R"({"rewardItems":[]})");
    // Popups take ticks to open, so a check right after the call would pass even if one were on
    // its way.
    Tick(10);
    EXPECT_FALSE(mScenes->HasOpenPopups()) << "nothing to show";
    // A message replacing one whose popup is still to come (or still showing) frees the earlier
    // items (the sanitizers' leak check sees any that stay), and the popup shows the last list.
    PaloSceneTournamentsView::OnRewardsReceived(R"({"rewardItems":[{"rewardType":"COINS","reward":1},{"rewardType":"SPINS","reward":2}]})");
    PaloSceneTournamentsView::OnRewardsReceived(R"({"rewardItems":[{"rewardType":"ENERGY","reward":3}]})");
    ASSERT_EQ(PaloSceneTournamentsView::GetRewardItems().size(), 1u);
    EXPECT_EQ(PaloSceneTournamentsView::GetRewardItems().front()->mKind, PaloGenericRewardInfo::kKindEnergy);
    ASSERT_TRUE(TickUntil([&] { return mScenes->IsViewOpen("Popup_GenericRewards"); }));
    // This message arrives while the popup for the energy item is open, so its own item may find
    // no popup to take it; the scene change below has to free it.
    PaloSceneTournamentsView::OnRewardsReceived(R"({"rewardItems":[{"rewardType":"COINS","reward":4}]})");
    // Leaving the scene frees what no popup took.
    mScenes->ChangeScene("CoverFlow", true);
    ASSERT_TRUE(SettledIn("CoverFlow"));
    EXPECT_TRUE(PaloSceneTournamentsView::GetRewardItems().empty());
}

// What the screens look up is collected from the screens themselves: each node, timeline and
// animation they miss is reported, and a walk through every one of them reports none.
TEST_F(TournamentWidgetsTest, EveryPartTheScreensLookUpIsInTheirSceneFiles) {
    Store()->AddContainer(new JsonSettingsStore::Container(uR"({"TournamentEventsEnabled":true})", u"GameDesignerCoefficients"));
    // The walk starts with an empty list, so what it holds at the end comes from the steps below.
    mMisses.clear();
    mScenes->ChangeScene("CoverFlow", false);
    ASSERT_TRUE(SettledIn("CoverFlow"));
    // The looks are forced by number, without setting up lock, maintenance or connection, so that
    // the parts each one looks up are asked for.
    for (int32_t state : {0, 1, 2, 3}) MenuButton()->SetButtonState(state);
    OpenLobby();
    const std::string events = R"([{"id":1,"name":"autumn","end":)" + EndIn(7200) + R"(,"icon":"x.png","bgImage":"y.png","stripText":"S"}])";
    Publish("[" + CannedTournament(94, "STRID_A", 3600) + "]", "[]", events);
    Tick(40);
    Tap(Lobby(), Lobby()->GetHistoryButton());
    Tap(Lobby(), Lobby()->GetCurrentButton());
    ASSERT_TRUE(TickUntil([&] { return !Lobby()->GetTimeline()->isPlaying(); }));
    // The events layout is on, so the card to walk is taken from the events list and not from the
    // lobby list that ShownCards reads.
    palo2d::ui::UIScrollViewExtended* list = Lobby()->GetEventsList();
    ASSERT_NE(list, nullptr);
    auto* card = dynamic_cast<PaloLayerTournamentsItemView*>(list->getInnerContainer()->getChildren().front());
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->GetEntry(), nullptr);
    for (int32_t mode : {PaloLayerTournamentsItemView::kModeLobby, PaloLayerTournamentsItemView::kModeInfo}) {
        card->SetMode(mode);
        for (int32_t state = 0; state <= 7; ++state) {
            // The state is written straight into the entry, which reaches states that a running
            // tournament would not take by itself. Two modes with states 0 to 7 make 16 looks of
            // the one card.
            card->GetEntry()->mState = state;
            card->Refresh();
        }
    }
    PaloView* loading = mScenes->FindView("Loading");
    ASSERT_NE(loading, nullptr);
    loading->Load(false);
    mScenes->GoBackScene();
    ASSERT_TRUE(SettledIn("CoverFlow"));
    // The message after << is evaluated when the check fails, so front() is not called on the
    // empty list of a passing run.
    EXPECT_TRUE(mMisses.empty()) << mMisses.front();
}

} // namespace
} // namespace TournamentScreensTesting
