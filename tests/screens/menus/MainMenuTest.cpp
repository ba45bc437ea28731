// The main menu over the shipped registry and scene files, on the test's clock: the transition
// handshake with the center console, animation requests dropped while anything animates, the
// daily-challenge choreography, the what's-new checks, the energy button's looks from the badge
// messages, the console's badges from the server's answer, the gold-rush entry and the energy
// bar's refresh cadence and its plus. Each trace lists the menu's messages in the order they went
// out.
#include "BootScreensFixture.h"

#include "game/core/CustomRules.h"
#include "game/core/GameSession.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/scene/ActionManager.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "screens/framework/BubbleNotificationManager.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "profile/player/PlayerWalletCounters.h"
#include "screens/menus/PaloLayerCoverFlowCenterConsole.h"
#include "screens/menus/PaloLayerEnergyButton.h"
#include "screens/menus/PaloLayerEnergyHUD.h"
#include "screens/menus/PaloLayerFoldoutHUDView.h"
#include "screens/menus/PaloLayerGlobalReward.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/store/PaloSceneNeedMoreCoinsAndEnergyPopUp.h"

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

namespace BootScreens {
namespace {

using Zazi::RivoriApp::PaloLayerCoverFlowCenterConsole;
using Zazi::RivoriApp::PaloLayerEnergyButton;
using Zazi::RivoriApp::PaloLayerEnergyHUD;
using Zazi::RivoriApp::PaloLayerFoldoutHUDView;
using Zazi::RivoriApp::PaloSceneCoverFlow;

// The menu's choreography messages as "<id>", with 926's payload ("926:1") and 925's name.
class MenuTrace : public Zazi::Messaging::IHandler {
public:
    static constexpr unsigned kIds[] = {925, 926, 927, 928, 934, 935, 967, 354, 982};
    bool HandleMessage(unsigned int id, void* data) override {
        std::string entry = std::to_string(id);
        if (id == 926) entry += ":" + std::to_string(reinterpret_cast<intptr_t>(data));
        if (id == 925 && data) entry += std::string(":") + static_cast<const char*>(data);
        trace.push_back(entry);
        return false;
    }
    std::vector<std::string> Take() { return std::exchange(trace, {}); }
    std::vector<std::string> trace;
};

class MainMenuTest : public BootScreensTest {
protected:
    MainMenuTest() {
        (void)PaloSceneCoverFlow::IsRegistered();
        for (unsigned id : MenuTrace::kIds) Game()->AddHandler(&mTrace, id, false, 1000);
    }
    ~MainMenuTest() override {
        for (unsigned id : MenuTrace::kIds) Game()->RemoveHandler(&mTrace, id);
    }
    PaloSceneCoverFlow* Menu() const { return Screen<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName); }
    PaloLayerCoverFlowCenterConsole* Console() const { return Menu() ? Menu()->GetConsole() : nullptr; }
    template <typename T>
    T* MenuChild(const char* name) const {
        return Child<T>(PaloSceneCoverFlow::kViewName, name);
    }
    bool Idle() const { return mScenes->GetStateSwitchPhase() == 0 && !mScenes->IsTransitionBusy(); }
    // Into the menus: the switch, the menu's show and, with rest, the console's expand played out.
    void ShowMenu(bool rest = true) {
        mScenes->ChangeScene(PaloSceneCoverFlow::kViewName, false);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == PaloSceneCoverFlow::kViewName; }));
        ASSERT_NE(Menu(), nullptr);
        if (rest) ASSERT_TRUE(TickUntil([&] { return !Menu()->IsAnimating(); }));
        mTrace.Take();
        mSent.Take();
    }
    void Send(unsigned id, intptr_t payload = 0) { Game()->MessageSend(id, reinterpret_cast<void*>(payload)); }
    void SendName(unsigned id, const char* name) { Game()->MessageSend(id, const_cast<char*>(name)); }
    bool Running(palo2d::Node* node) const { return node && mDirector->getActionManager()->getNumberOfRunningActionsInTarget(node) > 0; }
    // A released touch on the button, handed to the screen class its scene file binds it to.
    template <typename Screen>
    void Tap(Screen* screen, palo2d::Node* node) {
        auto* button = dynamic_cast<palo2d::ui::Button*>(node);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(screen, nullptr);
        screen->OnTouch(button, palo2d::ui::Widget::TouchEventType::ENDED);
    }

    MenuTrace mTrace;
};

