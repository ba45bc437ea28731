// The tournaments in the product's window, against the loopback test backend: the main menu's
// tournament button, clicked where it is drawn, opens the lobby; the lobby asks the game server
// for its tournaments and shows the canned one as a card; joining with too few coins opens the
// need-more popup, joining with enough goes through the power-up selection's place into the
// tournament's game (its rules' five seconds), which comes back to the main menu.
// Screenshots are written for a person to look at (test-screenshots/ in the build folder).
#include "GameServerWindowFixture.h"

#include "app/AssetMisses.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "palo/widgets/UIScrollViewExtended.h"
#include "platform/NetworkStatus.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/TournamentEntry.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "screens/tournaments/PaloLayerTournamentButton.h"
#include "screens/tournaments/PaloLayerTournamentsItemView.h"
#include "screens/tournaments/PaloLayerTournamentsLobby.h"
#include "screens/tournaments/PaloSceneTournamentsView.h"
#include "server/BackendAccess.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"
#include "support/JsonQuoted.h"
#include "support/LoopbackBackend.h"
#include "support/WifiInterfaceProbe.h"

#include <chrono>
#include <memory>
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
                                        R"("taskTitle":"Score the most points","taskType":1,"end":)" + std::to_string(end) +
                                        R"(,"entryCostType":2,"entryCost":500,"replayCostType":2,"replayCost":500,)"
                                        R"("tournamentIcon":"Tournament_Cup.png","bgIcon":"Tournament_Strip_Blue.png","tieBreakTimeSecs":30,)"
                                        R"("prizes":[{"position":1,"coins":5000},{"minPosition":2,"maxPosition":3,"coins":2000}],)"
                                        R"("rules":{"GameTimeMs":5000}}],"playerTournaments":[],"events":[]})";
        return "{\"getAllTournaments\":" + tournaments + "}";
    }
    static NetworkUserProfile* Player() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }
    template <typename T>
    static T* ViewNode(const char* view) {
        PaloView* record = PaloSceneManager::GetInstance()->FindView(view);
        return record ? dynamic_cast<T*>(record->GetNode()) : nullptr;
    }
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

};

TEST_F(TournamentsInWindowTest, TheMenusButtonOpensTheLobbyAndACardEntersTheTournament) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    // A player the server knows already, with tournaments unlocked and too few coins.
    Player()->SetStutsRub("tok-1");
    Player()->AddUnlock(PaloLayerTournamentButton::kUnlockTournaments);
    Player()->StoreCoins(200, 0);
    // Who has made a profile already, so the button does not ask for one first.
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->SetBool(u"DeviceSettings.hasCreatedBattlesProfile", true)) store->CreateBool(u"DeviceSettings.hasCreatedBattlesProfile", true);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return BackendAccess::IsEndPointReceived(); }, 20))
        << "the end point answered; requests: " << (mBackend->Requests().empty() ? std::string() : mBackend->Requests().front().substr(0, 300));
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        auto* menu = ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName);
        return AtRest(PaloSceneCoverFlow::kViewName) && menu && !menu->IsAnimating();
    }));
    NARC::CommandManager::GetInstance()->RefreshNetworkState();
    auto* button = ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName)->getChildByName("FileNode_TournamentButton");
    auto* tournamentButton = dynamic_cast<PaloLayerTournamentButton*>(button);
    ASSERT_NE(tournamentButton, nullptr);
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(PaloLayerTournamentButton::kMsgConnectionBack, nullptr);
    ASSERT_EQ(tournamentButton->GetButtonState(), PaloLayerTournamentButton::kStateNormal) << "online and unlocked";
    Pump(20);
    ShootNode("tournaments-1-menu-button.png", button, {240, 178, 58, 30});

    // The button, clicked where it is drawn, opens the lobby, which asks for the tournaments.
    ClickNode(tournamentButton->GetButton());
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return AtRest(PaloSceneTournamentsView::kViewName); }))
        << PaloSceneManager::GetInstance()->GetCurrentSceneName().c_str() << " " << PaloSceneManager::GetInstance()->HasOpenPopups();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return FirstCard() != nullptr; })) << "the canned tournament arrives as a card";
    Pump(40);
    PaloLayerTournamentsItemView* card = FirstCard();
    const auto [width, height] = Drawable();
    EXPECT_GT(ShootNode("tournaments-2-lobby.png", card, kCardBlue), 20000) << "the card's blue strip is drawn where the card is";
    Shoot("tournaments-2-lobby-whole.png", 0, 0, width, height, kCardBlue);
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

} // namespace
