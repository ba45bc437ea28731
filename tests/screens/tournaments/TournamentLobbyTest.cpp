// The tournaments scene and its lobby over the shipped scene files, reached from the main menu:
// the lobby's lists from canned answers (none, one, several, ended), the cards' time-outs,
// entering a tournament with enough and too few coins or energy, the tabs, the way back from
// every screen, and the failures that send the player back to the main menu.
#include "TournamentScreensFixture.h"
#include "../framework/ListRowsShown.h"

#include "app/KillSwitches.h"
#include "app/TextFormatting.h"
#include "data/json/JsonUtil.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/timeline/ActionTimeline.h"
#include "profile/player/TournamentStatus.h"
#include "runtime/MessageRC.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloView.h"
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"
#include "screens/store/PaloHelperUnlockPopup.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"

namespace TournamentScreensTesting {
namespace {

// Helpers for the tests below. They read what the shared fixture recorded or shows, so a call only
// describes the moment after the last tick.
class TournamentLobbyTest : public TournamentScreensTest {
protected:
    // Names come back in the order ShownCards lists the cards, so comparing the result with a
    // vector checks the sorting as well as the content.
    std::vector<std::string> ShownNames() const {
        std::vector<std::string> names;
        for (PaloLayerTournamentsItemView* card : ShownCards()) names.push_back(TextOf(card, "Text_TournamentName"));
        return names;
    }
    // The view the last 913 asked for; empty when none went out since the last call.
    std::string TakeRequestedView() {
        // Stays empty both when no request is recorded and when one was recorded with a null
        // payload; a caller cannot tell these apart.
        std::string view;
        auto found = mSent.lastData.find(PaloSceneManager::kMsgChangeScene);
        if (found != mSent.lastData.end() && found->second) {
            // The request carries only a hash of the view's name in its first value, so the scene
            // manager has to turn it back into a name that a test can compare.
            auto* message = static_cast<Zazi::Messaging::MessageBasicRC<1>*>(found->second);
            view = mScenes->ViewNameForHash(static_cast<uint32_t>(message->mValue[0].mInt)).c_str();
        }
        // Reading consumes the record. Tests use this to throw away requests made while the lobby
        // opened, so that the next call reports only what a tap caused.
        mSent.lastData.erase(PaloSceneManager::kMsgChangeScene);
        return view;
    }
};

// Each row is a full visit: open the lobby, look before the answer, publish it, check the current
// tab, then the history tab, and leave. The checks before Publish must stay ahead of it, since the
// answer takes the spinner away.
TEST_F(TournamentLobbyTest, TheListsFollowTheCannedAnswers) {
    struct Row {
        const char* what;
        std::string tournaments;
        std::string players;
        // The current tab is checked by name and order, the history tab only by its number of
        // cards.
        std::vector<std::string> current;
        int history;
        // What an empty current tab says: that none runs, unless the game refused the cups.
        const char* emptyText = PaloLayerTournamentsLobby::kCurrentEmptyText;
    };
    // A cup with an end the time rule refuses (before the epoch).
    const auto refusedEnd = [](const std::string& cup) {
        // Skips the six characters of the key with its quotes and colon, to land on the first
        // digit of the value. Everything up to the next comma is then swapped, so an end of 1700
        // followed by a comma becomes -1 followed by the same comma. This needs the key to be
        // present and not the last in its object.
        const size_t end = cup.find("\"end\":") + 6;
        return cup.substr(0, end) + "-1" + cup.substr(cup.find(',', end));
    };
    // In the row with several cups the last argument is the priority, and the lower number goes
    // first. Cup 23 leads despite its priority 5 because the player joined it; then cup 22 with
    // priority 1 comes before cup 21 with 2. In the ended row both cups closed a minute ago, and
    // standing 50 against standing 2 decides which tab each lands in.
    const Row rows[] = {
        {"no tournament", "[]", "[]", {}, 0},
        {"one open tournament", "[" + CannedTournament(11, "STRID_A", 3600) + "]", "[]", {"STRID_A"}, 0},
        // Joined ones first; then by priority.
        {"several",
         "[" + CannedTournament(21, "STRID_B", 3600, 2, 500, 2) + "," + CannedTournament(22, "STRID_A", 3600, 2, 500, 1) + "," +
             CannedTournament(23, "STRID_C", 7200, 2, 500, 5) + "]",
         R"([{"tournamentId":23,"standing":3,"value":400}])", {"STRID_C", "STRID_A", "STRID_B"}, 0},
        // Finished outside the prizes: the history tab; inside them: the current tab, to be claimed.
        {"ended ones",
         "[" + CannedTournament(31, "STRID_A", -60) + "," + CannedTournament(32, "STRID_B", -60) + "]",
         R"([{"tournamentId":31,"standing":50,"value":10},{"tournamentId":32,"standing":2,"value":900}])", {"STRID_B"}, 1},
        // Every cup refused: the list came and could not be used, which is not "none running".
        {"every cup refused", "[\"not a cup\"," + refusedEnd(CannedTournament(41, "STRID_A", 3600)) + "]", "[]", {}, 0,
         PaloLayerTournamentsLobby::kListRefusedText},
        // One refused beside one running: the running one is listed.
        {"one refused", "[" + refusedEnd(CannedTournament(42, "STRID_A", 3600)) + "," + CannedTournament(43, "STRID_B", 3600) + "]", "[]",
         {"STRID_B"}, 0},
    };
    for (const Row& row : rows) {
        OpenLobby();
        EXPECT_TRUE(Lobby()->GetLoader() && Lobby()->GetLoader()->isVisible()) << row.what << ": the spinner waits for the answer";
        EXPECT_FALSE(Lobby()->GetHistoryText()->isVisible()) << row.what << ": nothing is said before the answer";
        Publish(row.tournaments, row.players);
        Tick(2);
        EXPECT_FALSE(Lobby()->GetLoader()->isVisible()) << row.what;
        EXPECT_EQ(ShownNames(), row.current) << row.what;
        // An empty current tab says that no tournament is running, rather than showing nothing.
        EXPECT_EQ(Lobby()->GetHistoryText()->isVisible(), row.current.empty()) << row.what;
        // Both tabs share one text node, so its visibility alone does not prove the right message;
        // the key has to be compared for each tab.
        if (row.current.empty())
            EXPECT_EQ(Lobby()->GetHistoryText()->getLocalizationKey(), row.emptyText) << row.what;
        // ShownCards follows the selected tab, so everything about the current tab must be checked
        // before this tap.
        Tap(Lobby(), Lobby()->GetHistoryButton());
        EXPECT_EQ(static_cast<int>(ShownCards().size()), row.history) << row.what;
        EXPECT_EQ(Lobby()->GetHistoryText()->isVisible(), row.history == 0) << row.what << ": an empty history says so";
        if (row.history == 0)
            EXPECT_EQ(Lobby()->GetHistoryText()->getLocalizationKey(), PaloLayerTournamentsLobby::kHistoryEmptyText) << row.what;
        // The next row has to start from the main menu with no lobby left open. If the change does
        // not settle the test stops, because later rows would report misleading failures.
        mScenes->ChangeScene("CoverFlow", true);
        ASSERT_TRUE(SettledIn("CoverFlow"));
    }
}

// A lobby listing more tournaments than its list shows whole shows part of the next card.
TEST_F(TournamentLobbyTest, MoreTournamentsThanTheListHoldsShowPartOfTheNextCard) {
    // Several list lengths are tried because a cut-off card depends on how the rows fall in the
    // visible area.
    for (const int count : {2, 4, 6}) {
        SCOPED_TRACE(std::to_string(count) + " tournaments");
        std::string tournaments = "[";
        // The comma goes before every cup but the first, and each cup gets its own id: a count of
        // 2 gives cups 40 and 41 with one comma between them.
        for (int i = 0; i < count; ++i) tournaments += (i ? "," : "") + CannedTournament(40 + i, "STRID_A", 3600);
        OpenLobby();
        Publish(tournaments + "]", "[]");
        Tick(2);
        // Stops here on an empty list, so that a missing answer is not reported as a scrolling
        // problem.
        ASSERT_FALSE(ShownCards().empty()) << "the tournaments are listed";
        ScreensTesting::ExpectTheListShowsItScrolls(Lobby()->GetLobbyList(), count, 3);
        mScenes->ChangeScene("CoverFlow", true);
        ASSERT_TRUE(SettledIn("CoverFlow"));
    }
}

// The unlock popup depends on two things: a finished goal and the arrival of the lists. The goal
// is prepared before the lobby opens, and the popup is looked for on both sides of Publish.
TEST_F(TournamentLobbyTest, ACompletedTopTenGoalShowsItsUnlockOnceTheListsArrive) {
    using Zazi::RivoriApp::PaloHelperUnlockPopup;
    (void)PaloHelperUnlockPopup::IsReaderRegistered();
    struct Row {
        const char* what;
        bool completed;
    };
    for (const Row& row : {Row{"the goal completed: its unlock shows", true}, Row{"the goal under way: nothing shows", false}}) {
        SCOPED_TRACE(row.what);
        const std::string goals = R"({"goals": [{"id": 991, "active": true, "type": "skill", "section": "tournament", "name": "STRID_GOAL_TOP_TEN",
            "taskType": "skill_tournamentsRanks_StandInTopTen", "taskValue": 1}]})";
        // Widens the text one character at a time, which is correct only while the JSON stays
        // plain ASCII.
        const std::u16string wide(goals.begin(), goals.end());
        Store()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"Goals"));
        // Init has to follow the adding of the container, because the goal manager builds its
        // goals from the stored settings; the status of goal 991 is looked up after that.
        GoalManager::GetInstance()->Init();
        Zazi::RivoriApp::GoalStatus* status = StatsManager::GetInstance()->FindGoalStatus(991);
        ASSERT_NE(status, nullptr);
        // The state is written directly instead of being earned by play. Both rows write it, so
        // the second does not inherit the claimable state left by the first.
        status->mState = row.completed ? Zazi::RivoriApp::GoalStatus::kStateClaimable : Zazi::RivoriApp::GoalStatus::kStateNone;
        OpenLobby();
        EXPECT_FALSE(mScenes->IsViewOpen(PaloHelperUnlockPopup::kViewName)) << "not before the lists";
        Publish("[" + CannedTournament(11, "STRID_A", 3600) + "]");
        Tick(2);
        // A hard stop, because the branch below dereferences the view that it finds.
        ASSERT_EQ(mScenes->IsViewOpen(PaloHelperUnlockPopup::kViewName), row.completed);
        if (row.completed) {
            EXPECT_EQ(mScenes->FindView(PaloHelperUnlockPopup::kViewName)->mUserData, GoalManager::GetInstance()->FindGoal(991)) << "with the goal itself";
            // The popup must be completely gone before the scene changes; the second row expects
            // none to be open and would fail on a leftover.
            mScenes->CloseTopView();
            ASSERT_TRUE(TickUntil([&] { return !mScenes->HasOpenPopups(); }));
        }
        mScenes->ChangeScene("CoverFlow", true);
        ASSERT_TRUE(SettledIn("CoverFlow"));
    }
}