// A game's end holds the shown wallet for the screens after it; a game that shows none comes
// straight to the menu, which shows what the player holds.
TEST_F(MainMenuTest, TheMenuShowsTheWalletAsHeldWhateverCameBefore) {
    Zazi::RivoriApp::PlayerWalletCounters* counters = Zazi::RivoriApp::PlayerWalletCounters::GetInstance();
    counters->Refresh();
    const int32_t shown = counters->GetCoins();
    counters->SetLive(false);
    Player()->AddCoins(500, Zazi::RivoriApp::NetworkUserProfile::kReasonNone, kelvstl::string());
    counters->Refresh();
    ASSERT_EQ(counters->GetCoins(), shown) << "held";
    ShowMenu();
    EXPECT_TRUE(counters->IsLive());
    EXPECT_EQ(counters->GetCoins(), shown + 500);
}

TEST_F(MainMenuTest, TheHandshakeWaitsForTheConsolesCollapseAndNeverForEver) {
    struct Row {
        const char* what;
        // How the console is spoilt before the menu leaves.
        void (*spoil)(PaloLayerCoverFlowCenterConsole*);
        // The trace when the menu is asked to leave, and once its part is done.
        std::vector<std::string> atOnce;
        std::vector<std::string> whenDone;
        int minTicks, maxTicks;
    };
    const Row rows[] = {
        {"the collapse plays to its end", [](PaloLayerCoverFlowCenterConsole*) {}, {"926:1"}, {"926:1", "928"}, 5, 12},
        {"the collapse is missing from the console's file",
         [](PaloLayerCoverFlowCenterConsole* c) { c->GetTimeline()->removeAnimationInfo(PaloLayerCoverFlowCenterConsole::kCollapseAnimation); },
         {"926:1", "928"}, {"926:1", "928"}, 0, 0},
        // 2000 ms of 30 ms steps: the 67th step ends the wait.
        {"the console does not answer", [](PaloLayerCoverFlowCenterConsole* c) { c->RegisterMessages(false); }, {"926:1"}, {"926:1"}, 66, 67},
    };
    for (const Row& row : rows) {
        ShowMenu();
        row.spoil(Console());
        mScenes->ChangeScene("ShopView", false);
        EXPECT_EQ(mTrace.trace, row.atOnce) << row.what;
        int ticks = 0;
        while (Menu()->IsWaitingForCollapse() && ticks < 200) {
            Tick();
            ++ticks;
        }
        EXPECT_GE(ticks, row.minTicks) << row.what;
        EXPECT_LE(ticks, row.maxTicks) << row.what;
        EXPECT_EQ(mTrace.Take(), row.whenDone) << row.what;
        ASSERT_TRUE(TickUntil([&] { return Idle(); }));
        EXPECT_EQ(mScenes->GetCurrentSceneName(), "ShopView") << row.what << ": the menu left";
        mScenes->ChangeScene("PaloSceneGame", false);
        ASSERT_TRUE(TickUntil([&] { return mSent.Heard(11); }));
        Game()->MessageSend(Zazi::RivoriApp::PaloSceneLoading::kMsgGameReady);
        ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    }
}

TEST_F(MainMenuTest, AnimationRequestsWhileAnythingAnimatesAreDroppedNotQueued) {
    ShowMenu(false);
    // The console expands after the menu's show: the menu's requests are dropped meanwhile.
    ASSERT_TRUE(Console()->IsAnimating());
    EXPECT_EQ(mTrace.Take(), std::vector<std::string>());
    SendName(925, PaloSceneCoverFlow::kAnimPopOut);
    Send(965);
    ASSERT_TRUE(TickUntil([&] { return !Menu()->IsAnimating(); }));
    Tick(30);
    EXPECT_EQ(mTrace.Take(), (std::vector<std::string>{"925:animationDailyChallengePopOut", "927"})) << "nothing played, nothing followed";
    // At rest the same request plays, and a second one during it is dropped.
    SendName(925, PaloSceneCoverFlow::kAnimPopOut);
    SendName(925, PaloSceneCoverFlow::kAnimInActiveToActive);
    ASSERT_TRUE(TickUntil([&] { return !Menu()->IsAnimating(); }));
    EXPECT_EQ(mTrace.Take(), (std::vector<std::string>{"925:animationDailyChallengePopOut", "925:animationCoverflowDCInActiveToActive", "934"}));
    // A name the file lacks plays nothing.
    SendName(925, "animation_NoSuchThing");
    EXPECT_FALSE(Menu()->IsAnimating());
}

