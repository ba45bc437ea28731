/*
 * Drives the module manager and the registry over a started test system, using a small device
 * class whose Init and Shutdown write to a global event list. The factory in a registry entry
 * decides what a request yields: a device with a fixed label, one with the entry's parameter, or
 * null. Tests ask the manager for modules, release them, and compare the event list with the
 * expected order of starts and ends. The last two tests need no system: they check the serials and
 * text lengths of module infos, and a listener list that changes while it is notifying.
 */
#include "PlatformFixture.h"

#include "platform/ListenerVector.h"
#include "platform/ModuleManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace PlatformTest;
using Zazi::Brasq::IModule;
using Zazi::Brasq::ListenerVector;
using Zazi::Brasq::Module;
using Zazi::Brasq::ModuleInfo;
using Zazi::Brasq::ModuleManager;
using Zazi::Brasq::ModuleRegistryEntry;
namespace ModuleRegistry = Zazi::Brasq::ModuleRegistry;

class ITestDevice : public IModule {
public:
    virtual int32_t GetLabel() = 0;
};

// Outlives the fixture, so SetUp empties it; otherwise events of an earlier test would show up in
// the next comparison.
std::vector<std::string> gEvents;

class TestDevice : public Zazi::Brasq::ParametrizedModule<ITestDevice> {
public:
    explicit TestDevice(int32_t label) : mLabel(label) {}
    bool Init(Zazi::Brasq::ISystem* system, Zazi::Brasq::IModuleInfo* info,
              Zazi::Allocator::ICoreAllocator* allocator) override {
        // The base gets the info first, so that the name logged next is the entry's, as in "init
        // TouchScreen".
        ParametrizedModule::Init(system, info, allocator);
        gEvents.push_back(std::string("init ") + GetName());
        return true;
    }
    void Shutdown() override {
        gEvents.push_back(std::string("shutdown ") + GetName());
        // Runs after this module's own event is logged and before the base ends it, so a release
        // made in the hook logs its "shutdown" second.
        if (mOnShutdown) mOnShutdown();
        ParametrizedModule::Shutdown();
    }
    int32_t GetLabel() override { return mLabel; }

    static Module* Create(Zazi::Allocator::ICoreAllocator* allocator, Zazi::Brasq::ISystem*) {
        return Zazi::Brasq::CreateObject<TestDevice>(allocator, "TestDevice", 7);
    }
    static Module* CreateWith(Zazi::Allocator::ICoreAllocator* allocator, Zazi::Brasq::ISystem*, int32_t parameter) {
        return Zazi::Brasq::CreateObject<TestDevice>(allocator, "TestDevice", parameter);
    }
    // Stands for a factory that cannot deliver; the entry exists, yet a request for it must give
    // null.
    static Module* CreateNothing(Zazi::Allocator::ICoreAllocator*, Zazi::Brasq::ISystem*) { return nullptr; }

    std::function<void()> mOnShutdown;

private:
    int32_t mLabel;
};

// The index goes into the info twice, as first and last argument, and the name serves as
// description too. With autoCreate 0 a module waits for a request; with 1 it starts with the
// manager.
ModuleRegistryEntry Entry(const char* name, int32_t id, int32_t index, int32_t autoCreate = 0,
                          Zazi::Brasq::ModuleFactory factory = &TestDevice::Create) {
    return ModuleRegistryEntry{factory, nullptr, autoCreate, ModuleInfo(index, name, name, id, index)};
}

