// The rewarded-video manager over the scripted network: the placement switches and counters, the
// coin credit bounds, the reward-by-name table and the offer-wall credit.
#include "services/ads/SuperSonicAdj.h"

#include "services/ads/SuperSonicAwards.h"

#include "profile/player/TimeManager.h"
#include "game/powerups/FervoHelperCatalog.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "support/AdsFixture.h"
#include "support/HelperStore.h"
#include "support/ScriptedRewardedVideoProvider.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

using Zazi::RivoriApp::SuperSonicAdj;

// Every message the manager sends, with its data word (541's multiplier read from its payload).
class RewardMessages : public Zazi::Messaging::IHandler {
public:
    static constexpr uint32_t kIds[] = {538, 539, 540, 541, 542, 543, 556, 558, 768, 769, 836, 972};
    // The data word has three forms. Message 541 carries a reference-counted message object, 539 a
    // pointer to an integer, and the others the number itself in the pointer's bits. The value is
    // read on delivery, as a payload may be gone afterwards, and a missing one is logged as -1.
    bool HandleMessage(unsigned int id, void* data) override {
        int64_t word = static_cast<int64_t>(reinterpret_cast<intptr_t>(data));
        if (id == 541) {
            auto* message = dynamic_cast<Zazi::Messaging::MessageBasicRC<1>*>(static_cast<Zazi::Messaging::IMessageRC*>(data));
            word = message ? message->GetInt() : -1;
        } else if (id == 539) {
            word = data ? *static_cast<int32_t*>(data) : -1;
        }
        mLog.emplace_back(id, word);
        return false;
    }
    // Keeps arrival order and repeats, so a message sent twice shows up twice in the expected
    // lists.
    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const auto& entry : mLog) ids.push_back(entry.first);
        return ids;
    }
    std::vector<std::pair<uint32_t, int64_t>> mLog;
};

int gNoInternetPopups = 0;

class SuperSonicAdjTest : public AdsTesting::AdsFixture {
public:
    // Leaves the manager unmade: a test can still change settings, provider or clock before its
    // first call of Videos(). Level index 4 is the player's level 5.
    void SetUp() override {
        AdsFixture::SetUp();
        for (uint32_t id : RewardMessages::kIds) mServer->AddHandler(&mRewards, id, false, 100);
        gNoInternetPopups = 0;
        SuperSonicAdj::SetNoInternetPopup([] { ++gNoInternetPopups; });
        SetAdSettings(TestSupport::RewardedVideoSettingsJson());
        mProfile->SetLevelIndex(4);
        mOnline = true;
    }
    void TearDown() override {
        // A test that set the server's time gives the clock back, or a later test of the
        // program would run in that past.
        Zazi::RivoriApp::TimeManager::GetInstance()->ClearServerTime();
        // The manager goes while the handlers and the server are still there, and the base
        // fixture, which holds the server, is torn down last.
        SuperSonicAdj::DestroyInstance();
        SuperSonicAdj::SetNoInternetPopup(nullptr);
        for (uint32_t id : RewardMessages::kIds) mServer->RemoveHandler(&mRewards, id);
        AdsFixture::TearDown();
    }
    // The manager made after the settings, its network initialised.
    SuperSonicAdj& Videos() {
        // Init runs only when the manager is first made, so further calls within a test do not
        // start the network again.
        if (!SuperSonicAdj::HasInstance()) SuperSonicAdj::GetInstance()->Init("1.0");
        return *SuperSonicAdj::GetInstance();
    }
    // Remakes the manager so that it takes up the settings as they now stand. A reference kept
    // from an earlier Videos() call is dead after this, which is why the tests call it anew each
    // time.
    void Reload() {
        SuperSonicAdj::DestroyInstance();
        Videos();
    }
    // Events pile up through a test, so the search runs from the newest back to the last 3659
    // event and takes its second value. An event with fewer values gives an empty text, and no
    // such event gives "none".
    std::string Label() const {
        for (auto it = mTelemetry.mEvents.rbegin(); it != mTelemetry.mEvents.rend(); ++it) {
            if (it->first == 3659) return it->second.size() > 1 ? it->second[1] : "";
        }
        return "none";
    }

    TestSupport::ScriptedRewardedVideoProvider mNetwork;
    RewardMessages mRewards;
};

