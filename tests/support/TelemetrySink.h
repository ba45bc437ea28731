#pragma once
// Keeps every event the telemetry coordinator hands on, with its pairs as they left.
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstdint>
#include <vector>

struct SentTelemetryEvent {
    int32_t mId = 0;
    Zazi::RivoriApp::TelemetryPairList mPairs;
};

class RecordingTelemetrySink : public Zazi::RivoriApp::ITelemetryEventSink {
public:
    void LogTelemetryEvent(int32_t id, const Zazi::RivoriApp::TelemetryPairList& pairs) override {
        mEvents.push_back(SentTelemetryEvent{id, pairs});
    }
    std::vector<int32_t> Ids() const {
        std::vector<int32_t> ids;
        for (const SentTelemetryEvent& event : mEvents) ids.push_back(event.mId);
        return ids;
    }
    std::vector<SentTelemetryEvent> mEvents;
};
