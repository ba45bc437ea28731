// The tournaments in the product's window, against the loopback test backend: the main menu's
// tournament button, clicked where it is drawn, opens the lobby; the lobby asks the game server
// for its tournaments and shows the canned one as a card; joining with too few coins opens the
// need-more popup, joining with enough goes through the power-up selection's place into the
// tournament's game (its rules' five seconds), which comes back to the main menu. A player who has
// the menus sees the game's wrap screen with the rank the server answers, goes on to the
// standings (where the tie with another player opens the tie-breaker), opens the tournament's
// information from the card, goes back to the lobby, opens the grand-master page (which goes to
// the browser) and returns to the main menu.
// Screenshots are written for a person to look at (test-screenshots/ in the build folder).
#include "CoveredTexts.h"
#include "GameServerWindowFixture.h"

#include "app/AssetMisses.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/Text.h"
#include "palo/widgets/UIScrollViewExtended.h"
#include "platform/DeviceServices.h"
#include "platform/NetworkStatus.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/TournamentEntry.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "screens/tournaments/PaloLayerTournamentButton.h"
#include "screens/tournaments/PaloLayerTournamentsItemView.h"
#include "screens/tournaments/PaloLayerTournamentsLobby.h"
#include "screens/tournaments/PaloLayerTournamentsPlayerRankItem.h"
#include "screens/tournaments/PaloSceneTournamentClaimSharePopup.h"
#include "screens/tournaments/PaloSceneTournamentInfoPopupView.h"
#include "screens/tournaments/PaloSceneTournamentStandingsView.h"
#include "screens/tournaments/PaloSceneTournamentTieBreakerPopupView.h"
#include "screens/tournaments/PaloSceneTournamentWrapScreen.h"
#include "screens/tournaments/PaloSceneTournamentsView.h"
#include "screens/tournaments/PaloSceneTournamentsWebView.h"
#include "server/BackendAccess.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"
#include "support/JsonQuoted.h"
#include "support/LoopbackBackend.h"
#include "support/WifiInterfaceProbe.h"

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using ShellTest::Colour;

// The card's blue strip and the join button's green face.
constexpr Colour kCardBlue{46, 100, 215, 40, 50};
constexpr Colour kJoinGreen{80, 185, 90, 50, 50};