TEST_F(MainMenuTest, TheDailyChallengePanelsAnimationsLeadToTheirMessages) {
    struct Row {
        const char* animation;
        bool panelActive;
        std::vector<std::string> trace;
    };
    const Row rows[] = {
        // Not active: the pop-in folds the panel back to its inactive look, and the console expands.
        {PaloSceneCoverFlow::kAnimPopIn, false,
         {"925:animationDailyChallengePopIn", "935", "925:animationCoverflowDCActiveToInActive", "926:0", "927"}},
        {PaloSceneCoverFlow::kAnimPopIn, true, {"925:animationDailyChallengePopIn", "935", "926:0", "927"}},
        {PaloSceneCoverFlow::kAnimPopOut, false, {"925:animationDailyChallengePopOut", "934"}},
        {PaloSceneCoverFlow::kAnimInActiveToActive, false, {"925:animationCoverflowDCInActiveToActive", "967"}},
        // Played on its own, the fold back asks nothing further.
        {PaloSceneCoverFlow::kAnimActiveToInActive, false, {"925:animationCoverflowDCActiveToInActive"}},
    };
    ShowMenu();
    palo2d::Node* notActive = MenuChild<palo2d::Node>(PaloSceneCoverFlow::kPanelNotActive);
    ASSERT_NE(notActive, nullptr);
    EXPECT_FALSE(Menu()->IsDailyChallengeActive()) << "the shipped panel shows its not-active look";
    for (const Row& row : rows) {
        notActive->setVisible(!row.panelActive);
        SendName(925, row.animation);
        // 967 is posted: it arrives with the queue.
        ASSERT_TRUE(TickUntil([&] { return !Menu()->IsAnimating(); })) << row.animation;
        Tick(2);
        EXPECT_EQ(mTrace.Take(), row.trace) << row.animation << (row.panelActive ? " (active)" : "");
    }
    notActive->setVisible(true);
    // The leaderboard's slides take the panel's look into account; each plays when asked at rest.
    for (unsigned id : {965u, 966u}) {
        Send(id);
        EXPECT_TRUE(Menu()->IsAnimating()) << id;
        ASSERT_TRUE(TickUntil([&] { return !Menu()->IsAnimating(); }));
    }
}

