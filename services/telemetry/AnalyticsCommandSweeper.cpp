#include "services/telemetry/AnalyticsCommandSweeper.h"

#include "data/json/JsonUtil.h"
#include "server/CommandBase.h"
#include "services/telemetry/ProfileProgressMilestoneCommand.h"

namespace Zazi::RivoriApp::Network::Analytics {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

AnalyticsCommandSweeper::AnalyticsCommandSweeper() { NARC::CommandManager::GetInstance()->RegisterSweeper(this); }

AnalyticsCommandSweeper::~AnalyticsCommandSweeper() {
    if (NARC::CommandManager::HasInstance()) NARC::CommandManager::GetInstance()->UnregisterSweeper(this);
}

bool AnalyticsCommandSweeper::HandlesType(int32_t typeId) const { return typeId == ProfileProgressMilestoneCommand::kTypeId; }

const char* AnalyticsCommandSweeper::GetCommandName(int32_t typeId) const {
    return typeId == ProfileProgressMilestoneCommand::kTypeId ? "ProfileProgressMilestone" : "";
}

int32_t AnalyticsCommandSweeper::WriteBatch(Json::JsonWriter& writer) {
    JsonUtil::WriteString(writer, "user", mHeader.mUser.c_str(), -1);
    JsonUtil::WriteString(writer, "version", mHeader.mVersion.c_str(), -1);
    JsonUtil::WriteString(writer, "app_version", mHeader.mAppVersion.c_str(), -1);
    JsonUtil::WriteString(writer, "session_token", mHeader.mSessionToken.c_str(), -1);
    JsonUtil::WriteBeginArray(writer, "data");
    const int32_t written = NARC::CommandManager::GetInstance()->WriteBatch(writer, *this);
    JsonUtil::WriteEndArray(writer);
    return written;
}

void AnalyticsCommandSweeper::OnBatchDelivered() { NARC::CommandManager::GetInstance()->OnBatchDelivered(*this); }

void AnalyticsCommandSweeper::OnBatchFailed(int32_t resultCode) {
    NARC::CommandManager* manager = NARC::CommandManager::GetInstance();
    for (NARC::CommandBase* command : manager->GetInFlightCommands()) {
        if (HandlesType(command->GetTypeId())) command->HandleResponse(resultCode, nullptr);
    }
    manager->RequeueInFlight(*this);
}

} // namespace Zazi::RivoriApp::Network::Analytics
