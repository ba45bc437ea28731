// The main menu's daily-challenge panel over the shipped scene files, on the test's clock: its
// states (locked, loading, ready, done, offline) from the model and the menu's messages, the
// entry costs and the start of a challenge, the retry video's reward tied to its own request, the
// required power-ups, the objective's pages behind its i, and the stars' looks.
#include "DailyChallengeScreensFixture.h"

#include "game/core/GameSession.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "profile/player/UserProfile.h"
#include "screens/framework/CrashReporterWrapper.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloScenePagedInfoPopup.h"
#include "screens/hud/PaloSceneGame.h"
#include "screens/goals/PaloLayerDailyChallengeStar.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboard.h"

#include "services/ads/SuperSonicAdj.h"
#include "services/social/RivoriSPManager.h"

#include <gtest/gtest.h>

namespace DailyChallengeScreens {
namespace {

using Zazi::RivoriApp::DailyChallengeStatus;
using Zazi::RivoriApp::PaloLayerDailyChallengeStar;
using View = Zazi::RivoriApp::PaloLayerDailyChallengeView;

class DailyChallengePanelTest : public DailyChallengeScreensTest {
protected:
    std::string TextOf(const char* name) const {
        auto* text = Panel() ? dynamic_cast<palo2d::ui::Text*>(Panel()->getChildByName(name)) : nullptr;
        return text ? std::string(text->getString().c_str()) : std::string("<none>");
    }
    bool Visible(const char* name) const {
        palo2d::Node* node = Panel() ? Panel()->getChildByName(name) : nullptr;
        return node && node->isVisible();
    }
    std::vector<int32_t> StarStates() const {
        std::vector<int32_t> states;
        for (int i = 0; i < 3; ++i) states.push_back(Panel()->GetStar(i) ? Panel()->GetStar(i)->GetState() : -9);
        return states;
    }
};

TEST_F(DailyChallengePanelTest, ThePanelsStatesFollowTheModelAndTheMenu) {
    using Star = PaloLayerDailyChallengeStar;
    struct Row {
        const char* what;
        bool unlocked;
        // Statuses completed before the menu shows.
        int completed;
        bool ftueDone;
        bool online;
        int32_t state;
        std::vector<int32_t> stars;
        bool lockCover;
        bool notActive;
    };
    const Row rows[] = {
        {"locked: daily challenges not unlocked", false, 0, false, false, View::kStateLocked, {Star::kStateLocked, Star::kStateLocked, Star::kStateLocked}, true, true},
        {"ready: the first challenge to play", true, 0, false, false, View::kStateActive, {Star::kStateUnlocked, Star::kStateLocked, Star::kStateLocked}, false, false},
        {"ready: the second after the first", true, 1, false, false, View::kStateActive, {Star::kStateComplete, Star::kStateUnlocked, Star::kStateLocked}, false, false},
        {"done: all three completed", true, 3, false, false, View::kStateAllComplete, {Star::kStateComplete, Star::kStateComplete, Star::kStateComplete}, false, false},
        // After the tutorial the set comes from the server: none is there, and the menu is offline.
        {"offline: the server's set is due without a network", true, 0, true, false, View::kStateOffline, {Star::kStateLocked, Star::kStateLocked, Star::kStateLocked}, false, true},
        {"loading: the server's set is asked for", true, 0, true, true, View::kStateLoading, {Star::kStateLocked, Star::kStateLocked, Star::kStateLocked}, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LoadSet({}, {}, {}, row.unlocked);
        if (!row.unlocked) Player()->RemoveUnlock(View::kUnlockDailyChallenges);
        CompleteFirst(row.completed);
        // The next set starts after its pause, an hour from now.
        const int64_t nextSet = row.completed == 3 ? Zazi::RivoriApp::TimeManager::GetServerTime() + 3600 : 0;
        if (!Store()->SetInt64(u"PlayerData.DailyChallengeData.FTUEDailyChallengeExpiryTime", nextSet)) {
            Store()->CreateInt64(u"PlayerData.DailyChallengeData.FTUEDailyChallengeExpiryTime", nextSet);
        }
        if (row.ftueDone) Player()->AddUnlock(Zazi::RivoriApp::GoalManager::kUnlockDailyChallengeFtueDone);
        SetOnline(row.online);
        mSent.Take();
        ShowMenu();
        ASSERT_NE(Panel(), nullptr);
        EXPECT_EQ(Panel()->GetState(), row.state);
        EXPECT_EQ(StarStates(), row.stars);
        EXPECT_EQ(Visible("Panel_Lock"), row.lockCover);
        EXPECT_EQ(Visible(View::kNotActivePanel), row.notActive);
        EXPECT_EQ(Menu()->IsDailyChallengeActive(), !row.notActive) << "the menu reads the panel's look";
        if (row.state == View::kStateActive) EXPECT_EQ(TextOf("Text_Challenge123"), "Title " + std::to_string(row.completed + 1));
        if (row.state == View::kStateAllComplete) {
            ASSERT_GT(Goals()->GetDailyChallengeTimeLeftMs(), 0) << "the pause before the next set";
            EXPECT_EQ(TextOf("Text_TimerStatus"), "STRID_CORE_TIMER_NEXT");
        }
        if (row.state == View::kStateLocked) EXPECT_EQ(TextOf("Text_Unlock").rfind("Unlocks at level ", 0), 0u) << TextOf("Text_Unlock");
        EXPECT_TRUE(mMisses.empty()) << mMisses.front();
        LeaveForNextRow();
        CompleteFirst(0);
        Player()->RemoveUnlock(Zazi::RivoriApp::GoalManager::kUnlockDailyChallengeFtueDone);
    }
}

// A panel left dim for want of the server's set answers a tap with why: offline, that the server
// cannot be had; online, once the set it asked for came unusable (or not at all), that today's
// challenges could not be loaded. A tap on a panel still waiting says nothing.
TEST_F(DailyChallengePanelTest, ADimPanelsTapSaysWhyItHasNoChallenges) {
    using View = PaloLayerDailyChallengeView;
    struct Row {
        const char* what;
        bool online;
        bool answered;
        const char* content;  // the popup's text, or null for none
    };
    const Row rows[] = {
        {"offline", false, false, nullptr},
        {"asked for, no answer yet", true, false, nullptr},
        {"asked for, and what came could not be used", true, true, View::kSetUnavailableText},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LoadSet();
        Goals()->ClearDailyChallenges();
        Player()->AddUnlock(Zazi::RivoriApp::GoalManager::kUnlockDailyChallengeFtueDone);
        SetOnline(row.online);
        ShowMenu();
        ASSERT_EQ(Panel()->GetState(), row.online ? View::kStateLoading : View::kStateOffline);
        if (row.answered) Send(Zazi::RivoriApp::GoalManager::kMessageDailyChallengesLoaded, 0);
        Tick(2);
        const bool offline = !row.online;
        auto* expand = dynamic_cast<palo2d::ui::Button*>(Panel()->getChildByName("Button_Expand"));
        ASSERT_NE(expand, nullptr);
        EXPECT_EQ(expand->isEnabled(), row.content || offline) << "a dim panel that can say why takes the tap";
        Tap(Panel(), "Button_Expand");
        Tick(2);
        if (row.content || offline) {
            ASSERT_TRUE(mScenes->HasOpenPopups()) << "the tap is answered";
            const auto* info = static_cast<const Zazi::RivoriApp::PaloGenericPopUpInfo*>(mScenes->GetPopups().back().userData);
            ASSERT_NE(info, nullptr);
            if (row.content) EXPECT_EQ(std::string(info->mContent.c_str()), row.content);
            else EXPECT_NE(std::string(info->mHeader.c_str()).find("STRID_CORE_NO"), std::string::npos) << info->mHeader.c_str();
        } else {
            EXPECT_FALSE(mScenes->HasOpenPopups()) << "a panel still waiting says nothing";
        }
        EXPECT_EQ(Panel()->GetState(), row.online ? View::kStateLoading : View::kStateOffline) << "the tap leaves the panel as it is";
        LeaveForNextRow();
        Player()->RemoveUnlock(Zazi::RivoriApp::GoalManager::kUnlockDailyChallengeFtueDone);
    }
}

TEST_F(DailyChallengePanelTest, ThePanelIsReadyOnlyOnceItsChallengesArriveAndAReadyMessageFollows) {
    LoadSet();
    Goals()->ClearDailyChallenges();
    ShowMenu();
    EXPECT_EQ(Panel()->GetState(), View::kStateActive) << "the console's expand asks for the tutorial set again";
    // Without any set the panel stays loading, and says it is ready all the same (for the tutorial).
    Goals()->ClearDailyChallenges();
    mSent.Take();
    Send(Zazi::RivoriApp::GoalManager::kMessageDailyChallengesLoaded, 0);
    Tick(2);
    EXPECT_EQ(Panel()->GetState(), View::kStateLoading);
    EXPECT_TRUE(Menu()->IsDailyChallengeActive() == false);
}

TEST_F(DailyChallengePanelTest, PlayChargesTheCostOnceAndStartsTheChallenge) {
    struct Row {
        const char* what;
        int32_t tryCost;
        int32_t coins;
        bool starts;
        const char* label;
    };
    const Row rows[] = {
        {"free with no coins", 0, 0, true, "STRID_CORE_GENERIC_FREE"},
        {"49 coins for a cost of 50", 50, 49, false, "50"},
        {"coins equal to the cost", 50, 50, true, "50"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ChallengeSpec first;
        first.tryCost = row.tryCost;
        LoadSet(first);
        SetCoins(row.coins);
        ShowMenu();
        ASSERT_EQ(Panel()->GetState(), View::kStateActive);
        auto* play = dynamic_cast<palo2d::ui::Button*>(Panel()->getChildByName("Button_PLAY"));
        ASSERT_NE(play, nullptr);
        auto* label = dynamic_cast<palo2d::ui::Text*>(play->getChildByName("Text_PlayCoins"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(std::string(label->getString().c_str()), row.label);
        mSent.Take();
        Tap(Panel(), "Button_PLAY");
        Tick(2);
        EXPECT_EQ(mSent.Heard(916), row.starts);
        EXPECT_EQ(mScenes->IsViewOpen("Popup_NeedMoreCoins"), !row.starts);
        EXPECT_EQ(Player()->CoinCount(), row.starts ? row.coins - row.tryCost : row.coins) << "charged once, only on a start";
        EXPECT_EQ(Stats()->GetDailyChallengeStatus() != nullptr, row.starts);
        if (row.starts) {
            EXPECT_EQ(Stats()->GetDailyChallengeStatus(), Status(0));
            EXPECT_EQ(Zazi::RivoriApp::UserProfile::GetInstance()->GetGameSession()->GetGameMode(), 4);
            LetTheGameOpen();
            EXPECT_EQ(mScenes->GetCurrentSceneName(), "PaloSceneGame");
        }
        LeaveForNextRow();
    }
}

// A challenge's game opens with the information pages of its objective the first time that
// objective is played; closing them starts the game (945) and marks the objective as explained,
// so that its next game starts without them.
TEST_F(DailyChallengePanelTest, AChallengesGameExplainsItsObjectiveOnlyTheFirstTime) {
    using Zazi::RivoriApp::PaloSceneGame;
    using Zazi::RivoriApp::PaloScenePagedInfoPopup;
    LoadSet();
    ShowMenu();
    Tap(Panel(), "Button_PLAY");
    LetTheGameOpen();
    ASSERT_EQ(mScenes->GetCurrentSceneName(), "PaloSceneGame");
    // The set's objective: lines cleared (statistic 2).
    const int32_t explained = PaloScenePagedInfoPopup::kUnlockObjectiveSeenBase + 2;
    ASSERT_FALSE(Player()->IsUnlocked(explained));
    Game()->AddHandler(&mSent, PaloScenePagedInfoPopup::kMsgObjectiveInfoClosed, false, 1000);
    mSent.Take();
    Send(PaloSceneGame::kGameMsgDailyOrGoldRushIntro);
    Tick(5);
    EXPECT_TRUE(mScenes->IsViewOpen(PaloSceneGame::kWhatsNewView)) << "the objective's pages";
    EXPECT_FALSE(mSent.Heard(PaloScenePagedInfoPopup::kMsgObjectiveInfoClosed)) << "the game waits for the pages";
    mScenes->CloseView(kelvstl::string(PaloSceneGame::kWhatsNewView));
    Tick(5);
    EXPECT_TRUE(mSent.Heard(PaloScenePagedInfoPopup::kMsgObjectiveInfoClosed));
    EXPECT_TRUE(Player()->IsUnlocked(explained));
    Send(PaloSceneGame::kGameMsgDailyOrGoldRushIntro);
    Tick(5);
    EXPECT_FALSE(mScenes->IsViewOpen(PaloSceneGame::kWhatsNewView)) << "explained once";
    Game()->RemoveHandler(&mSent, PaloScenePagedInfoPopup::kMsgObjectiveInfoClosed);
}

TEST_F(DailyChallengePanelTest, OnlyTheVideoThePanelAskedForPaysAFreeRetry) {
    LoadSet();
    ShowMenu();
    mSent.Take();
    // An unrelated video's reward and end start nothing.
    Send(Zazi::RivoriApp::SuperSonicAdj::kMsgRetryVideoRewarded);
    Send(Zazi::RivoriApp::SuperSonicAdj::kMsgVideoEnded);
    Tick(2);
    EXPECT_FALSE(Panel()->IsRetryVideoRewarded());
    EXPECT_FALSE(mSent.Heard(916));
    // The panel's own request: the stand-in video ends unrewarded, so nothing starts either.
    Tap(Panel(), "Button_PLAY_Free");
    Tick(2);
    EXPECT_FALSE(mSent.Heard(916));
    // Its reward followed by its end does.
    SetCoins(0);
    Tap(Panel(), "Button_PLAY_Free");
    Send(Zazi::RivoriApp::SuperSonicAdj::kMsgRetryVideoRewarded);
    EXPECT_TRUE(Panel()->IsRetryVideoRewarded());
    Send(Zazi::RivoriApp::SuperSonicAdj::kMsgVideoEnded);
    Tick(2);
    EXPECT_TRUE(mSent.Heard(916));
    EXPECT_EQ(Player()->CoinCount(), 0);
}

TEST_F(DailyChallengePanelTest, TheRequiredPowerUpsFollowTheRules) {
    struct Row {
        const char* what;
        const char* rules;
        std::vector<int32_t> ids;
    };
    const Row rows[] = {
        {"power-ups forbidden", R"({"ForceNoPowerups": 1, "RequiredPowerupId1": 5})", {}},
        {"0, 7 and 9", R"({"RequiredPowerupId1": 0, "RequiredPowerupId2": 7, "RequiredPowerupId3": 9})", {7, 9}},
        {"no rules", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ChallengeSpec first;
        first.rules = row.rules;
        LoadSet(first);
        ShowMenu();
        EXPECT_EQ(Panel()->GetRequiredPowerUpIds(), row.ids);
        LeaveForNextRow();
    }
}

TEST_F(DailyChallengePanelTest, ALockedPanelRefusesItsExpandWithFeedback) {
    LoadSet({}, {}, {}, false);
    ShowMenu();
    ASSERT_EQ(Panel()->GetState(), View::kStateLocked);
    mSounds.Take();
    Tap(Panel(), "Button_Expand");
    EXPECT_EQ(mSounds.Take(), (std::vector<std::string>{"SFX_UI_Locked", "SFX_UI_ButtonTap"}));
    EXPECT_FALSE(Panel()->IsExpanded());
}

TEST_F(DailyChallengePanelTest, TheExpandPopsThePanelOutUnlessPopupsAreBlocked) {
    LoadSet();
    ShowMenu();
    ASSERT_EQ(Panel()->GetState(), View::kStateActive);
    mScenes->SetPopupsBlocked(true);
    mSounds.Take();
    Tap(Panel(), "Button_Expand");
    EXPECT_FALSE(Panel()->IsExpanded());
    EXPECT_EQ(mSounds.Take(), (std::vector<std::string>{"SFX_UI_MenuExpansion", "SFX_UI_ButtonTap"}));
    mScenes->SetPopupsBlocked(false);
    Tap(Panel(), "Button_Expand");
    EXPECT_TRUE(Panel()->IsExpanded());
    // The console collapses, then the panel pops out and the menu says so (934).
    ASSERT_TRUE(TickUntil([&] { return mSent.Heard(916) || !Menu()->IsAnimating(); }));
    ASSERT_TRUE(TickUntil([&] { return Panel()->getChildByName(View::kPopUpPanel)->isVisible(); }, 200)) << "the pop-out part shows";
}

TEST_F(DailyChallengePanelTest, ThePanelSlidesTheMenuOnlyWhileTheLeaderboardIsClosed) {
    using Zazi::RivoriApp::PaloLayerSinglePlayerLeaderboard;
    (void)PaloLayerSinglePlayerLeaderboard::IsRegistered();
    struct Row {
        const char* what;
        bool leaderboardOpen;
        std::vector<std::string> slides;
    };
    const Row rows[] = {
        {"the leaderboard closed: the menu slides to the panel's look", false, {"animationCoverflowDCActiveToInActive", "animationCoverflowDCInActiveToActive"}},
        {"the leaderboard open over the menu: nothing slides under it", true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LoadSet();
        SetOnline(true);
        ShowMenu();
        ASSERT_EQ(Panel()->GetState(), View::kStateActive);
        auto* leaderboard = Child<PaloLayerSinglePlayerLeaderboard>("CoverFlow", "ProjectNode_Leaderboard");
        ASSERT_NE(leaderboard, nullptr);
        if (row.leaderboardOpen) {
            ASSERT_TRUE(TickUntil([&] {
                if (!leaderboard->IsExpanded()) leaderboard->ToggleExpanded();
                return leaderboard->IsExpanded();
            }));
        }
        HeardSounds slides;
        Game()->AddHandler(&slides, View::kMsgMenuAnimation, false, 1000);
        // Offline after the tutorial's set the panel turns inactive; back online, active again.
        Player()->AddUnlock(Zazi::RivoriApp::GoalManager::kUnlockDailyChallengeFtueDone);
        Send(Zazi::RivoriApp::RivoriSPManager::kMsgConnectionDown);
        ASSERT_EQ(Panel()->GetState(), View::kStateOffline);
        Player()->RemoveUnlock(Zazi::RivoriApp::GoalManager::kUnlockDailyChallengeFtueDone);
        Send(Zazi::RivoriApp::RivoriSPManager::kMsgConnectionUp);
        EXPECT_EQ(Panel()->GetState(), View::kStateActive);
        Game()->RemoveHandler(&slides, View::kMsgMenuAnimation);
        EXPECT_EQ(slides.Take(), row.slides);
        LeaveForNextRow();
    }
}

TEST_F(DailyChallengePanelTest, AStarPlaysEachLookOnceAndLoadsPicturesOnlyForALook) {
    LoadSet();
    ShowMenu();
    PaloLayerDailyChallengeStar* star = Panel()->GetStar(2);
    ASSERT_NE(star, nullptr);
    ASSERT_NE(star->GetTimeline(), nullptr);
    star->SetState(PaloLayerDailyChallengeStar::kStateComplete);
    EXPECT_TRUE(star->GetTimeline()->isPlaying());
    Tick(10);
    star->SetState(PaloLayerDailyChallengeStar::kStateComplete);
    EXPECT_FALSE(star->GetTimeline()->isPlaying()) << "the same state again plays nothing";
    // In the result screen a star has no panel: a tap on its unlocked look only sounds.
    star->SetOwnerView(nullptr);
    star->SetState(PaloLayerDailyChallengeStar::kStateUnlocked);
    mSounds.Take();
    Tap(star, "Button_UnLocked");
    EXPECT_EQ(mSounds.Take(), std::vector<std::string>{"SFX_UI_ButtonTap"});
    star->SetState(PaloLayerDailyChallengeStar::kStateLocked);
    Tap(star, "Button_Locked");
    EXPECT_EQ(mSounds.Take(), (std::vector<std::string>{"SFX_UI_Locked", "SFX_UI_ButtonTap"}));
    for (const char* theme : {"", "Retro", "Holiday"}) star->SetTheme(theme);
    EXPECT_TRUE(mMisses.empty()) << "every theme's pictures are drawn: " << mMisses.front();
}

// A tap on the star of the challenge to play pops the panel out; a tap while it is out changes
// nothing.
TEST_F(DailyChallengePanelTest, ATapOnTheUnlockedStarPopsThePanelOut) {
    LoadSet();
    ShowMenu();
    PaloLayerDailyChallengeStar* star = Panel()->GetStar(0);
    ASSERT_NE(star, nullptr);
    ASSERT_EQ(star->GetState(), PaloLayerDailyChallengeStar::kStateUnlocked);
    ASSERT_FALSE(Panel()->IsExpanded());
    Tap(star, "Button_UnLocked");
    EXPECT_TRUE(Panel()->IsExpanded());
    Tap(star, "Button_UnLocked");
    EXPECT_TRUE(Panel()->IsExpanded());
}

// A tap's release, as the button hears it from the touch dispatcher: its click listener runs.
struct InfoTapRelay : palo2d::ui::Widget {
    static void Release(palo2d::ui::Widget* widget) { (widget->*(&InfoTapRelay::releaseUpEvent))(); }
};

// The panel's i opens the information pages of its challenge's objective, and from the menu they
// close rather than continue: there is no game waiting on them.
TEST_F(DailyChallengePanelTest, ThePanelsInfoOpensTheObjectivesPagesToClose) {
    using Zazi::RivoriApp::PaloScenePagedInfoPopup;
    LoadSet();
    ShowMenu();
    // The pages share the container of the tutorial's sets, which the goal manager has read by now.
    PutContainer(u"DailyChallengeFtue", R"({"info": [{"objective": "pointsScored", "pages": [{"Title": "Points"}]},
                                                     {"objective": "linesCleared", "pages": [{"Title": "Rows"}]}]})");
    auto* info = dynamic_cast<palo2d::ui::Widget*>(Panel()->getChildByName("Button_Info"));
    ASSERT_NE(info, nullptr);
    ASSERT_FALSE(mScenes->IsViewOpen(PaloScenePagedInfoPopup::kViewName));
    InfoTapRelay::Release(info);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->IsViewVisible(PaloScenePagedInfoPopup::kViewName); })) << "the i opens the pages";
    auto* pages = Screen<PaloScenePagedInfoPopup>(PaloScenePagedInfoPopup::kViewName);
    ASSERT_NE(pages, nullptr);
    auto text = [&](const char* name) {
        auto* label = Child<palo2d::ui::Text>(PaloScenePagedInfoPopup::kViewName, name);
        return label ? std::string(label->getString().c_str()) : std::string("<none>");
    };
    auto shown = [&](const char* name) {
        palo2d::Node* node = Child<palo2d::Node>(PaloScenePagedInfoPopup::kViewName, name);
        return node && node->isVisible();
    };
    EXPECT_EQ(text("Text_Header"), "STRID_CORE_OBJECTIVE") << "the objective's pages, not another set";
    EXPECT_EQ(pages->GetPageCount(), 1u);
    EXPECT_EQ(text("Text_Title"), "Rows") << "the page of the challenge's own objective";
    EXPECT_TRUE(shown("Button_Close"));
    EXPECT_FALSE(shown("Button_Continue"));
}

// A crash while a challenge is played says which: the crash reports' "game" key names the
// daily challenge and its level.
TEST_F(DailyChallengePanelTest, AStartedChallengeIsNamedInTheCrashReports) {
    auto* reporter = Zazi::RivoriApp::CrashReporterWrapper::GetInstance();
    reporter->SetCustomKey("game", "gameType:0");
    ChallengeSpec spec;
    LoadSet(spec, spec, spec);
    CompleteFirst(1);
    ShowMenu();
    Tap(Panel(), "Button_PLAY");
    const bool started = Stats()->GetDailyChallengeStatus() == Status(1);
    const std::string key = reporter->GetCustomKey("game").c_str();
    // The reporter's handlers go before any check can end the test.
    Zazi::RivoriApp::CrashReporterWrapper::DestroyInstance();
    ASSERT_TRUE(started) << "the second challenge is played";
    EXPECT_EQ(key, "gameType: DC and ID 2");
}

// Back on the menu after a challenge: the panel pops out to the next star when the challenge
// was a daily challenge's game and was passed, and the played challenge is let go either way.
TEST_F(DailyChallengePanelTest, APassedChallengePopsThePanelOutOnTheReturn) {
    struct Row {
        const char* what;
        int32_t state;
        int32_t mode;
        bool expanded;
    };
    const Row rows[] = {
        {"passed", DailyChallengeStatus::kStateComplete, 4, true},
        {"failed", DailyChallengeStatus::kStateUnderWay, 4, false},
        {"passed, but another mode's game last", DailyChallengeStatus::kStateComplete, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LoadSet();
        ShowMenu();
        ASSERT_FALSE(Panel()->IsExpanded());
        Stats()->StartDailyChallenge(Status(0), true);
        Status(0)->mState = row.state;
        Zazi::RivoriApp::UserProfile::GetInstance()->GetGameSession()->SetGameMode(row.mode);
        Send(Zazi::RivoriApp::GoalManager::kMessageDailyChallengesLoaded, 1);
        EXPECT_EQ(Panel()->IsExpanded(), row.expanded);
        EXPECT_EQ(Stats()->GetDailyChallengeStatus(), nullptr);
        LeaveForNextRow();
    }
}

} // namespace
} // namespace DailyChallengeScreens
