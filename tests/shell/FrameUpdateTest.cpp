// The game application's frame update, life-cycle messages, pointer forwarding and small
// services, on an application that is constructed but not started.
#include "app/AppUtilities.h"
#include "app/RuntimeFeatureSet.h"
#include "app/TouchEventListener.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "shell/GameApplication.h"
#include "shell/StartupManagers.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Event.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/EventListener.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/Touch.h"
#include "graphics/PaloGlEntryPoints.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"
#include "services/ads/AdsManager.h"
#include "support/GameDataScope.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Zazi::RivoriApp::GameApplication;

// Keeps the stamp and length of each fixed step after the base class has run it, so a test can
// compare the steps UpdateAt hands out as well as the totals the application counts.
class SteppedApplication : public GameApplication {
public:
    void FixedUpdate(uint64_t timeMs, uint64_t stepMs) override {
        GameApplication::FixedUpdate(timeMs, stepMs);
        mSteps.push_back({timeMs, stepMs});
    }
    std::vector<std::pair<uint64_t, uint64_t>> mSteps;
};

// One frame measured from a zero accumulator: its length in milliseconds, the fixed steps it must
// run and the milliseconds that must stay in the accumulator.
struct StepCase {
    uint64_t mFrameMs;
    uint64_t mFixedUpdates;
    uint64_t mRemainder;
};

TEST(FrameUpdate, FrameLengthsGiveFixedStepsAndRemainders) {
    // A step is 30 ms and runs only while more than 30 ms are waiting, so a full 30 can stay
    // behind. A frame of 60 runs one step and keeps 30, and 300 runs nine rather than ten, while
    // 31 runs one and keeps 1. The remainder therefore lies between 0 and 30, both included.
    const StepCase cases[] = {
        {75, 2, 15}, {30, 0, 30}, {31, 1, 1}, {60, 1, 30}, {0, 0, 0}, {29, 0, 29}, {91, 3, 1}, {300, 9, 30},
    };
    for (const StepCase& c : cases) {
        // Each case needs its own application, because the step count and the accumulator carry
        // over from frame to frame.
        SteppedApplication app;
        // The frame length is the difference from this time, so it has to be set before UpdateAt;
        // without it the first frame would not be c.mFrameMs long.
        app.SetLastFrameTime(1000);
        EXPECT_EQ(app.UpdateAt(1000 + c.mFrameMs), 1000 + c.mFrameMs);
        EXPECT_EQ(app.GetFixedUpdateCount(), c.mFixedUpdates) << c.mFrameMs;
        EXPECT_EQ(app.GetFixedStepAccumulator(), c.mRemainder) << c.mFrameMs;
    }
    // The ads manager comes into being during a frame and outlives the application, so it is taken
    // down here to keep it from the next test.
    Zazi::RivoriApp::Ads::AdsManager::DestroyInstance();
}

TEST(FrameUpdate, StepsAreStampedFromThePreviousFrameAndTheRemainderCarries) {
    SteppedApplication app;
    app.SetLastFrameTime(1000);
    app.UpdateAt(1075);
    // The first stamp is the previous frame's time plus one step, 1000 + 30, and the second adds
    // another 30. The 15 ms left of the 75 wait in the accumulator.
    EXPECT_EQ(app.mSteps, (std::vector<std::pair<uint64_t, uint64_t>>{{1030, 30}, {1060, 30}}));
    EXPECT_EQ(app.GetLastFrameTime(), 1075u);
    // 15 ms carried plus 20 ms: one step, stamped one step after the previous frame.
    app.UpdateAt(1095);
    EXPECT_EQ(app.mSteps.size(), 3u);
    // The carried 15 ms do not move the stamp back: it is 1075 + 30 = 1105, which lies past the
    // frame's own time of 1095. A step's stamp can thus be later than the frame that runs it.
    EXPECT_EQ(app.mSteps.back(), (std::pair<uint64_t, uint64_t>{1105, 30}));
    // 15 + 20 - 30 leaves 5.
    EXPECT_EQ(app.GetFixedStepAccumulator(), 5u);
    // The frame makes sure the ads manager exists.
    EXPECT_TRUE(Zazi::RivoriApp::Ads::AdsManager::HasInstance());
    Zazi::RivoriApp::Ads::AdsManager::DestroyInstance();
}

