// What tracking reads back from its saved queue: the cache store's current session, queued
// sessions, older event queue, records waiting for a session, custom session data and tracking
// attributes (the input: one JSON object holding any of those keys). The restored queue keeps
// its bounds, and every restored session can be posted.
#include "fuzz/FuzzSupport.h"
#include "tests/support/TrackingDoubles.h"

#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaLog.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/core/VantaPersistenceImpl.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"

#include <json/reader.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void QuietTrackingConsole(const char*, void*) {}

constexpr const char* kTrackingFuzzStore = "fuzz.trackingimpl.queue";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zazi::Vanta;
    static const bool started = [] {
        FuzzSupport::UseScratchHome();
        VantaLogImpl::setConsoleSink(&QuietTrackingConsole, nullptr);
        VantaBaseCore::getInstance();
        VantaBase::setupVanta();
        return true;
    }();
    (void)started;
    ::Json::Value saved;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!::Json::Reader().parse(text, saved) || !saved.isObject()) return 0;
    std::shared_ptr<VantaPersistenceImpl> cache = VantaPersistenceService::getPersistenceForVantaComponent(kTrackingFuzzStore, kVantaStorageCache);
    if (!cache) return 0;
    cache->clean();
    for (const char* key : {"currentSessionObject", "queuedSessionObjects", "eventQueue", "pendingEvents", "sessionData", "trackingAttributes"}) {
        if (saved.isMember(key)) cache->setValue(saved[key], key);
    }
    auto tracking = std::make_shared<TestSupport::ScriptedVentrixTracking>(kTrackingFuzzStore);
    tracking->setup();
    tracking->On([&tracking] {
        tracking->restore();
        if (tracking->sessionsToPost().size() >= VantaTrackingImplBase::kMaxQueuedSessions) std::abort();
        if (tracking->pendingEvents().size() > VantaTrackingVentrixImpl::kMaxPendingEvents) std::abort();
        if (tracking->currentSessionObject()->countOfEvents() > VantaTrackingBaseSessionObject::kMaxArchivedEvents) std::abort();
        tracking->logEvent(kVantaTrackingEventAppStartNormal, ::Json::Value());
        for (size_t i = 0; i < VantaTrackingImplBase::kMaxQueuedSessions && !tracking->sessionsToPost().empty(); ++i) {
            tracking->Queue(TestSupport::ScriptedVentrixTracking::Ok());
            tracking->postPendingEvents(false);
        }
        tracking->cleanup();
    });
    tracking->teardown();
    for (const ::Json::Value& body : tracking->Bodies()) {
        if (!body["events"].isArray()) std::abort();
    }
    cache->clean();
    VantaMainRunLoop::runDueTimers();
    return 0;
}