// One condition at a time is taken away and put back before the next, so each refusal has a single
// cause.
TEST_F(SuperSonicAdjTest, EveryPlacementNeedsAVideoTheNetworkAndTheSettings) {
    EXPECT_TRUE(Videos().CanShowVideoForCoinsMultiplier(100));
    EXPECT_TRUE(Videos().CanShowVideoForEnergy());
    EXPECT_TRUE(Videos().CanShowVideoForHelpers());
    EXPECT_TRUE(Videos().CanShowVideoForBonusBoard());
    EXPECT_EQ(mNetwork.mInitialisations, 1);
    // A second Init hands nothing more to the network.
    Videos().Init("2.0");
    EXPECT_EQ(mNetwork.mInitialisations, 1);

    mNetwork.SetHasVideo(false);
    EXPECT_FALSE(Videos().CanShowVideoForCoinsMultiplier(100)) << "no video ready";
    EXPECT_FALSE(Videos().CanShowVideoForEnergy());
    mNetwork.SetHasVideo(true);
    mOnline = false;
    EXPECT_FALSE(Videos().CanShowVideoForCoinsMultiplier(100)) << "offline";
    mOnline = true;
    SetAdSettings(u"{}");
    Reload();
    EXPECT_FALSE(Videos().CanShowVideoForCoinsMultiplier(100)) << "an empty configuration turns every placement off";
    EXPECT_FALSE(Videos().CanShowVideoForHelpers());
}

TEST_F(SuperSonicAdjTest, TheProductNetworkHasNoVideos) {
    // The scripted network goes: the product's provider answers at initialisation.
    SupersoniciOS::SetProvider(nullptr);
    // This is the call that makes the manager, after the scripted network was removed, so it meets
    // the product's own provider from the start.
    EXPECT_FALSE(Videos().IsVideoAvailable());
    EXPECT_FALSE(Videos().CanShowVideoForCoinsMultiplier(100));
    EXPECT_FALSE(Videos().CanShowOfferWall());
    SupersoniciOS::SetProvider(&mNetwork);
}

TEST_F(SuperSonicAdjTest, AVideoThatCannotShowLetsTheAudioAndTheAdMarkGo) {
    mNetwork.mHasVideo = false;
    Videos().ShowRewardedVideo("REWARD_DC_RETRY");
    // The closing pair 769 and 558 follows the opening pair 768 and 556 even though nothing was
    // shown. Without it, whatever was held back for the video would stay so. Message 538, which
    // the rewarded videos below send, is missing.
    EXPECT_EQ(mRewards.Ids(), (std::vector<uint32_t>{768, 556, 769, 558}));
}

// The limit itself still passes: 10000 coins get the offer, 10001 do not.
TEST_F(SuperSonicAdjTest, TheMultiplierOfferEndsAtTheMostCoinsEarnedInAGame) {
    EXPECT_TRUE(Videos().CanShowVideoForCoinsMultiplier(10000));
    EXPECT_FALSE(Videos().CanShowVideoForCoinsMultiplier(10001));
}

// Each row changes one setting in an otherwise passing configuration and remakes the manager.
// Minimum and maximum are both inclusive: 500 coins pass a maximum of 500 and fail one of 499.
TEST_F(SuperSonicAdjTest, ThePlacementLoaderJudgesLevelCoinsAndSpenderGroup) {
    struct Row {
        const char* what;
        const char* key;
        int64_t value;
        bool spent;
        bool expected;
    };
    const Row rows[] = {
        {"level 5 meets MinLevel 5", "MinLevel", 5, false, true},
        {"level 5 misses MinLevel 6", "MinLevel", 6, false, false},
        {"coins equal to the maximum pass", "MaxCoinBalanceToSurface", 500, false, true},
        {"one coin more fails", "MaxCoinBalanceToSurface", 499, false, false},
        {"coins equal to the minimum pass", "MinCoinBalance", 500, false, true},
        {"a spender is judged on the spender values (none set)", "MinLevel", 1, true, false},
    };
    for (const Row& row : rows) {
        SetAdSettings(TestSupport::RewardedVideoSettingsJson());
        SetInt64(std::string("AdManager.SuperSonicWatchAnAdForCoinsMultipier.IOS.NonSpenderValues.") + row.key, row.value);
        // Spent above the threshold of 0: a spender, whose group is switched on globally only
        // for non-spenders.
        SetInt("PlayerData.SpenderData.AmtSpent", row.spent ? 1 : 0);
        // Adding the difference brings the balance to exactly 500 whatever the previous row left,
        // so the coin limits can be tested to the single coin.
        mProfile->AddCoins(500 - mProfile->CoinCount(), 0, "");
        Reload();
        EXPECT_EQ(Videos().CanShowVideoForCoinsMultiplier(100), row.expected) << row.what;
    }
    // Spent exactly the threshold: still a non-spender.
    SetInt("PlayerData.SpenderData.AmtSpent", 0);
    // The manager was last made while the stored amount was 1, so the answer follows the store
    // without a reload. Spending has to exceed the threshold of 0, not just meet it.
    EXPECT_FALSE(Videos().IsSpender());
}

