/*
 * Checks in which order application events reach the SDK's core and the registered observers. An
 * event is sent either as a posted platform notification or by a notify call on the life cycle
 * object. Recording observers and a registered component append short texts such as "o:launch" or
 * "core:resume" to one list owned by the fixture, and the tests compare that list with the
 * expected sequence. Registration always comes before the event under test, since the list shows
 * only what was heard from then on.
 */
#include "support/VantaScope.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaApplicationLifeCycleImpl.h"
#include "sdk/core/VantaBaseCore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Zazi::Vanta;
namespace Center = Zazi::Brasq::NotificationCenter;

// Writes each event it hears as "name:event" into a list it does not own. Several observers can
// share the list, so the entries show the order between them as well as within one.
class EventRecordingObserver : public VantaApplicationLifecycleObserver {
public:
    EventRecordingObserver(std::string name, std::vector<std::string>* events, bool handlesUrls = false)
        : mName(std::move(name)), mEvents(events), mHandlesUrls(handlesUrls) {}
    void onApplicationLaunchWithOptions(const ::Json::Value&) override { Heard("launch"); }
    void onApplicationTerminate() override { Heard("terminate"); }
    void onApplicationForeground() override { Heard("foreground"); }
    void onApplicationBackground() override { Heard("background"); }
    void onApplicationActive() override { Heard("active"); }
    void onApplicationInactive() override { Heard("inactive"); }
    void onApplicationOpenedByUrl(const std::string&, const std::string&, const ::Json::Value&) override { Heard("opened"); }
    // Unlike onApplicationOpenedByUrl, which only informs, this one answers whether the link was
    // dealt with. The answer is fixed at construction, so a test decides who claims a link.
    bool handleApplicationOpenedByUrl(const std::string&, const std::string&, const ::Json::Value&) override {
        Heard("asked");
        return mHandlesUrls;
    }
    void onPushNotificationReceivedWithUserInfo(const ::Json::Value& userInfo) override {
        // A copy is kept, so a test can look at the flag added to the payload after the call has
        // returned.
        mPayloads.push_back(userInfo);
        Heard("push");
    }
    std::vector<::Json::Value> mPayloads;

private:
    void Heard(const char* event) { mEvents->push_back(mName + ":" + event); }
    std::string mName;
    std::vector<std::string>* mEvents;
    bool mHandlesUrls;
};

// A component whose steps are written into the same list, to see who hears an event first.
class StageNotingComponent : public VantaComponent {
public:
    explicit StageNotingComponent(std::vector<std::string>* events) : mEvents(events) {}
    const char* getComponentId() const override { return "com.zazi.vanta.test.stages"; }
    void suspend() override { mEvents->push_back("core:suspend"); }
    void resume() override { mEvents->push_back("core:resume"); }
    void cleanup() override { mEvents->push_back("core:cleanup"); }
    void restore() override { mEvents->push_back("core:restore"); }

private:
    std::vector<std::string>* mEvents;
};

class VantaLifeCycleTest : public ::testing::Test {
protected:
    // The component is registered once the core exists and before any event is sent, so its steps
    // are in the list from the first event on.
    void SetUp() override {
        mCore = VantaBaseCore::getInstance();
        mLifeCycle = mCore->applicationLifecycle();
        VantaBase::registerComponent(std::make_shared<StageNotingComponent>(&mEvents), "com.zazi.vanta.test.stages");
    }

    // Declared first, so it is built before the core is fetched in SetUp and destroyed after the
    // fixture's own references to the core and the life cycle are gone.
    TestSupport::VantaScope mScope;
    std::shared_ptr<VantaBaseCore> mCore;
    std::shared_ptr<VantaApplicationLifeCycleImpl> mLifeCycle;
    std::vector<std::string> mEvents;
};

