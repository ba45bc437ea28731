// The daily-challenge result screen and the loading layer over the shipped scene files, on the
// test's clock: pass and failure tables (what shows, what flies, what the share names), the
// retries for coins and after a video, the experience ring, the ways out, and the loading layer's
// texts and power-ups.
#include "DailyChallengeScreensFixture.h"

#include "palo/loader/CSLoader.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "game/core/GameSession.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/UserProfile.h"
#include "screens/goals/PaloLayerDailyChallengeLoading.h"
#include "screens/goals/PaloLayerDailyChallengeStar.h"
#include "screens/goals/PaloSceneWrapDailyChallengeView.h"

#include "services/ads/SuperSonicAdj.h"

#include <gtest/gtest.h>

namespace DailyChallengeScreens {
namespace {

using Zazi::RivoriApp::DailyChallengeStatus;
using Wrap = Zazi::RivoriApp::PaloSceneWrapDailyChallengeView;

// The result screen is driven from outside: ShowResult prepares the played challenge and opens the
// screen, and the tests then look nodes up by name through Result(), which is looked up afresh on
// each call because the scene changes between rows.
class DailyChallengeResultTest : public DailyChallengeScreensTest {
protected:
    // The answer is dropped. The call is made before any test changes to the view by its name.
    DailyChallengeResultTest() { (void)Wrap::IsRegistered(); }
    Wrap* Result() const { return Screen<Wrap>(Wrap::kViewName); }
    // The played challenge (level 1 to 3) with its status value, then the result screen at rest.
    void ShowResult(size_t played, int32_t state, int32_t xp = 0) {
        // The state is written after the start, so the value the test asks for stands whatever the
        // start does to it. State and experience are both in place before the scene change that
        // opens the screen.
        Stats()->StartDailyChallenge(Status(played), true);
        Status(played)->mState = state;
        Player()->GetMarathonStats().mLastXp = xp;
        mScenes->ChangeScene(Wrap::kViewName, false);
        // The name alone is not enough: the wait also needs Idle(), so that no scene change is
        // still running when a test taps. A failed ASSERT here ends only this helper, not the test
        // that called it.
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == Wrap::kViewName; }));
        ASSERT_NE(Result(), nullptr);
    }
    // A fixed run of ticks to get past the in-animation before a test taps a button or reads the
    // ring. The back-request test leaves it out on purpose.
    void Settle() { Tick(140); }
    std::string TextOf(const char* name) const {
        auto* text = Result() ? dynamic_cast<palo2d::ui::Text*>(Result()->getChildByName(name)) : nullptr;
        return text ? std::string(text->getString().c_str()) : std::string("<none>");
    }
    // A node that is missing counts as hidden. An EXPECT_FALSE on this therefore also passes for a
    // misspelt name, while an EXPECT_TRUE does not.
    bool Visible(const char* name) const {
        palo2d::Node* node = Result() ? Result()->getChildByName(name) : nullptr;
        return node && node->isVisible();
    }
};