TEST_F(TournamentLobbyTest, ACardShowsItsEntryAndCountsDown) {
    OpenLobby();
    // The cup has 5 hours and 2 minutes left when published. The 40 ticks that follow take a
    // little over a second, leaving 5h 1m 58s, which the card cuts to two units as 5h 1m. Without
    // those ticks the timer check would not prove that the clock runs.
    Publish("[" + CannedTournament(41, "STRID_A", 5 * 3600 + 120, 2, 1500) + "]");
    Tick(40);
    ASSERT_EQ(ShownCards().size(), 1u);
    PaloLayerTournamentsItemView* card = ShownCards().front();
    EXPECT_EQ(card->getDisplayedOpacity(), 255) << "the intro leaves the lobby's body shown, its cards with it";
    EXPECT_EQ(card->GetLastAnimation(), PaloLayerTournamentsItemView::kAnimJoin);
    EXPECT_EQ(TextOf(card, "Text_Button"), GetLocalizedText("STRID_CORE_TOURNAMENTS_JOIN").c_str());
    // The separator's key stands in the expected text where a grouping sign would, between the 1
    // and the 500. That shows the card asks the text table for the sign and does not hard-code
    // one.
    EXPECT_EQ(TextOf(card, "Text_EntryCost"), "1STRID_CORE_GENERIC_SEPARATOR500") << "the price whole below ten thousand, grouped by the table";
    EXPECT_EQ(TextOf(card, "Text_PrizeValue"), PaloSceneHelpers::FormatNumberWithSeparator(5000, 1).c_str());
    EXPECT_EQ(TextOf(card, "Text_Timer"), "5h 1m") << "two units of the time left, from the server's clock";
    EXPECT_EQ(TextOf(card, "Text_Dynamic1"), GetLocalizedText("STRID_CORE_TOURNAMENTS_LEVELREQUIRED").c_str());
}

