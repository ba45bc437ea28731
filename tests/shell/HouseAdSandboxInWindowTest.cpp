// The rewarded videos' house-ad sandbox in the product's window, without a game server: a short
// game ends on its single-player results, which offer to double the coins won; the offer opens
// the sandbox's house ad (marked as a sandbox, counting down, with a close button). Watched to
// the end it doubles the coins won, once; closed before the end it pays nothing. The pictures go
// to test-screenshots/ in the build folder.
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloLayer2xCoins.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "audio/AudioMessageHandler.h"
#include "screens/results/PaloSceneWrapSinglePlayer.h"
#include "server/CommandManager.h"
#include "services/ads/SuperSonicAdj.h"
#include "services/ads/SuperSonicAwards.h"
#include "shell/HouseAdSandbox.h"
#include "support/SourceTree.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::HouseAdSandbox;
using Zazi::RivoriApp::NetworkUserProfile;
using Zazi::RivoriApp::PaloLayer2xCoins;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloSceneWrapSinglePlayer;
using ShellTest::kUnlockMenus;

// Fixture for tests that reach a house ad by playing. PlayToTheOffer leaves the test with the ad
// just opened, the test then lets frames pass or waits for the countdown, and CloseTheAd ends it.
// The static lookups fetch their object anew at each call and hold no pointer, so they stay usable
// after a scene change or a relaunch.
class HouseAdSandboxInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    // GoogleTest destroys the fixture after TearDown, so the variable stays set while the window
    // is torn down and is gone before the next test's fixture is built.
    ~HouseAdSandboxInWindowTest() override { unsetenv(Zazi::RivoriApp::kAdsSandboxVariable); }
    void PrepareHome(const std::filesystem::path&) override { setenv(Zazi::RivoriApp::kAdsSandboxVariable, "1", 1); }
    static PaloSceneWrapSinglePlayer* Results() {
        Zazi::RivoriApp::PaloView* record = PaloSceneManager::GetInstance()->FindView(PaloSceneWrapSinglePlayer::kViewName);
        // Null both when no view of that name is recorded and when its node is of another type, so
        // wait conditions can call this before the results exist.
        return record ? dynamic_cast<PaloSceneWrapSinglePlayer*>(record->GetNode()) : nullptr;
    }
    static PaloLayer2xCoins* Offer() {
        PaloSceneWrapSinglePlayer* results = Results();
        // A dynamic_cast of a null pointer gives null, so missing results and a missing child both
        // come back as null.
        return dynamic_cast<PaloLayer2xCoins*>(results ? results->getChildByName("FileNode_2XCoins") : nullptr);
    }
    static NetworkUserProfile* Player() { return Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile(); }
    static bool HouseAdShown() {
        const auto& popups = PaloSceneManager::GetInstance()->GetPopups();
        // Looks at the last popup of the list alone. The name is checked before the cast below
        // because userData is untyped: it is read as PaloGenericPopUpInfo just for the generic
        // popup.
        if (popups.empty() || popups.back().name != Zazi::RivoriApp::PaloSceneGenericPopup::kViewName) return false;
        const auto* info = static_cast<const Zazi::RivoriApp::PaloGenericPopUpInfo*>(popups.back().userData);
        // Other messages can use the same generic popup, so the header's string id tells the house
        // ad apart. A running transition counts as not shown, which keeps a following click from
        // landing while the popup is still moving.
        return info && info->mHeader == "STRID_CORE_ADS_SANDBOX_TITLE" && !PaloSceneManager::GetInstance()->IsTransitionBusy();
    }
    // Depth-first search that includes the root itself and returns the first match, a parent
    // before its children. A null root gives null, so a view that is not open can be passed
    // straight in.
    static palo2d::Node* FindBelow(palo2d::Node* root, const char* name) {
        if (!root) return nullptr;
        if (root->getName() == name) return root;
        for (palo2d::Node* child : root->getChildren()) {
            if (palo2d::Node* found = FindBelow(child, name)) return found;
        }
        return nullptr;
    }
    // A short game that pays 150 coins ends on its results, whose double-coins offer is lit.
    void PlayToTheOffer() {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        ASSERT_TRUE(store->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
        NetworkUserProfile* player = Player();
        for (int32_t unlock : {kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled}) player->AddUnlock(unlock);
        // With 100000 XP to the next level and none earned yet, a three-second game stays far from
        // a level-up.
        player->SetLevelIndex(4);
        player->SetXpToNextLevel(100000);
        player->SetCurrentXp(0);
        std::ifstream shipped(TestSupport::SourceDir() + "/assets/Assets/Coefficients/GameDesignerCoefficients.json");
        std::string coefficients((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
        // A file that could not be opened reads as an empty string and fails here too, before the
        // insert below would use an invalid position.
        ASSERT_NE(coefficients.find('{'), std::string::npos);
        // The payout goes in right behind the first brace, as the object's first member; its
        // trailing comma relies on the shipped object having at least one member after it.
        coefficients.insert(coefficients.find('{') + 1, R"("gameScorePayout": [{"score": -1, "coins": 150}],)");
        // Widens byte by byte, one UTF-16 unit for each char, which is right as long as the
        // coefficients are plain ASCII.
        const std::u16string wide(coefficients.begin(), coefficients.end());
        store->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"GameDesignerCoefficients"));
        EXPECT_FALSE(Zazi::RivoriApp::NARC::CommandManager::GetInstance()->mOnline) << "no game server: the sandbox needs none";
        ASSERT_TRUE(FramesUntil([&] { return Play() && Play()->IsEngineRunning(); }, kSettleGameMs)) << "a game is played";
        // Results() is tested before IsReplaying() is called on it, as the view may not have its
        // node yet. The replay has to be over before the offer is looked at.
        ASSERT_TRUE(FramesUntil([&] { return ResultsShown() && Results() && !Results()->IsReplaying(); }, 120000)) << "the results come";
        ASSERT_NE(Offer(), nullptr);
        ASSERT_TRUE(FramesUntil([&] { return Offer()->GetPlayedAnimation() == PaloLayer2xCoins::kAnimAvailable; }, 20000))
            << "the offer lights, not " << Offer()->GetPlayedAnimation().c_str();
        Pump(40);
        ClickNode(Offer()->getChildByName("Panel_Offer")->getChildByName("Button_2xCoins"));
        ASSERT_TRUE(FramesUntil([&] { return HouseAdShown(); }, kSettleGameMs)) << "the offer opens the house ad";
    }
    // The same button closes the ad before and after its countdown, so whether the ad pays depends
    // on when this is called. The wait covers the sandbox and the whole popup list: a further
    // popup left open would make it time out.
    void CloseTheAd() {
        palo2d::Node* close = FindBelow(ViewNode(Zazi::RivoriApp::PaloSceneGenericPopup::kViewName), "Button_YES");
        ASSERT_NE(close, nullptr);
        ClickNode(close);
        ASSERT_TRUE(FramesUntil([&] { return !HouseAdSandbox::Shared().IsPlaying() && !PaloSceneManager::GetInstance()->HasOpenPopups(); },
                                kSettleGameMs));
    }
};