TEST_F(DailyChallengeResultTest, APassShowsTheLastRewardAndFliesTheCoinsOfTheCoinsEntry) {
    struct Row {
        const char* what;
        const char* prizes;
        int32_t rewardCoins;
        const char* shown;
        const char* share;
    };
    // The picture follows the last prize, while the coins and the share text follow the coins
    // entry. In the first row the spins come last, so the spin image shows, yet 100 coins fly and
    // the share names the 100 coins. Only without a coins entry does the share name the spins. The
    // rows with a single coin or spin check the singular word.
    const Row rows[] = {
        {"coins 100 then spins 2", R"([{"rewardType": "coins", "reward": 100}, {"rewardType": "spins", "reward": 2}])", 100, "Image_SpinReward",
         "I won 100 coins in today's daily challenge!"},
        {"spins only", R"([{"rewardType": "spins", "reward": 3}])", 0, "Image_SpinReward", "I won 3 spins in today's daily challenge!"},
        {"one spin", R"([{"rewardType": "spins", "reward": 1}])", 0, "Image_SpinReward", "I won 1 spin in today's daily challenge!"},
        {"coins only", R"([{"rewardType": "coins", "reward": 75}])", 75, "Text_Coins", "I won 75 coins in today's daily challenge!"},
        {"one coin", R"([{"rewardType": "coins", "reward": 1}])", 1, "Text_Coins", "I won 1 coin in today's daily challenge!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ChallengeSpec first;
        first.prizes = row.prizes;
        LoadSet(first);
        // Emptied right before the screen opens, so that the first sound taken afterwards is the
        // screen's own.
        mSounds.Take();
        ShowResult(0, DailyChallengeStatus::kStateComplete, 20);
        EXPECT_EQ(mSounds.Take().front(), Wrap::kPassSound);
        for (const char* node : {"Panel_WinHeader", "Button_Share", "Button_Continue", "Panel_Reward", "Image_Tick"}) EXPECT_TRUE(Visible(node)) << node;
        for (const char* node : {"Panel_LossHeader", "Button_Home", "Button_Try_Again", "Panel_Tip", "Image_RedCross"}) EXPECT_FALSE(Visible(node)) << node;
        for (const char* node : {"Text_Coins", "Image_SpinReward", "Image_PUReward", "Image_FinisherReward"}) {
            // Both sides are truth values: the node named by the row must be visible and the other
            // three hidden, so two reward pictures at once fail the row.
            EXPECT_EQ(Visible(node), std::string(node) == row.shown) << node;
        }
        EXPECT_EQ(Result()->GetRewardCoins(), row.rewardCoins);
        EXPECT_EQ(std::string(Result()->BuildShareDescription().c_str()), row.share);
        Tick(30);
        // Without coins the experience shows at the end of the in-animation; with them after the
        // coins' flight (no purse here, so after its time limit).
        Settle();
        EXPECT_FLOAT_EQ(Result()->GetRingTargetPercent(), 50.0f) << "20 of the cap of 40";
        EXPECT_EQ(Zazi::RivoriApp::PaloLayerDailyChallengeStar::kStateComplete,
                  dynamic_cast<Zazi::RivoriApp::PaloLayerDailyChallengeStar*>(Result()->getChildByName("FileNode_Challenge1"))->GetState())
            << "the played star turns complete";
        // The message is evaluated only when the check fails, so front() is reached only with at
        // least one entry in the list.
        EXPECT_TRUE(mMisses.empty()) << mMisses.front();
        Tap(Result(), "Button_Continue");
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));
        // The played challenge is let go before the set it came from is cleared, so the next row
        // starts with neither.
        Stats()->StartDailyChallenge(nullptr, false);
        Goals()->ClearDailyChallenges();
    }
}

