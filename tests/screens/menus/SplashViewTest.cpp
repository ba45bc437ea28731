// The splash screen's way through a start, driven by the test's clock over the shipped scene
// files: the legal hold, the age gate asked or skipped by the kill-switch window, the answers on
// either side of 13, a second start, the forced update, the limit on the login offer, and the
// ways out into the first game.
#include "BootScreensFixture.h"

#include "runtime/MessageRC.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "services/social/SocialNetworkProvider.h"
#include "support/ScriptedSocialProvider.h"
#include "screens/framework/BubbleNotificationManager.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloSceneHelpers.h"

#include "game/core/GameSession.h"
#include "game/core/CustomRules.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Slider.h"
#include "palo/widgets/Text.h"
#include "profile/player/TimeManager.h"
#include "profile/player/VersionManager.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

namespace BootScreens {
namespace {

using Zazi::RivoriApp::PaloSceneSplashView;
using TouchType = palo2d::ui::Widget::TouchEventType;

// 5500 ms of 30 ms ticks: the hold is over at the tick that brings the legal time to 5520 ms.
constexpr int kTicksThroughLegalHold = 184;

class SplashViewTest : public BootScreensTest {
protected:
    PaloSceneSplashView* Start() {
        mScenes->ChangeScene(PaloSceneSplashView::kViewName, false);
        return Screen<PaloSceneSplashView>(PaloSceneSplashView::kViewName);
    }
    // Another start of the game over the same device settings and player record.
    PaloSceneSplashView* Restart() {
        mScenes->Shutdown();
        PaloSceneManager::DestroyInstance();
        Zazi::RivoriApp::VersionManager::DestroyInstance();
        mScenes = PaloSceneManager::GetInstance();
        mScenes->Init();
        mScenes->RunRootScene();
        mSent.Take();
        mEvents.events.clear();
        return Start();
    }
    // The states the splash passes through over the ticks, each listed once as it is entered.
    std::vector<int> TickStates(PaloSceneSplashView* splash, int ticks) {
        std::vector<int> states;
        for (int i = 0; i < ticks; ++i) {
            Tick();
            if (states.empty() || states.back() != splash->GetState()) states.push_back(splash->GetState());
        }
        return states;
    }
    void Tap(PaloSceneSplashView* splash, const char* button) {
        auto* widget = Child<palo2d::ui::Button>(PaloSceneSplashView::kViewName, button);
        ASSERT_NE(widget, nullptr) << button;
        splash->OnTouch(widget, TouchType::ENDED);
    }
    void MoveSlider(PaloSceneSplashView* splash, int percent) {
        auto* slider = Child<palo2d::ui::Slider>(PaloSceneSplashView::kViewName, "Slider_Fill");
        ASSERT_NE(slider, nullptr);
        slider->setPercent(percent);
        splash->OnEvent(slider, static_cast<int>(palo2d::ui::Slider::EventType::ON_PERCENTAGE_CHANGED));
    }
    bool HasEvent(const std::string& line) const {
        return std::find(mEvents.events.begin(), mEvents.events.end(), line) != mEvents.events.end();
    }
};

TEST_F(SplashViewTest, AFirstStartHoldsTheLegalNoticeThenAsksTheAgeAtEightPercent) {
    PaloSceneSplashView* splash = Start();
    ASSERT_NE(splash, nullptr);
    Tick();
    // The loading spinner and its caption stand in the middle of the screen, over the legal notice.
    for (const char* name : {"Node_Spinner", "Text_Loading"}) {
        palo2d::Node* node = Child<palo2d::Node>(PaloSceneSplashView::kViewName, name);
        ASSERT_NE(node, nullptr) << name;
        const palo2d::Vec2 at = node->convertToWorldSpace(palo2d::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        EXPECT_NEAR(at.x, splash->getContentSize().width / 2, 1.0f) << name;
        EXPECT_GT(at.y, splash->getContentSize().height / 3) << name;
    }
    EXPECT_EQ(TickStates(splash, kTicksThroughLegalHold - 2), (std::vector<int>{PaloSceneSplashView::kLegal}));
    Tick();
    EXPECT_EQ(splash->GetState(), PaloSceneSplashView::kAgeGate);
    // The age shown, confirmed and on the slider are one.
    EXPECT_EQ(Child<palo2d::ui::Slider>(PaloSceneSplashView::kViewName, "Slider_Fill")->getPercent(), 8);
    EXPECT_EQ(splash->GetAge(), 8);
    EXPECT_EQ(std::string(Child<palo2d::ui::Text>(PaloSceneSplashView::kViewName, "Text_Age")->getString().c_str()), "8");
    EXPECT_TRUE(Child<palo2d::ui::Button>(PaloSceneSplashView::kViewName, "Button_Confirm")->isEnabled());
    // The gate stays until it is answered.
    Tick(400);
    EXPECT_EQ(splash->GetState(), PaloSceneSplashView::kAgeGate);
}

TEST_F(SplashViewTest, TheAnswerDecidesTheSocialLockAndIsStoredWithTheGate) {
    struct Row {
        int age;
        bool confirmable;
        bool locked;
    };
    // Under 13 is locked; 13 is not; 0 cannot be confirmed.
    const Row rows[] = {{12, true, true}, {13, true, false}, {1, true, true}, {0, false, false}};
    PaloSceneSplashView* splash = Start();
    for (const Row& row : rows) {
        Store()->SetBool(u"DeviceSettings.HasAcceptedCoppa", false);
        Store()->SetBool(u"DeviceSettings.LockFbForUnderageUsers", false);
        splash = Restart();
        Tick(kTicksThroughLegalHold);
        ASSERT_EQ(splash->GetState(), PaloSceneSplashView::kAgeGate) << row.age;
        MoveSlider(splash, row.age);
        EXPECT_EQ(Child<palo2d::ui::Button>(PaloSceneSplashView::kViewName, "Button_Confirm")->isEnabled(), row.confirmable) << row.age;
        if (!row.confirmable) continue;
        Tap(splash, "Button_Confirm");
        EXPECT_TRUE(GetBool(u"DeviceSettings.HasAcceptedCoppa")) << row.age;
        EXPECT_EQ(GetBool(u"DeviceSettings.LockFbForUnderageUsers"), row.locked) << row.age;
        EXPECT_EQ(Player()->GetPlayerDataIntOr(u"Age", -1), row.age) << row.age;
        // The welcome's Log in and the login panel's are locked as the mini menu's is.
        for (const char* name : {"Button_FTUE_FBLogin", "Button_FBLogin"}) {
            auto* login = Child<palo2d::ui::Button>(PaloSceneSplashView::kViewName, name);
            ASSERT_NE(login, nullptr) << name;
            login->setEnabled(true);
            EXPECT_EQ(login->isLocked(), row.locked) << name << " at " << row.age;
            EXPECT_EQ(!login->isEnabled(), row.locked) << name << " at " << row.age;
        }
        EXPECT_TRUE(HasEvent("60004 01 - COPPA - Confirm age Seen " + std::to_string(row.age))) << row.age;
        // A new player goes on to the tutorial welcome.
        EXPECT_EQ(splash->GetState(), PaloSceneSplashView::kWelcome) << row.age;
    }
}

TEST_F(SplashViewTest, TheUnderAgeNoticeShowsWhereBothLocksHold) {
    SetDevice(u"Killswitches.LockFbForUnderageUsers", true);
    PaloSceneSplashView* splash = Start();
    Tick(kTicksThroughLegalHold);
    MoveSlider(splash, 12);
    Tap(splash, "Button_Confirm");
    auto key = [](palo2d::ui::Text* text) { return text ? std::string(text->getLocalizationKey().c_str()) : std::string("(none)"); };
    EXPECT_EQ(key(Child<palo2d::ui::Text>(PaloSceneSplashView::kViewName, "Text_FBLogin_Info")), "STRID_CORE_FACEBOOK_UNDER13");
    // The login panel's notice follows from the next start on.
    Restart();
    EXPECT_EQ(key(Child<palo2d::ui::Text>(PaloSceneSplashView::kViewName, "Text_Anti_Spam")), "STRID_CORE_FACEBOOK_UNDER13");
}

TEST_F(SplashViewTest, ASecondStartNeverShowsTheGateAgain) {
    PaloSceneSplashView* splash = Start();
    Tick(kTicksThroughLegalHold);
    MoveSlider(splash, 30);
    Tap(splash, "Button_Confirm");
    splash = Restart();
    const std::vector<int> states = TickStates(splash, kTicksThroughLegalHold + 50);
    EXPECT_EQ(std::count(states.begin(), states.end(), PaloSceneSplashView::kAgeGate), 0);
    // Still a new player (no welcome done): the welcome, whatever the login.
    EXPECT_EQ(splash->GetState(), PaloSceneSplashView::kWelcome);
}

TEST_F(SplashViewTest, InsideTheKillSwitchWindowTheGateIsSkippedAndNoAgeIsStored) {
    const int64_t now = Zazi::RivoriApp::TimeManager::GetServerTime();
    struct Row {
        int64_t start, end;
        bool asked;
    };
    // The window is [start, end): its first second skips, its end asks again.
    const Row rows[] = {{now - 100, now + 100000, false}, {now, now + 100000, false}, {now + 50, now + 100000, true},
                        {now - 100000, now, true}, {-1, -1, true}};
    PaloSceneSplashView* splash = Start();
    for (const Row& row : rows) {
        Store()->SetBool(u"DeviceSettings.HasAcceptedCoppa", false);
        Store()->SetBool(u"DeviceSettings.AgeGateSkipped", false);
        // -1 is what an absent key reads as.
        for (auto [key, value] : {std::pair{u"Killswitches.COPPAKillswitchStartDate", row.start}, std::pair{u"Killswitches.COPPAKillswitchEndDate", row.end}}) {
            if (!Store()->SetInt64(key, value)) Store()->CreateInt64(key, value);
        }
        splash = Restart();
        Tick(kTicksThroughLegalHold);
        EXPECT_EQ(splash->GetState() == PaloSceneSplashView::kAgeGate, row.asked) << row.start - now;
        if (row.asked) continue;
        EXPECT_TRUE(GetBool(u"DeviceSettings.HasAcceptedCoppa"));
        EXPECT_TRUE(GetBool(u"DeviceSettings.AgeGateSkipped"));
        // No age the player did not give is kept or sent.
        EXPECT_EQ(Player()->GetPlayerDataIntOr(u"Age", 0), 0);
        EXPECT_TRUE(HasEvent("60004 01 - COPPA - Confirm age NotSeen "));
        EXPECT_EQ(splash->GetState(), PaloSceneSplashView::kWelcome);
    }
}

TEST_F(SplashViewTest, ARequiredUpdateOpensItsPopupOnceThenTheLoginFollows) {
    SetDevice(u"DeviceSettings.HasAcceptedCoppa", true);
    Player()->AddUnlock(1022);
    Store()->AddContainer(new JsonSettingsStore::Container(u"{\"iOS_reqNA\":[9,0,0],\"iOS_reqROW\":[9,0,0]}", u"Version"));
    PaloSceneSplashView* splash = Start();
    Tick(kTicksThroughLegalHold);
    EXPECT_EQ(splash->GetState(), PaloSceneSplashView::kUpdateCheck);
    EXPECT_TRUE(splash->WasUpdatePopupShown());
    ASSERT_EQ(mScenes->GetPopups().size(), 1u);
    EXPECT_EQ(mScenes->GetPopups().front().name, "Popup_ForceUpdate");
    // Further ticks and checks open no second one.
    Tick(100);
    EXPECT_EQ(mScenes->GetPopups().size(), 1u);
    mScenes->CloseView("Popup_ForceUpdate");
    // Not logged in: the login or guest choice.
    EXPECT_EQ(splash->GetState(), PaloSceneSplashView::kLogin);
    EXPECT_TRUE(mScenes->GetPopups().empty());
}

TEST_F(SplashViewTest, TheLoginOfferEndsAfterItsLimitOfGuestChoices) {
    SetDevice(u"DeviceSettings.HasAcceptedCoppa", true);
    Player()->AddUnlock(1022);
    SetInt(u"FacebookCoefficients.MaxNoOfTimesFBLoginScreen", 2);
    struct Row {
        bool offered;
        int countAfter;
    };
    const Row rows[] = {{true, 1}, {true, 2}, {false, 2}, {false, 2}};
    PaloSceneSplashView* splash = Start();
    int start = 0;
    for (const Row& row : rows) {
        splash = start++ == 0 ? splash : Restart();
        const std::vector<int> states = TickStates(splash, kTicksThroughLegalHold);
        if (row.offered) {
            EXPECT_EQ(splash->GetState(), PaloSceneSplashView::kLogin) << start;
            EXPECT_TRUE(mSent.Heard(423)) << "the menu music with the login panel";
            Tap(splash, "Button_Guest_Login");
            EXPECT_TRUE(mSent.Heard(454)) << start;
        }
        // Either way the splash leaves, and the guest choices are counted.
        EXPECT_EQ(splash->GetState(), PaloSceneSplashView::kLeaving) << start;
        int32_t count = -1;
        Store()->TryGetIntTruncating(u"DeviceSettings.NumOfTimesUserPressedLater", count);
        EXPECT_EQ(count, row.countAfter) << start;
        EXPECT_TRUE(mSent.Heard(923)) << start;
    }
    // The first choice only is told to telemetry.
    EXPECT_TRUE(Player()->IsUnlocked(1150));
}

TEST_F(SplashViewTest, TheWelcomeStartsTheDirectedGameThroughTheLoadingScreen) {
    SetInt(u"Tutorial.DirectedGameFreePlayTimeMs", 45000);
    PaloSceneSplashView* splash = Start();
    Tick(kTicksThroughLegalHold);
    MoveSlider(splash, 30);
    Tap(splash, "Button_Confirm");
    ASSERT_EQ(splash->GetState(), PaloSceneSplashView::kWelcome);
    EXPECT_TRUE(Child<palo2d::Node>(PaloSceneSplashView::kViewName, "Button_Skip")->isVisible());
    // Its panel has come in whole, centred as the scene lays it out: the welcome's own intro does
    // not cut short the screen's animation that scales the layer up from its corner.
    Tick(60);
    palo2d::Node* welcome = Child<palo2d::Node>(PaloSceneSplashView::kViewName, "FileNode_FTUEWelcome");
    ASSERT_NE(welcome, nullptr);
    EXPECT_FLOAT_EQ(welcome->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(welcome->getScaleY(), 1.0f);
    palo2d::Node* panel = Child<palo2d::Node>(PaloSceneSplashView::kViewName, "FileNode_WelcomePopup");
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->getScaleX(), 1.0f);
    Tap(splash, "Button_Start");
    EXPECT_TRUE(Player()->IsUnlocked(1163));
    Zazi::RivoriCore::CustomRules* rules = Zazi::RivoriApp::ProfileGameSession::Attach()->GetCustomRules();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->mGameTimeMs, 45000);
    EXPECT_EQ(rules->mFrenzySize, 3);
    Tick();
    // The game's scene comes in through the loading screen.
    EXPECT_TRUE(mSent.Heard(916));
    EXPECT_EQ(mScenes->GetStateSwitchPhase(), 1);
    EXPECT_TRUE(mScenes->IsViewVisible("Loading"));
}

// A keyboard player goes from the age gate to the first game by keys alone, through the scene
// manager's keys as the window hands them on: the arrows move the slider as a drag does (the age
// shown follows, and an age of 0 cannot be confirmed), Return confirms the age and then plays the
// welcome, Escape does nothing where the screen has no back, and a popup in front takes the keys.
TEST_F(SplashViewTest, AKeyboardPlayerAnswersTheAgeGateAndPlaysTheWelcomeByKeys) {
    PaloSceneSplashView* splash = Start();
    Tick(kTicksThroughLegalHold);
    ASSERT_EQ(splash->GetState(), PaloSceneSplashView::kAgeGate);
    auto* slider = Child<palo2d::ui::Slider>(PaloSceneSplashView::kViewName, "Slider_Fill");
    auto* confirm = Child<palo2d::ui::Button>(PaloSceneSplashView::kViewName, "Button_Confirm");
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(confirm, nullptr);
    auto age = [&] { return std::string(Child<palo2d::ui::Text>(PaloSceneSplashView::kViewName, "Text_Age")->getString().c_str()); };
    // The slider's pulsing glow stands on its knob wherever the knob goes: the distance between
    // their middles, in points.
    palo2d::Node* hint = splash->GetSliderHint();
    palo2d::Node* knob = slider->getSlidBallRenderer();
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(knob, nullptr);
    auto middle = [](palo2d::Node* node) {
        return node->convertToWorldSpace(palo2d::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    };
    auto hintOffKnob = [&] { return middle(hint).distance(middle(knob)); };
    EXPECT_LT(hintOffKnob(), 1.0f) << "at the start";
    struct Row {
        int32_t key;
        int expected;
    };
    // From 8: a year a press sideways, ten up and down, held inside 0 and 100.
    const Row rows[] = {{SDLK_RIGHT, 9}, {SDLK_RIGHT, 10}, {SDLK_LEFT, 9}, {SDLK_UP, 19}, {SDLK_DOWN, 9},
                        {SDLK_DOWN, 0},  {SDLK_LEFT, 0},   {SDLK_UP, 10}, {SDLK_UP, 20},  {SDLK_RIGHT, 21}};
    for (const Row& row : rows) {
        mScenes->OnKeyDown(row.key);
        EXPECT_EQ(slider->getPercent(), row.expected) << row.key;
        EXPECT_EQ(splash->GetAge(), row.expected) << row.key;
        EXPECT_EQ(age(), std::to_string(row.expected)) << row.key;
        EXPECT_EQ(confirm->isEnabled(), row.expected != 0) << row.key;
        EXPECT_LT(hintOffKnob(), 1.0f) << row.key;
        if (row.expected != 0) continue;
        // An age of 0 is not confirmed by Return either.
        mScenes->OnKeyDown(SDLK_RETURN);
        EXPECT_EQ(splash->GetState(), PaloSceneSplashView::kAgeGate);
        EXPECT_FALSE(GetBool(u"DeviceSettings.HasAcceptedCoppa"));
    }
    // The gate has no back: Escape leaves it as it is.
    mScenes->OnKeyDown(PaloSceneManager::kEscapeKey);
    Tick(5);
    EXPECT_EQ(splash->GetState(), PaloSceneSplashView::kAgeGate);
    EXPECT_EQ(mScenes->GetCurrentSceneName(), PaloSceneSplashView::kViewName);
    mScenes->OnKeyDown(SDLK_RETURN);
    EXPECT_TRUE(GetBool(u"DeviceSettings.HasAcceptedCoppa"));
    EXPECT_EQ(Player()->GetPlayerDataIntOr(u"Age", -1), 21);
    EXPECT_TRUE(HasEvent("60004 01 - COPPA - Confirm age Seen 21"));
    ASSERT_EQ(splash->GetState(), PaloSceneSplashView::kWelcome);
    Tick(60);
    // The arrows have nothing to move on the welcome, and Escape no back to take.
    for (int32_t key : {int32_t(SDLK_LEFT), int32_t(SDLK_UP), int32_t(PaloSceneManager::kEscapeKey)}) mScenes->OnKeyDown(key);
    EXPECT_EQ(slider->getPercent(), 21);
    EXPECT_FALSE(Player()->IsUnlocked(1163));
    // A popup in front takes Return: the welcome behind it does not start the game.
    Zazi::RivoriApp::SetSocialNetworkProvider(nullptr);
    Tap(splash, "Button_FTUE_FBLogin");
    ASSERT_EQ(mScenes->GetPopups().size(), 1u);
    mScenes->OnKeyDown(SDLK_RETURN);
    EXPECT_FALSE(Player()->IsUnlocked(1163));
    mScenes->OnKeyDown(PaloSceneManager::kEscapeKey);
    Tick(10);
    ASSERT_TRUE(mScenes->GetPopups().empty());
    EXPECT_EQ(splash->GetState(), PaloSceneSplashView::kWelcome);
    mScenes->OnKeyDown(SDLK_RETURN);
    EXPECT_TRUE(Player()->IsUnlocked(1163));
    Tick();
    EXPECT_TRUE(mSent.Heard(916));
    EXPECT_TRUE(mScenes->IsViewVisible("Loading"));
}

// A later start's login choice takes Return as its green button, Play as guest, and Escape leaves
// it as it is; while a login is on its way the buttons are off, and so is the key.
TEST_F(SplashViewTest, ALaterStartsLoginChoiceTakesReturnAsPlayAsGuest) {
    SetDevice(u"DeviceSettings.HasAcceptedCoppa", true);
    Player()->AddUnlock(1022);
    PaloSceneSplashView* splash = Start();
    Tick(kTicksThroughLegalHold);
    ASSERT_EQ(splash->GetState(), PaloSceneSplashView::kLogin);
    mScenes->OnKeyDown(PaloSceneManager::kEscapeKey);
    for (int32_t key : {int32_t(SDLK_LEFT), int32_t(SDLK_UP)}) mScenes->OnKeyDown(key);
    Tick(5);
    EXPECT_EQ(splash->GetState(), PaloSceneSplashView::kLogin);
    Child<palo2d::ui::Button>(PaloSceneSplashView::kViewName, "Button_Guest_Login")->setEnabled(false);
    mScenes->OnKeyDown(SDLK_RETURN);
    EXPECT_FALSE(mSent.Heard(454)) << "a switched-off button takes no key";
    Child<palo2d::ui::Button>(PaloSceneSplashView::kViewName, "Button_Guest_Login")->setEnabled(true);
    mScenes->OnKeyDown(SDLK_RETURN);
    EXPECT_TRUE(mSent.Heard(454));
    EXPECT_EQ(splash->GetState(), PaloSceneSplashView::kLeaving);
    int32_t count = -1;
    Store()->TryGetIntTruncating(u"DeviceSettings.NumOfTimesUserPressedLater", count);
    EXPECT_EQ(count, 1);
}

// A bonus board's state as the splash reads it through the bubble manager.
struct SplashBoard : Zazi::RivoriApp::BubbleNotificationManager::IBonusBoardSpins {
    int32_t GetCachedSpinCount() const override { return 0; }
    bool IsBoardLoaded() const override { return loaded; }
    bool loaded = false;
};

TEST_F(SplashViewTest, AReturningPlayerLeavesForTheScreenTheirStageAsksFor) {
    struct Row {
        const char* what;
        bool laterStep;
        bool sandbox;
        bool boardReached;
        bool boardLoaded;
        int32_t spins;
        bool timeSynchronised;
        const char* screen;
    };
    const Row rows[] = {
        {"the sandbox tutorial's game waits behind the power-up selection", false, true, true, true, 3, true, "PUSelection"},
        {"past the tutorial, a board with spins to use", true, true, true, true, 3, true, "BonusFervoBoard"},
        {"the board never reached", true, false, false, true, 3, true, "CoverFlow"},
        {"no board loaded", true, false, true, false, 3, true, "CoverFlow"},
        {"no spins left", true, false, true, true, 0, true, "CoverFlow"},
        {"the server's time not known", true, false, true, true, 3, false, "CoverFlow"},
    };
    SplashBoard board;
    Zazi::RivoriApp::BubbleNotificationManager::SetBonusBoardSpins(&board);
    SetDevice(u"DeviceSettings.HasAcceptedCoppa", true);
    // The login offer is used up: the splash goes straight out.
    SetInt(u"FacebookCoefficients.MaxNoOfTimesFBLoginScreen", 1);
    SetInt(u"DeviceSettings.NumOfTimesUserPressedLater", 1);
    Player()->AddUnlock(1022);
    if (!Store()->GetObject(u"DeviceSettings.ABTestingKillswitches")) Store()->CreateObject(u"DeviceSettings.ABTestingKillswitches");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.laterStep) Player()->AddUnlock(1025);
        else Player()->RemoveUnlock(1025);
        if (row.boardReached) Player()->AddUnlock(1155);
        else Player()->RemoveUnlock(1155);
        SetInt(u"DeviceSettings.ABTestingKillswitches.FTUE_3_5", row.sandbox ? 2 : 0);
        board.loaded = row.boardLoaded;
        Player()->SetSpins(row.spins);
        Zazi::RivoriApp::TimeManager::GetInstance()->ClearServerTime();
        if (row.timeSynchronised) Zazi::RivoriApp::TimeManager::GetInstance()->SetServerTime(1700000000000);
        Zazi::VududaDezor::FervoGameSession* session = Zazi::RivoriApp::ProfileGameSession::Attach();
        Restart();
        // A screen of another state comes through the loading screen: the switch names it.
        auto leftFor = [&]() -> std::string {
            if (!mScenes->GetSwitchTargetScene().empty()) return mScenes->GetSwitchTargetScene().c_str();
            return mScenes->GetCurrentSceneName() != PaloSceneSplashView::kViewName ? mScenes->GetCurrentSceneName().c_str() : "";
        };
        ASSERT_TRUE(TickUntil([&] { return !leftFor().empty(); }));
        EXPECT_EQ(leftFor(), row.screen);
        EXPECT_FALSE(mSent.Heard(916)) << "no game starts before its screen";
        if (std::string(row.screen) == "PUSelection") {
            Zazi::RivoriCore::CustomRules* rules = session->GetCustomRules();
            ASSERT_NE(rules, nullptr);
            EXPECT_EQ(rules->mGameTimeMs, 120000) << "the sandbox game's own length";
        }
    }
    Zazi::RivoriApp::BubbleNotificationManager::SetBonusBoardSpins(nullptr);
}

TEST_F(SplashViewTest, LoggingInOfflineOffersTheRetryPopupAndASecondTryWaitsForIt) {
    // A system with a social network, out of reach for the moment.
    TestSupport::ScriptedSocialProvider network;
    Zazi::RivoriApp::SetSocialNetworkProvider(&network);
    PaloSceneSplashView* splash = Start();
    Tick(kTicksThroughLegalHold);
    MoveSlider(splash, 30);
    Tap(splash, "Button_Confirm");
    Tap(splash, "Button_FTUE_FBLogin");
    ASSERT_EQ(mScenes->GetPopups().size(), 1u);
    EXPECT_EQ(mScenes->GetPopups().front().name, "Popup_SceneGeneric");
    EXPECT_FALSE(mSent.Heard(453)) << "no login is asked for without the network";
    const auto* info = static_cast<const Zazi::RivoriApp::PaloGenericPopUpInfo*>(mScenes->GetPopups().front().userData);
    ASSERT_TRUE(info && info->mButtonInfo);
    EXPECT_EQ(info->mContent, "STRID_CORE_GENERIC_NETWORKERROR_DESCRIPTION");
    EXPECT_EQ(info->mButtonInfo->mYesText, "STRID_CORE_TOURNAMENTS_RETRY");
    // A second try while the popup is open waits for it to close.
    Tap(splash, "Button_FTUE_FBLogin");
    EXPECT_EQ(mScenes->GetPopups().size(), 1u);
    Zazi::RivoriApp::SetSocialNetworkProvider(nullptr);
}

// Where no social network exists, Log in says so, online or not, with nothing to retry: the
// popup's one button is its cross, and closing it gives the welcome back whole (Log in and Play
// switched on, no loader turning), so that a second Log in answers again.
TEST_F(SplashViewTest, LoggingInWithoutASocialNetworkSaysThereIsNoneHere) {
    Zazi::RivoriApp::SetSocialNetworkProvider(nullptr);
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "offline");
        PaloSceneSplashView* splash = Restart();
        Tick(kTicksThroughLegalHold);
        MoveSlider(splash, 30);
        Tap(splash, "Button_Confirm");
        SetOnline(online);
        for (int press = 0; press < 2; ++press) {
            SCOPED_TRACE(press);
            Tap(splash, "Button_FTUE_FBLogin");
            // Online the login is asked for, and the service answers that it failed.
            if (online) Game()->MessageSend(PaloSceneSplashView::kMsgLoginFailed, nullptr);
            ASSERT_EQ(mScenes->GetPopups().size(), 1u);
            const auto* info = static_cast<const Zazi::RivoriApp::PaloGenericPopUpInfo*>(mScenes->GetPopups().front().userData);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->mHeader, "STRID_CORE_LOGIN_SOCIAL");
            EXPECT_EQ(info->mContent, "STRID_CORE_LOGIN_NOSOCIALNETWORK");
            EXPECT_EQ(info->mButtonInfo, nullptr) << "no OK beside the cross, nothing to retry";
            // The cross: the popup closes without an answer.
            mScenes->CloseView("Popup_SceneGeneric");
            Tick(10);
            EXPECT_TRUE(mScenes->GetPopups().empty());
            for (const char* button : {"Button_FBLogin", "Button_Guest_Login", "Button_FTUE_FBLogin"}) {
                EXPECT_TRUE(Child<palo2d::ui::Button>(PaloSceneSplashView::kViewName, button)->isEnabled()) << button;
            }
            EXPECT_FALSE(Child<palo2d::Node>(PaloSceneSplashView::kViewName, "ProjectNode_NetworkLoader")->isVisible()) << "no loader turns";
        }
    }
}