TEST_F(HouseAdSandboxInWindowTest, AHouseAdWatchedToTheEndDoublesTheCoinsWonOnce) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    PlayToTheOffer();
    // A failed ASSERT in a helper returns from that helper alone, so the test must ask for it
    // here; otherwise it would go on and dereference results that may not exist.
    if (HasFatalFailure()) return;
    const int32_t won = Results()->GetResult().coins;
    ASSERT_GT(won, 0);
    // Taken while the ad is open, so the later checks measure the ad's reward and not the coins
    // the game itself paid.
    const int32_t before = Player()->CoinCount();
    // Less than one second may have run off since the ad opened, which shows that the countdown
    // starts with the ad and not earlier.
    EXPECT_GT(HouseAdSandbox::Shared().GetSecondsLeft(), HouseAdSandbox::kCountdownSeconds - 1.0f) << "its countdown starts";
    Pump(20);
    Picture("house-ad-1-countdown.png");
    EXPECT_EQ(Player()->CoinCount(), before) << "nothing is paid while it counts down";
    // The exact comparison with zero relies on the countdown stopping at 0 and not running below
    // it.
    ASSERT_TRUE(FramesUntil([&] { return HouseAdSandbox::Shared().GetSecondsLeft() == 0.0f; }, 10000)) << "the countdown ends";
    Pump(5);
    Picture("house-ad-2-watched.png");
    CloseTheAd();
    ASSERT_TRUE(FramesUntil([&] { return !Offer()->IsOfferOpen(); }, 10000)) << "the reward closes the offer";
    EXPECT_EQ(Player()->CoinCount(), before + won);
    // Sixty more frames give a second payment time to show. With 500 coins before and 150 won, the
    // balance must be 650 at the check above and still 650 here.
    Pump(60);
    EXPECT_EQ(Player()->CoinCount(), before + won) << "once";

    // The listener was given the address of the local vector, so it is taken off before the vector
    // goes out of scope.
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    for (const std::string& miss : misses) ADD_FAILURE() << miss;
}