class TournamentsInWindowTest : public ShellTest::GameServerWindowFixture {
protected:
    std::string CommandAnswers() const override {
        // The canned tournament: a five-second game of 500 coins, two days left.
        const int64_t end = (static_cast<int64_t>(std::time(nullptr)) + 2 * 86400) * 1000;
        const std::string tournaments = R"({"hash":"h1","tournaments":[{"id":7001,"name":"Window Cup",)"
                                        R"("taskTitle":"Score the most points","taskType":"pointsScored","end":)" + std::to_string(end) +
                                        R"(,"entryCostType":2,"entryCost":500,"replayCostType":2,"replayCost":500,)"
                                        R"("tournamentIcon":"Tournament_Cup.png","bgIcon":"Tournament_Strip_Blue.png","tieBreakTimeSecs":30,)"
                                        R"("prizes":[{"position":1,"coins":5000},{"minPosition":2,"maxPosition":3,"coins":2000}],)"
                                        R"("rules":{"GameTimeMs":5000}}],"playerTournaments":[],"events":[]})";
        // The standings: two players ahead, one tied with the player's 0 points at the place
        // above, of 57 players.
        const std::string standings = R"({"totalPlayers":57,"standings":[{"rivoriId":"p1","standing":1,"value":900,"avatarName":"Ada"},)"
                                      R"({"rivoriId":"p2","standing":2,"value":500,"avatarName":"Bo"},)"
                                      R"({"rivoriId":"p3","standing":3,"value":0,"miniTargetScore":0,"avatarName":"Cy"},)"
                                      R"({"rivoriId":"me-1","standing":4,"value":0,"miniTargetScore":0,"avatarName":"Me"}]})";
        return "{\"getAllTournaments\":" + tournaments + ",\"getTopTournamentDetails\":" + standings + "}";
    }
    void TearDown() override {
        ShellTest::GameServerWindowFixture::TearDown();
        Zazi::Brasq::UrlOpener::SetSpawner(nullptr);
    }
    static NetworkUserProfile* Player() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }
    static bool AtRest(const char* scene) {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->GetCurrentSceneName() == scene && !scenes->IsTransitionBusy() && scenes->GetStateSwitchPhase() == 0;
    }
    PaloLayerTournamentsItemView* FirstCard() {
        auto* scene = ViewNode<PaloSceneTournamentsView>(PaloSceneTournamentsView::kViewName);
        PaloLayerTournamentsLobby* lobby = scene ? scene->GetLobby() : nullptr;
        if (!lobby || !lobby->GetLobbyList()) return nullptr;
        for (palo2d::Node* node : lobby->GetLobbyList()->getInnerContainer()->getChildren()) {
            auto* card = dynamic_cast<PaloLayerTournamentsItemView*>(node);
            if (card && card->isVisible() && card->GetEntry()) return card;
        }
        return nullptr;
    }
    std::pair<int, int> Drawable() {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
        return {width, height};
    }
    // The node's rectangle in window pixels.
    int ShootNode(const std::string& name, palo2d::Node* node, Colour colour) {
        const palo2d::Size size = node->getContentSize();
        const palo2d::Vec2 low = node->convertToWorldSpace(palo2d::Vec2(0, 0));
        const palo2d::Vec2 high = node->convertToWorldSpace(palo2d::Vec2(size.width, size.height));
        return Shoot(name, static_cast<int>(low.x), static_cast<int>(low.y), static_cast<int>(high.x), static_cast<int>(high.y), colour);
    }

    // From the main menu, its tournament button clicked where it is drawn, into the lobby with the
    // canned tournament's card shown.
    void OpenTheLobby() {
        ASSERT_TRUE(FramesWithNetworkUntil([&] { return BackendAccess::IsEndPointReceived(); }))
            << "the end point answered; requests: " << (mBackend->Requests().empty() ? std::string() : mBackend->Requests().front().substr(0, 300));
        PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
        ASSERT_TRUE(FramesWithNetworkUntil([&] {
            auto* menu = ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName);
            return AtRest(PaloSceneCoverFlow::kViewName) && menu && !menu->IsAnimating();
        }));
        NARC::CommandManager::GetInstance()->RefreshNetworkState();
        auto* button = ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName)->getChildByName("FileNode_TournamentButton");
        mTournamentButton = dynamic_cast<PaloLayerTournamentButton*>(button);
        ASSERT_NE(mTournamentButton, nullptr);
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(PaloLayerTournamentButton::kMsgConnectionBack, nullptr);
        ASSERT_EQ(mTournamentButton->GetButtonState(), PaloLayerTournamentButton::kStateNormal) << "online and unlocked";
        Pump(20);
        ShootNode("tournaments-1-menu-button.png", button, {240, 178, 58, 30});
        ClickNode(mTournamentButton->GetButton());
        ASSERT_TRUE(FramesWithNetworkUntil([&] { return AtRest(PaloSceneTournamentsView::kViewName); }))
            << PaloSceneManager::GetInstance()->GetCurrentSceneName().c_str() << " " << PaloSceneManager::GetInstance()->HasOpenPopups();
        ASSERT_TRUE(FramesWithNetworkUntil([&] { return FirstCard() != nullptr; })) << "the canned tournament arrives as a card";
        Pump(40);
    }
    // A player the server knows already, with tournaments unlocked, who has made a profile.
    void PrepareThePlayer(int32_t coins) {
        Player()->SetStutsRub("tok-1");
        Player()->SetRivoriId("me-1", 0);
        Player()->AddUnlock(PaloLayerTournamentButton::kUnlockTournaments);
        Player()->StoreCoins(coins, 0);
        Player()->SetPlayerDataString(u"AvatarName", "Ana");
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        if (!store->SetBool(u"DeviceSettings.hasCreatedBattlesProfile", true)) store->CreateBool(u"DeviceSettings.hasCreatedBattlesProfile", true);
    }
    template <typename T>
    static T* PopupNode(const char* view) {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->IsViewOpen(view) ? ViewNode<T>(view) : nullptr;
    }

    PaloLayerTournamentButton* mTournamentButton = nullptr;
};

std::vector<std::string>& OpenedPages() {
    static std::vector<std::string> pages;
    return pages;
}