TEST_F(VantaLifeCycleTest, TheCoreHearsLaunchAndForegroundFirstAndBackgroundAndTerminateLast) {
    auto observer = std::make_shared<EventRecordingObserver>("o", &mEvents);
    mLifeCycle->registerApplicationLifecycleObserver(observer);
    // Six events give ten entries, because resigning and becoming active have no step in the
    // component. The component is restored before observers hear the launch and suspended after
    // they hear the background event, so an observer finds it running in both calls.
    for (const char* name : {Center::kApplicationDidFinishLaunching, Center::kApplicationDidEnterBackground,
                             Center::kApplicationWillEnterForeground, Center::kApplicationWillResignActive,
                             Center::kApplicationDidBecomeActive, Center::kApplicationWillTerminate}) {
        Center::Post(name);
    }
    const std::vector<std::string> expected = {"core:restore", "o:launch",   "o:background", "core:suspend",
                                               "core:resume",  "o:foreground", "o:inactive", "o:active",
                                               "o:terminate",  "core:cleanup"};
    EXPECT_EQ(mEvents, expected);
}

TEST_F(VantaLifeCycleTest, WithoutTheSystemsNotificationsTheHostDeliversInTheSameOrder) {
    auto observer = std::make_shared<EventRecordingObserver>("o", &mEvents);
    mLifeCycle->registerApplicationLifecycleObserver(observer);
    // From here on the life cycle ignores posted notifications and the host has to make the notify
    // calls itself.
    mLifeCycle->useOSNotification(false);
    Center::Post(Center::kApplicationDidFinishLaunching);
    EXPECT_TRUE(mEvents.empty()) << "no longer listening";
    mLifeCycle->notifyApplicationLaunch(::Json::Value());
    mLifeCycle->notifyApplicationBackground();
    EXPECT_EQ(mEvents, (std::vector<std::string>{"core:restore", "o:launch", "o:background", "core:suspend"}));
}

TEST_F(VantaLifeCycleTest, AnObserverAddedTwiceHearsTwiceAndOneUnregisterRemovesBoth) {
    auto observer = std::make_shared<EventRecordingObserver>("o", &mEvents);
    mLifeCycle->registerApplicationLifecycleObserver(observer);
    mLifeCycle->registerApplicationLifecycleObserver(observer);
    mLifeCycle->notifyApplicationActive();
    EXPECT_EQ(mEvents, (std::vector<std::string>{"o:active", "o:active"}));
    mEvents.clear();
    // Registration takes a shared pointer, but removal goes by address and drops each entry with
    // that address, so no second call is needed.
    mLifeCycle->unregisterApplicationLifecycleObserver(observer.get());
    mLifeCycle->notifyApplicationActive();
    EXPECT_TRUE(mEvents.empty());
}

TEST_F(VantaLifeCycleTest, ALinkIsToldToAllAndAskedUntilTheFirstObserverHandlesIt) {
    auto first = std::make_shared<EventRecordingObserver>("a", &mEvents, true);
    auto second = std::make_shared<EventRecordingObserver>("b", &mEvents, true);
    mLifeCycle->registerApplicationLifecycleObserver(first);
    mLifeCycle->registerApplicationLifecycleObserver(second);
    // There are two rounds. Both observers are told first; then they are asked in the order of
    // registration. Since "a" answers true, "b" is never asked and the call returns true.
    EXPECT_TRUE(mLifeCycle->notifyApplicationOpenedByUrl("VududaDezorApp://x", "shell", ::Json::Value()));
    EXPECT_EQ(mEvents, (std::vector<std::string>{"a:opened", "b:opened", "a:asked"}));

    mEvents.clear();
    std::vector<std::string> quiet;
    auto none = std::make_shared<EventRecordingObserver>("n", &mEvents, false);
    mLifeCycle->unregisterApplicationLifecycleObserver(first.get());
    mLifeCycle->unregisterApplicationLifecycleObserver(second.get());
    mLifeCycle->registerApplicationLifecycleObserver(none);
    // Being asked is not enough: with no observer answering true, the call returns false.
    EXPECT_FALSE(mLifeCycle->notifyApplicationOpenedByUrl("VududaDezorApp://x", "shell", ::Json::Value()));
    EXPECT_EQ(mEvents, (std::vector<std::string>{"n:opened", "n:asked"}));
}

