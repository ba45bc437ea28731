// The tournament screens after a game, over the shipped scene files on the test's clock: the
// standings list from a reply (with the gap row and the docked own row), failed replies asked
// again after a growing pause and given up, the list's no-data state, the wrap screen's rank and
// its retries, the claim popup's trophy place by the prize ranges, the replay cost's text, and
// the tournament pages' addresses and their refusals.
#include "TournamentScreensFixture.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/widgets/UIScrollViewExtended.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStanding.h"
#include "profile/player/TournamentStatus.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"
#include "screens/tournaments/PaloLayerTournamentsPlayerRankItem.h"
#include "screens/tournaments/PaloSceneTournamentClaimSharePopup.h"
#include "screens/tournaments/PaloSceneTournamentStandingsView.h"
#include "screens/tournaments/PaloSceneTournamentWrapScreen.h"
#include "screens/tournaments/PaloSceneTournamentsWebView.h"
#include "app/UtilityFunctions.h"
#include "server/AppEngineCommandFactory.h"
#include "support/StatsDoubles.h"

#include <memory>
#include <string>
#include <vector>

namespace TournamentScreensTesting {
namespace {

class TournamentResultsScreensTest : public TournamentScreensTest {
protected:
    // The standings commands are made by the game server's factory, as the application starts it.
    TournamentResultsScreensTest() { NARC::AppEngineCommandFactory::GetInstance()->Init(); }
    ~TournamentResultsScreensTest() override { NARC::AppEngineCommandFactory::DestroyInstance(); }
    // A designers' coefficient, in a coefficients container made when the test has none.
    void SetCoefficient(const char16_t* key, const char* value) {
        if (Store()->SetString(key, value)) return;
        Store()->AddContainer(new JsonSettingsStore::Container(u"{}", u"GameDesignerCoefficients"));
        ASSERT_TRUE(Store()->SetString(key, value));
    }
    // The canned tournament, made the current one as its card does.
    TournamentEntry* EnterTournament() {
        Publish("[" + CannedTournament(7001, "Cup", 86400) + "]");
        StatsManager* stats = StatsManager::GetInstance();
        stats->BuildTournamentEntries();
        TournamentEntry* entry = nullptr;
        for (TournamentEntry* candidate : stats->GetTournamentEntries()) {
            if (candidate->mStatus && candidate->mStatus->mTournament && candidate->mStatus->mTournament->mTournamentId == 7001) entry = candidate;
        }
        stats->SelectTournamentEntry(entry);
        return entry;
    }
    // The standings reply (its "standings" array) as the details command reads it into the
    // current status, then 833.
    void AnswerStandings(const std::string& standings, int32_t total) {
        TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus();
        ASSERT_NE(status, nullptr);
        mDocument = std::make_unique<Zazi::GameFoundation::JsonUtil::JsonDocument>();
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(mDocument.get(), standings.data(), standings.size(), true);
        status->mTournament->mTotalPlayers = total;
        status->ClearStandings();
        status->mDetailsLoaded = true;
        status->FillStandings(mDocument->mElements.empty() ? nullptr : mDocument->mElements.front());
        Game()->MessageSend(833, reinterpret_cast<void*>(intptr_t{1}));
    }
    static std::string Row(const char* id, int32_t standing, int32_t value) {
        return R"({"rivoriId":")" + std::string(id) + R"(","standing":)" + std::to_string(standing) + R"(,"value":)" + std::to_string(value) + "}";
    }
    PaloSceneTournamentStandingsView* OpenStandings() {
        mScenes->ChangeScene(PaloSceneTournamentStandingsView::kViewName, false);
        EXPECT_TRUE(SettledIn(PaloSceneTournamentStandingsView::kViewName));
        return Screen<PaloSceneTournamentStandingsView>(PaloSceneTournamentStandingsView::kViewName);
    }
    static std::vector<TournamentStanding*> Shown(PaloSceneTournamentStandingsView* view) {
        std::vector<TournamentStanding*> rows;
        for (palo2d::Node* node : view->GetList()->getInnerContainer()->getChildren()) {
            auto* row = dynamic_cast<PaloLayerTournamentsPlayerRankItem*>(node);
            if (row && row->isVisible() && row->GetRow()) rows.push_back(row->GetRow());
        }
        return rows;
    }