// A login that reached the service and failed says it could not be had; one the player cancelled
// says it was cancelled, not that the service was out of reach. Both offer the retry.
TEST_F(SplashViewTest, ALoginsEndSaysWhetherItFailedOrWasCancelled) {
    struct Row {
        unsigned int message;
        const char* header;
        const char* content;
    };
    const Row rows[] = {
        {PaloSceneSplashView::kMsgLoginFailed, "STRID_CORE_NOINTERNET", "STRID_CORE_LOGIN_ERROR"},
        {PaloSceneSplashView::kMsgLoginEndedWithoutSession, "STRID_CORE_LOGIN_CANCELLED_TITLE", "STRID_CORE_LOGIN_CANCELLED"},
    };
    // A system with a social network: the login reached it and ended.
    TestSupport::ScriptedSocialProvider network;
    Zazi::RivoriApp::SetSocialNetworkProvider(&network);
    // A new start through the age gate to the welcome's sign-in, tapped online.
    const auto askForLogin = [&] {
        PaloSceneSplashView* splash = Restart();
        Tick(kTicksThroughLegalHold);
        MoveSlider(splash, 30);
        Tap(splash, "Button_Confirm");
        SetOnline(true);
        Tap(splash, "Button_FTUE_FBLogin");
        return splash;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        askForLogin();
        ASSERT_TRUE(mSent.Heard(453)) << "the login is asked for";
        ASSERT_TRUE(mScenes->GetPopups().empty());
        Game()->MessageSend(row.message, nullptr);
        ASSERT_EQ(mScenes->GetPopups().size(), 1u);
        const auto* info = static_cast<const Zazi::RivoriApp::PaloGenericPopUpInfo*>(mScenes->GetPopups().front().userData);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->mHeader, row.header);
        EXPECT_EQ(info->mContent, row.content);
        mScenes->CloseView("Popup_SceneGeneric");
        Tick(10);
    }
    // A login that reached its session says nothing here: the splash waits for the player's data.
    PaloSceneSplashView* splash = askForLogin();
    const int32_t state = splash->GetState();
    Game()->MessageSend(PaloSceneSplashView::kMsgLoggedIn, nullptr);
    Tick(10);
    EXPECT_TRUE(mScenes->GetPopups().empty());
    EXPECT_EQ(splash->GetState(), state);
    Zazi::RivoriApp::SetSocialNetworkProvider(nullptr);
}