// The desktop's URL opener, as the browser would be started: the address is kept, nothing runs.
int RecordOpenedPage(const char* const* argv) {
    if (argv && argv[0] && argv[1]) OpenedPages().push_back(argv[1]);
    return 0;
}

TEST_F(TournamentsInWindowTest, TheMenusButtonOpensTheLobbyAndACardEntersTheTournament) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    // Too few coins at first.
    PrepareThePlayer(200);
    // The button, clicked where it is drawn, opens the lobby, which asks for the tournaments.
    OpenTheLobby();
    if (HasFatalFailure()) return;
    PaloLayerTournamentsItemView* card = FirstCard();
    const auto [width, height] = Drawable();
    EXPECT_GT(ShootNode("tournaments-2-lobby.png", card, kCardBlue), 20000) << "the card's blue strip is drawn where the card is";
    Shoot("tournaments-2-lobby-whole.png", 0, 0, width, height, kCardBlue);
    // The title under the header's rim, and no text of the lobby under what is drawn after it.
    {
        auto* bg = ViewNode<Zazi::RivoriApp::PaloSceneBG>("BG");
        palo2d::Node* rim = bg && bg->GetHeader() ? bg->GetHeader()->getChildByName("Panel_Rim") : nullptr;
        auto* scene = ViewNode(PaloSceneTournamentsView::kViewName);
        auto* title = scene ? dynamic_cast<palo2d::ui::Text*>(scene->getChildByName("Text_TournamentsTitle")) : nullptr;
        ASSERT_NE(rim, nullptr);
        ASSERT_NE(title, nullptr);
        EXPECT_LE(ShellTest::DrawnTextBox(title).getMaxY(), ShellTest::WorldBox(rim).getMinY() + 1.0f)
            << "the title's letters reach into the header";
        for (const std::string& covered : ShellTest::CoveredTexts(scene)) ADD_FAILURE() << covered;
    }
    palo2d::Node* join = card->getChildByName("Button");
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(card->GetEntry()->GetState(), TournamentEntry::kStateOpen);

    // Too few coins: the need-more popup, and the lobby stays.
    ClickNode(join);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return PaloSceneManager::GetInstance()->IsViewOpen("Popup_NeedMoreCoins"); }));
    Pump(30);
    Shoot("tournaments-3-too-few-coins.png", 0, 0, width, height, kJoinGreen);
    EXPECT_EQ(PaloSceneManager::GetInstance()->GetCurrentSceneName(), PaloSceneTournamentsView::kViewName);
    PaloSceneManager::GetInstance()->CloseTopView();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return !PaloSceneManager::GetInstance()->HasOpenPopups(); }));
    Pump(10);

    // Enough coins: through the power-up selection's place into the tournament's game.
    Player()->StoreCoins(1000, 0);
    NARC::CommandManager::GetInstance()->RefreshNetworkState();
    ClickNode(FirstCard()->getChildByName("Button"));
    // The card's join opens the power-up selection, whose play console starts the game.
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        return PaloSceneManager::GetInstance()->GetCurrentSceneName() == Zazi::RivoriApp::PaloScenePowerUpSelection::kViewName;
    })) << "the join opens the power-up selection";
    PlayFromThePowerUpSelection();
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        return PaloSceneManager::GetInstance()->GetCurrentSceneName() == "PaloSceneGame" && Play() && Play()->IsEngineRunning();
    })) << "the tournament's game is played";
    EXPECT_NE(StatsManager::GetInstance()->GetCurrentTournamentStatus(), nullptr);
    Pump(30);
    Shoot("tournaments-4-tournament-game.png", 0, 0, width, height, kJoinGreen);

    // The game ends, and with the results screens still to come the window is back on the menu.
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return AtRest(PaloSceneCoverFlow::kViewName) && !Play()->IsEngineRunning(); }, 120))
        << "back on the main menu; on " << PaloSceneManager::GetInstance()->GetCurrentSceneName().c_str();
    Pump(10);
    Shoot("tournaments-5-back-on-the-menu.png", 0, 0, width, height, kJoinGreen);
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