// The clock is set in milliseconds and the window is 600 seconds long. The loader is called again
// after each change because that is where the view limits are judged.
TEST_F(SuperSonicAdjTest, TheViewsOfAWindowLimitTheOfferUntilTheWindowRunsOut) {
    Zazi::RivoriApp::TimeManager::GetInstance()->SetServerTime(1000000);
    for (int i = 0; i < 5; ++i) {
        Videos().CountVideoOfferSurfaced();
        Videos().CountMultiplierOfferSurfaced();
    }
    // On a fresh profile the first surfacing counts too, so five calls give 5. A surfacing that
    // restarts a finished window, further down, leaves 0 instead.
    EXPECT_EQ(Store()->GetIntTruncating("DeviceSettings.NumTimesWatchAnAdSurfaced"), 5);
    Videos().LoadCoinsMultiplierSettings();
    EXPECT_FALSE(Videos().CanShowVideoForCoinsMultiplier(100)) << "the global maximum of 5 is reached";
    // 600 seconds later the view limits no longer apply, and the next surfacing restarts the window.
    Zazi::RivoriApp::TimeManager::GetInstance()->SetServerTime(1000000 + 600 * 1000);
    Videos().LoadCoinsMultiplierSettings();
    // The stored count is still 5 at this point. The offer returns because the window has run out,
    // which it has at exactly 600 seconds, and not because the count was cleared.
    EXPECT_TRUE(Videos().CanShowVideoForCoinsMultiplier(100));
    Videos().CountVideoOfferSurfaced();
    EXPECT_EQ(Store()->GetIntTruncating("DeviceSettings.NumTimesWatchAnAdSurfaced"), 0) << "this surfacing is not counted";
    Videos().CountMultiplierOfferSurfaced();
    // This counter stood at 5 as well. The restart cleared it together with the general one, and
    // the surfacing just made brings it to 1.
    EXPECT_EQ(Store()->GetIntTruncating("DeviceSettings.NumTimesWatchAnAdSurfacedForCoinsMultiplierSurfaced"), 1);
    // The retry counter is never reset with the window.
    Videos().CountDailyChallengeRetryOfferSurfaced();
    Videos().ResetWatchAnAdCounters();
    EXPECT_EQ(Store()->GetIntTruncating("DeviceSettings.NumTimesWatchAnAdSurfacedForDCRetry"), 1);
}

// The window's start is a moment from the saved settings: one the time rule refuses is a window
// long over, and the next surfacing starts a new one.
TEST_F(SuperSonicAdjTest, AWindowStartTheTimeRuleRefusesIsAWindowLongOver) {
    Zazi::RivoriApp::TimeManager::GetInstance()->SetServerTime(1000000);
    // Two values lie below zero and two are far too large. A plain difference from the present
    // time would overflow for INT64_MIN, and for INT64_MAX it would be hugely negative, so the
    // window would seem never to end.
    for (const int64_t saved : {INT64_MIN, INT64_C(-1), INT64_C(253402300800), INT64_MAX}) {
        Store()->SetInt64(u"DeviceSettings.FirstTimeSeenWatchAnAd", saved);
        // The count starts at 5, so the 0 below proves a reset and not merely an empty store.
        Store()->SetInt(u"DeviceSettings.NumTimesWatchAnAdSurfaced", 5);
        Videos().CountVideoOfferSurfaced();
        EXPECT_EQ(Store()->GetIntTruncating("DeviceSettings.NumTimesWatchAnAdSurfaced"), 0) << saved;
        // The new start is the present moment in seconds: 1000000 milliseconds become 1000.
        EXPECT_EQ(Store()->GetInt64(u"DeviceSettings.FirstTimeSeenWatchAnAd"), 1000) << saved;
    }
}