TEST_F(SplashViewTest, ASceneWithoutItsNodesAndAnimationsStillFinishes) {
    WriteScene("BareSplash.csb", "<ObjectData ctype=\"WidgetObjectData\" CustomClassName=\"PaloSceneSplashView\" Name=\"Bare\"/>");
    auto* splash = dynamic_cast<PaloSceneSplashView*>(palo2d::CSLoader::createNode("BareSplash.csb"));
    ASSERT_NE(splash, nullptr);
    splash->retain();
    SetDevice(u"DeviceSettings.HasAcceptedCoppa", true);
    Player()->AddUnlock(1022);
    // The login offer is used up: the splash goes straight out.
    SetInt(u"FacebookCoefficients.MaxNoOfTimesFBLoginScreen", 1);
    SetInt(u"DeviceSettings.NumOfTimesUserPressedLater", 1);
    splash->LoadMembers();
    splash->AttachToScene();
    Tick(kTicksThroughLegalHold);
    EXPECT_EQ(splash->GetState(), PaloSceneSplashView::kLeaving);
    // It leaves for the main menu (the scene change by name).
    EXPECT_TRUE(mSent.Heard(913));
    EXPECT_FALSE(mSent.Heard(916)) << "no game is started in the main menu's place";
    splash->OnViewHidden();
    splash->OnViewUnload();
    splash->release();
}

} // namespace
} // namespace BootScreens