TEST_F(HouseAdSandboxInWindowTest, AHouseAdClosedBeforeItsEndPaysNothing) {
    PlayToTheOffer();
    if (HasFatalFailure()) return;
    const int32_t before = Player()->CoinCount();
    Pump(30);
    // Guards the premise: had the countdown run out during the frames above, closing would be a
    // watched ad and the check below would test the wrong case.
    ASSERT_GT(HouseAdSandbox::Shared().GetSecondsLeft(), 0.0f);
    CloseTheAd();
    Pump(60);
    EXPECT_EQ(Player()->CoinCount(), before) << "a skipped ad pays nothing";
}

using Zazi::RivoriApp::SandboxAwardService;
using Zazi::RivoriApp::SuperSonicAdj;

// Adds the main menu's free coins to the house-ad fixture. A completed offer becomes an award in
// SandboxAwardService, the poller of SuperSonicAdj credits it to the player, and a later poll
// acknowledges it. The tests follow an award by three marks: the coin count, PendingAwards, and
// ListsAnswered, which grows as the service answers polls.
class OfferWallSandboxInWindowTest : public HouseAdSandboxInWindowTest {
protected:
    // A hidden button is reported as null, so a non-null result means that free coins are on offer
    // at this moment.
    static palo2d::Node* FreeCoins() {
        palo2d::Node* button = ViewChild(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName, "Button_FreeCoins");
        return button && button->isVisible() ? button : nullptr;
    }
    void OpenTheMainMenu() {
        NetworkUserProfile* player = Player();
        for (int32_t unlock : {kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled}) player->AddUnlock(unlock);
        // The poller asks again one second after an offer is completed.
        ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"GameDesignerCoefficients.SupersonicAwardAwakeTimeInSec", 1));
        // Asks for the scene directly, without a game played first; the unlocks above are given
        // before the menu opens.
        PostView(PaloSceneManager::kMsgChangeScene, Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
        ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest(); }, 60000)) << "the main menu";
        Pump(20);
    }
    // The free coins' house ad, watched to the end (or closed at once) and closed.
    void WatchTheHouseAd(bool toTheEnd, const char* shot = nullptr) {
        // The offer wall appears in the same popup with the same header, so this wait passes for
        // both; callers that need the wall check IsOfferWallShown first.
        ASSERT_TRUE(FramesUntil([&] { return HouseAdShown(); }, kSettleGameMs)) << "the house ad opens";
        if (toTheEnd) {
            ASSERT_TRUE(FramesUntil([&] { return HouseAdSandbox::Shared().GetSecondsLeft() == 0.0f; }, 10000)) << "the countdown ends";
        }
        if (shot) {
            Pump(5);
            Picture(shot);
        }
        CloseTheAd();
    }
};