TEST_F(MainMenuTest, TheWhatsNewPopupOpensOnTheFirstVisitAndForEachNewVersionOnce) {
    struct Row {
        const char* what;
        bool welcomeDone;
        int32_t gamesPlayed;
        int32_t ftueMask;
        bool enableWhatsNew;
        bool versionCheckUnlocked;
        const char16_t* pages;
        // The popups' user data on the first show and on the second; the stored version after.
        std::vector<intptr_t> first, second;
        const char* storedVersion;
    };
    const Row rows[] = {
        {"a new player with the tutorial switch", true, 0, 1 << 8, false, false, u"[1]", {1}, {}, ""},
        {"without the switch", true, 0, 0, false, false, u"[1]", {}, {}, ""},
        {"a player who has played", true, 3, 1 << 8, false, false, u"[1]", {}, {}, ""},
        {"before the welcome", false, 0, 1 << 8, false, false, u"[1]", {}, {}, ""},
        {"a new version", false, 0, 0, true, true, u"[1,2]", {2}, {}, "7.1"},
        {"a new version without pages", false, 0, 0, true, true, u"[]", {}, {}, ""},
        {"the check switched off", false, 0, 0, false, true, u"[1]", {}, {}, ""},
        {"the check not yet unlocked", false, 0, 0, true, false, u"[1]", {}, {}, ""},
        // Both ask on one show: the popup is open already when the second asks.
        {"both on one show", true, 0, 1 << 8, true, true, u"[1]", {1}, {}, "7.1"},
    };
    for (const Row& row : rows) {
        for (int32_t id : {PaloSceneCoverFlow::kUnlockWelcomeDone, PaloSceneCoverFlow::kUnlockWhatsNewCheck, PaloSceneCoverFlow::kUnlockFirstVisitChecked}) {
            Player()->RemoveUnlock(id);
        }
        if (row.welcomeDone) Player()->AddUnlock(PaloSceneCoverFlow::kUnlockWelcomeDone);
        if (row.versionCheckUnlocked) Player()->AddUnlock(PaloSceneCoverFlow::kUnlockWhatsNewCheck);
        Player()->SetPlayerDataInt(u"GameStats.Lifetime.NumGames", row.gamesPlayed);
        if (!Store()->GetObject(u"DeviceSettings.ABTestingKillswitches")) Store()->CreateObject(u"DeviceSettings.ABTestingKillswitches");
        SetInt(u"DeviceSettings.ABTestingKillswitches.FTUE_3_5", row.ftueMask);
        SetDevice(u"Killswitches.EnableWhatsNew", row.enableWhatsNew);
        Store()->SetString(u"DeviceSettings.WhatsNewVersion", "");
        const std::u16string whatsNew = std::u16string(u"{\"Version\":\"7.1\",\"Pages\":") + row.pages + u"}";
        if (!Store()->ReplaceContainerFromText(u"WhatsNew", whatsNew.c_str())) {
            Store()->AddContainer(new JsonSettingsStore::Container(whatsNew.c_str(), u"WhatsNew"));
        }
        for (const std::vector<intptr_t>* expected : {&row.first, &row.second}) {
            ShowMenu();
            std::vector<intptr_t> shown;
            for (const auto& popup : mScenes->GetPopups()) {
                if (popup.name == PaloSceneCoverFlow::kWhatsNewView) shown.push_back(reinterpret_cast<intptr_t>(popup.userData));
            }
            EXPECT_EQ(shown, *expected) << row.what;
            EXPECT_TRUE(Player()->IsUnlocked(PaloSceneCoverFlow::kUnlockFirstVisitChecked)) << row.what << ": checked on every first show";
            mScenes->ChangeScene("PaloSceneGame", false);
            ASSERT_TRUE(TickUntil([&] { return mSent.Heard(11); }));
            Game()->MessageSend(Zazi::RivoriApp::PaloSceneLoading::kMsgGameReady);
            ASSERT_TRUE(TickUntil([&] { return Idle(); }));
        }
        kelvstl::string stored;
        Store()->TryGetString(u"DeviceSettings.WhatsNewVersion", stored);
        EXPECT_EQ(std::string(stored.c_str()), row.storedVersion) << row.what;
    }
}

TEST_F(MainMenuTest, TheEnergyButtonsLookFollowsTheConnectionAndTheRewardBadge) {
    using State = PaloLayerEnergyButton::State;
    struct Step {
        unsigned id;
        intptr_t payload;
        int32_t state;
        bool badgeRunning;
    };
    const std::vector<Step> steps = {
        {903, 0, State::kStateGlobalReward, true},   // a gift waits
        {903, 1, State::kStateGlobalReward, true},   // a reward waits
        {903, 2, State::kStateDefault, false},       // none any more
        {903, 7, State::kStateDefault, false},       // an unknown state changes nothing
        {903, 1, State::kStateGlobalReward, true},
        {649, 0, State::kStateNoWifi, true},         // offline: the badge is left as it was
        {903, 2, State::kStateDefault, false},       // and stops with the reward gone, whatever the look
        {648, 0, State::kStateDefault, false},
    };
    ShowMenu();
    auto* button = MenuChild<PaloLayerEnergyButton>("ProjectNode_EnergyButton");
    ASSERT_NE(button, nullptr);
    // Shown online.
    SetOnline(true);
    button->OnViewHidden();
    button->AttachToScene();
    palo2d::Node* badge = button->getChildByName("FileNode_GlobalReward");
    EXPECT_EQ(button->GetState(), State::kStateDefault) << "online without a reward, from the manager's own badge state";
    for (size_t i = 0; i < steps.size(); ++i) {
        Send(steps[i].id, steps[i].payload);
        Tick();
        EXPECT_EQ(button->GetState(), steps[i].state) << "step " << i;
        EXPECT_EQ(Running(badge), steps[i].badgeRunning) << "step " << i;
    }
    // Offline on a show: the no-Wi-Fi look, and its click opens the no-internet popup.
    SetOnline(false);
    Menu()->OnViewHidden();
    button->OnViewHidden();
    button->AttachToScene();
    EXPECT_EQ(button->GetState(), State::kStateNoWifi);
    button->OnEnergyClicked();
    ASSERT_FALSE(mScenes->GetPopups().empty());
    EXPECT_EQ(mScenes->GetPopups().back().name, "Popup_SceneGeneric");
}