// What a frame granted is saved at its end, once; a frame that granted nothing writes nothing.
TEST(FrameUpdate, AFrameSavesTheGrantsItMade) {
    TestSupport::GameDataScope data;
    ASSERT_TRUE(data.IsLoaded());
    Zazi::RivoriApp::UserProfile* user = Zazi::RivoriApp::UserProfile::GetInstance();
    user->LoadSettings();
    Zazi::RivoriApp::NetworkUserProfile* record = user->GetNetworkUserProfile();
    ASSERT_NE(record, nullptr);
    GameApplication app;
    app.SetLastFrameTime(1000);
    // This frame runs before the save count is read, so that a save it might make is not taken for
    // one of the frames under test.
    app.UpdateAt(1030);
    const int32_t saves = user->GetSaveCount();
    app.UpdateAt(1060);
    EXPECT_EQ(user->GetSaveCount(), saves) << "nothing granted";
    // Two separate grants follow each other here, and the next frame must still raise the count by
    // one only: the save belongs to the frame, not to the grant.
    record->AddCoins(2000, Zazi::RivoriApp::NetworkUserProfile::kReasonNone, kelvstl::string());
    record->AddSpins(3);
    EXPECT_EQ(user->GetSaveCount(), saves) << "granted within the frame, saved at its end";
    app.UpdateAt(1090);
    EXPECT_EQ(user->GetSaveCount(), saves + 1);
    app.UpdateAt(1120);
    EXPECT_EQ(user->GetSaveCount(), saves + 1) << "saved once";
    Zazi::RivoriApp::Ads::AdsManager::DestroyInstance();
}

// Notes the id of each message in order of arrival and counts those that came with a null payload.
// It does not read the payload, so it can take a message of any kind.
class MessageRecorder : public Zazi::Messaging::IHandler {
public:
    bool HandleMessage(unsigned int id, void* data) override {
        mIds.push_back(id);
        mNullPayloads += data == nullptr;
        return true;
    }
    std::vector<unsigned int> mIds;
    int mNullPayloads = 0;
};

// Gives each test a message server of its own with the recorder behind it, so ids left from one
// test cannot show up in another.
class LifeCycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
        // The recorder hears only the ids registered here. A life-cycle message with a new id has
        // to be added to this list as well, or the test below would not notice it.
        for (uint32_t id : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 532u}) {
            Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&mRecorder, id);
        }
    }
    void TearDown() override { Zazi::GameFoundation::GameMessaging::DestroyServer(); }
    MessageRecorder mRecorder;
};

TEST_F(LifeCycleTest, HandlersSendTheirMessagesWithoutPayload) {
    GameApplication app;
    app.OnStart();
    app.OnEnterForeground();
    app.OnBecomeActive();
    app.OnResignActive();
    app.OnEnterBackground();
    app.OnUnconnectedLifeCycle();
    app.OnStop();
    // Seven calls give eight messages, so at least one handler sends more than one. The list fixes
    // the order across all the calls but does not say which call sent which id.
    EXPECT_EQ(mRecorder.mIds, (std::vector<unsigned int>{6, 4, 532, 1, 2, 3, 5, 0}));
    // The count equals the number of messages above, so none of them carried a payload.
    EXPECT_EQ(mRecorder.mNullPayloads, 8);
}

TEST_F(LifeCycleTest, TheBackgroundFlagLastsUntilTheForeground) {
    GameApplication app;
    EXPECT_FALSE(app.IsInBackground());
    app.OnEnterBackground();
    EXPECT_TRUE(app.IsInBackground());
    app.OnEnterForeground();
    EXPECT_FALSE(app.IsInBackground());
}

