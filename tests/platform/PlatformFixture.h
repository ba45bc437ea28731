#pragma once
// A platform system over a test platform, a test game module in place of the game, and a
// trace of every platform message and listener call, for tests of the platform's sequences.
#include "platform/Application.h"
#include "platform/ApplicationHandlers.h"
#include "platform/LifeCycle.h"
#include "platform/ModuleRegistry.h"
#include "platform/PlatformObject.h"
#include "platform/System.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace PlatformTest {

// One line per event: "msg 0x20107", "game active", ...
using Trace = std::vector<std::string>;

inline std::string Hex(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", id);
    return text;
}

// Records every message of a server (the wildcard id sees them all).
class MessageTracer : public Zazi::Messaging::IHandler {
public:
    explicit MessageTracer(Trace* trace) : mTrace(trace) {}
    bool HandleMessage(unsigned int id, void*) override {
        mTrace->push_back("msg " + Hex(id));
        return true;
    }
    void Attach(Zazi::Messaging::Server* server) {
        server->AddHandler(this, Zazi::Messaging::Server::kAllMessagesId, false, -100);
    }
    void Detach(Zazi::Messaging::Server* server) {
        server->RemoveHandler(this, Zazi::Messaging::Server::kAllMessagesId);
    }

private:
    Trace* mTrace;
};

class LifeCycleRecorder : public Zazi::Brasq::ILifeCycleListener {
public:
    LifeCycleRecorder(Trace* trace, std::string name) : mTrace(trace), mName(std::move(name)) {}
    void OnLifeCycleInitialised() override { Add("initialised"); }
    void OnLifeCycleForeground() override { Add("foreground"); }
    void OnLifeCycleActive() override { Add("active"); }
    void OnLifeCycleInactive() override { Add("inactive"); }
    void OnLifeCycleBackground() override { Add("background"); }
    void OnLifeCycleStopped() override { Add("stopped"); }

private:
    void Add(const char* what) { mTrace->push_back(mName + " " + what); }
    Trace* mTrace;
    std::string mName;
};

// What the test game module writes to, shared with the test (the module is made by a factory).
struct GameRecord {
    Trace* mTrace = nullptr;
    bool mFailInit = false;
    bool mFactoryGivesNull = false;
    int mCreated = 0;
    int mDestroyed = 0;
};
inline GameRecord gGameRecord;

// The game application as the platform sees it: a module that listens to the life cycle and
// the frame updates from its initialisation to its shutdown.
class TestGameModule : public Zazi::Brasq::Application,
                       public Zazi::Brasq::ILifeCycleListener,
                       public Zazi::Brasq::IUpdateListener {
public:
    TestGameModule() { ++gGameRecord.mCreated; }
    ~TestGameModule() override { ++gGameRecord.mDestroyed; }

    bool Init(Zazi::Brasq::ISystem* system, Zazi::Brasq::IModuleInfo* info,
              Zazi::Allocator::ICoreAllocator* allocator) override {
        Application::Init(system, info, allocator);
        Add("init");
        AddLifeCycleListener(this);
        AddUpdateListener(this);
        return !gGameRecord.mFailInit;
    }
    void Shutdown() override {
        Add("shutdown");
        RemoveUpdateListener(this);
        RemoveLifeCycleListener(this);
        Application::Shutdown();
    }
    void OnLifeCycleInitialised() override { Add("initialised"); }
    void OnLifeCycleForeground() override { Add("foreground"); }
    void OnLifeCycleActive() override { Add("active"); }
    void OnLifeCycleInactive() override { Add("inactive"); }
    void OnLifeCycleBackground() override { Add("background"); }
    void OnLifeCycleStopped() override { Add("stopped"); }
    void OnUpdate(Zazi::Brasq::IApplication*) override { Add("update"); }

    static Zazi::Brasq::Module* Create(Zazi::Allocator::ICoreAllocator* allocator, Zazi::Brasq::ISystem*) {
        if (gGameRecord.mFactoryGivesNull) return nullptr;
        return Zazi::Brasq::CreateObject<TestGameModule>(allocator, "TestGameModule");
    }

    static void Register() {
        Zazi::Brasq::ModuleRegistryEntry entry{nullptr, nullptr, 1,
                                               Zazi::Brasq::ModuleInfo(0, "GameApplication", "Game Application", 1000000, 0)};
        entry.mFactory = &TestGameModule::Create;
        Zazi::Brasq::ModuleRegistry::Register("GameApplication", entry);
    }

private:
    void Add(const char* what) {
        if (gGameRecord.mTrace) gGameRecord.mTrace->push_back(std::string("game ") + what);
    }
};

// The test platform: names itself and its device, and counts nothing else.
class TestSystem : public Zazi::Brasq::System {
public:
    void FillPlatformProperties() override {
        mProperties.SetString("sys.os.stdname", mOsName.c_str());
        mProperties.SetString("sys.dev.name", mDeviceName.c_str());
        mProperties.SetString("sys.processor", "TestCore");
    }

    std::string mOsName = "Linux";
    std::string mDeviceName = "Bench";
};

} // namespace PlatformTest
