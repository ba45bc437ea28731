/*
 * Drives the SDK core through its life cycle with application notifications and direct VantaBase
 * calls, then checks the core's state, its component registry and the log. Test components append
 * "name:step" entries to a list owned by the fixture, so the order of the core's calls can be
 * compared as text. Components registered before the launch are only stored; later ones are
 * brought up to the stage the core has reached. Tests clear the list between phases, so a
 * comparison covers just the steps since the last clear. The core is a shared instance, so the
 * table tests open a new scope for each row.
 */
#include "support/VantaScope.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaOperationalTelemetryDispatchImpl.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaVentrixEnvironmentImpl.h"
#include "sdk/core/VantaVentrixIdManagerImpl.h"
#include "sdk/core/VantaVentrixNetworkImpl.h"
#include "sdk/push/VantaPushOrraImpl.h"
#include "sdk/store/VantaMTXITunes.h"
#include "sdk/tracking/VantaTargetedCrossPromotionImpl.h"
#include "sdk/tracking/VantaTrackingEventWrangler.h"
#include "sdk/tracking/VantaTrackingS2SImpl.h"
#include "sdk/tracking/VantaTrackingVentrixImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Zazi::Vanta;
namespace Center = Zazi::Brasq::NotificationCenter;

using StepList = std::vector<std::string>;

// Writes down each life-cycle call it receives and changes nothing else, so the list shows the
// core's own ordering. Several components share one list, which is what makes their relative order
// visible.
class StepRecordingComponent : public VantaComponent {
public:
    StepRecordingComponent(std::string id, StepList* steps) : mId(std::move(id)), mSteps(steps) {}
    const char* getComponentId() const override { return mId.c_str(); }
    void setup() override { Note("setup"); }
    void restore() override { Note("restore"); }
    void suspend() override { Note("suspend"); }
    void resume() override { Note("resume"); }
    void cleanup() override { Note("cleanup"); }
    void teardown() override { Note("teardown"); }

    // Set up, restored and so on: what a restore may rely on.
    std::shared_ptr<VantaComponent> mFoundInRestore;
    // Id to look up during restore; while it is empty no lookup is made. Add() on a launched core
    // runs restore before it returns, so an id set afterwards takes effect only at the next
    // restore.
    std::string mLookUpInRestore;

private:
    // Keeps only the part of the id after its last dot: "com.zazi.vanta.test.impl.one" restored
    // gives "one:restore". An id without a dot is kept whole, because npos + 1 wraps to 0.
    void Note(const char* step) {
        mSteps->push_back(mId.substr(mId.rfind('.') + 1) + ":" + step);
        // The lookup runs inside the restore call itself, so it shows what the registry answers at
        // that moment and not after the pass has ended.
        if (std::string(step) == "restore" && !mLookUpInRestore.empty()) mFoundInRestore = VantaBase::getComponent(mLookUpInRestore);
    }
    std::string mId;
    // Not owned: the list has to outlive every step the component may still record.
    StepList* mSteps;
};

// The cast is unchecked, so the observer must be registered with a StepList pointer. Writing into
// the same list as the components places the notification among their steps.
void NoteSetupFinished(void* steps) { static_cast<StepList*>(steps)->push_back("notification"); }

class VantaCoreTest : public ::testing::Test {
protected:
    // Registers under the same id the component reports. On a launched core the setup and restore
    // steps are already in mSteps when this returns, so tests that want only later steps clear the
    // list after it.
    std::shared_ptr<StepRecordingComponent> Add(const std::string& name) {
        auto component = std::make_shared<StepRecordingComponent>("com.zazi.vanta.test." + name, &mSteps);
        VantaBase::registerComponent(component, component->getComponentId());
        return component;
    }

    TestSupport::VantaScope mScope;
    StepList mSteps;
};