    std::unique_ptr<Zazi::GameFoundation::JsonUtil::JsonDocument> mDocument;
};

TEST_F(TournamentResultsScreensTest, TheGapRowGoesWherePlayersAreLeftOut) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, bool>> rows; // standing, own row
        int32_t total;
        bool finished;
        int32_t gapAt;  // -1: none
        int32_t docked;
    };
    const Case cases[] = {
        {"ten shown of eleven", {{1, false}, {2, false}, {3, false}, {4, false}, {5, false}, {6, false}, {7, false}, {8, false}, {9, false}, {10, false}}, 11, false, 10, -1},
        {"ten players get no gap row", {{1, false}, {2, false}, {3, false}}, 10, false, -1, -1},
        {"a finished tournament gets none", {{1, false}, {2, false}}, 40, true, -1, -1},
        {"all shown", {{1, false}, {2, true}}, 2, false, -1, 1},
        {"a detached own row stays last", {{1, false}, {2, false}, {57, true}}, 80, false, 2, 3},
        {"an own row in line is followed by the gap", {{1, false}, {2, false}, {3, true}}, 80, false, 3, 2},
    };
    for (const Case& c : cases) {
        PaloSceneTournamentStandingsView::Rows rows;
        for (const auto& [standing, own] : c.rows) {
            auto* row = new TournamentStanding();
            row->mStanding = standing;
            row->mIsMe = own;
            rows.push_back(row);
        }
        const int32_t docked = PaloSceneTournamentStandingsView::PlaceGapRow(rows, c.total, c.finished);
        int32_t gap = -1;
        for (size_t i = 0; i < rows.size(); ++i) gap = rows[i]->mIsGapRow ? static_cast<int32_t>(i) : gap;
        EXPECT_EQ(gap, c.gapAt) << c.name;
        EXPECT_EQ(docked, c.docked) << c.name;
        if (gap >= 0) EXPECT_EQ(rows[static_cast<size_t>(gap)]->mDisplayKind, TournamentStanding::kDisplayGap) << c.name;
        for (TournamentStanding* row : rows) delete row;
    }
}

TEST_F(TournamentResultsScreensTest, AReplyFillsTheListAndDocksTheOwnRow) {
    TournamentEntry* entry = EnterTournament();
    ASSERT_NE(entry, nullptr);
    PaloSceneTournamentStandingsView* view = OpenStandings();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetLoader(), nullptr);
    EXPECT_TRUE(view->GetLoader()->isVisible()) << "the spinner turns while the standings are asked for";
    AnswerStandings("[" + Row("p1", 1, 900) + "," + Row("p2", 2, 500) + "," + Row("me-1", 40, 10) + "]", 60);
    Tick(5);
    EXPECT_FALSE(view->GetLoader()->isVisible());
    EXPECT_EQ(view->GetEmptyStateText(), "");
    const std::vector<TournamentStanding*> shown = Shown(view);
    ASSERT_EQ(shown.size(), 4u) << "three rows and the gap row";
    EXPECT_EQ(shown[0]->mRivoriId, "p1");
    EXPECT_TRUE(shown[2]->mIsGapRow) << "the gap stands above the detached own row";
    EXPECT_TRUE(shown[3]->mIsMe);
    EXPECT_EQ(view->GetList()->getDockedItemIndex(), 3);
    // The trophies follow the position alone.
    EXPECT_STREQ(PaloLayerTournamentsPlayerRankItem::TrophyOfPosition(1), "Common/trophy_golden.png");
    EXPECT_STREQ(PaloLayerTournamentsPlayerRankItem::TrophyOfPosition(3), "Common/trophy_bronze.png");
    EXPECT_EQ(PaloLayerTournamentsPlayerRankItem::TrophyOfPosition(4), nullptr);
}

