#pragma once
// A fresh platform SDK whose store sells through a scripted platform store: the provider is
// installed before the core starts, the SDK's main-thread timers are pumped on demand, and a
// relaunch drops the core without tearing it down (as a crash does) and starts a new one over
// the same data folders. The store's notifications are counted with their "result".
#include "support/ScriptedStoreProvider.h"
#include "support/VantaScope.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/core/VantaNotificationInfo.h"
#include "sdk/store/VantaMTXITunes.h"

#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

class StoreScope {
public:
    StoreScope() : mProvider(std::make_shared<ScriptedStoreProvider>()) {
        Zazi::Vanta::VantaStoreProvider::install(mProvider);
        mProvider->AddProduct("com.zazi.mtx.3", 0.99);
        mProvider->AddProduct("com.zazi.mtx.7", 4.99, false);
    }
    ~StoreScope() {
        StopListening();
        Zazi::Vanta::VantaBaseCore::injectMock(nullptr);
        Pump();
        Zazi::Vanta::VantaStoreProvider::install(nullptr);
    }
    StoreScope(const StoreScope&) = delete;
    StoreScope& operator=(const StoreScope&) = delete;

    void Launch() {
        // Heard from the start: the store posts while it restores.
        for (Listener& listener : mListeners) Zazi::Brasq::NotificationCenter::AddObserver(listener.mName, &OnHeard, &listener);
        mScope.Launch();
        Pump();
    }
    // A crash and a new start: nothing is torn down or written on the way out.
    void Relaunch() {
        StopListening();
        Zazi::Vanta::VantaBaseCore::injectMock(nullptr);
        Launch();
    }
    // Runs the main thread's due timers until none is left (bounded).
    static void Pump() {
        for (int round = 0; round < 200 && Zazi::Vanta::VantaMainRunLoop::runDueTimers() > 0; ++round) {}
    }
    static std::shared_ptr<Zazi::Vanta::VantaMTXITunes> Store() {
        return std::dynamic_pointer_cast<Zazi::Vanta::VantaMTXITunes>(Zazi::Vanta::VantaMTX::getComponent());
    }

    VantaScope& Scope() { return mScope; }
    ScriptedStoreProvider& Provider() { return *mProvider; }
    // "name:result" per store notification heard, "name:" for one without info.
    const std::vector<std::string>& Heard() const { return mHeard; }
    void ClearHeard() { mHeard.clear(); }

private:
    struct Listener {
        StoreScope* mOwner;
        const char* mName;
    };
    static void OnHeard(void* context) {
        auto* listener = static_cast<Listener*>(context);
        const ::Json::Value* info = Zazi::Vanta::VantaNotificationInfo::current();
        const bool hasResult = info && info->isObject() && (*info)["result"].isString();
        listener->mOwner->mHeard.push_back(std::string(listener->mName) + ":" + (hasResult ? (*info)["result"].asString() : ""));
    }
    void StopListening() {
        for (Listener& listener : mListeners) Zazi::Brasq::NotificationCenter::RemoveObserver(&listener);
    }

    VantaScope mScope;
    std::shared_ptr<ScriptedStoreProvider> mProvider;
    std::vector<std::string> mHeard;
    Listener mListeners[3] = {{this, Zazi::Vanta::kVantaMTXTransactionsRecovered},
                              {this, Zazi::Vanta::kVantaMTXRefreshCatalogFinished},
                              {this, Zazi::Vanta::kVantaMTXRestoreFinished}};
};

} // namespace TestSupport
