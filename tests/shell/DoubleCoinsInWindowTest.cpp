// The double-coins offer on the single-player results in the product's window, online against
// the loopback game server, with the scripted rewarded-video network holding a video: a short
// game ends on its results, the offer shows under the coins won, and a click on it plays the
// video, whose reward credits the coins won once more and closes the offer. Screenshots are
// written for a person to look at (test-screenshots/ in the build folder).
#include "GameServerWindowFixture.h"

#include "app/AssetMisses.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloLayer2xCoins.h"
#include "screens/results/PaloSceneWrapSinglePlayer.h"
#include "server/CommandManager.h"
#include "services/ads/SuperSonicAdj.h"
#include "support/ScriptedRewardedVideoProvider.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::NetworkUserProfile;
using Zazi::RivoriApp::PaloLayer2xCoins;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloSceneWrapSinglePlayer;
using Zazi::RivoriApp::SuperSonicAdj;

// The offer's gold plate.
constexpr ShellTest::Colour kOfferPlate{240, 178, 58, 30, 30};
using ShellTest::kUnlockMenus;

class DoubleCoinsInWindowTest : public ShellTest::GameServerWindowFixture {
protected:
    std::string CommandAnswers() const override { return "{}"; }
    static PaloSceneWrapSinglePlayer* Results() {
        Zazi::RivoriApp::PaloView* record = PaloSceneManager::GetInstance()->FindView(PaloSceneWrapSinglePlayer::kViewName);
        return record ? dynamic_cast<PaloSceneWrapSinglePlayer*>(record->GetNode()) : nullptr;
    }
    static PaloLayer2xCoins* Offer() {
        PaloSceneWrapSinglePlayer* results = Results();
        palo2d::Node* node = results ? results->getChildByName("FileNode_2XCoins") : nullptr;
        return dynamic_cast<PaloLayer2xCoins*>(node);
    }
    // The offer's plate on the window, in window pixels (y up).
    int ShootOffer(const std::string& name) {
        palo2d::Node* plate = Offer() ? Offer()->getChildByName("Panel_Plate") : nullptr;
        if (!plate) return Shoot(name, 0, 0, 0, 0, kOfferPlate);
        const palo2d::Vec2 low = plate->convertToWorldSpace(palo2d::Vec2(0, 0));
        const palo2d::Vec2 high = plate->convertToWorldSpace(palo2d::Vec2(plate->getContentSize().width, plate->getContentSize().height));
        return Shoot(name, static_cast<int>(low.x), static_cast<int>(low.y), static_cast<int>(high.x), static_cast<int>(high.y), kOfferPlate);
    }

    // Made before the application starts, so that the manager's network is this one.
    TestSupport::ScriptedRewardedVideoProvider mNetwork;
};

TEST_F(DoubleCoinsInWindowTest, TheResultsOfferAVideoThatDoublesTheCoinsWonOnce) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    ASSERT_TRUE(store->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    // A player past the tutorial whose game reaches no level, under a configuration that lets
    // the coins multiplier be offered.
    NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    for (int32_t unlock : {kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled}) player->AddUnlock(unlock);
    player->SetLevelIndex(4);
    player->SetXpToNextLevel(100000);
    player->SetCurrentXp(0);
    store->AddContainer(new JsonSettingsStore::Container(TestSupport::RewardedVideoSettingsJson(), u"AdManager"));
    // Every game pays 150 coins, whatever its score, so that there are coins to double.
    std::ifstream shipped(TestSupport::SourceDir() + "/assets/Assets/Coefficients/GameDesignerCoefficients.json");
    std::string coefficients((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    ASSERT_NE(coefficients.find('{'), std::string::npos);
    coefficients.insert(coefficients.find('{') + 1, R"("gameScorePayout": [{"score": -1, "coins": 150}],)");
    const std::u16string wide(coefficients.begin(), coefficients.end());
    store->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"GameDesignerCoefficients"));
    SuperSonicAdj* videos = SuperSonicAdj::GetInstance();
    videos->LoadGlobalSwitches();
    videos->LoadPlacementSettings();
    ASSERT_EQ(mNetwork.mInitialisations, 1) << "the start-up initialised the network";

    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Zazi::RivoriApp::NARC::CommandManager::GetInstance()->IsOnline(); })) << "online";
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Play() && Play()->IsEngineRunning(); })) << "a game is played";
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return ResultsShown() && Results() && !Results()->IsReplaying(); }, 120)) << "the results come";
    ASSERT_NE(Offer(), nullptr);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Offer()->GetPlayedAnimation() == PaloLayer2xCoins::kAnimAvailable; }, 20))
        << "the offer lights, not " << Offer()->GetPlayedAnimation().c_str() << " (coins " << Results()->GetResult().coins << ", video "
        << videos->IsVideoAvailable() << ", offered " << videos->CanShowVideoForCoinsMultiplier(Results()->GetResult().coins) << ", level-up "
        << Zazi::RivoriApp::PaloSceneHelpers::HasPendingLevelUp() << ", online " << Zazi::RivoriApp::NARC::CommandManager::GetInstance()->IsOnline() << ")";
    const int32_t won = Results()->GetResult().coins;
    ASSERT_GT(won, 0) << "the game won coins";
    EXPECT_EQ(Offer()->GetCoinAmount(), won);
    Pump(40);
    EXPECT_GT(ShootOffer("double-coins-1-offer.png"), 5000) << "the offer's plate is drawn under the coins";

    // A click on the offer plays the video; its reward credits the coins won once more.
    const int32_t before = player->CoinCount();
    ClickNode(Offer()->getChildByName("Panel_Offer")->getChildByName("Button_2xCoins"));
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return !Offer()->IsOfferOpen(); }, 10)) << "the reward closes the offer";
    EXPECT_EQ(mNetwork.mPlacements, (std::vector<std::string>{"GAME_COINS_MULTIPLIER"}));
    EXPECT_EQ(player->CoinCount(), before + won);
    EXPECT_EQ(TextOf(PaloSceneWrapSinglePlayer::kViewName, "Text_LastGameCoinsWon"),
              std::string(Zazi::RivoriApp::PaloSceneHelpers::FormatNumberWithSeparator(won * 2, 1).c_str()));
    Pump(40);
    EXPECT_LT(ShootOffer("double-coins-2-credited.png"), 500) << "the spent offer is hidden";
    // Another click where the offer was pays nothing more.
    palo2d::Node* button = Offer()->getChildByName("Panel_Offer")->getChildByName("Button_2xCoins");
    ClickNode(button);
    Pump(10);
    EXPECT_EQ(player->CoinCount(), before + won);

    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

} // namespace