// The prize ranges under the card show what the tournament gives: a range it does not give shows
// no text, no trophy and no coin without an amount.
TEST_F(TournamentResultsScreensTest, APrizeRangeTheTournamentDoesNotGiveShowsNoPictures) {
    const std::string all = R"("prizes":[{"position":1,"coins":5000},{"minPosition":2,"maxPosition":3,"coins":2000},{"minPosition":4,"maxPosition":10,"coins":500}])";
    struct Case {
        const char* name;
        const char* prizes;
        bool silver, bronze;
    };
    const Case cases[] = {
        {"gold, silver and bronze", R"("prizes":[{"position":1,"coins":5000},{"minPosition":2,"maxPosition":3,"coins":2000},{"minPosition":4,"maxPosition":10,"coins":500}])", true, true},
        {"no bronze", R"("prizes":[{"position":1,"coins":5000},{"minPosition":2,"maxPosition":3,"coins":2000}])", true, false},
        {"gold alone", R"("prizes":[{"position":1,"coins":5000}])", false, false},
    };
    int64_t id = 7100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string tournament = CannedTournament(++id, "Cup", 86400);
        tournament.replace(tournament.find(all), all.size(), c.prizes);
        Publish("[" + tournament + "]");
        StatsManager* stats = StatsManager::GetInstance();
        stats->BuildTournamentEntries();
        TournamentEntry* entry = nullptr;
        for (TournamentEntry* candidate : stats->GetTournamentEntries()) {
            if (candidate->mStatus && candidate->mStatus->mTournament && candidate->mStatus->mTournament->mTournamentId == id) entry = candidate;
        }
        ASSERT_NE(entry, nullptr);
        stats->SelectTournamentEntry(entry);
        PaloSceneTournamentStandingsView* view = OpenStandings();
        ASSERT_NE(view, nullptr);
        palo2d::Node* prizes = view->getChildByName("Node_StandingsBody")->getChildByName("Panel_Prizes");
        ASSERT_NE(prizes, nullptr);
        auto shown = [&](const char* name) {
            palo2d::Node* node = prizes->getChildByName(name);
            return node && node->isVisible();
        };
        EXPECT_EQ(shown("Image_SilverTrophy"), c.silver);
        EXPECT_EQ(shown("Image_SilverCoin"), c.silver);
        EXPECT_EQ(shown("Image_BronzeTrophy"), c.bronze);
        EXPECT_EQ(shown("Image_BronzeCoin"), c.bronze);
        mScenes->ChangeScene(PaloSceneCoverFlow::kViewName, false);
        ASSERT_TRUE(SettledIn(PaloSceneCoverFlow::kViewName));
    }
}

TEST_F(TournamentResultsScreensTest, AFailingServerIsAskedAgainAfterGrowingPausesAndThenGivenUp) {
    ASSERT_NE(EnterTournament(), nullptr);
    PaloSceneTournamentStandingsView* view = OpenStandings();
    ASSERT_NE(view, nullptr);
    // Each failure waits twice as long as the one before: 1, 2 and 4 seconds of the game's clock.
    for (int32_t failure = 0; failure < PaloSceneTournamentStandingsView::kMaxRetries; ++failure) {
        Game()->MessageSend(833, nullptr);
        EXPECT_EQ(view->GetRetries(), failure + 1);
        EXPECT_TRUE(view->IsRetryDue()) << failure;
        const int pauseTicks = (PaloSceneTournamentStandingsView::kFirstRetryMs << failure) / 30;
        Tick(pauseTicks - 2);
        EXPECT_TRUE(view->IsRetryDue()) << "not asked again before the pause of failure " << failure << " is over";
        Tick(4);
        EXPECT_FALSE(view->IsRetryDue()) << "asked again after the pause of failure " << failure;
        EXPECT_TRUE(view->GetLoader()->isVisible());
    }
    // The next failure gives up: no more requests, and the list says why.
    Game()->MessageSend(833, nullptr);
    EXPECT_FALSE(view->IsRetryDue());
    EXPECT_FALSE(view->GetLoader()->isVisible());
    EXPECT_EQ(view->GetEmptyStateText(), PaloSceneTournamentStandingsView::kStandingsFailedText);
    // A later answer still fills the list.
    AnswerStandings("[" + Row("p1", 1, 900) + "]", 1);
    EXPECT_EQ(view->GetEmptyStateText(), "");
    EXPECT_EQ(Shown(view).size(), 1u);
}

