#pragma once
// One profile-progress milestone for the analytics service: an event "profileProgress" that
// carries the milestone's description.
#include "runtime/kelvstl/string.h"
#include "services/telemetry/AnalyticsBaseCommand.h"

namespace Zazi::RivoriApp::Network::Analytics {

class ProfileProgressMilestoneCommand : public AnalyticsBaseCommand {
public:
    static constexpr int32_t kTypeId = 20003;

    explicit ProfileProgressMilestoneCommand(int32_t typeId) : AnalyticsBaseCommand(typeId) {}
    ~ProfileProgressMilestoneCommand() override = default;

    // "type", "time" (the game clock when the batch is written), "name" and "payload".
    void WriteJson(Json::JsonWriter& writer) override;
    void WriteKept(Json::JsonWriter& writer) const override;
    void ReadFromStore(Json::JsonDomNode* node) override;

    // Set by the factory before the command is queued.
    kelvstl::string mDescription;
};

} // namespace Zazi::RivoriApp::Network::Analytics