TEST_F(MainMenuTest, TheServersBubbleAnswerSetsTheBadgesAsEachRuleSays) {
    struct Row {
        const char* what;
        bool battleBefore, tourneyBefore, tournamentsUnlocked;
        const char* answer;
        bool battleAfter, tourneyAfter;
    };
    const Row rows[] = {
        {"both new", false, false, true, R"({"battleNotification":true,"tourneyNotification":true})", true, true},
        {"a battle answer of false leaves the battle badge", true, false, true, R"({"battleNotification":false})", true, false},
        {"a tournament answer of false takes the badge away", false, true, true, R"({"tourneyNotification":false})", false, false},
        {"tournaments locked", false, false, false, R"({"tourneyNotification":true})", false, false},
        {"an empty answer", false, false, true, R"({})", false, false},
    };
    ShowMenu();
    PaloLayerCoverFlowCenterConsole* console = Console();
    for (const Row& row : rows) {
        SetDevice(u"DeviceSettings.HasNewBattleNotification", row.battleBefore);
        SetDevice(u"DeviceSettings.HasNewTournamentNotification", row.tourneyBefore);
        Player()->RemoveUnlock(PaloLayerCoverFlowCenterConsole::kUnlockTournaments);
        Player()->AddUnlock(PaloLayerCoverFlowCenterConsole::kUnlockBattles);
        if (row.tournamentsUnlocked) Player()->AddUnlock(PaloLayerCoverFlowCenterConsole::kUnlockTournaments);
        console->OnViewHidden();
        console->AttachToScene();
        // The answer as the command layer hands it on: its JSON object.
        const std::string text = row.answer;
        const std::u16string wide(text.begin(), text.end());
        if (!Store()->ReplaceContainerFromText(u"BubbleAnswer", wide.c_str())) {
            Store()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"BubbleAnswer"));
        }
        Game()->MessageSend(PaloLayerCoverFlowCenterConsole::kMsgBubbleNotifications, Store()->GetRoot(u"BubbleAnswer"));
        EXPECT_EQ(console->IsBattleBadgeOn(), row.battleAfter) << row.what;
        EXPECT_EQ(console->IsTournamentBadgeOn(), row.tourneyAfter) << row.what;
        EXPECT_EQ(GetBool(u"DeviceSettings.HasNewBattleNotification"), row.battleAfter) << row.what;
        EXPECT_EQ(GetBool(u"DeviceSettings.HasNewTournamentNotification"), row.tourneyAfter) << row.what;
    }
    // A lost connection takes both away.
    Send(PaloLayerCoverFlowCenterConsole::kMsgConnectionLost);
    EXPECT_FALSE(console->IsBattleBadgeOn());
    EXPECT_FALSE(console->IsTournamentBadgeOn());
}

TEST_F(MainMenuTest, TheGoldRushTapTakesOneGameAndStartsIt) {
    ASSERT_NE(Zazi::RivoriApp::ProfileGameSession::Attach(), nullptr);
    ShowMenu();
    auto* goldRush = MenuChild<palo2d::ui::Button>("Button_GoldRush");
    ASSERT_NE(goldRush, nullptr);
    EXPECT_FALSE(goldRush->isVisible()) << "hidden without gold-rush games";
    Tap(Menu(), goldRush);
    Tick();
    EXPECT_FALSE(mSent.Heard(916)) << "a tap without games does nothing";
    Player()->SetGoldRushGames(2);
    Send(PaloSceneCoverFlow::kMsgProfileReplaced);
    EXPECT_TRUE(goldRush->isVisible());
    EXPECT_EQ(std::string(MenuChild<palo2d::ui::Text>("Text_NoOfGames")->getString().c_str()), "x 2");
    Tap(Menu(), goldRush);
    EXPECT_EQ(Player()->GetGoldRushGames(), 1);
    EXPECT_EQ(Zazi::RivoriApp::UserProfile::GetInstance()->GetGameSession()->GetGameMode(), 5);
    Tick();
    EXPECT_TRUE(mSent.Heard(916)) << "the game scene is asked for";
}

