#pragma once
// The social platform's interface: the game's one door to the platform SDK for its language,
// its purchases and its custom tracking events.
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <deque>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::IPSP {

// Stand-in until the platform SDK lands: the language code is kept, custom tracking events are held where the SDK would queue them, and the rest does nothing.
class OrbixIpspInterface : public GameFoundation::Singleton<OrbixIpspInterface> {
public:
    // A custom tracking event carries exactly this many keys.
    static constexpr int32_t kTrackingKeyCount = 10;
    // The latest events kept; older ones are let go.
    static constexpr size_t kKeptTrackingEvents = 256;

    // One custom tracking event as the SDK records it: its type and the type code and value of
    // each of its keys.
    struct TrackingEvent {
        int32_t mEventType = 0;
        int32_t mKeyTypes[kTrackingKeyCount] = {};
        kelvstl::string mKeyValues[kTrackingKeyCount];
    };

    OrbixIpspInterface() = default;
    virtual ~OrbixIpspInterface() = default;

    // The SDK's start and end, from the application's purchase-interface start and shutdown.
    void Init(Allocator::ICoreAllocator*) {}
    void Shutdown() {}
    // The store's catalog asked for again.
    void RefreshCatalog() {}

    // The string manager's language id; ids the SDK has no code for are sent as English.
    void SetLanguage(int32_t languageId);
    // The code last handed to the SDK ("en" before any).
    const char* GetLanguageCode() const { return mLanguageCode; }

    // Keys 1 to 10 of the pairs given (type codes and values); 1 when recorded, 0 when fewer
    // than ten arrive (the event is dropped).
    int32_t LogTelemetryEvent(int32_t eventType, int32_t count, const int32_t* types, const kelvstl::string* values);
    const std::deque<TrackingEvent>& GetTrackingEvents() const { return mTrackingEvents; }

private:
    const char* mLanguageCode = "en";
    std::deque<TrackingEvent> mTrackingEvents;
};

} // namespace Zazi::IPSP