TEST_F(OfferWallSandboxInWindowTest, TheOfferWallsCompletedOfferIsCreditedOnceThroughTheAwardPoller) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    OpenTheMainMenu();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(Zazi::RivoriApp::NARC::CommandManager::GetInstance()->mOnline) << "no game server: the sandbox needs none";
    ASSERT_NE(FreeCoins(), nullptr) << "free coins are offered by a house ad";
    const int32_t start = Player()->CoinCount();

    // The first free coins are a house ad for coins; after it, the offer wall takes over.
    ClickNode(FreeCoins());
    WatchTheHouseAd(true);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Player()->CoinCount(), start + 100) << "the house ad's coins";
    // The same button leads to the video or to the wall, so these two checks make sure the next
    // click takes the wall's path.
    ASSERT_FALSE(SuperSonicAdj::GetInstance()->CanShowVideoForCoins()) << "one video, then the offer wall";
    ASSERT_TRUE(SuperSonicAdj::GetInstance()->CanShowOfferWall());

    // Skipped, the offer leaves nothing to award.
    ClickNode(FreeCoins());
    ASSERT_TRUE(FramesUntil([&] { return HouseAdSandbox::Shared().IsOfferWallShown(); }, kSettleGameMs)) << "the offer wall opens";
    WatchTheHouseAd(false);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(SandboxAwardService::PendingAwards().empty());

    // Completed, its award comes through the poller once.
    const int32_t before = Player()->CoinCount();
    ClickNode(FreeCoins());
    ASSERT_TRUE(FramesUntil([&] { return HouseAdSandbox::Shared().IsOfferWallShown(); }, kSettleGameMs)) << "the offer wall opens";
    Pump(20);
    Picture("offer-wall-1-offer.png");
    EXPECT_EQ(Player()->CoinCount(), before) << "skipped, the offer paid nothing";
    WatchTheHouseAd(true, "offer-wall-2-completed.png");
    if (HasFatalFailure()) return;
    // Waits for any change of the balance, and the next check then holds it to the exact amount,
    // so a wrong sum fails there instead of timing out here.
    ASSERT_TRUE(FramesUntil([&] { return Player()->CoinCount() != before; }, 10000)) << "the poller credits the award";
    EXPECT_EQ(Player()->CoinCount(), before + HouseAdSandbox::kOfferWallCoins);
    Pump(30);
    Picture("offer-wall-3-credited.png");

    // Asked again, the credited award is acknowledged first, the service lists nothing more and
    // nothing more is paid.
    EXPECT_EQ(SandboxAwardService::PendingAwards().size(), 1u) << "listed until acknowledged";
    // Read before the wake-up, so that an answer coming at once still counts as newer.
    // Acknowledging precedes listing: with one award pending and n lists answered, the poll leaves
    // none pending, n + 1 answered and the coins unchanged.
    const int32_t lists = SandboxAwardService::ListsAnswered();
    SuperSonicAdj::GetInstance()->GetAwards()->WakeUp();
    ASSERT_TRUE(FramesUntil([&] { return SandboxAwardService::ListsAnswered() > lists; }, 10000)) << "another poll";
    Pump(10);
    EXPECT_TRUE(SandboxAwardService::PendingAwards().empty()) << "acknowledged";
    EXPECT_EQ(Player()->CoinCount(), before + HouseAdSandbox::kOfferWallCoins) << "once";
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    for (const std::string& miss : misses) ADD_FAILURE() << miss;
}

// An award credited and not yet acknowledged when the program ends is credited no more after
// the restart: the poller acknowledges it first.
TEST_F(OfferWallSandboxInWindowTest, AnAwardCreditedBeforeARestartIsNotCreditedAgain) {
    OpenTheMainMenu();
    if (HasFatalFailure()) return;
    // Puts the award in the service directly, with no offer watched, so the credit can arrive
    // while the wall opened below is still counting down.
    SandboxAwardService::AddAward(HouseAdSandbox::kOfferWallCoins);
    const int32_t before = Player()->CoinCount();
    SuperSonicAdj::GetInstance()->ShowOfferWall();
    ASSERT_TRUE(FramesUntil([&] { return Player()->CoinCount() != before; }, 10000)) << "the poller credits the award";
    EXPECT_EQ(Player()->CoinCount(), before + HouseAdSandbox::kOfferWallCoins);
    // Ended before the acknowledgement: the service still lists the award.
    EXPECT_EQ(SandboxAwardService::PendingAwards().size(), 1u);
    // The wall must still be counting down, since closing a completed offer would add a second
    // award and spoil the counts after the restart.
    ASSERT_GT(HouseAdSandbox::Shared().GetSecondsLeft(), 0.0f);
    CloseTheAd();
    // The credit has to be in the saved profile before the relaunch; the restarted program reads
    // its balance from there.
    Zazi::RivoriApp::UserProfile::GetInstance()->SaveSettings();
    Relaunch();
    if (HasFatalFailure()) return;
    // Fetched anew through Player(), since a profile pointer from before the relaunch must not be
    // reused.
    const int32_t restarted = Player()->CoinCount();
    EXPECT_EQ(restarted, before + HouseAdSandbox::kOfferWallCoins) << "the credit was kept";
    const int32_t lists = SandboxAwardService::ListsAnswered();
    // Opening the wall sets the poller going again. The award is still listed at this point, so a
    // poller that had forgotten its credit would pay it a second time.
    SuperSonicAdj::GetInstance()->ShowOfferWall();
    ASSERT_TRUE(FramesUntil([&] { return SandboxAwardService::ListsAnswered() > lists; }, 10000)) << "the restarted poller asks";
    Pump(10);
    CloseTheAd();
    EXPECT_TRUE(SandboxAwardService::PendingAwards().empty()) << "acknowledged first";
    EXPECT_EQ(Player()->CoinCount(), restarted) << "never twice";
}

} // namespace