// Setup, restore and resume run in registration order; suspend, cleanup and teardown run in
// reverse, so a component registered later is taken down before the ones it may depend on.
TEST_F(VantaCoreTest, ANormalRunFansEveryStageOutInRegistrationOrderAndBack) {
    std::shared_ptr<VantaBaseCore> core = VantaBaseCore::getInstance();
    Add("a");
    Add("b");
    // &mSteps serves both as the callback's argument and as the key for RemoveObserver below. The
    // removal matters because the list belongs to the fixture and ends with it.
    Center::AddObserver(kVantaComponentIndependentSetupFinished, &NoteSetupFinished, &mSteps);
    EXPECT_TRUE(mSteps.empty()) << "registering before any event only stores the component";

    Center::Post(Center::kApplicationDidFinishLaunching);
    // The launch notification alone brings the components up. This state is distinct from
    // kVantaCoreSetUp, which takes an explicit setupVanta() call.
    EXPECT_EQ(core->state(), kVantaCoreAutoStarted);
    Center::Post(Center::kApplicationDidEnterBackground);
    Center::Post(Center::kApplicationWillEnterForeground);
    Center::Post(Center::kApplicationWillTerminate);
    Center::RemoveObserver(&mSteps);

    // The notification falls between the two passes: every setup is done before it and no restore
    // has begun. With a and b, each stage is finished for both components before the next one
    // starts.
    const StepList expected = {"a:setup",   "b:setup",  "notification", "a:restore", "b:restore", "b:suspend", "a:suspend",
                               "a:resume",  "b:resume", "b:cleanup",    "a:cleanup", "b:teardown", "a:teardown"};
    EXPECT_EQ(mSteps, expected);
    // No setupVanta() was called, so the quit destroys the core at once; after an explicit setup
    // it would stay pending until teardownVanta().
    EXPECT_EQ(core->state(), kVantaCoreDestroyed);
    EXPECT_EQ(VantaBaseCore::getInstance(), nullptr) << "a destroyed core is not made again";
    EXPECT_EQ(VantaBase::getComponent("com.zazi.vanta.test.a"), nullptr);
    EXPECT_EQ(VantaBase::getComponent(VantaLogImpl::kComponentId), nullptr);
}

// Registration order decides the order of every pass, so moving a built-in component changes which
// others are ready before it. The test component is added after the launch and so comes last.
TEST_F(VantaCoreTest, TheBuiltInComponentsComeFirstInTheirOwnOrder) {
    mScope.Launch();
    Add("tracking");
    // The empty prefix matches every id, which gives the whole registry in its order.
    const std::vector<std::shared_ptr<VantaComponent>> all = VantaBase::getComponentList("");
    std::vector<std::string> ids;
    for (const auto& component : all) ids.emplace_back(component->getComponentId());
    const std::vector<std::string> expected = {VantaApplicationEnvironmentImpl::kComponentId, VantaLogImpl::kComponentId,
                                               VantaApplicationLifeCycleImpl::kComponentId,
                                               VantaPersistenceServiceImpl::kComponentId, VantaNetworkImpl::kComponentId,
                                               VantaVentrixIdManagerImpl::kComponentId, VantaVentrixEnvironmentImpl::kComponentId, VantaVentrixNetworkImpl::kComponentId,
                                               VantaOperationalTelemetryDispatchImpl::kComponentId, VantaPushOrra::kComponentId, VantaMTXITunes::kComponentId,
                                               VantaTracking::kComponentId, VantaTrackingVentrixImpl::kComponentId,
                                               VantaTargetedCrossPromotion::kComponentId, VantaTrackingEventWrangler::kComponentId,
                                               VantaTrackingS2SImpl::kComponentId, "com.zazi.vanta.test.tracking"};
    EXPECT_EQ(ids, expected);
}

TEST_F(VantaCoreTest, AComponentRegisteredLateCatchesUpWithTheStageReached) {
    mScope.Launch();
    Add("first");
    Add("second");
    EXPECT_EQ(mSteps, (StepList{"first:setup", "first:restore", "second:setup", "second:restore"}));

    // Replaced while running: the old one leaves, the new one arrives, the place is kept.
    mSteps.clear();
    // The new instance has the same id, so both write "first". In the list below, cleanup and
    // teardown come from the old instance, setup and restore from the new one.
    auto replacement = std::make_shared<StepRecordingComponent>("com.zazi.vanta.test.first", &mSteps);
    VantaBase::registerComponent(replacement, "com.zazi.vanta.test.first");
    EXPECT_EQ(mSteps, (StepList{"first:cleanup", "first:teardown", "first:setup", "first:restore"}));
    EXPECT_EQ(VantaBase::getComponent("com.zazi.vanta.test.first"), replacement);
    Center::Post(Center::kApplicationDidEnterBackground);
    mSteps.clear();

    // Registered in the background: set up, restored and suspended at once, resumed with the rest.
    Add("late");
    EXPECT_EQ(mSteps, (StepList{"late:setup", "late:restore", "late:suspend"}));
    mSteps.clear();
    Center::Post(Center::kApplicationWillEnterForeground);
    // "first" still resumes ahead of "second" although its instance was registered later: a
    // replacement takes over the old position instead of going to the end.
    EXPECT_EQ(mSteps, (StepList{"first:resume", "second:resume", "late:resume"}));
}

