#pragma once
// A user-interface action for the analytics service: the event "UiAction" with a free
// description of what the player did.
#include "runtime/kelvstl/string.h"
#include "services/telemetry/AnalyticsBaseCommand.h"

namespace Zazi::RivoriApp::Network::Analytics {

class UiActionCommand : public AnalyticsBaseCommand {
public:
    static constexpr int32_t kTypeId = 20009;

    explicit UiActionCommand(int32_t typeId) : AnalyticsBaseCommand(typeId) {}
    ~UiActionCommand() override = default;

    // "type", "time" (the game clock when the batch is written), "name" and "payload".
    void WriteJson(Json::JsonWriter& writer) override;
    void WriteKept(Json::JsonWriter& writer) const override;
    void ReadFromStore(Json::JsonDomNode* node) override;

    kelvstl::string mDescription;
};

} // namespace Zazi::RivoriApp::Network::Analytics