TEST_F(MainMenuTest, BackInTheMenusNoTournamentOrRuledGameGoesOn) {
    Zazi::VududaDezor::FervoGameSession* session = Zazi::RivoriApp::ProfileGameSession::Attach();
    ASSERT_NE(session, nullptr);
    Zazi::RivoriApp::Tournament tournament(7);
    Zazi::RivoriApp::TournamentStatus status(&tournament);
    Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(&status);
    session->SetCustomRules(new Zazi::RivoriCore::CustomRules());
    ShowMenu();
    EXPECT_EQ(Zazi::RivoriApp::StatsManager::GetInstance()->GetCurrentTournamentStatus(), nullptr);
    EXPECT_EQ(session->GetCustomRules(), nullptr) << "the next game, from Play, is an ordinary one";
}

TEST_F(MainMenuTest, TheTrophyArrowTellsAChangeSinceTheLastShownCountOnceOnline) {
    struct Row {
        const char* what;
        bool online;
        int32_t trophies;
        bool arrow;
    };
    Player()->SetPlayerDataInt(u"Trophies", 100);
    Zazi::RivoriApp::UserProfile::GetInstance()->RecordTrophyCount();
    const Row rows[] = {
        {"no change", true, 100, false},
        {"a rise while offline", false, 130, false},
        {"the rise once back online", true, 130, true},
        {"told once", true, 130, false},
        {"a fall", true, 90, true},
    };
    ShowMenu();
    ASSERT_NE(Console(), nullptr);
    Zazi::RivoriApp::PaloLayerGenericSizeTweener* arrow = Console()->GetTrophyArrow();
    ASSERT_NE(arrow, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetOnline(row.online);
        Player()->SetPlayerDataInt(u"Trophies", row.trophies);
        arrow->Stop();
        // As the menu refreshes its console on a show and after a game.
        Console()->Refresh();
        EXPECT_EQ(Running(arrow), row.arrow);
        if (row.arrow) EXPECT_EQ(arrow->GetDurationMs(), 3000);
    }
}

TEST_F(MainMenuTest, TheEnergyBarRefreshesOnTheFirstStepAfterASecond) {
    ShowMenu();
    auto* bar = MenuChild<PaloLayerEnergyHUD>("ProjectNode_EnergyHUD");
    auto* count = MenuChild<palo2d::ui::Text>("Text_EnergyCount");
    auto* timer = MenuChild<palo2d::ui::Text>("Text_NewEnergyTimer");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(count, nullptr);
    const std::string full = count->getString().c_str();
    EXPECT_EQ(std::string(timer->getString().c_str()), "") << "no clock while energy is full";
    // Each refresh comes on the 34th 30 ms step after the last (1020 ms: the first past 998 ms).
    for (int round = 0; round < 2; ++round) {
        // Line the cadence up: the next step after a refresh starts the count.
        while (bar->GetElapsedMs() != 0) Tick();
        count->setString("stale", true);
        Tick(33);
        EXPECT_EQ(std::string(count->getString().c_str()), "stale") << "round " << round << ": not before a second";
        Tick();
        EXPECT_EQ(std::string(count->getString().c_str()), full) << "round " << round;
    }
    // The menu's step no longer reaches it once the menu is hidden.
    bar->OnViewHidden();
    count->setString("stale", true);
    Tick(40);
    EXPECT_EQ(std::string(count->getString().c_str()), "stale");
}