// Two cups end at the same moment and differ only in whether the player joined, so the different
// states they reach come from that alone.
TEST_F(TournamentLobbyTest, CardsTurnWhenTheirTimeRunsOut) {
    OpenLobby();
    Publish("[" + CannedTournament(51, "STRID_A", 2) + "," + CannedTournament(52, "STRID_B", 2) + "]",
            R"([{"tournamentId":52,"standing":4,"value":100}])");
    Tick(2);
    ASSERT_EQ(ShownCards().size(), 2u);
    // The joined cup is listed first although it was published second, hence index 0 is cup 52 and
    // index 1 is cup 51.
    PaloLayerTournamentsItemView* joined = ShownCards()[0];
    PaloLayerTournamentsItemView* open = ShownCards()[1];
    // Both starting states are confirmed first, so that the later checks prove a change and not a
    // state the cards had from the beginning.
    ASSERT_EQ(open->GetEntry()->GetState(), TournamentEntry::kStateOpen);
    ASSERT_EQ(joined->GetEntry()->GetState(), TournamentEntry::kStateRunning);
    // Two seconds of the server's clock, and at most one more tick of the cards' second.
    Tick(2000 / 30 + 1);
    // At 30 milliseconds a tick, the first wait is 67 ticks or 2010 ms and this one 34 ticks or
    // 1020 ms. The cards look at the time once a second, so a card that checked just before the
    // end needs this extra second to notice it.
    Tick(1000 / 30 + 1);
    EXPECT_EQ(open->GetEntry()->GetState(), TournamentEntry::kStateExpired);
    EXPECT_EQ(open->GetLastAnimation(), PaloLayerTournamentsItemView::kAnimExpired);
    EXPECT_FALSE(ButtonOf(open, "Button")->isVisible()) << "an expired card has no main button in the lobby";
    EXPECT_EQ(joined->GetEntry()->GetState(), TournamentEntry::kStateResultsPending);
    EXPECT_EQ(TextOf(joined, "Text_Button"), GetLocalizedText("STRID_CORE_TOURNAMENTS_RESULTSBTN").c_str());
    // The card never joined has no rank, and shows none (no "Rank 0"); the joined one keeps its own.
    EXPECT_EQ(TextOf(open, "Text_Dynamic1"), "") << "a rank's label on a card without a rank";
    EXPECT_EQ(TextOf(open, "Text_Dynamic2"), "") << "a rank on a card without a rank";
    EXPECT_EQ(TextOf(joined, "Text_Dynamic1"), GetLocalizedText("STRID_CORE_GENERIC_FACEBOOK_RANK").c_str());
    EXPECT_EQ(TextOf(joined, "Text_Dynamic2"), "4th");
    // Out of time, neither card shows a timer: no last second and no sample text of the scene.
    for (PaloLayerTournamentsItemView* card : {open, joined}) {
        palo2d::Node* timer = card->getChildByName("FileNode_Timer");
        ASSERT_NE(timer, nullptr);
        EXPECT_FALSE(timer->isVisible()) << card->GetEntry()->GetState();
    }
}