// Before the launch an ordinary lookup gives null and logs a fatal line, even for a registered id.
// The application environment, the life cycle and the persistence service are reachable through
// their own accessors by then.
TEST_F(VantaCoreTest, LookupsAreRefusedUntilTheLaunchButTheCoreOwnedComponentsAnswer) {
    std::shared_ptr<VantaBaseCore> core = VantaBaseCore::getInstance();
    Add("early");
    EXPECT_EQ(VantaBase::getComponent("com.zazi.vanta.test.early"), nullptr);
    EXPECT_TRUE(mScope.HasLine("VTA_FATAL> Accessing component before setup"));
    EXPECT_NE(VantaApplicationEnvironmentImpl::getComponent(), nullptr);
    EXPECT_NE(VantaApplicationLifeCycleImpl::getComponent(), nullptr);
    EXPECT_NE(VantaPersistenceService::getComponent(), nullptr);

    mScope.Launch();
    EXPECT_NE(VantaBase::getComponent("com.zazi.vanta.test.early"), nullptr);
    // After the launch an unknown id still gives null, so callers must check the result in any
    // state.
    EXPECT_EQ(VantaBase::getComponent("com.zazi.vanta.test.unknown"), nullptr);
}

TEST_F(VantaCoreTest, RestoreMayUseOtherComponentsThatSetupMayNot) {
    mScope.Launch();
    auto user = Add("user");
    user->mLookUpInRestore = VantaLogImpl::kComponentId;
    VantaBase::teardownVanta();  // refused: auto-started, not set up
    EXPECT_TRUE(mScope.HasLine("Cannot teardownVanta() before setupVanta()."));
    VantaBase::setupVanta();
    VantaBase::teardownVanta();
    EXPECT_EQ(VantaBase::getComponent(VantaLogImpl::kComponentId), nullptr) << "torn down";
    // Drops whatever an earlier restore found. Without this the last check could pass on an old
    // pointer, since the shared_ptr would keep that component alive after the teardown.
    user->mFoundInRestore.reset();
    mSteps.clear();
    VantaBase::setupVanta();
    EXPECT_EQ(mSteps, (StepList{"user:setup", "user:restore"})) << "setting up again runs both passes again";
    EXPECT_NE(user->mFoundInRestore, nullptr);
}