TEST_F(DailyChallengeResultTest, AFailureOffersTheRetryForItsCostOnly) {
    struct Row {
        const char* what;
        int32_t retryCost;
        int32_t coins;
        bool retries;
        const char* costText;
    };
    // The rows sit on the edge of the price: 49 coins for 50 are refused and stay 49, while 50 for
    // 50 are enough and leave 0. A cost of 0 shows the free label instead of a number and needs no
    // coins.
    const Row rows[] = {
        {"a free retry with no coins", 0, 0, true, "STRID_CORE_GENERIC_FREE"},
        {"49 coins for a retry of 50", 50, 49, false, "50"},
        {"50 coins for a retry of 50", 50, 50, true, "50"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ChallengeSpec first;
        first.retryCost = row.retryCost;
        LoadSet(first);
        SetCoins(row.coins);
        mSounds.Take();
        // State 0 is a challenge not started yet. The screen treats it as a failure and writes the
        // under-way state back into the status, which is checked below.
        ShowResult(0, 0);
        EXPECT_EQ(mSounds.Take().front(), Wrap::kFailSound);
        EXPECT_EQ(Status(0)->mState, DailyChallengeStatus::kStateUnderWay) << "a first try becomes under way";
        for (const char* node : {"Panel_LossHeader", "Button_Home", "Button_Try_Again", "Panel_Tip", "Image_RedCross"}) EXPECT_TRUE(Visible(node)) << node;
        for (const char* node : {"Panel_WinHeader", "Button_Share", "Button_Continue", "Panel_Reward"}) EXPECT_FALSE(Visible(node)) << node;
        EXPECT_EQ(TextOf("Text_Cost"), row.costText);
        // rfind with position 0 asks whether the text starts with the key. What follows the prefix
        // is left open, so the check holds for whichever tip is picked.
        EXPECT_EQ(TextOf("Text_TipDescription").rfind("STRID_CORE_DAILYCHALLENGE_WRAPSCREEN_TIP", 0), 0u) << TextOf("Text_TipDescription");
        Settle();
        // Emptied after the animation, so a 916 heard below can only come from the tap. These
        // tests take 916 as the sign that a challenge starts.
        mSent.Take();
        Tap(Result(), "Button_Try_Again");
        Tick(2);
        EXPECT_EQ(mSent.Heard(916), row.retries);
        EXPECT_EQ(mScenes->IsViewOpen("Popup_NeedMoreCoins"), !row.retries);
        EXPECT_EQ(Player()->CoinCount(), row.retries ? row.coins - row.retryCost : row.coins);
        // A granted retry has already set off the change to the game. It is let through before the
        // row is left, so that it does not run into the next one.
        if (row.retries) LetTheGameOpen();
        LeaveForNextRow();
    }
}

TEST_F(DailyChallengeResultTest, OnlyTheScreensOwnVideoRetriesForFree) {
    ChallengeSpec first;
    first.retryCost = 50;
    LoadSet(first);
    // With no coins and a retry cost of 50 the paid way is closed, so a 916 in this test can only
    // come from the video.
    SetCoins(0);
    ShowResult(0, DailyChallengeStatus::kStateUnderWay);
    Settle();
    mSent.Take();
    // The same two messages are sent twice in this test, first without a request and then after
    // the tap. The tap is the only difference, and so it must be what makes the reward count.
    Send(Zazi::RivoriApp::SuperSonicAdj::kMsgRetryVideoRewarded);
    Send(Zazi::RivoriApp::SuperSonicAdj::kMsgVideoEnded);
    Tick(2);
    EXPECT_FALSE(mSent.Heard(916)) << "a reward the screen did not ask for";
    Tap(Result(), "Button_Try_Free");
    // Sent with no tick after the tap, while the screen's own request is still open. The reward
    // marks the free retry as earned, and the start is looked for only after the video's end.
    Send(Zazi::RivoriApp::SuperSonicAdj::kMsgRetryVideoRewarded);
    EXPECT_TRUE(Result()->IsFreeRetryEarned());
    Send(Zazi::RivoriApp::SuperSonicAdj::kMsgVideoEnded);
    Tick(2);
    EXPECT_TRUE(mSent.Heard(916));
    EXPECT_EQ(Player()->CoinCount(), 0) << "nothing charged";
}

TEST_F(DailyChallengeResultTest, TheRingIsClampedAndTheLastChallengeGoesHome) {
    LoadSet();
    // The index counts from 0, so 2 is the third challenge, with no next one to continue to. 60 of
    // the cap of 40 would be 150 percent without the clamp.
    ShowResult(2, DailyChallengeStatus::kStateComplete, 60);
    Settle();
    EXPECT_FLOAT_EQ(Result()->GetRingTargetPercent(), 100.0f) << "60 of 40 fills the ring, no more";
    EXPECT_EQ(TextOf("Text_Continue"), "STRID_CORE_GENERIC_HOME") << "after the day's third challenge";
}

TEST_F(DailyChallengeResultTest, TheBackRequestLeavesAtOnceAndABadLevelRetriesNothing) {
    LoadSet();
    ShowResult(0, DailyChallengeStatus::kStateUnderWay);
    // A level outside the day's list: the retry has no status to start.
    Status(0)->mChallenge->mDailyChallengeLevel = 7;
    mSent.Take();
    Tap(Result(), "Button_Try_Again");
    Tick(2);
    EXPECT_FALSE(mSent.Heard(916));
    // Put back within the day's range of 1 to 3, because the second half of the test plays this
    // same challenge again.
    Status(0)->mChallenge->mDailyChallengeLevel = 1;
    // During the in-animation, the back request leaves.
    mScenes->ChangeScene("ShopView", false);
    // The stop at another scene means that the next ShowResult really opens the result screen
    // again, with its in-animation from the start.
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    ShowResult(0, DailyChallengeStatus::kStateUnderWay);
    // There is no Settle() before this, so the request arrives while the in-animation is still
    // running. True means that the screen has handled it.
    EXPECT_TRUE(Result()->OnBackPressed());
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));
    EXPECT_EQ(mScenes->GetSceneHistory().size(), 1u) << "the menu is all the history";
}