// One wallet and what a tap should do with it. Cost type 1 is paid in energy and 2 in coins;
// energy is applied only for type 1. The need kind is what the popup is told is lacking, 0 for
// coins and 1 for energy, and is not read for rows that enter.
struct EntryRow {
    const char* what;
    int32_t costType;
    int32_t coins;
    int32_t energy;
    bool enters;
    intptr_t needKind;
};

// One process state per row: a row that enters goes on into the tournament's game.
class TournamentEntryPathTest : public TournamentLobbyTest, public ::testing::WithParamInterface<EntryRow> {};

// The tap is checked in two stages: what it sets at once (current tournament and game mode), then
// after a tick whether a scene was requested or the popup came.
TEST_P(TournamentEntryPathTest, EnteringChecksTheWalletAndGoesToThePowerUpSelection) {
    const EntryRow& row = GetParam();
    Player()->StoreCoins(row.coins, 0);
    OpenLobby();
    // The price is 5 energy or 500 coins, and the rows sit right at those limits: 500 coins enter
    // and 499 do not, 5 energy enters and 4 does not. The 10000 coins in the low-energy row show
    // that coins do not make up for energy.
    Publish("[" + CannedTournament(61, "STRID_A", 3600, row.costType, row.costType == 1 ? 5 : 500) + "]");
    Tick(2);
    ASSERT_EQ(ShownCards().size(), 1u) << row.what;
    // AddEnergy is relative, so the difference is added to land exactly on the row's value: a
    // player holding 10 with a row of 4 gets -6.
    if (row.costType == 1) Player()->AddEnergy(row.energy - Player()->GetPlayerDataEnergy());
    PaloLayerTournamentsItemView* card = ShownCards().front();
    // Clears what opening the lobby sent, so that the view read after the tap can only come from
    // the tap.
    mSent.Take();
    TakeRequestedView();
    Tap(card, ButtonOf(card, "Button"));
    EXPECT_EQ(StatsManager::GetInstance()->GetCurrentTournamentStatus(), card->GetEntry()->mStatus)
        << row.what << ": the tournament is current either way";
    EXPECT_EQ(ProfileGameSession::Attach()->GetGameMode(), Zazi::VududaDezor::FervoGameSession::kGameModeTournament) << row.what;
    Tick();
    EXPECT_EQ(TakeRequestedView(), row.enters ? "PUSelection" : "") << row.what;
    EXPECT_EQ(Player()->CoinCount(), row.coins) << row.what << ": the card spends nothing";
    if (row.enters) {
        // The power-up selection's place starts the tournament's game from here.
        EXPECT_FALSE(mScenes->IsViewOpen("Popup_NeedMoreCoins")) << row.what;
        return;
    }
    Tick(30);
    EXPECT_EQ(mScenes->GetCurrentSceneName(), PaloSceneTournamentsView::kViewName) << row.what << ": no scene change";
    EXPECT_TRUE(mScenes->IsViewOpen("Popup_NeedMoreCoins")) << row.what;
    // A missing popup would read as kind 0, the same as coins; the check that it is open, just
    // above, is what catches that case.
    PaloView* popup = mScenes->FindView("Popup_NeedMoreCoins");
    EXPECT_EQ(reinterpret_cast<intptr_t>(popup ? popup->mUserData : nullptr), row.needKind) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Wallets, TournamentEntryPathTest,
                         ::testing::Values(EntryRow{"enough coins", 2, 600, 0, true, 0}, EntryRow{"exactly the coins", 2, 500, 0, true, 0},
                                           EntryRow{"too few coins", 2, 499, 0, false, 0},
                                           EntryRow{"too little energy", 1, 10000, 4, false, 1},
                                           EntryRow{"enough energy", 1, 0, 5, true, 1}));