// Given up, the list says what happened to the answer that failed it, which the game server's
// answer message tells just after: one that came but could not be used (empty, too long, not an
// object) is not one that could not be fetched (a time-out, a server error), whatever the answers
// before it were.
TEST_F(TournamentResultsScreensTest, GivenUpTheListSaysWhetherTheAnswerCameButCouldNotBeUsed) {
    using View = PaloSceneTournamentStandingsView;
    struct Case {
        intptr_t mEarlier;  // the code of the answers that failed the requests before
        intptr_t mLast;     // the code of the answer that failed the last one
        const char* mSaid;
    };
    for (const Case& row : {Case{View::kAnswerUnusable, View::kAnswerUnusable, View::kStandingsRefusedText},
                            Case{28, View::kAnswerEmpty, View::kStandingsRefusedText},
                            Case{View::kAnswerUnusable, 28, View::kStandingsFailedText},
                            Case{500, 500, View::kStandingsFailedText}}) {
        SCOPED_TRACE(row.mLast);
        ASSERT_NE(EnterTournament(), nullptr);
        View* view = OpenStandings();
        ASSERT_NE(view, nullptr);
        for (int32_t failure = 0; failure < View::kMaxRetries; ++failure) {
            Game()->MessageSend(833, nullptr);
            Game()->MessageSend(View::kMsgGameServerAnswered, reinterpret_cast<void*>(row.mEarlier));
            Tick((View::kFirstRetryMs << failure) / 30 + 2);
        }
        Game()->MessageSend(833, nullptr);
        Game()->MessageSend(View::kMsgGameServerAnswered, reinterpret_cast<void*>(row.mLast));
        EXPECT_EQ(view->GetEmptyStateText(), row.mSaid);
        // A later batch's answer says nothing about these standings.
        Game()->MessageSend(View::kMsgGameServerAnswered, reinterpret_cast<void*>(row.mLast == 28 ? View::kAnswerUnusable : intptr_t{28}));
        EXPECT_EQ(view->GetEmptyStateText(), row.mSaid);
        mScenes->ChangeScene(PaloSceneCoverFlow::kViewName, false);
        ASSERT_TRUE(SettledIn(PaloSceneCoverFlow::kViewName));
    }
}

TEST_F(TournamentResultsScreensTest, WithoutACurrentTournamentTheListSaysThereIsNothingToShow) {
    Publish("[" + CannedTournament(7001, "Cup", 86400) + "]");
    StatsManager::GetInstance()->SelectTournamentEntry(nullptr);
    PaloSceneTournamentStandingsView* view = OpenStandings();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetEntry(), nullptr);
    EXPECT_FALSE(view->GetLoader()->isVisible()) << "no spinner waits for an answer that cannot come";
    EXPECT_EQ(view->GetEmptyStateText(), PaloSceneTournamentStandingsView::kNoStandingsText);
    EXPECT_FALSE(PaloLayerTournamentsPlayerRankItem::RequestStandings(true)) << "nothing to ask for";
}

TEST_F(TournamentResultsScreensTest, TheWrapScreenShowsTheRankOrAfterThreeRetriesNoNetwork) {
    ASSERT_NE(EnterTournament(), nullptr);
    auto* wrap = PaloSceneTournamentWrapScreen::create();
    ASSERT_NE(wrap, nullptr);
    wrap->retain();
    wrap->LoadMembers();
    TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus();
    // A game that bettered the result waits for the server to hold its score.
    status->mImprovedBest = true;
    status->SetScore(300);
    status->mTournament->mValue = 100;
    for (int32_t miss = 0; miss < PaloSceneTournamentWrapScreen::kMaxStandingsRetries; ++miss) {
        wrap->OnStandingsReply(true);
        EXPECT_EQ(wrap->GetNetworkState(), PaloSceneTournamentWrapScreen::kNetworkLoading) << "a stale answer is asked again, " << miss;
    }
    wrap->OnStandingsReply(false);
    EXPECT_EQ(wrap->GetNetworkState(), PaloSceneTournamentWrapScreen::kNetworkNone) << "the fourth miss gives up";
    EXPECT_EQ(wrap->GetStandingsRetries(), 4);
    // A fresh load: the server holds the score, the rank shows.
    wrap->LoadMembers();
    status->mTournament->mValue = 300;
    wrap->OnStandingsReply(true);
    EXPECT_EQ(wrap->GetNetworkState(), PaloSceneTournamentWrapScreen::kNetworkRankShown);
    wrap->OnViewUnload();
    wrap->release();
}