// Each row brings a core into a state, makes one call that does not fit it, and expects a fatal
// log line and the state named in the row.
TEST_F(VantaCoreTest, MisuseInEachStateIsLoggedAndChangesNothing) {
    struct Row {
        const char* mWhat;
        // Plain function pointers, so the lambdas can capture nothing: they reach the core through
        // the scope passed in or through the static calls.
        void (*mPrepare)(TestSupport::VantaScope&);
        void (*mAct)();
        int32_t mStateAfter;
        const char* mLine;
    };
    const Row rows[] = {
        {"terminate before launch", [](TestSupport::VantaScope&) { VantaBaseCore::getInstance(); },
         [] { Center::Post(Center::kApplicationWillTerminate); }, kVantaCoreNew, "No app start before app quit"},
        {"setup twice", [](TestSupport::VantaScope& s) { s.Launch(); VantaBase::setupVanta(); }, [] { VantaBase::setupVanta(); },
         kVantaCoreSetUp, "Multiple setupVanta() calls without teardownVanta()."},
        {"teardown twice",
         [](TestSupport::VantaScope& s) { s.Launch(); VantaBase::setupVanta(); VantaBase::teardownVanta(); },
         [] { VantaBase::teardownVanta(); }, kVantaCoreTornDown, "Multiple teardownVanta() calls without setupVanta()."},
        {"quit twice", [](TestSupport::VantaScope& s) { s.Launch(); VantaBase::setupVanta(); Center::Post(Center::kApplicationWillTerminate); },
         [] { Center::Post(Center::kApplicationWillTerminate); }, kVantaCoreQuitPending, "Double app quit"},
        {"restart while quitting",
         [](TestSupport::VantaScope& s) { s.Launch(); VantaBase::setupVanta(); Center::Post(Center::kApplicationWillTerminate); },
         [] { VantaBaseCore::getInstance()->restartWithConfiguration(kVantaConfigurationStage); }, kVantaCoreQuitPending,
         "Cannot restart Vanta when app is quiting"},
    };
    for (const Row& row : rows) {
        // A new scope per row keeps one row's core state, such as a pending quit, from becoming
        // the next row's starting point.
        TestSupport::VantaScope scope;
        row.mPrepare(scope);
        std::shared_ptr<VantaBaseCore> core = VantaBaseCore::getInstance();
        ASSERT_NE(core, nullptr) << row.mWhat;
        // Lines logged while preparing are dropped, so the expected one can only come from mAct.
        scope.ClearLines();
        row.mAct();
        EXPECT_EQ(core->state(), row.mStateAfter) << row.mWhat;
        EXPECT_TRUE(scope.HasLine(std::string("VTA_FATAL> ") + row.mLine)) << row.mWhat;
    }
}

// A quit after an explicit setupVanta() leaves the core pending, because the integration still
// owes its teardownVanta(). That call then ends the core.
TEST_F(VantaCoreTest, TeardownAfterAQuitDestroysTheCore) {
    mScope.Launch();
    VantaBase::setupVanta();
    Add("kept");
    Center::Post(Center::kApplicationWillTerminate);
    EXPECT_EQ(VantaBaseCore::getInstance()->state(), kVantaCoreQuitPending);
    EXPECT_NE(VantaBase::getComponent("com.zazi.vanta.test.kept"), nullptr) << "reachable while the quit is pending";
    // The quit has already recorded its steps; clearing here leaves only what teardownVanta()
    // itself would add.
    mSteps.clear();
    VantaBase::teardownVanta();
    EXPECT_EQ(VantaBaseCore::getInstance(), nullptr);
    EXPECT_TRUE(mSteps.empty()) << "the components were not cleaned up a second time";
    // Until this call getInstance() keeps giving null, as a destroyed core is not replaced by
    // itself.
    QaBase::reviveApp();
    EXPECT_NE(VantaBaseCore::getInstance(), nullptr) << "revived: a fresh core";
}

TEST_F(VantaCoreTest, RestartingUnderAnotherConfigurationRunsTheWholeCycleAndKeepsTheState) {
    mScope.Launch();
    Add("c");
    mSteps.clear();
    // Neither value is an accepted configuration, and both are turned down before any component is
    // touched: the configuration stays and no step is recorded.
    for (int32_t refused : {0, 5}) {
        VantaBase::restartWithConfiguration(refused);
        EXPECT_EQ(VantaBase::getConfiguration(), kVantaConfigurationInt);
    }
    EXPECT_TRUE(mSteps.empty());
    EXPECT_TRUE(mScope.HasLine("restartWithConfiguration should not be used in an integration."));
    VantaBase::restartWithConfiguration(kVantaConfigurationStage);
    EXPECT_EQ(VantaBase::getConfiguration(), kVantaConfigurationStage);
    // The component is taken down and brought up again as the same registered instance. The core
    // returns to the auto-started state it had before, not to the set-up one.
    EXPECT_EQ(mSteps, (StepList{"c:cleanup", "c:teardown", "c:setup", "c:restore"}));
    EXPECT_EQ(VantaBaseCore::getInstance()->state(), kVantaCoreAutoStarted);
}