// The price beside a card's button is the one the game's start takes (the play console's entry
// cost, which the power-up selection pays): the entry's before the player joined, the replay's
// after; and the running card's "Retry" plays again, as its label says.
TEST_F(TournamentLobbyTest, ACardsButtonShowsThePriceTheStartTakesAndItsRetryPlaysAgain) {
    // Kind and amount are what the play console must report; the price is the same amount as the
    // card prints it.
    struct Row {
        const char* what;
        const char* players;
        int32_t state;
        const char* label;
        const char* price;
        int32_t kind, amount;
    } rows[] = {
        {"not joined: the entry", "[]", TournamentEntry::kStateOpen, "STRID_CORE_TOURNAMENTS_JOIN", "500", 2, 500},
        {"joined: the replay", R"([{"tournamentId":81,"standing":4,"value":100}])", TournamentEntry::kStateRunning,
         "STRID_CORE_TOURNAMENTS_RETRY", "3", 3, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The wallet is refilled for each row and covers either price, so neither tap can end in
        // the popup for missing funds. Spins are set through a difference, because AddSpins is
        // relative.
        Player()->StoreCoins(1000, 0);
        Player()->AddSpins(10 - Player()->GetSpins());
        OpenLobby();
        std::string cup = CannedTournament(81, "STRID_A", 3600);
        const std::string replay = R"("replayCostType":2,"replayCost":500)";
        // The replacement needs this exact text in the canned cup; without the check, a changed
        // fixture would make replace throw on a position that was not found. The new replay price
        // differs from the entry price of 500, otherwise the test could not tell which of the two
        // a card shows.
        ASSERT_NE(cup.find(replay), std::string::npos);
        cup.replace(cup.find(replay), replay.size(), R"("replayCostType":3,"replayCost":3)");
        Publish("[" + cup + "]", row.players);
        Tick(2);
        ASSERT_EQ(ShownCards().size(), 1u);
        PaloLayerTournamentsItemView* card = ShownCards().front();
        ASSERT_EQ(card->GetEntry()->GetState(), row.state);
        EXPECT_EQ(TextOf(card, "Text_Button"), GetLocalizedText(row.label).c_str());
        EXPECT_EQ(TextOf(card, "Text_EntryCost"), row.price);
        TakeRequestedView();
        Tap(card, ButtonOf(card, "Button"));
        Tick();
        EXPECT_EQ(TakeRequestedView(), "PUSelection") << "the button plays, it does not open the standings";
        EXPECT_EQ(ProfileGameSession::Attach()->GetGameMode(), Zazi::VududaDezor::FervoGameSession::kGameModeTournament);
        // Takes no argument and so works from the state the tap left behind; it has to be called
        // after the tap.
        const PaloPowerUpSelectionPlayConsole::EntryCost taken = PaloPowerUpSelectionPlayConsole::FindEntryCost();
        EXPECT_EQ(taken.mKind, row.kind) << "the start takes the kind shown";
        EXPECT_EQ(taken.mAmount, row.amount) << "the start takes the price shown";
        // The tap started a scene change, which must finish before the next row opens the lobby
        // again.
        ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    }
}

// Walks from the lobby to the standings and back out one step at a time, checking on the way when
// the current tournament is kept and when it is dropped.
TEST_F(TournamentLobbyTest, ThePlayerLeavesEveryScreenTheWayHeCame) {
    OpenLobby();
    Publish("[" + CannedTournament(71, "STRID_A", 3600) + "]", R"([{"tournamentId":71,"standing":4,"value":100}])");
    Tick(2);
    ASSERT_EQ(ShownCards().size(), 1u);
    // A running tournament's card, tapped beside its retry, leads to its standings.
    Tap(ShownCards().front(), ButtonOf(ShownCards().front(), "Button_BG"));
    ASSERT_TRUE(SettledIn("TournamentsStandings"));
    EXPECT_NE(StatsManager::GetInstance()->GetCurrentTournamentStatus(), nullptr) << "forward keeps the tournament";
    mScenes->GoBackScene();
    ASSERT_TRUE(SettledIn(PaloSceneTournamentsView::kViewName));
    EXPECT_EQ(StatsManager::GetInstance()->GetCurrentTournamentStatus(), nullptr) << "the lobby drops it as it opens";
    mScenes->GoBackScene();
    ASSERT_TRUE(SettledIn("CoverFlow"));
    // One entry means that each step back removed what its step forward had added; more would send
    // a later back press to a screen already left.
    EXPECT_EQ(mScenes->GetSceneHistory().size(), 1u);
}

// With the animations removed there is no end of an animation to wait for, so the lobby must
// finish the tab change and its own closing without one. No list is published, so this also holds
// while the answer is still awaited.
TEST_F(TournamentLobbyTest, TheOutroAndTheTabsCompleteWithoutTheirAnimations) {
    OpenLobby();
    for (const char* name : {PaloLayerTournamentsLobby::kAnimOutro, PaloLayerTournamentsLobby::kAnimLobbyToHistory}) {
        Lobby()->GetTimeline()->removeAnimationInfo(name);
    }
    Tap(Lobby(), Lobby()->GetHistoryButton());
    // Checked without a tick in between. With the animation present the button would still be
    // enabled here, as the next test shows.
    EXPECT_FALSE(Lobby()->GetHistoryButton()->isEnabled()) << "the transition ended at once";
    EXPECT_TRUE(Lobby()->GetCurrentButton()->isEnabled());
    mScenes->GoBackScene();
    EXPECT_TRUE(SettledIn("CoverFlow")) << "the scene change does not wait for a missing outro";
}

TEST_F(TournamentLobbyTest, ATabTouchedTwiceChangesOnce) {
    OpenLobby();
    Publish("[" + CannedTournament(81, "STRID_A", 3600) + "]");
    Tick(2);
    // Starts the message counts afresh, so that those below cover just the two taps.
    mSent.Take();
    Tap(Lobby(), Lobby()->GetHistoryButton());
    Tap(Lobby(), Lobby()->GetHistoryButton());
    EXPECT_EQ(Count(309), 1) << "the second touch sends nothing";
    EXPECT_EQ(Count(698), 2) << "but both play the tap";
    EXPECT_TRUE(Lobby()->GetHistoryButton()->isEnabled()) << "the buttons wait for the transition's end";
    // The tapped button is disabled only when the timeline stops, so the check after this would
    // fail if made earlier.
    ASSERT_TRUE(TickUntil([&] { return !Lobby()->GetTimeline()->isPlaying(); }));
    EXPECT_FALSE(Lobby()->GetHistoryButton()->isEnabled());
    // A rebuild while the history tab is selected refreshes the history list.
    Publish("[" + CannedTournament(81, "STRID_A", 3600) + "]");
    // The cup is still running, so the history filter leaves nothing. A rebuild that went back to
    // the current tab's filter would give 1 here.
    EXPECT_EQ(StatsManager::GetInstance()->GetFilteredEntries().size(), 0u);
    Tap(Lobby(), Lobby()->GetCurrentButton());
    EXPECT_EQ(ShownCards().size(), 1u);
}

// The two failures in the loop leave the lobby at once and then show the popup; maintenance shows
// the popup while the lobby stays. Each case opens its own lobby.
TEST_F(TournamentLobbyTest, FailuresSendThePlayerBackToTheMainMenu) {
    for (unsigned failure : {832u, 649u}) {
        OpenLobby();
        Game()->MessageSend(failure, nullptr);
        EXPECT_TRUE(SettledIn("CoverFlow")) << failure;
        EXPECT_TRUE(TickUntil([&] { return mScenes->IsViewOpen("Popup_SceneGeneric"); })) << failure << ": the no-internet popup";
        mScenes->CloseTopView();
        // Gives the closed popup time to go before the next round opens the lobby and expects a
        // popup of its own.
        Tick(30);
    }
    // Maintenance: the popup first, the main menu through its button.
    OpenLobby();
    Game()->MessageSend(898, nullptr);
    // A few ticks in which a popup could appear, so that its absence means that message 898 alone,
    // with the switch off, does nothing.
    Tick(5);
    EXPECT_FALSE(mScenes->IsViewOpen("Popup_SceneGeneric")) << "the switch is off";
    // Must be read before GetInstance, which creates the instance when there is none; afterwards
    // the answer would be lost and the cleanup could not tell whose instance it is.
    const bool made = !KillSwitches::HasInstance();
    KillSwitches* switches = KillSwitches::GetInstance();
    Zazi::GameFoundation::JsonUtil::JsonDocument answer;
    const std::string text = R"({"tournamentMaintenanceMode":true})";
    Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&answer, text.data(), text.size(), true);
    // The kill switches' answer turns the switch on and tells the screens (898).
    Game()->MessageSend(KillSwitches::kMsgKillSwitchDetails, Zazi::GameFoundation::JsonUtil::GetRootObject(&answer));
    ASSERT_TRUE(switches->IsMaintenanceMode(KillSwitches::kFeatureTournaments));
    EXPECT_TRUE(TickUntil([&] { return mScenes->IsViewOpen("Popup_SceneGeneric"); }));
    EXPECT_EQ(mScenes->GetCurrentSceneName(), PaloSceneTournamentsView::kViewName) << "the player stays until the button";
    // The switches are a singleton that outlives this test, so maintenance is turned off again,
    // and the instance is destroyed only if it was created here.
    switches->ClearMaintenanceModes();
    if (made) KillSwitches::DestroyInstance();
}

} // namespace
} // namespace TournamentScreensTesting