// A credit outside the bounds is refused whole, not trimmed: 500 against a maximum of 400 pays 0
// and not 400. Both bounds are themselves payable, and with the keys missing nothing is.
TEST_F(SuperSonicAdjTest, ACoinCreditInsideTheBoundsIsPaidAndOneOutsideIsRefused) {
    struct Row {
        const char* what;
        int32_t min;
        int32_t max;
        bool keys;
        int32_t amount;
        int32_t credit;
    };
    const Row rows[] = {
        {"in bounds", 100, 1000, true, 500, 500},
        {"at the lower bound", 100, 1000, true, 100, 100},
        {"at the upper bound", 100, 1000, true, 1000, 1000},
        {"above the upper bound", 100, 400, true, 500, 0},
        {"below the lower bound", 100, 1000, true, 50, 0},
        {"without bounds (keys missing)", 0, 0, false, 500, 0},
    };
    for (const Row& row : rows) {
        // Every row starts again from the full settings, so bounds written or emptied by another
        // row do not carry over.
        SetAdSettings(TestSupport::RewardedVideoSettingsJson());
        if (row.keys) {
            SetInt("AdManager.SuperSonicGlobalSwitch.IOS.MinThresholdForCoinCredit", row.min);
            SetInt("AdManager.SuperSonicGlobalSwitch.IOS.MaxThresholdForCoinCredit", row.max);
        } else {
            SetAdSettings(u"{}");
        }
        Reload();
        mRewards.mLog.clear();
        // Coins add up over the rows, so the check is on the difference and not on the balance.
        const int32_t before = mProfile->CoinCount();
        mNetwork.mRewardName = "Coins";
        mNetwork.mAmount = row.amount;
        Videos().ShowRewardedVideo("REWARD_COINS");
        EXPECT_EQ(mProfile->CoinCount() - before, row.credit) << row.what;
        bool told = false;
        for (const auto& [id, word] : mRewards.mLog) {
            // Message 542 is sent for a refused credit too, with 0, so its listeners learn the
            // amount really paid and not the one the network named.
            if (id == 542) told = word == row.credit;
        }
        EXPECT_TRUE(told) << row.what << ": 542 carries the credit";
    }
}

// The reward's name, not the placement, decides the grant. Messages 768 and 556 open the run, the
// grant's own message comes next, then 538, and 769 and 558 close it. The retry and bonus rewards
// send one more 769 before 538. An unknown name is treated as coins.
TEST_F(SuperSonicAdjTest, EachRewardNameHasItsGrantAndMessages) {
    struct Row {
        const char* name;
        int amount;
        std::vector<uint32_t> messages;
        const char* label;
    };
    const Row rows[] = {
        {"Coin_Multiplier", 2, {768, 556, 541, 538, 769, 558}, "Wrap Screen 2X Coins"},
        {"Energy", 3, {768, 556, 543, 538, 769, 558}, "Out of Energy"},
        {"DC_RETRY", 1, {768, 556, 836, 769, 538, 769, 558}, "DC Retry"},
        {"BonusFervoElement", 2, {768, 556, 972, 769, 538, 769, 558}, "Bonus Fervo"},
        {"Powerup", 1, {768, 556, 538, 769, 558}, ""},
        {"Something else", 300, {768, 556, 542, 538, 769, 558}, "Main Lobby"},
    };
    for (const Row& row : rows) {
        mRewards.mLog.clear();
        mNetwork.mRewardName = row.name;
        mNetwork.mAmount = row.amount;
        Videos().ShowRewardedVideo("SOMEWHERE");
        EXPECT_EQ(mRewards.Ids(), row.messages) << row.name;
        EXPECT_EQ(Label(), row.label) << row.name;
        for (const auto& [id, word] : mRewards.mLog) {
            // The messages checked here carry the network's amount unchanged, while 542 carries
            // the coins credited and has its own test above.
            if (id == 541 || id == 543 || id == 972) EXPECT_EQ(word, row.amount) << row.name;
        }
    }
    EXPECT_EQ(mNetwork.mPlacements.back(), "SOMEWHERE") << "the placement name reaches the network unchanged";
    EXPECT_TRUE(Videos().HasSeenSquareVideoAdOnCoverFlow()) << "a coins video outside the out-of-coins popup";
}