// The bar's "+" asks about energy: a tap released on it opens the energy page of the need-more
// popup (with the energy full, its full look); a press, a cancelled touch or another sender opens
// nothing.
TEST_F(MainMenuTest, TheEnergyBarsPlusOpensTheEnergyPageOnARelease) {
    using TouchType = palo2d::ui::Widget::TouchEventType;
    using Zazi::RivoriApp::PaloSceneNeedMoreCoinsAndEnergyPopUp;
    ShowMenu();
    auto* bar = MenuChild<PaloLayerEnergyHUD>("ProjectNode_EnergyHUD");
    ASSERT_NE(bar, nullptr);
    auto* plus = dynamic_cast<palo2d::ui::Button*>(bar->getChildByName("Button_BuyEnergy"));
    ASSERT_NE(plus, nullptr);
    palo2d::Node* count = bar->getChildByName("Text_EnergyCount");
    ASSERT_NE(count, nullptr);
    const struct {
        const char* what;
        palo2d::Ref* sender;
        TouchType type;
        bool opens;
    } rows[] = {
        {"a press", plus, TouchType::BEGAN, false},
        {"a move", plus, TouchType::MOVED, false},
        {"a cancelled touch", plus, TouchType::CANCELED, false},
        {"a release on another node", count, TouchType::ENDED, false},
        {"a release without a sender", nullptr, TouchType::ENDED, false},
        {"a release on the +", plus, TouchType::ENDED, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_FALSE(mScenes->HasOpenPopups());
        bar->OnTouch(row.sender, row.type);
        Tick(2);
        ASSERT_TRUE(TickUntil([&] { return Idle(); }));
        ASSERT_EQ(mScenes->IsViewOpen(PaloSceneNeedMoreCoinsAndEnergyPopUp::kViewName), row.opens);
        if (!row.opens) continue;
        auto* popup = Screen<PaloSceneNeedMoreCoinsAndEnergyPopUp>(PaloSceneNeedMoreCoinsAndEnergyPopUp::kViewName);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetMode(), PaloLayerEnergyButton::kBuyEnergyPage) << "the page that asks about energy";
        EXPECT_EQ(popup->GetPlayedAnimation(), "animation_EnergyFull") << "a new player's energy is full";
        mScenes->CloseTopView();
        ASSERT_TRUE(TickUntil([&] { return Idle() && !mScenes->HasOpenPopups(); }));
    }
}

TEST_F(MainMenuTest, TheEventsButtonShowsFromItsLevel) {
    struct Row {
        bool enabled;
        int32_t levelReq;
        bool shown;
    };
    // A new player is on level 1.
    const Row rows[] = {{true, 1, true}, {true, 2, false}, {false, 0, false}, {true, 0, true}};
    ShowMenu();
    auto* hud = MenuChild<PaloLayerFoldoutHUDView>("ProjectNode_FoldoutHUD");
    ASSERT_NE(hud, nullptr);
    if (!Store()->ReplaceContainerFromText(u"GameDesignerCoefficients", u"{}")) {
        Store()->AddContainer(new JsonSettingsStore::Container(u"{}", u"GameDesignerCoefficients"));
    }
    for (const Row& row : rows) {
        SetDevice(u"GameDesignerCoefficients.CoverFlowEventsButtonEnabled", row.enabled);
        SetInt(u"GameDesignerCoefficients.CoverFlowEventsButtonLevelReq", row.levelReq);
        hud->OnViewHidden();
        hud->AttachToScene();
        EXPECT_EQ(MenuChild<palo2d::Node>("Button_Events")->isVisible(), row.shown) << row.levelReq;
    }
    // No store catalogue: the plain shop button, no sale; no video ready: no free-coins offer.
    EXPECT_TRUE(MenuChild<palo2d::Node>("Button_Shop")->isVisible());
    EXPECT_FALSE(MenuChild<palo2d::Node>("Panel_Discount")->isVisible());
    EXPECT_FALSE(MenuChild<palo2d::Node>("Button_FreeCoins")->isVisible());
    // Offline, the shop asks for the connection instead of leaving.
    SetOnline(false);
    Tap(hud, MenuChild<palo2d::Node>("Button_Shop"));
    Tick();
    EXPECT_FALSE(mSent.Heard(913));
    ASSERT_FALSE(mScenes->GetPopups().empty());
    EXPECT_EQ(mScenes->GetPopups().back().name, "Popup_SceneGeneric");
}

// The player's tier went up since the battles lobby was last seen.
class TierWentUp : public Zazi::RivoriApp::BubbleNotificationManager::IBattleTierChanges {
public:
    int32_t GetTierChange() const override { return Zazi::RivoriApp::BubbleNotificationManager::kTierUp; }
};