// A manager over a started-up system without a game, with a few device entries.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        // A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(mSystem.Init(nullptr));
        // The registry takes the system's allocator, so the system has to be up before it and
        // TearDown destroys the registry before the system ends.
        ModuleRegistry::Create(mSystem.GetAllocator());
        ModuleRegistry::Register("TouchScreen", Entry("TouchScreen", 1000, 0));
        ModuleRegistry::Register("Battery", Entry("Battery", 200, 0, 0, &TestDevice::CreateNothing));
        ModuleRegistryEntry display = Entry("Display0", 400, 0);
        // Leaves the parameter factory as the entry's one way to make a module; CreateWith then
        // receives the 3 set below as the label.
        display.mFactory = nullptr;
        display.mFactoryWithParameter = &TestDevice::CreateWith;
        display.mInfo.SetParameter(3);
        ModuleRegistry::Register("Display0", display);
    }
    void TearDown() override {
        // The manager goes first, while the registry and the system still exist. After the test of
        // automatic modules this is a second Shutdown, which must do no harm.
        mManager.Shutdown();
        ModuleRegistry::Destroy();
        mSystem.Shutdown();
    }

    // Kept out of SetUp so that a test can register further entries before Init reads the
    // registry.
    void StartManager() { mManager.Init(mSystem.GetAllocator(), &mSystem); }

    TestSystem mSystem;
    ModuleManager mManager;
};

TEST_F(ModuleTest, RegistryKeepsTheFirstEntryOfAName) {
    // The name decides, not the id: 1001 is refused and the entry with 1000 stays.
    EXPECT_FALSE(ModuleRegistry::Register("TouchScreen", Entry("TouchScreen", 1001, 0)));
    EXPECT_EQ(ModuleRegistry::Find("TouchScreen")->mInfo.GetId(), 1000);
    EXPECT_EQ(ModuleRegistry::Find("touchscreen"), nullptr);  // names are case-sensitive

    StartManager();
    kelvstl::vector<Zazi::Brasq::IModuleInfo*> infos;
    mManager.GetRegisteredModules(infos);
    std::string names;
    for (auto* info : infos) names += std::string(info->GetName()) + " ";
    // The order of registration was TouchScreen, Battery, Display0, so the list does not depend on
    // it.
    EXPECT_EQ(names, "Battery Display0 TouchScreen ");  // byte order
}

TEST_F(ModuleTest, ModulesAreSharedAndCountedUntilTheLastRelease) {
    StartManager();
    IModule* first = mManager.CreateModuleById(1000, 0);
    ASSERT_NE(first, nullptr);
    // The second request adds a use instead of a second Init. Two uses need two releases: after
    // the first the module still runs, after the second it is shut down.
    IModule* second = mManager.CreateModuleById(1000, 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"init TouchScreen"}));
    EXPECT_EQ(static_cast<ITestDevice*>(first)->GetLabel(), 7);
    EXPECT_EQ(first->GetId(), 1000);
    EXPECT_STREQ(first->GetName(), "TouchScreen");

    mManager.ReleaseModule(first);
    EXPECT_TRUE(mManager.IsModuleRunning(1000, 0));
    mManager.ReleaseModule(second);
    EXPECT_FALSE(mManager.IsModuleRunning(1000, 0));
    EXPECT_EQ(gEvents, (std::vector<std::string>{"init TouchScreen", "shutdown TouchScreen"}));
    mManager.ReleaseModule(second);  // no longer running: ignored
    EXPECT_EQ(mManager.GetRunningCount(), 0u);
}

TEST_F(ModuleTest, MissingEntriesAndEmptyFactoriesGiveNull) {
    StartManager();
    // Id 1000 is registered with index 0 alone, so index 1 finds no entry.
    EXPECT_EQ(mManager.CreateModuleById(1000, 1), nullptr);
    EXPECT_EQ(mManager.CreateModuleById(200, 0), nullptr);
    // Name, id and index equal those of the registered entry, yet the request gives null: equal
    // values do not turn a caller's own info into the registry's.
    ModuleInfo stranger(0, "TouchScreen", "not the registry's", 1000, 0);
    EXPECT_EQ(mManager.CreateModule(&stranger), nullptr);
    EXPECT_EQ(mManager.GetRunningCount(), 0u);

    IModule* display = mManager.CreateModuleById(400, 0);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(static_cast<ITestDevice*>(display)->GetLabel(), 3);  // the entry's parameter
    mManager.ReleaseModule(display);
}