// The uses must lie between 1 and 9999. An amount outside is refused, not cut down to the ceiling:
// 10000 grants nothing. The helper is chosen once and stays chosen through the refused videos, so
// the last one can still grant it.
TEST_F(SuperSonicAdjTest, AHelperVideoGrantsOnlyUsesTheAmountRulePasses) {
    TestSupport::HelperStoreScope::SetHelpers(TestSupport::PowerUpEntry(104, 1, 1, 1));
    Zazi::RivoriApp::FervoHelperCatalog catalog;
    Zazi::RivoriApp::FervoHelperCatalog::Register(&catalog);
    Videos().SetHelperToAward(104);
    mNetwork.mRewardName = "Powerup";
    // The ad network names the uses: none, a loss, past the kind's ceiling or past 32 bits give
    // nothing and tell nobody of a helper.
    for (int amount : {0, -5000, 10000, 2147483647, INT32_MIN}) {
        mRewards.mLog.clear();
        mNetwork.mAmount = amount;
        Videos().ShowRewardedVideo("SOMEWHERE");
        auto* inventory = mProfile->GetHelperInventory(104, false);
        // A helper that was not granted may have no inventory entry at all, and that counts as a
        // quantity of 0.
        EXPECT_EQ(inventory ? inventory->GetQuantity() : 0, 0) << amount;
        const auto ids = mRewards.Ids();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 540u), 0) << amount;
    }
    mNetwork.mAmount = 9999;
    Videos().ShowRewardedVideo("SOMEWHERE");
    ASSERT_NE(mProfile->GetHelperInventory(104, false), nullptr);
    EXPECT_EQ(mProfile->GetHelperInventory(104, false)->GetQuantity(), 9999) << "the ceiling passes";
    // The catalogue is a local object, so it must be unregistered before it goes out of scope.
    Zazi::RivoriApp::FervoHelperCatalog::Register(nullptr);
    Zazi::RivoriApp::FervoHelperManager::DestroyInstance();
}

// The popup flag changes two things about a coins reward: the telemetry label reads "Out of
// Coins", and the mark that a square video was seen stays unset, where a coins video from
// elsewhere sets it.
TEST_F(SuperSonicAdjTest, ACoinRewardFromTheOutOfCoinsPopupLeavesTheSquareVideoFlag) {
    Videos().SetFromOutOfCoinsPopup(true);
    mNetwork.mRewardName = "Coins";
    mNetwork.mAmount = 200;
    Videos().ShowRewardedVideo("OUT_OF_COINS_POPUP");
    EXPECT_EQ(Label(), "Out of Coins");
    EXPECT_FALSE(Videos().HasSeenSquareVideoAdOnCoverFlow());
}

TEST_F(SuperSonicAdjTest, OfflineAVideoRequestShowsTheNoInternetPopupAndNothingElse) {
    // The manager is made while still online, so what follows tests the request alone and not an
    // offline start.
    Videos();
    mOnline = false;
    Videos().ShowRewardedVideo("GAME_COINS_MULTIPLIER");
    EXPECT_EQ(gNoInternetPopups, 1);
    // The connection is checked before anything else: not even the opening messages 768 and 556 go
    // out, the network is not asked, and the award poller is not started.
    EXPECT_TRUE(mRewards.mLog.empty());
    EXPECT_TRUE(mNetwork.mPlacements.empty());
    EXPECT_EQ(Videos().GetAwards(), nullptr);
}

TEST_F(SuperSonicAdjTest, AnOfferWallCreditInsideTheBoundsIsPaidAndOneOutsideIsRefused) {
    // The video is left unwatched, so it pays nothing itself and serves to bring the award poller
    // into being.
    mNetwork.mWatched = false;
    Videos().ShowRewardedVideo("REWARD_COINS");
    Zazi::RivoriApp::SuperSonicAwards* awards = Videos().GetAwards();
    ASSERT_NE(awards, nullptr) << "the first video starts the award poller";
    struct Row {
        const char* what;
        const char* answer;
        int32_t credit;
    };
    const Row rows[] = {
        {"in bounds", R"({"awards": [{"id": "a1", "rewards": 800}]})", 800},
        {"above the bounds", R"({"awards": [{"id": "a2", "rewards": 1500}]})", 0},
        {"below the bounds", R"({"awards": [{"id": "a3", "rewards": "40"}]})", 0},
    };
    for (const Row& row : rows) {
        mRewards.mLog.clear();
        const int32_t before = mProfile->CoinCount();
        // The answer is fed in by hand and the message handed straight to the manager, so the test
        // waits for no poll. The awards object is reused, and each answer must stand for itself.
        awards->ReadAnswer(row.answer);
        // The cast to the message base comes before the pointer turns into void*, because a
        // receiver casts it back to that base. With several bases the two addresses can differ.
        Videos().HandleMessage(SuperSonicAdj::kMsgOfferWallAwards, static_cast<Zazi::Messaging::IMessageRC*>(awards));
        EXPECT_EQ(mProfile->CoinCount() - before, row.credit) << row.what;
        // A refused offer-wall credit is silent, unlike a refused video credit, which is still
        // announced with 0. An award of 1500 is dropped whole and not reduced to the upper bound.
        EXPECT_EQ(mRewards.Ids(), row.credit ? std::vector<uint32_t>{539} : std::vector<uint32_t>{}) << row.what;
    }
}

} // namespace