// Each of the menu's reported actions reaches telemetry once, with its fields, and nothing while
// the player does not share usage data; the first show after the start-up is reported once.
TEST_F(MainMenuTest, TheMenusActionsAndItsFirstShowAreEachReportedOnce) {
    Zazi::RivoriApp::RivoriTelemetryCoordinator::GetInstance()->LogLaunch();
    ShowMenu();
    SetOnline(true);
    TierWentUp tierUp;
    Zazi::RivoriApp::BubbleNotificationManager::SetBattleTierChanges(&tierUp);
    Player()->AddUnlock(1135);
    struct Row {
        const char* what;
        std::function<void()> act;
        // The event as "<id> <first pairs>", its time pair left out for the milestone.
        std::string event;
    };
    const Row rows[] = {
        {"the first show after the start-up",
         [&] {
             PaloSceneCoverFlow::ArmFirstMenuMilestone(true);
             Menu()->AttachToScene();
         },
         "110:Main Menu Start"},
        {"the store from the button strip",
         [&] { Tap(MenuChild<PaloLayerFoldoutHUDView>("ProjectNode_FoldoutHUD"), MenuChild<palo2d::Node>("Button_Shop")); },
         "3255 Store Foldout Menu HUD"},
        {"the tier information from the console", [&] { Tap(Console(), MenuChild<palo2d::Node>("Button_BattlesLeaderboard")); },
         "3255 Tier Info Cover Flow"},
    };
    const auto matching = [&](const std::string& event) {
        size_t count = 0;
        for (const std::string& line : mEvents.events) count += line.find(event) != std::string::npos ? 1 : 0;
        return count;
    };
    for (const Row& row : rows) {
        for (const bool sharing : {false, true}) {
            Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(sharing);
            mEvents.events.clear();
            row.act();
            EXPECT_EQ(matching(row.event), sharing ? 1u : 0u) << row.what << (sharing ? "" : " while usage data is not shared");
            ASSERT_TRUE(TickUntil([&] { return Idle(); }));
            if (mScenes->GetCurrentSceneName() != PaloSceneCoverFlow::kViewName) ShowMenu();
        }
    }
    // Shown again, the menu reports no second first show.
    mEvents.events.clear();
    Menu()->AttachToScene();
    EXPECT_EQ(matching("110:"), 0u);
    Zazi::RivoriApp::BubbleNotificationManager::SetBattleTierChanges(nullptr);
}

TEST_F(MainMenuTest, AMenuWithoutItsNodesAndAnimationsStillShowsAndLeaves) {
    WriteScene("BareMenu.csb", "<ObjectData ctype=\"WidgetObjectData\" CustomClassName=\"PaloSceneCoverFlow\" Name=\"Bare\"/>");
    auto* menu = dynamic_cast<PaloSceneCoverFlow*>(palo2d::CSLoader::createNode("BareMenu.csb"));
    ASSERT_NE(menu, nullptr);
    menu->retain();
    menu->LoadMembers();
    menu->AttachToScene();
    menu->OnViewShown();
    menu->PlayAnimation(PaloSceneCoverFlow::kAnimPopIn);
    EXPECT_FALSE(menu->IsAnimating());
    EXPECT_TRUE(menu->IsDailyChallengeActive()) << "a missing panel counts as active";
    Send(965);
    Send(PaloSceneCoverFlow::kMsgProfileReplaced);
    // Without a console the handshake ends at once.
    menu->BeginHide();
    EXPECT_FALSE(menu->IsWaitingForCollapse());
    menu->OnViewHidden();
    menu->OnViewUnload();
    menu->release();
    // The nested layers alone, without their children.
    for (const char* cls : {"PaloLayerCoverFlowCenterConsole", "PaloLayerFoldoutHUDView", "PaloLayerEnergyButton", "PaloLayerEnergyHUD"}) {
        WriteScene(std::string("Bare") + cls + ".csb", std::string("<ObjectData ctype=\"WidgetObjectData\" CustomClassName=\"") + cls + "\" Name=\"Bare\"/>");
        auto* layer = dynamic_cast<Zazi::RivoriApp::PaloScreenWidgetBase*>(palo2d::CSLoader::createNode((std::string("Bare") + cls + ".csb").c_str()));
        ASSERT_NE(layer, nullptr) << cls;
        layer->retain();
        layer->LoadMembers();
        layer->AttachToScene();
        for (unsigned id : {926u, 965u, 539u, 542u, 970u, 903u, 649u, 648u, 793u, 818u, 875u}) layer->HandleMessage(id, nullptr);
        layer->HandleMessage(926, reinterpret_cast<void*>(intptr_t{1}));
        Tick(40);
        layer->OnViewHidden();
        layer->OnViewUnload();
        layer->release();
    }
}

} // namespace
} // namespace BootScreens