// Pointers reach the UI engine as touches: up to 15 at once, each on the lowest free index,
// through the director's event dispatcher to its listeners.
class PointerTest : public ::testing::Test {
protected:
    // The UI engine has to be up before the listener is added, as the dispatcher is reached
    // through the director.
    void SetUp() override {
        mApp = new GameApplication();
        ASSERT_TRUE(mApp->InitUiEngine());
        auto* listener = palo2d::EventListenerTouchAllAtOnce::create();
        // Makes one callback for each event code. The inner lambda holds the code by value, so it
        // stays valid after this function has returned. Each event is kept as a pair of event code
        // and touch id; a failed size check leaves the callback early and records nothing.
        auto record = [this](palo2d::EventTouch::EventCode code) {
            return [this, code](const kelvstl::vector<palo2d::Touch*>& touches, palo2d::Event*) {
                ASSERT_EQ(touches.size(), 1u) << "one touch per pointer event";
                mEvents.push_back({static_cast<int>(code), touches[0]->getId()});
            };
        };
        listener->onTouchesBegan = record(palo2d::EventTouch::EventCode::BEGAN);
        listener->onTouchesMoved = record(palo2d::EventTouch::EventCode::MOVED);
        listener->onTouchesEnded = record(palo2d::EventTouch::EventCode::ENDED);
        listener->onTouchesCancelled = record(palo2d::EventTouch::EventCode::CANCELLED);
        // Fixed priorities run from low to high, so with 1 this listener comes after those a test
        // adds with negative numbers.
        Dispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    // The driver, the director and the file utilities go first and the application after them. The
    // singletons must not stay behind, or the next test would start with this one's listeners and
    // search paths.
    void TearDown() override {
        Zazi::palo2dx::UninstallDriver();
        palo2d::DisplayLinkDirector::purgeDirector();
        palo2d::FileUtils::destroyInstance();
        delete mApp;
        Zazi::RivoriApp::RuntimeFeatureSet::DestroyInstance();
        // The pointers went to the board's listener too; a press left down must not reach the
        // next application.
        if (Zazi::RivoriApp::TouchEventListener::HasInstance()) Zazi::RivoriApp::TouchEventListener::DestroyInstance();
    }
    static palo2d::EventDispatcher* Dispatcher() {
        return palo2d::DisplayLinkDirector::getInstance()->getEventDispatcher();
    }
    GameApplication* mApp = nullptr;
    // Event code first, touch index second, in the order the listener heard them.
    std::vector<std::pair<int, int>> mEvents;
};

TEST_F(PointerTest, ASixteenthPointerIsIgnoredAndFreedIndicesAreReused) {
    // Pointers 100 to 114 take the indices 0 to 14. Pointer 115 is the sixteenth: it gets no index
    // and causes no event.
    for (int32_t pointer = 100; pointer < 116; ++pointer) mApp->OnPointerDown(nullptr, pointer, 1.0f, 2.0f);
    ASSERT_EQ(mEvents.size(), 15u);
    EXPECT_EQ(mEvents.back(), (std::pair<int, int>{0, 14}));
    EXPECT_EQ(mApp->GetTouchIndexOf(115), -1);
    mEvents.clear();
    mApp->OnPointerUp(nullptr, 103, 1.0f, 2.0f);
    mApp->OnPointerCancel(nullptr, 101, 1.0f, 2.0f);
    mApp->OnPointerDown(nullptr, 200, 5.0f, 6.0f);
    mApp->OnPointerDown(nullptr, 201, 5.0f, 6.0f);
    // The end frees index 3 and the cancel frees index 1. Pointer 200 then takes 1, the lowest
    // free index and not the one freed first, and pointer 201 takes 3.
    EXPECT_EQ(mEvents, (std::vector<std::pair<int, int>>{{2, 3}, {3, 1}, {0, 1}, {0, 3}}));
}

TEST_F(PointerTest, MovesAndEndsOfUnknownPointersAndRepeatedDownsAreDropped) {
    mApp->OnPointerMove(nullptr, 7, 1.0f, 1.0f);
    mApp->OnPointerUp(nullptr, 7, 1.0f, 1.0f);
    mApp->OnPointerCancel(nullptr, 7, 1.0f, 1.0f);
    EXPECT_TRUE(mEvents.empty());
    mApp->OnPointerDown(nullptr, 7, 1.0f, 1.0f);
    // A second press of a pointer that is still down is dropped whole: it sends no event and does
    // not move the touch either, as the previous position checked below shows.
    mApp->OnPointerDown(nullptr, 7, 3.0f, 3.0f);
    mApp->OnPointerMove(nullptr, 7, 4.0f, 5.0f);
    EXPECT_EQ(mEvents, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
    const palo2d::Touch* touch = mApp->GetTouch(0);
    EXPECT_EQ(touch->getLocationInView().x, 4.0f);
    // The move to 4 started from the first press at 1; had the repeated press counted, this would
    // be 3.
    EXPECT_EQ(touch->getPreviousLocationInView().x, 1.0f);
}

TEST_F(PointerTest, EveryPressStartsWhereItWentDown) {
    mApp->OnPointerDown(nullptr, 7, 10.0f, 20.0f);
    mApp->OnPointerMove(nullptr, 7, 30.0f, 40.0f);
    mApp->OnPointerUp(nullptr, 7, 30.0f, 40.0f);
    mApp->OnPointerDown(nullptr, 8, 50.0f, 60.0f);
    ASSERT_EQ(mApp->GetTouchIndexOf(8), 0) << "the same slot again";
    // Pointer 7 left 10 as the start and 30 as the last x in this slot. A reused slot must take
    // all its positions from the new press, or the next gesture would be measured from the old
    // one.
    EXPECT_EQ(mApp->GetTouch(0)->getStartLocationInView().x, 50.0f);
    EXPECT_EQ(mApp->GetTouch(0)->getPreviousLocationInView().y, 60.0f) << "a fresh touch has not moved";
}

TEST_F(PointerTest, ListenersHearAPressInPriorityOrderAndASwallowedOneGoesNoFurther) {
    std::vector<std::string> heard;
    auto* first = palo2d::EventListenerTouchOneByOne::create();
    first->onTouchBegan = [&heard](palo2d::Touch* touch, palo2d::Event*) {
        heard.push_back("first");
        // The board's half of the screen is not this listener's.
        return touch->getLocationInView().y < 100.0f;
    };
    first->setSwallowTouches(true);
    auto* second = palo2d::EventListenerTouchOneByOne::create();
    second->onTouchBegan = [&heard](palo2d::Touch*, palo2d::Event*) {
        heard.push_back("second");
        // This listener never claims the touch, so the fixture's listener still hears what passes
        // it.
        return false;
    };
    // The second listener is added before the first, so the order heard can come only from the
    // priorities, -2 before -1.
    Dispatcher()->addEventListenerWithFixedPriority(second, -1);
    Dispatcher()->addEventListenerWithFixedPriority(first, -2);
    // At y = 500 the first listener declines and all three hear the press; the press at y = 50
    // below is claimed and stops there.
    mApp->OnPointerDown(nullptr, 1, 5.0f, 500.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(mEvents.size(), 1u) << "the all-at-once listener after them";
    heard.clear();
    mEvents.clear();
    mApp->OnPointerDown(nullptr, 2, 5.0f, 50.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(mEvents.empty()) << "swallowed";
}

TEST_F(PointerTest, APointerGoingDownAgainTakesTheLowestFreeIndex) {
    mApp->OnPointerDown(nullptr, 1, 0.0f, 0.0f);
    mApp->OnPointerDown(nullptr, 2, 0.0f, 0.0f);
    mApp->OnPointerUp(nullptr, 2, 0.0f, 0.0f);
    mApp->OnPointerUp(nullptr, 1, 0.0f, 0.0f);
    // Pointer 2 held index 1 before. With both indices free it gets 0, so an index is not
    // remembered for a pointer id.
    mApp->OnPointerDown(nullptr, 2, 0.0f, 0.0f);
    EXPECT_EQ(mApp->GetTouchIndexOf(2), 0);
}

TEST_F(PointerTest, TheUiEngineGetsItsSearchPathsInOrder) {
    // The scene folder first, then the packaged resources' top folder, then the six folders the
    // application appends.
    const auto& paths = palo2d::FileUtils::getInstance()->getSearchPaths();
    ASSERT_EQ(paths.size(), 8u);
    // The size check has to come first: with a text shorter than the tail, the unsigned
    // subtraction would wrap around to a huge position.
    auto endsWith = [](const kelvstl::string& text, const std::string& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail.c_str()) == 0;
    };
    EXPECT_TRUE(endsWith(paths[0], "Assets/PaloScenes/")) << paths[0];
    EXPECT_EQ(paths[1], "");
    EXPECT_TRUE(endsWith(paths[2], "Assets/Palo2dxImages/")) << paths[2];
    EXPECT_TRUE(endsWith(paths[3], "Assets/Static/")) << paths[3];
    EXPECT_EQ(paths[4], Zazi::RivoriApp::GetWritableDataPath());
    // The fifth of the appended folders depends on the screen class of the running machine, so the
    // expected name is worked out with the application's own function; class 0, for example, gives
    // Assets/Palo2dxImages/size100/.
    const std::string sized = std::string("Assets/Palo2dxImages/") +
                              GameApplication::AssetSizeNameOf(Zazi::RivoriApp::RuntimeFeatureSet::GetInstance()->mScreenClass);
    EXPECT_TRUE(endsWith(paths[5], sized + "/")) << paths[5];
    EXPECT_TRUE(endsWith(paths[6], "Assets/Fonts/")) << paths[6];
    EXPECT_TRUE(endsWith(paths[7], "Assets/sounds/")) << paths[7];
    EXPECT_TRUE(endsWith(mApp->getResourceRootPath(), "Assets/PaloScenes/"));
}

TEST(GameApplicationServices, VersionTexts) {
    EXPECT_EQ(GameApplication::GetClientVersionString(), "3.6.1");
    EXPECT_EQ(GameApplication::GetAppVersionString(), "3.6.1");
    EXPECT_EQ(GameApplication::FormatAppVersion(), "3.6.1");
    EXPECT_EQ(GameApplication::GetFullVersionString(), "3.6.1.224560");
    EXPECT_STREQ(GameApplication::GetLiveEnvironmentName(), "live");
    EXPECT_EQ(Zazi::RivoriApp::GetMainHeapSize(), 0x1000000u);
}

TEST(GameApplicationServices, DeviceOrientationTable) {
    // The position in the table is the input. The single bits 1, 2, 4 and 8 give 1, 8, 4 and 2,
    // the combinations 3, 5, 6 and 7 give 0, and 0 and 9 give -1.
    const int32_t expected[] = {-1, 1, 8, 0, 4, 0, 0, 0, 2, -1};
    for (int32_t value = 0; value <= 9; ++value) {
        EXPECT_EQ(GameApplication::MapDeviceOrientation(value), expected[value]) << value;
    }
}

TEST(GameApplicationServices, AssetSizeNamesByScreenClass) {
    // Five screen classes share three sizes: classes 1 and 2 use size150, classes 3 and 4 use
    // size200.
    const char* expected[] = {"size100", "size150", "size150", "size200", "size200"};
    for (int32_t screenClass = 0; screenClass < 5; ++screenClass) {
        EXPECT_STREQ(GameApplication::AssetSizeNameOf(screenClass), expected[screenClass]) << screenClass;
    }
}

TEST(GameApplicationServices, TheServerEndPointReplacesTheStaticHost) {
    GameApplication app;
    // Even before an end point is set the address ends in a slash, as the one set below does.
    EXPECT_EQ(app.GetServerUrl().back(), '/');
    app.SetServerEndPoint("https://game.example/", "mail");
    EXPECT_EQ(app.GetServerUrl(), "https://game.example/");
}

TEST(GameApplicationServices, AnUrlWithoutALauncherIsReportedAsFailed) {
    GameApplication app;
    EXPECT_FALSE(app.OpenUrl("https://example.org/"));
}

} // namespace

// The first game's session takes the command line's control and the launch's set-up before the
// splash screen opens, so that no frame can start that game otherwise.
TEST(FirstGameSession, TakesTheCommandLinesControlAndTheLaunchsSetUp) {
    TestSupport::GameDataScope data;
    ASSERT_TRUE(data.IsLoaded());
    // The switch, the controls and the set-up are static and outlive each application, so the
    // switch's old value is kept here and put back at the end.
    const bool openedBootScreens = GameApplication::OpensBootScreens();
    GameApplication::SetOpensBootScreens(true);
    // Being static, the pointer can be written by the set-up lambda without a capture.
    static Zazi::VududaDezor::FervoGameSession* shaped = nullptr;
    GameApplication::SetFirstGameSetUp([](Zazi::VududaDezor::FervoGameSession& session) {
        shaped = &session;
        session.SetSeed(4711);
    });
    const struct {
        GameApplication::FirstGameControls controls;
        bool oneInput;
    } cases[] = {{GameApplication::FirstGameControls::kOneTouch, true}, {GameApplication::FirstGameControls::kSwipe, false}};
    for (const auto& c : cases) {
        // Cleared for each case, so that a set-up that did not run cannot pass on the pointer left
        // by the case before.
        shaped = nullptr;
        // The controls have to be set before OpenFirstScreen, which is where the session takes
        // them up.
        GameApplication::SetFirstGameControls(c.controls);
        GameApplication app;
        app.OpenFirstScreen();
        Zazi::VududaDezor::FervoGameSession* session = Zazi::RivoriApp::ProfileGameSession::Attach();
        EXPECT_EQ(shaped, session) << c.oneInput;
        // The seed set by the set-up is still there, so nothing that ran after it in opening the
        // screen has reset the session.
        EXPECT_EQ(session->GetSeed(), 4711);
        EXPECT_EQ(session->IsUsingOneInput(), c.oneInput);
        EXPECT_EQ(session->GetGameMode(), Zazi::VududaDezor::FervoGameSession::kGameModeSinglePlayer);
        // Gives up the session attached above before the next case opens its own first screen.
        Zazi::RivoriApp::ProfileGameSession::Detach();
    }
    // Later tests in the same process must not inherit a forced control or this set-up.
    GameApplication::SetFirstGameControls(GameApplication::FirstGameControls::kSetting);
    GameApplication::SetFirstGameSetUp(nullptr);
    GameApplication::SetOpensBootScreens(openedBootScreens);
}