TEST_F(DailyChallengeResultTest, TheLoadingLayerTellsWhatIsComing) {
    struct Row {
        const char* what;
        std::vector<std::string> rules;
        std::vector<std::string> objectives;
        // This is the JSON that goes into the spec's rules and decides the power-ups. The row's
        // own rules above are the short texts written straight into the challenge.
        const char* powerUps;
        std::string description;
        std::string objective;
        std::vector<int32_t> ids;
        const char* played;
    };
    // Rule texts are joined by a line break, objective texts by nothing. An unused power-up slot
    // is skipped: with only the second slot filled the list is {12}, and the animation is the one
    // for a single power-up. ForceNoPowerups wins over all three slots and leaves both the list
    // and the animation name empty.
    const Row rows[] = {
        {"two rules and two objectives", {"Rule one", "Rule two"}, {"Clear 10 lines", "Score 500"}, "", "Rule one\nRule two", "Clear 10 linesScore 500", {}, ""},
        {"one rule", {"Only rule"}, {"Clear 10 lines"}, R"({"RequiredPowerupId2": 12})", "Only rule", "Clear 10 lines", {12}, "animation_DC_1PU"},
        {"power-ups forbidden", {}, {}, R"({"ForceNoPowerups": 1, "RequiredPowerupId1": 3, "RequiredPowerupId2": 4, "RequiredPowerupId3": 5})", "", "", {}, ""},
    };
    auto* layer = dynamic_cast<Zazi::RivoriApp::PaloLayerDailyChallengeLoading*>(
        palo2d::CSLoader::createNode(Zazi::RivoriApp::PaloLayerDailyChallengeLoading::kSceneFile));
    ASSERT_NE(layer, nullptr);
    // The layer is not added to any parent, so the test holds its own reference through all the
    // rows and gives it back at the end.
    layer->retain();
    // The layer is not opened through the scene manager here, so its life cycle is run by hand:
    // members loaded before the first ShowChallenge, unload and cleanup before the release.
    layer->LoadMembers();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ChallengeSpec second;
        second.rules = row.powerUps;
        // The challenge under test goes into the second place, so the expected title carries a 2
        // and a layer that took the first challenge would fail.
        LoadSet({}, second);
        Zazi::RivoriApp::DailyChallenge* challenge = Status(1)->mChallenge;
        challenge->mShortRuleTexts.clear();
        for (const std::string& rule : row.rules) challenge->mShortRuleTexts.emplace_back(rule.c_str());
        // With no objectives this empties the list, so the third row also checks that the text
        // left by the row before is replaced by an empty one.
        challenge->mObjectives.resize(row.objectives.size());
        for (size_t i = 0; i < row.objectives.size(); ++i) challenge->mObjectives[i].mObjectiveText = row.objectives[i].c_str();
        // ShowChallenge takes no argument and shows the challenge being played, so that has to be
        // set first.
        Stats()->StartDailyChallenge(Status(1), true);
        layer->ShowChallenge();
        auto text = [&](const char* name) {
            auto* label = dynamic_cast<palo2d::ui::Text*>(layer->getChildByName(name));
            return label ? std::string(label->getString().c_str()) : std::string("<none>");
        };
        EXPECT_EQ(text("Text_DailyChallenge_Title"), "Title 2") << "the title, one blank and the level";
        EXPECT_EQ(text("Text_DailyChallengeDescription"), row.description);
        EXPECT_EQ(text("Text_Objective"), row.objective);
        EXPECT_EQ(layer->GetRequiredPowerUpIds(), row.ids);
        EXPECT_EQ(std::string(layer->GetPlayedPowerUpStates().c_str()), row.played);
        Goals()->ClearDailyChallenges();
        Stats()->StartDailyChallenge(nullptr, false);
    }
    // Without a current challenge the texts stay as they were and nothing breaks.
    layer->ShowChallenge();
    layer->OnViewUnload();
    layer->cleanup();
    layer->release();
}