TEST_F(VantaLifeCycleTest, APushPayloadSaysWhetherItBroughtTheApplicationBack) {
    auto observer = std::make_shared<EventRecordingObserver>("o", &mEvents);
    mLifeCycle->registerApplicationLifecycleObserver(observer);
    ::Json::Value payload(::Json::objectValue);
    payload["alert"] = "hi";
    // A value already under this key shows that the flag is overwritten and not merely added when
    // missing.
    payload["app.resume.pn"] = "stale";
    // The flag is a text, not a boolean. It is FALSE only for a push that arrives while the
    // application is active; the inactive and background states both give TRUE.
    const struct {
        int32_t mState;
        const char* mFlag;
    } rows[] = {{kVantaApplicationActive, "FALSE"}, {kVantaApplicationInactive, "TRUE"}, {kVantaApplicationBackground, "TRUE"}};
    for (const auto& row : rows) {
        mLifeCycle->notifyPushNotificationReceived(row.mState, payload);
        ASSERT_FALSE(observer->mPayloads.empty());
        EXPECT_EQ(observer->mPayloads.back()["app.resume.pn"].asString(), row.mFlag) << row.mState;
        EXPECT_EQ(observer->mPayloads.back()["alert"].asString(), "hi");
    }
    EXPECT_EQ(payload["app.resume.pn"].asString(), "stale") << "the caller's payload is left as it was";
}

TEST_F(VantaLifeCycleTest, AnObserverLeavingDuringAnEventStillHearsThatEvent) {
    // Removes another observer while an event is being delivered. Both bare pointers must be set
    // before the first event, as the handler uses them unchecked.
    struct Leaver : EventRecordingObserver {
        using EventRecordingObserver::EventRecordingObserver;
        VantaApplicationLifeCycleImpl* mFrom = nullptr;
        void onApplicationActive() override {
            EventRecordingObserver::onApplicationActive();
            mFrom->unregisterApplicationLifecycleObserver(mOther);
        }
        VantaApplicationLifecycleObserver* mOther = nullptr;
    };
    auto leaver = std::make_shared<Leaver>("l", &mEvents);
    auto other = std::make_shared<EventRecordingObserver>("o", &mEvents);
    leaver->mFrom = mLifeCycle.get();
    leaver->mOther = other.get();
    // The leaver has to be registered first, so that it runs, and removes the other, while the
    // other is still waiting for the same event.
    mLifeCycle->registerApplicationLifecycleObserver(leaver);
    mLifeCycle->registerApplicationLifecycleObserver(other);
    mLifeCycle->notifyApplicationActive();
    mLifeCycle->notifyApplicationActive();
    // The first event still reaches "o" after its removal; the second reaches "l" alone. The
    // leaver's second unregister call finds nothing to remove, and that must do no harm.
    EXPECT_EQ(mEvents, (std::vector<std::string>{"l:active", "o:active", "l:active"}));
}

TEST_F(VantaLifeCycleTest, TeardownDropsTheObserversAndStopsListening) {
    auto observer = std::make_shared<EventRecordingObserver>("o", &mEvents);
    mLifeCycle->registerApplicationLifecycleObserver(observer);
    Center::Post(Center::kApplicationDidFinishLaunching);
    VantaBase::setupVanta();
    VantaBase::teardownVanta();
    // Cleared after the teardown, so steps recorded while shutting down do not count. Both ways in
    // are then tried, the posted notification and the direct call; the fixture's own reference
    // keeps the life cycle object alive for the latter.
    mEvents.clear();
    Center::Post(Center::kApplicationDidBecomeActive);
    mLifeCycle->notifyApplicationActive();
    EXPECT_TRUE(mEvents.empty());
}

} // namespace
