#include "services/telemetry/AnalyticsCommandFactory.h"

#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "server/CommandManager.h"
#include "services/telemetry/ProfileProgressMilestoneCommand.h"
#include "services/telemetry/SessionStartCommand.h"

#include <cstring>

namespace Zazi::RivoriApp::Network::Analytics {

namespace {

constexpr uint32_t kAnalyticsMessages[] = {109, 479, 604, 629, 630, AnalyticsCommandFactory::kMessageProfileProgress, 674};

bool IsSharingUsageData() { return UserProfile::GetInstance()->GetShareUsageData(); }

} // namespace

AnalyticsCommandFactory::AnalyticsCommandFactory() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kAnalyticsMessages) server->AddHandler(this, id, false, 0);
        mRegistered = true;
    }
}

AnalyticsCommandFactory::~AnalyticsCommandFactory() {
    if (!mRegistered) return;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kAnalyticsMessages) server->RemoveHandler(this, id);
    }
}

NARC::CommandBase* AnalyticsCommandFactory::CreateCommand(int32_t typeId, Json::JsonDomNode*) {
    if (!IsSharingUsageData()) return nullptr;
    if (typeId == ProfileProgressMilestoneCommand::kTypeId) return new ProfileProgressMilestoneCommand(typeId);
    if (typeId == SessionStartCommand::kTypeId) return new SessionStartCommand(typeId);
    return nullptr;
}

void AnalyticsCommandFactory::QueueSessionStart() {
    if (NARC::CommandBase* command = CreateCommand(SessionStartCommand::kTypeId, nullptr)) {
        NARC::CommandManager::GetInstance()->AddCommand(command);
    }
}

bool AnalyticsCommandFactory::HandleMessage(unsigned int id, void* data) {
    if (id != kMessageProfileProgress || !IsSharingUsageData()) return false;
    // The text is read only up to its terminator, within a bound; anything else is no milestone.
    const char* text = static_cast<const char*>(data);
    if (!text) return false;
    const size_t length = strnlen(text, kMaxDescriptionLength + 1);
    if (length > kMaxDescriptionLength) return false;
    auto* command = static_cast<ProfileProgressMilestoneCommand*>(CreateCommand(ProfileProgressMilestoneCommand::kTypeId, nullptr));
    if (!command) return false;
    command->mDescription.assign(text, length);
    NARC::CommandManager::GetInstance()->AddCommand(command);
    return false;
}

} // namespace Zazi::RivoriApp::Network::Analytics