// The price beside the wrap screen's retry is what the game's start (the play console's entry
// cost, which the power-up selection pays) takes: a game that left the player unjoined is followed
// by another entry, a joined player replays.
TEST_F(TournamentResultsScreensTest, TheWrapScreensRetryShowsThePriceTheStartTakes) {
    struct Row {
        const char* what;
        int32_t standing, score;
        const char* price;
        int32_t kind, amount;
    } rows[] = {
        {"a first game at 0 points: another entry", 0, 0, "500", 2, 500},
        {"a first game above 0 points joins: the replay", 0, 300, "3", 3, 3},
        {"a standing from before and a game at 0 points: the replay", 4, 0, "3", 3, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(EnterTournament(), nullptr);
        TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus();
        status->mTournament->mReplayCostType = 3;
        status->mTournament->mReplayCost = 3;
        status->mTournament->mStanding = row.standing;
        status->mTournament->mValue = row.standing > 0 ? 100 : -1;
        status->Refresh();
        status->SetScore(row.score);
        ProfileGameSession::Attach()->SetGameMode(Zazi::VududaDezor::FervoGameSession::kGameModeTournament);
        // The screen as a game's end opens it, and then as it is filled again for the next row.
        if (!mScenes->IsViewOpen(PaloSceneTournamentWrapScreen::kViewName)) {
            mScenes->ChangeScene(PaloSceneTournamentWrapScreen::kViewName, false);
            ASSERT_TRUE(SettledIn(PaloSceneTournamentWrapScreen::kViewName));
        }
        auto* wrap = Screen<PaloSceneTournamentWrapScreen>(PaloSceneTournamentWrapScreen::kViewName);
        ASSERT_NE(wrap, nullptr);
        wrap->LoadMembers();
        wrap->AttachToScene();
        ASSERT_NE(wrap->GetRetryPriceText(), nullptr);
        EXPECT_EQ(std::string(wrap->GetRetryPriceText()->getString().c_str()), row.price);
        const PaloPowerUpSelectionPlayConsole::EntryCost taken = PaloPowerUpSelectionPlayConsole::FindEntryCost();
        EXPECT_EQ(taken.mKind, row.kind) << "the start takes the kind shown";
        EXPECT_EQ(taken.mAmount, row.amount) << "the start takes the price shown";
    }
}

TEST_F(TournamentResultsScreensTest, TheClaimsTrophyFollowsThePrizeRanges) {
    struct Case {
        const char* prizes;
        int32_t position;
        int32_t place;
    };
    const char* kThreeRanges = R"([{"position":1,"coins":5000},{"minPosition":2,"maxPosition":5,"coins":2000},{"minPosition":6,"maxPosition":20,"coins":500}])";
    const char* kGoldOnly = R"([{"position":1,"coins":5000}])";
    const Case cases[] = {
        {kThreeRanges, 1, 1}, {kThreeRanges, 4, 2}, {kThreeRanges, 5, 2}, {kThreeRanges, 6, 3}, {kThreeRanges, 15, 3},
        // Without silver and bronze ranges every place after the first is silver.
        {kGoldOnly, 1, 1}, {kGoldOnly, 2, 2}, {kGoldOnly, 30, 2},
    };
    for (const Case& c : cases) {
        Publish(R"([{"id":9,"end":)" + EndIn(600) + R"(,"prizes":)" + c.prizes + "}]");
        TournamentStatus* status = StatsManager::GetInstance()->FindTournamentStatus(9);
        ASSERT_NE(status, nullptr);
        ASSERT_NE(status->mTournament, nullptr);
        EXPECT_EQ(PaloSceneTournamentClaimSharePopup::PlaceOf(*status->mTournament, c.position), c.place) << c.prizes << " " << c.position;
    }
    EXPECT_STREQ(PaloSceneTournamentClaimSharePopup::TrophyOfPlace(1), "Common/trophy-cup_gold.png");
    EXPECT_STREQ(PaloSceneTournamentClaimSharePopup::TrophyOfPlace(2), "Common/trophy-cup_silver.png");
    EXPECT_STREQ(PaloSceneTournamentClaimSharePopup::TrophyOfPlace(3), "Common/trophy-cup_bronze.png");
    EXPECT_EQ(PaloSceneTournamentClaimSharePopup::TrophyOfPlace(0), nullptr) << "no place, no trophy";
    // The replay's cost.
    const std::string decimal = "STRID_CORE_GENERIC_DECIMAL";  // the table's marks; no table is loaded
    const std::string separator = "STRID_CORE_GENERIC_SEPARATOR";
    const std::pair<int32_t, std::string> costs[] = {
        {0, "0"}, {999, "999"}, {1000, "1" + separator + "000"}, {2500, "2" + separator + "500"}, {12500, "12" + decimal + "5K"}};
    for (const auto& [cost, text] : costs) EXPECT_EQ(std::string(PaloSceneTournamentWrapScreen::FormatReplayCost(cost).c_str()), text) << cost;
}

// The claim popup's share answers on screen: offline, the no-connection popup it opens stays
// when the claim popup closes.
TEST_F(TournamentResultsScreensTest, TheClaimedPrizesShareLeavesItsAnswerOnScreen) {
    TournamentEntry* entry = EnterTournament();
    ASSERT_NE(entry, nullptr);
    mScenes->ShowViewByName(PaloSceneTournamentClaimSharePopup::kViewName, entry);
    auto popup = [&] {
        return mScenes->IsViewOpen(PaloSceneTournamentClaimSharePopup::kViewName)
                   ? Screen<PaloSceneTournamentClaimSharePopup>(PaloSceneTournamentClaimSharePopup::kViewName)
                   : nullptr;
    };
    ASSERT_TRUE(TickUntil([&] { return popup() != nullptr && Idle(); }));
    Tick(30);
    popup()->OnTouch(popup()->GetClaimButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    Tick(40);
    NARC::CommandManager::GetInstance()->mOnline = false;
    popup()->OnTouch(popup()->GetShareButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    Tick(2);
    EXPECT_FALSE(mScenes->IsViewOpen(PaloSceneTournamentClaimSharePopup::kViewName)) << "the share closes the claim popup";
    ASSERT_FALSE(mScenes->GetPopups().empty()) << "the share's answer is on screen";
    const auto* info = static_cast<const Zazi::RivoriApp::PaloGenericPopUpInfo*>(mScenes->GetPopups().front().userData);
    ASSERT_NE(info, nullptr);
    // With no social network here, that there is none, whatever the connection.
    EXPECT_EQ(info->mContent, "STRID_CORE_SHARE_NOSOCIALNETWORK");
}

TEST_F(TournamentResultsScreensTest, ThePagesAddressCarriesEncodedValuesAndNoCredential) {
    TournamentPageQuery query;
    query.base = "https://www.vududa.example/grandmaster";
    query.playerId = "me-1";
    query.pageToken = PaloSceneTournamentsWebView::MakePageToken("tok-1", "me-1", 2, kNow);
    query.version = "3.6.1";
    query.platform = "iOS";
    query.width = 600;
    query.height = 800;
    query.language = "zh-Hans";
    const std::string address = PaloSceneTournamentsWebView::BuildPageAddress(query).c_str();
    auto value = [](const char* text) {
        kelvstl::string encoded;
        Zazi::RivoriApp::Base64Encode(encoded, text);
        return std::string(PaloSceneTournamentsWebView::PercentEncode(encoded).c_str());
    };
    EXPECT_EQ(address, "https://www.vududa.example/grandmaster?p1=" + value("me-1") + "&p2=" + value(query.pageToken.c_str()) + "&p3=" +
                           value("3.6.1") + "&p4=" + value("iOS") + "&p5=" + value("600") + "&p6=" + value("800") + "&p7=" + value("zh-Hans"));
    EXPECT_EQ(address.find("tok-1"), std::string::npos);
    EXPECT_EQ(PaloSceneTournamentsWebView::PercentEncode("a+b/c=d~e_f.g-h i"), "a%2Bb%2Fc%3Dd~e_f.g-h%20i");
    // The token is the credential's own for the page and the hour: another page, another hour,
    // another credential give another; none without a credential.
    const kelvstl::string token = query.pageToken;
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(PaloSceneTournamentsWebView::MakePageToken("tok-1", "me-1", 2, kNow + 1), token) << "stable within the hour";
    EXPECT_NE(PaloSceneTournamentsWebView::MakePageToken("tok-1", "me-1", 2, kNow + 3600), token);
    EXPECT_NE(PaloSceneTournamentsWebView::MakePageToken("tok-1", "me-1", 1, kNow), token);
    EXPECT_NE(PaloSceneTournamentsWebView::MakePageToken("tok-2", "me-1", 2, kNow), token);
    EXPECT_EQ(PaloSceneTournamentsWebView::MakePageToken("", "me-1", 2, kNow), "");
    // Refused bases give no address.
    for (const char* base : {"http://www.vududa.example/grandmaster", "https://elsewhere.example/grandmaster", "https://www.vududa.example.evil/x",
                             "https://www.vududa.example/x?steal=1", "https://user@www.vududa.example/x", "", "javascript:alert(1)"}) {
        query.base = base;
        EXPECT_EQ(PaloSceneTournamentsWebView::BuildPageAddress(query), "") << base;
    }
    // The purposes' coefficient keys.
    EXPECT_EQ(std::u16string(PaloSceneTournamentsWebView::BaseAddressKey(2)), u"GameDesignerCoefficients.TournamentGrandMasterURL");
    EXPECT_EQ(std::u16string(PaloSceneTournamentsWebView::BaseAddressKey(3)), u"GameDesignerCoefficients.CoverFlowEventsInfoURL");
    EXPECT_EQ(PaloSceneTournamentsWebView::BaseAddressKey(4), nullptr);
    EXPECT_EQ(PaloSceneTournamentsWebView::BaseAddressKey(-1), nullptr);
}

TEST_F(TournamentResultsScreensTest, ThePopupOpensOnlyAllowedPagesAndHearsOnlyThePageItOpened) {
    TestSupport::RecordingUrlOpener opener;
    Player()->SetStutsRub("tok-1");
    mScenes->ChangeScene(PaloSceneTournamentsView::kViewName, false);
    ASSERT_TRUE(SettledIn(PaloSceneTournamentsView::kViewName));
    auto page = [&] { return mScenes->IsViewOpen(PaloSceneTournamentsWebView::kViewName) ? Screen<PaloSceneTournamentsWebView>(PaloSceneTournamentsWebView::kViewName) : nullptr; };
    // A base on a host the game may not open: the popup says the page is not available.
    SetCoefficient(u"GameDesignerCoefficients.TournamentLeaderboardURL", "https://elsewhere.example/top100");
    mScenes->ShowViewByName(PaloSceneTournamentsWebView::kViewName, reinterpret_cast<void*>(intptr_t{1}));
    ASSERT_TRUE(TickUntil([&] { return page() != nullptr; }));
    EXPECT_FALSE(page()->IsPageOpen());
    EXPECT_TRUE(opener.mOpened.empty()) << "nothing is opened";
    EXPECT_FALSE(page()->OnPageCallback("palo2dx:tournamentsLobby")) << "no page of this popup answers";
    mScenes->CloseTopView();
    ASSERT_TRUE(TickUntil([&] { return page() == nullptr; }));
    // An allowed page opens in the browser, and then its answers count.
    SetCoefficient(u"GameDesignerCoefficients.TournamentLeaderboardURL", "https://www.vududa.example/top100");
    mScenes->ShowViewByName(PaloSceneTournamentsWebView::kViewName, reinterpret_cast<void*>(intptr_t{1}));
    ASSERT_TRUE(TickUntil([&] { return page() != nullptr; }));
    EXPECT_TRUE(page()->IsPageOpen());
    ASSERT_EQ(opener.mOpened.size(), 1u);
    EXPECT_EQ(opener.mOpened.front().rfind("https://www.vududa.example/top100?p1=", 0), 0u);
    EXPECT_EQ(opener.mOpened.front().find("tok-1"), std::string::npos);
    EXPECT_FALSE(page()->OnPageCallback("javascript:tournamentsLobby")) << "another scheme is not the page's";
    EXPECT_TRUE(page()->OnPageCallback("palo2dx:TOURNAMENTSLOBBY")) << "letters of any case";
    EXPECT_TRUE(SettledIn(PaloSceneTournamentsView::kViewName)) << "the lobby, the history emptied";
    EXPECT_FALSE(mScenes->IsViewOpen(PaloSceneTournamentsWebView::kViewName));
}

} // namespace
} // namespace TournamentScreensTesting