// Names are matched exactly, including case. "live" and "Live" both end in the live configuration,
// so only the warning tells a valid entry from a fallback.
TEST_F(VantaCoreTest, TheConfigurationComesFromTheDictionaryWithLiveInPlaceOfAnythingElse) {
    const struct {
        const char* mValue;  // null: the key is missing
        int32_t mConfiguration;
        bool mWarned;
    } rows[] = {{"int", kVantaConfigurationInt, false},   {"stage", kVantaConfigurationStage, false},
                {"live", kVantaConfigurationLive, false}, {"custom", kVantaConfigurationLive, true},
                {"Live", kVantaConfigurationLive, true},  {"", kVantaConfigurationLive, true},
                {nullptr, kVantaConfigurationLive, true}};
    for (const auto& row : rows) {
        TestSupport::VantaScope::Info info;
        if (row.mValue) info["VantaConfiguration"] = row.mValue;
        TestSupport::VantaScope scope(info);
        // The warning comes before the new core configures the log: the level the log has then
        // decides, and an earlier row may have left the live configuration's.
        VantaLog::getComponent().setThresholdLevel(kVantaLogVerbose);
        // This call makes the core, and making it reads the dictionary; the scope with the row's
        // entry therefore has to exist first.
        EXPECT_EQ(VantaBaseCore::getInstance()->configuration(), row.mConfiguration) << (row.mValue ? row.mValue : "(missing)");
        EXPECT_EQ(scope.HasLine("Cannot find valid VantaConfiguration from main info plist"), row.mWarned)
            << (row.mValue ? row.mValue : "(missing)");
    }
    // A number outside the known configurations gets a printable name instead of null, so it can
    // go straight into a log line.
    EXPECT_STREQ(VantaBase::configurationToName(7), "unknown");
    EXPECT_EQ(VantaBase::configurationFromName("stage"), kVantaConfigurationStage);
}

// The prefix is compared with the start of the id, so "other", registered between the two matches,
// is left out without disturbing their order.
TEST_F(VantaCoreTest, ListsByPrefixKeepRegistrationOrderAndRegistrationErrorsChangeNothing) {
    mScope.Launch();
    Add("impl.one");
    Add("other");
    Add("impl.two");
    std::vector<std::string> ids;
    for (const auto& component : VantaBase::getComponentList("com.zazi.vanta.test.impl")) ids.emplace_back(component->getComponentId());
    EXPECT_EQ(ids, (std::vector<std::string>{"com.zazi.vanta.test.impl.one", "com.zazi.vanta.test.impl.two"}));

    // Three registrations fail below: a null component, an empty id, and a class name nobody
    // registered. The count before and after shows that none of them leaves an entry behind.
    const size_t before = VantaBase::getComponentList("").size();
    VantaBase::registerComponent(nullptr, "com.zazi.vanta.test.none");
    VantaBase::registerComponent(std::make_shared<StepRecordingComponent>("x", &mSteps), "");
    RegisterVantaComponentClass("com.zazi.vanta.test.missing", "NoSuchClass");
    EXPECT_EQ(VantaBase::getComponentList("").size(), before);
    EXPECT_TRUE(mScope.HasLine("Try to register invalid component with id: com.zazi.vanta.test.none"));
    EXPECT_TRUE(mScope.HasLine("Cannot register component without valid componentId"));
    EXPECT_TRUE(mScope.HasLine("Cannot find class with name NoSuchClass"));
}

// The factory is a plain function without arguments, so the list reaches it through this global.
// It must be set before a registration can make the component.
StepList* gMadeSteps = nullptr;
std::shared_ptr<VantaComponent> MakeRegisteredComponent() {
    return std::make_shared<StepRecordingComponent>("com.zazi.vanta.test.byclass", gMadeSteps);
}

TEST_F(VantaCoreTest, AStaticRegistrationMakesItsComponentByClassName) {
    gMadeSteps = &mSteps;
    mScope.Launch();
    // The core is already launched, so the registration makes the component through the factory
    // and runs setup and restore on it at once.
    VantaComponentRegistration registration("com.zazi.vanta.test.byclass", "TestByClassComponent", &MakeRegisteredComponent);
    EXPECT_NE(VantaBase::getComponent("com.zazi.vanta.test.byclass"), nullptr);
    EXPECT_EQ(mSteps, (StepList{"byclass:setup", "byclass:restore"}));
    // The list ends with the fixture, and the global must not keep pointing to it.
    gMadeSteps = nullptr;
}

} // namespace