TEST_F(ModuleTest, ReleasingFromInsideAShutdownIsSafe) {
    StartManager();
    IModule* touch = mManager.CreateModuleById(1000, 0);
    IModule* display = mManager.CreateModuleById(400, 0);
    // Goes by way of ITestDevice to reach the class that has mOnShutdown. The hook makes the
    // manager release one module while it is still busy releasing another, and both must end
    // exactly once.
    static_cast<TestDevice*>(static_cast<ITestDevice*>(display))->mOnShutdown = [&] { mManager.ReleaseModule(touch); };
    mManager.ReleaseModule(display);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"init TouchScreen", "init Display0", "shutdown Display0",
                                                 "shutdown TouchScreen"}));
    EXPECT_EQ(mManager.GetRunningCount(), 0u);
}

TEST_F(ModuleTest, AutomaticModulesStartWithTheManagerAndEndWithIt) {
    // Has to come before StartManager, because automatic entries are created during the manager's
    // Init.
    ModuleRegistry::Register("Automatic", Entry("Automatic", 5, 0, 1));
    StartManager();
    EXPECT_TRUE(mManager.IsModuleRunning(5, 0));
    IModule* onRequest = mManager.CreateModuleById(1000, 0);
    mManager.Shutdown();
    // TouchScreen has no "shutdown" here although the manager has ended.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"init Automatic", "init TouchScreen", "shutdown Automatic"}));
    // A module created on request is the requester's to release.
    TestDevice* left = static_cast<TestDevice*>(static_cast<ITestDevice*>(onRequest));
    // Logs an event of its own, so it follows the comparison above. Both steps must precede
    // TearDown, which ends the system whose allocator takes the memory back.
    left->Shutdown();
    Zazi::Brasq::DestroyObject<Module>(mSystem.GetAllocator(), left);
}

TEST_F(ModuleTest, ReleaseAllModulesGoesNewestFirst) {
    StartManager();
    mManager.CreateModuleById(1000, 0);
    mManager.CreateModuleById(400, 0);
    mManager.ReleaseAllModules();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"init TouchScreen", "init Display0", "shutdown Display0",
                                                 "shutdown TouchScreen"}));
}

TEST(ModuleInfoTest, SerialsCountUpAndTextsStayInTheirBuffers) {
    ModuleInfo a(0, "A", "a", 1, 0);
    ModuleInfo b(0, "B", "b", 1, 0);
    // Holds as long as no other ModuleInfo is constructed between a and b.
    EXPECT_EQ(b.GetSerial(), a.GetSerial() + 1);
    const std::string longName(300, 'x');
    ModuleInfo c(0, longName.c_str(), longName.c_str(), 1, 0);
    // Of 300 characters the first 127 are kept, and the text still ends with its zero.
    EXPECT_EQ(std::string(c.GetName()), std::string(127, 'x'));
    EXPECT_EQ(std::string(c.GetDescription()), std::string(127, 'x'));
}

struct Listener {
    std::string mName;
};

TEST(ListenerVectorTest, RemovalDuringANotificationSkipsAndKeepsOrder) {
    ListenerVector<Listener> list;
    Listener a{"a"}, b{"b"}, c{"c"}, d{"d"};
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    list.Add(&a);  // already present
    list.Add(nullptr);
    std::string calls;
    // Traced: a runs and removes b, so b is skipped; c runs, removes itself and adds d, which the
    // same pass still reaches. That gives "acd" and leaves a and d. The repeated a and the null
    // were never added, or the calls and the count would differ.
    list.Notify([&](Listener* listener) {
        calls += listener->mName;
        if (listener == &a) list.Remove(&b);  // not called in this pass
        if (listener == &c) {
            list.Remove(&c);
            list.Add(&d);  // called in the same pass
        }
    });
    EXPECT_EQ(calls, "acd");
    EXPECT_EQ(list.GetCount(), 2u);
    calls.clear();
    list.Notify([&](Listener* listener) { calls += listener->mName; });
    EXPECT_EQ(calls, "ad");
    list.Remove(&c);  // absent
    EXPECT_EQ(list.GetCount(), 2u);
}

} // namespace
