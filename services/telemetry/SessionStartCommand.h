#pragma once
// The start of a play session for the analytics service: a "session_start" event with its time.
#include "services/telemetry/AnalyticsBaseCommand.h"

namespace Zazi::RivoriApp::Network::Analytics {

class SessionStartCommand : public AnalyticsBaseCommand {
public:
    static constexpr int32_t kTypeId = 20008;

    explicit SessionStartCommand(int32_t typeId) : AnalyticsBaseCommand(typeId) {}
    ~SessionStartCommand() override = default;

    // "type" and "time" (the game clock when the batch is written).
    void WriteJson(Json::JsonWriter& writer) override;
};

} // namespace Zazi::RivoriApp::Network::Analytics
