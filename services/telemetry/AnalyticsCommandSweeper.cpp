#include "services/telemetry/AnalyticsCommandSweeper.h"

#include "data/json/JsonUtil.h"
#include "server/CommandBase.h"

namespace Zazi::RivoriApp::Network::Analytics {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

AnalyticsCommandSweeper::AnalyticsCommandSweeper() { NARC::CommandManager::GetInstance()->RegisterSweeper(this); }

AnalyticsCommandSweeper::~AnalyticsCommandSweeper() {
    if (NARC::CommandManager::HasInstance()) NARC::CommandManager::GetInstance()->UnregisterSweeper(this);
}

namespace {

// The names of the analytics commands from the first type id on; the range ends one past them.
constexpr int32_t kFirstAnalyticsType = 20000;
constexpr int32_t kLastAnalyticsType = 20010;
constexpr const char* kAnalyticsCommandNames[] = {
    "AwardCoins",     "ConnectToFacebook",        "JoinedFromFacebookInvite",     "ProfileProgressMilestone",
    "PurchaseCoins",  "PurchasePowerupWithCoins", "PurchasePowerupWithRealMoney", "ReachRank",
    "SessionStart",   "UiAction",
};

} // namespace

bool AnalyticsCommandSweeper::HandlesType(int32_t typeId) const {
    return typeId >= kFirstAnalyticsType && typeId <= kLastAnalyticsType;
}

const char* AnalyticsCommandSweeper::GetCommandName(int32_t typeId) const {
    const int32_t index = typeId - kFirstAnalyticsType;
    constexpr int32_t count = static_cast<int32_t>(sizeof(kAnalyticsCommandNames) / sizeof(kAnalyticsCommandNames[0]));
    return index >= 0 && index < count ? kAnalyticsCommandNames[index] : "";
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
