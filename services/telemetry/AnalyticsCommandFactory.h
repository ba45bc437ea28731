#pragma once
// Makes the analytics commands, from game messages and from the saved queue, while the player
// shares usage data.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"

#include <cstddef>
#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp::NARC {
class CommandBase;
}

namespace Zazi::RivoriApp::Network::Analytics {

class AnalyticsCommandFactory : public Zazi::GameFoundation::Singleton<AnalyticsCommandFactory>, public Messaging::IHandler {
public:
    // A profile-progress milestone; the payload is its description, a terminated text.
    static constexpr uint32_t kMessageProfileProgress = 632;
    // The longest description taken; a payload without a terminator within it is ignored.
    static constexpr size_t kMaxDescriptionLength = 4096;

    ~AnalyticsCommandFactory() override;
    // The application's start-up and shutdown steps; the factory works from its creation on.
    void Init() {}
    void Shutdown() {}

    // Null while usage data is not shared, and for a type id it does not make.
    NARC::CommandBase* CreateCommand(int32_t typeId, Json::JsonDomNode* node);
    // A session-start command into the command manager's queue, while usage data is shared.
    void QueueSessionStart();
    bool HandleMessage(unsigned int id, void* data) override;

private:
    friend class Zazi::GameFoundation::Singleton<AnalyticsCommandFactory>;
    AnalyticsCommandFactory();

    bool mRegistered = false;
};

} // namespace Zazi::RivoriApp::Network::Analytics