TEST_F(TournamentsInWindowTest, AGameEndsOnTheWrapScreenWhoseStandingsTieBreakerInfoAndPagesOpenAndClose) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    OpenedPages().clear();
    Zazi::Brasq::UrlOpener::SetSpawner(&RecordOpenedPage);
    // A player with the menus open (so a finished game shows its results) and enough coins; the
    // designers have the grand-master page on, on a host the game may open.
    PrepareThePlayer(1000);
    Player()->AddUnlock(1024);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->SetBool(u"GameDesignerCoefficients.TournamentGrandMasterEnabled", true);
    store->SetString(u"GameDesignerCoefficients.TournamentGrandMasterURL", "https://www.vududa.example/grandmaster");
    OpenTheLobby();
    if (HasFatalFailure()) return;
    const auto [width, height] = Drawable();
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();

    // Join, play the five-second game, and land on the wrap screen.
    NARC::CommandManager::GetInstance()->RefreshNetworkState();
    ClickNode(FirstCard()->getChildByName("Button"));
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return scenes->GetCurrentSceneName() == PaloScenePowerUpSelection::kViewName; }));
    PlayFromThePowerUpSelection();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return scenes->GetCurrentSceneName() == "PaloSceneGame" && Play() && Play()->IsEngineRunning(); }));
    auto wrap = [] { return ViewNode<PaloSceneTournamentWrapScreen>(PaloSceneTournamentWrapScreen::kViewName); };
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return AtRest(PaloSceneTournamentWrapScreen::kViewName) && wrap(); }, 120))
        << "the game ends on the wrap screen; on " << scenes->GetCurrentSceneName().c_str();
    // The steps play out, and the server's standings give the rank.
    const bool settled = FramesWithNetworkUntil([&] { return !wrap()->IsPresenting() && wrap()->GetNetworkState() != PaloSceneTournamentWrapScreen::kNetworkLoading; });
    if (!settled) Shoot("tournaments-6-wrap-screen-unsettled.png", 0, 0, width, height, kJoinGreen);
    ASSERT_TRUE(settled) << "step " << wrap()->GetStep() << ", presenting " << wrap()->IsPresenting() << ", network " << wrap()->GetNetworkState()
                         << ", retries " << wrap()->GetStandingsRetries() << "; last request: "
                         << (mBackend->Requests().empty() ? std::string() : mBackend->Requests().back().substr(0, 600));
    EXPECT_EQ(wrap()->GetNetworkState(), PaloSceneTournamentWrapScreen::kNetworkRankShown) << "the rank of the game's 0 points";
    auto* rank = dynamic_cast<palo2d::ui::Text*>(wrap()->getChildByName("Text_Rank"));
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(std::string(rank->getString().c_str()), "4/57");
    TournamentStatus* played = StatsManager::GetInstance()->GetCurrentTournamentStatus();
    ASSERT_NE(played, nullptr);
    // The tie-breaker follows a game that bettered the player's result; this game of no moves
    // ties the stored 0 points, so the test marks it as a bettering game leaves it.
    played->mImprovedBest = true;
    Pump(30);
    EXPECT_GT(ShootNode("tournaments-6-wrap-screen.png", wrap()->getChildByName("Panel_Card"), {60, 40, 120, 40, 40}), 20000)
        << "the wrap screen's card is drawn";
    Shoot("tournaments-6-wrap-screen-whole.png", 0, 0, width, height, kJoinGreen);

    // To the standings: the rows arrive, the tie with the player above opens the tie-breaker.
    ClickNode(wrap()->GetTournamentsButton());
    auto standings = [] { return ViewNode<PaloSceneTournamentStandingsView>(PaloSceneTournamentStandingsView::kViewName); };
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return AtRest(PaloSceneTournamentStandingsView::kViewName) && standings(); }))
        << "on " << scenes->GetCurrentSceneName().c_str();
    auto tieBreaker = [] { return PopupNode<PaloSceneTournamentTieBreakerPopupView>(PaloSceneTournamentTieBreakerPopupView::kViewName); };
    const bool tieShown = FramesWithNetworkUntil([&] { return tieBreaker() != nullptr && !scenes->IsTransitionBusy(); });
    if (!tieShown) Shoot("tournaments-7-no-tie-breaker.png", 0, 0, width, height, kJoinGreen);
    const TournamentStatus* current = StatsManager::GetInstance()->GetCurrentTournamentStatus();
    ASSERT_TRUE(tieShown) << "the tie opens the tie-breaker; entry " << (standings()->GetEntry() != nullptr) << ", empty state '"
                          << standings()->GetEmptyStateText().c_str() << "', retries " << standings()->GetRetries() << ", status "
                          << (current != nullptr) << ", tied " << (current ? current->mTiedCount : -1) << ", rival "
                          << (current && current->mRivalRow) << ", improved " << (current && current->mImprovedBest);
    EXPECT_EQ(tieBreaker()->GetOwnStanding(), 4);
    EXPECT_EQ(tieBreaker()->GetRivalStanding(), 3);
    EXPECT_FALSE(tieBreaker()->HasWon());
    Pump(40);
    Shoot("tournaments-7-tie-breaker.png", 0, 0, width, height, kJoinGreen);
    ClickNode(tieBreaker()->getChildByName("Button_Continue"));
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return !scenes->IsViewOpen(PaloSceneTournamentTieBreakerPopupView::kViewName); }))
        << "Continue closes the tie-breaker";
    Pump(30);
    // Four rows and the gap row where 53 players are left out.
    ASSERT_NE(standings()->GetList(), nullptr);
    int rows = 0;
    for (palo2d::Node* node : standings()->GetList()->getInnerContainer()->getChildren()) {
        auto* row = dynamic_cast<PaloLayerTournamentsPlayerRankItem*>(node);
        rows += row && row->isVisible() && row->GetRow() ? 1 : 0;
    }
    EXPECT_EQ(rows, 5);
    EXPECT_GT(ShootNode("tournaments-8-standings.png", standings()->getChildByName("Panel_TournamentStandings"), {70, 50, 140, 40, 40}), 5000)
        << "the rows are drawn in the standings panel";
    Shoot("tournaments-8-standings-whole.png", 0, 0, width, height, kJoinGreen);
    // The standings' title stands below the shared header, not across its lower edge.
    {
        auto* title = dynamic_cast<palo2d::ui::Text*>(standings()->getChildByName("Node_StandingsBody")->getChildByName("Text_TournamentName"));
        palo2d::Node* header = ViewChild("BG", "ProjectNode_UnifiedHeader");
        ASSERT_TRUE(title && header);
        EXPECT_LE(ShellTest::DrawnTextBox(title).getMaxY(), ShellTest::WorldBox(header).getMinY() + 1.5f)
            << "the title's letters reach into the header";
    }

    // The card's information button opens the information popup; its close button closes it.
    palo2d::Node* card = standings()->getChildByName("ProjectNode_TournamentItemDetails");
    ASSERT_NE(card, nullptr);
    ClickNode(card->getChildByName("Button_Info"));
    auto info = [] { return PopupNode<PaloSceneTournamentInfoPopupView>(PaloSceneTournamentInfoPopupView::kViewName); };
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return info() != nullptr && !scenes->IsTransitionBusy(); })) << "the information popup opens";
    Pump(30);
    EXPECT_NE(info()->GetEntry(), nullptr);
    EXPECT_GE(info()->GetRulesList()->getItems().size(), 3u) << "objective, description and banner at least";
    Shoot("tournaments-9-information.png", 0, 0, width, height, kJoinGreen);
    ClickNode(info()->GetCloseButton());
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return !scenes->IsViewOpen(PaloSceneTournamentInfoPopupView::kViewName); }));
    Pump(10);

    // The claim popup, as the standings open it for an ended tournament in the prize ranges
    // (this one runs on, so it is opened by name): claim, then the share offer, which closes it.
    scenes->ShowViewByName(PaloSceneTournamentClaimSharePopup::kViewName, standings()->GetEntry());
    auto claim = [] { return PopupNode<PaloSceneTournamentClaimSharePopup>(PaloSceneTournamentClaimSharePopup::kViewName); };
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return claim() != nullptr && !scenes->IsTransitionBusy(); }));
    Pump(90);
    EXPECT_EQ(claim()->GetPlace(), 2) << "the fourth of a tournament without a bronze range is silver";
    Shoot("tournaments-9b-claim.png", 0, 0, width, height, kJoinGreen);
    // A double click on Claim: the second click lands where the share is coming up, and shares
    // nothing.
    palo2d::Node* claimButton = claim()->GetClaimButton();
    const palo2d::Vec2 claimPoint = claimButton->convertToWorldSpace(palo2d::Vec2(claimButton->getContentSize().width / 2, claimButton->getContentSize().height / 2));
    for (int click = 0; click < 3; ++click) {
        Click(static_cast<int>(claimPoint.x), static_cast<int>(claimPoint.y));
        Pump(4);
    }
    Pump(6);
    ASSERT_TRUE(scenes->IsViewOpen(PaloSceneTournamentClaimSharePopup::kViewName)) << "the double click's second click closed the popup";
    EXPECT_FALSE(scenes->IsViewOpen(PaloSceneGenericPopup::kViewName)) << "the double click's second click asked to share";
    bool collected = false;
    JsonSettingsStore::GetInstance()->TryGetBool(u"Tournaments.isCurrentTournamentCollected", collected);
    EXPECT_TRUE(collected) << "the first click claimed";
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return claim()->GetCloseButton()->isVisible(); })) << "the close button a second after the claim";
    Pump(20);
    Shoot("tournaments-9c-claimed.png", 0, 0, width, height, kJoinGreen);
    ClickNode(claim()->GetShareButton());
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return !scenes->IsViewOpen(PaloSceneTournamentClaimSharePopup::kViewName); })) << "the share closes it";
    // With no social network here the share says so at once, with only its close button.
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return scenes->IsViewVisible(PaloSceneGenericPopup::kViewName) && !scenes->IsTransitionBusy(); }))
        << "the share's answer";
    Pump(10);
    auto* failure = PopupNode<PaloSceneGenericPopup>(PaloSceneGenericPopup::kViewName);
    ASSERT_NE(failure, nullptr);
    auto* content = dynamic_cast<palo2d::ui::Text*>(failure->getChildByName("Text_Content"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(std::string(content->getString().c_str()), "No social network is available here, so nothing can be shared and no friends invited.");
    ClickNode(failure->getChildByName("Button_CloseButton"));
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return !scenes->IsViewOpen(PaloSceneGenericPopup::kViewName); })) << "its close button";
    Pump(10);

    // Back: to the lobby, whose grand-master button opens the page in the browser.
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return AtRest(PaloSceneTournamentsView::kViewName); })) << "back in the lobby";
    EXPECT_EQ(StatsManager::GetInstance()->GetCurrentTournamentStatus(), nullptr) << "the standings' way back leaves the tournament";
    Pump(30);
    auto* lobby = ViewNode<PaloSceneTournamentsView>(PaloSceneTournamentsView::kViewName);
    palo2d::Node* grandMaster = lobby ? lobby->getChildByName("Button_Events") : nullptr;
    ASSERT_NE(grandMaster, nullptr);
    ASSERT_TRUE(grandMaster->isVisible());
    ClickNode(grandMaster);
    auto page = [] { return PopupNode<PaloSceneTournamentsWebView>(PaloSceneTournamentsWebView::kViewName); };
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return page() != nullptr && !scenes->IsTransitionBusy(); })) << "the page's popup opens";
    EXPECT_TRUE(page()->IsPageOpen());
    ASSERT_EQ(OpenedPages().size(), 1u) << "the browser is asked once";
    const std::string& address = OpenedPages().front();
    EXPECT_EQ(address.rfind("https://www.vududa.example/grandmaster?p1=", 0), 0u) << address;
    EXPECT_EQ(address.find("tok-1"), std::string::npos) << "the credential stays out of the address";
    // Every value percent-encoded: no Base64 "+", "/" or "=" is left in a value.
    std::stringstream query(address.substr(address.find('?') + 1));
    for (std::string pair; std::getline(query, pair, '&');) {
        EXPECT_EQ(pair.substr(pair.find('=') + 1).find_first_of("+/= "), std::string::npos) << pair;
    }
    Pump(30);
    Shoot("tournaments-10-page.png", 0, 0, width, height, kJoinGreen);
    ClickNode(page()->GetCloseButton());
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return !scenes->IsViewOpen(PaloSceneTournamentsWebView::kViewName); }));

    // And back to the main menu.
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return AtRest(PaloSceneCoverFlow::kViewName); })) << "on " << scenes->GetCurrentSceneName().c_str();
    Pump(20);
    Shoot("tournaments-11-back-on-the-menu.png", 0, 0, width, height, kJoinGreen);
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

} // namespace