// A daily challenge's game left for its result: the challenge's own result screen comes, and a
// first try is recorded as under way in the player's progress (an odd count: 2 per challenge
// passed, one less for the one under way).
TEST_F(DailyChallengeResultTest, AChallengesGameEndsOnItsOwnResultScreenAndAFirstTryIsRecorded) {
    LoadSet();
    CompleteFirst(1);
    // The premise of the test: if the challenge were already under way here, the state checked at
    // the end would prove nothing.
    ASSERT_EQ(Status(1)->mState, 0);
    Player()->AddUnlock(1024);
    Stats()->StartDailyChallenge(Status(1), true);
    // No game is opened in this test, so the session gets by hand the mode that a start from the
    // menu's panel gives it, 4.
    Zazi::RivoriApp::UserProfile::GetInstance()->GetGameSession()->SetGameMode(4);
    mScenes->LeaveGameplay(false);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == Wrap::kViewName; }));
    EXPECT_EQ(Status(1)->mState, DailyChallengeStatus::kStateUnderWay);
    // One challenge passed and the second under way: 2 + 2 - 1 = 3. The fallback of -1 cannot be
    // mistaken for a recorded count.
    EXPECT_EQ(Player()->GetPlayerDataIntOr(u"DailyChallengeData.ChallengesCompleted", -1), 3);
}

// What the player's progress records of the challenge played: two per challenge passed, one less
// for one under way; a challenge neither under way nor passed records nothing.
TEST_F(DailyChallengeResultTest, TheProgressCountsThePlayedChallengeByItsState) {
    struct Row {
        const char* what;
        int32_t state;
        int32_t recorded;
    };
    // The first challenge is passed in each row and counts 2. The second adds 1 under way and 2
    // when passed. In the last row the update adds nothing, so the 2 is what the row's own setup
    // left, although the row before had recorded 4.
    const Row rows[] = {
        {"the second under way", DailyChallengeStatus::kStateUnderWay, 3},
        {"the second passed", DailyChallengeStatus::kStateComplete, 4},
        {"the second not started", 0, 2},
    };
    for (const Row& row : rows) {
        LoadSet();
        CompleteFirst(1);
        Stats()->StartDailyChallenge(Status(1), true);
        Status(1)->mState = row.state;
        // Called directly, with no screen open, so the count depends on the state set above and
        // not on what the result screen does to it.
        Player()->UpdateDailyChallengeProgress();
        EXPECT_EQ(Player()->GetPlayerDataIntOr(u"DailyChallengeData.ChallengesCompleted", -1), row.recorded) << row.what;
        Stats()->StartDailyChallenge(nullptr, false);
        Goals()->ClearDailyChallenges();
    }
}

// Home leaves for the menu; a level-up the game earned shows its popup first, over the result,
// and the menu comes once the popup is closed.
TEST_F(DailyChallengeResultTest, HomeShowsADueLevelUpBeforeTheMenu) {
    using Zazi::RivoriApp::Profile::LevelingManager;
    PutContainer(u"LevelingAwards",
                 "{\"xpPerSinglePlayerGame\": 40, \"levels\": [{\"level\": 1, \"xpToNext\": 100, \"rewards\": []},"
                 "{\"level\": 2, \"xpToNext\": 100, \"rewards\": [{\"type\": \"coins\", \"quantity\": 50}]},"
                 "{\"level\": 3, \"xpToNext\": 100, \"rewards\": []}]}");
    // The manager has to hear that its container was replaced before the level is reached, so that
    // the level-up is worked out from the table above. The cast only fits the text to the
    // message's untyped argument.
    LevelingManager::GetInstance()->HandleMessage(JsonSettingsStore::kMessageContainerReplaced, const_cast<char*>("LevelingAwards"));
    Player()->SetLevelIndex(1);
    // The level travels as a number inside the pointer argument. It is not an address and must not
    // be dereferenced.
    LevelingManager::GetInstance()->HandleMessage(LevelingManager::kMessageLevelReached, reinterpret_cast<void*>(static_cast<intptr_t>(1)));
    // Without a level-up due, Home would lead straight to the menu and the wait for the popup
    // would fail for the wrong reason.
    ASSERT_TRUE(LevelingManager::GetInstance()->IsLevelUpDue());
    LoadSet();
    ShowResult(0, DailyChallengeStatus::kStateComplete);
    Settle();
    Tap(Result(), "Button_Home");
    ASSERT_TRUE(TickUntil([&] { return mScenes->IsViewOpen("Popup_LevelUp"); })) << "the level-up first";
    // Time enough for a scene change to show itself: the menu must be held back by the popup, not
    // merely be late.
    Tick(30);
    EXPECT_EQ(mScenes->GetCurrentSceneName(), Wrap::kViewName) << "the result stays under the popup";
    mScenes->CloseView(kelvstl::string("Popup_LevelUp"));
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; })) << "then the menu";
}

} // namespace
} // namespace DailyChallengeScreens
