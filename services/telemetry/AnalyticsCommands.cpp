#include "services/telemetry/AnalyticsCommands.h"

#include "data/json/JsonUtil.h"
#include "profile/player/TimeManager.h"
#include "services/telemetry/AnalyticsCommandFactory.h"
#include "services/telemetry/ProfileProgressMilestoneCommand.h"
#include "services/telemetry/SessionStartCommand.h"
#include "services/telemetry/UiActionCommand.h"

#include <cstdio>

namespace Zazi::RivoriApp::Network::Analytics {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

// Every event opens with its type and the game clock of the batch being written.
void WriteEventHead(Json::JsonWriter& writer, const char* type) {
    JsonUtil::WriteString(writer, "type", type, -1);
    JsonUtil::WriteInt(writer, "time", TimeManager::GetInstance()->GetLastFrameTimeMs());
}

void WriteNamedEventHead(Json::JsonWriter& writer, const char* name) {
    WriteEventHead(writer, "event");
    JsonUtil::WriteString(writer, "name", name, -1);
}

kelvstl::string Decimal(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return kelvstl::string(text);
}

// A real-money purchase: what it bought, its price in dollars from the product's own cost in
// cents (not the store's price, whatever its currency) and the payment members.
void WriteBuyIn(Json::JsonWriter& writer, int32_t reward, const char* currency, int32_t costInCents) {
    WriteEventHead(writer, "buy_in");
    JsonUtil::WriteInt(writer, "reward_amount", reward);
    JsonUtil::WriteString(writer, "reward_currency", currency, -1);
    JsonUtil::WriteDouble(writer, "local_cost", static_cast<double>(costInCents) / 100.0);
    JsonUtil::WriteString(writer, "local_currency", "USD", -1);
    JsonUtil::WriteString(writer, "payment_provider", "throwaway", -1);
}

} // namespace

void AwardCoinsCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEventHead(writer, "currency_given");
    JsonUtil::WriteString(writer, "given_currency", "coins", -1);
    JsonUtil::WriteInt(writer, "given_amount", mAmount);
    JsonUtil::WriteBeginObject(writer, "payload");
    JsonUtil::WriteString(writer, "description", AnalyticsCommandFactory::ReasonName(mReason).c_str(), -1);
    JsonUtil::WriteString(writer, "app_version", AnalyticsCommandFactory::GetAppVersion().c_str(), -1);
    JsonUtil::WriteEndObject(writer);
}

void ConnectToFacebookCommand::WriteJson(Json::JsonWriter& writer) { WriteNamedEventHead(writer, "connectToFacebook"); }

void JoinedFromFacebookInviteCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEventHead(writer, "buy_in");
    JsonUtil::WriteString(writer, "name", "joinedFromFacebookInvite", -1);
    // The payload is a text that looks like an object, its quotes escaped inside the text; the
    // writer escapes the whole text once more.
    const kelvstl::string payload = kelvstl::string("{\\\"whoInvited\\\":\\\"") + mInviter + "\\\"}";
    JsonUtil::WriteString(writer, "payload", payload.c_str(), static_cast<ptrdiff_t>(payload.size()));
}

void PurchaseCoinsCommand::WriteJson(Json::JsonWriter& writer) {
    WriteBuyIn(writer, mReward, "coins", mCostInCents);
    JsonUtil::WriteBeginObject(writer, "payload");
    JsonUtil::WriteString(writer, "app_version", AnalyticsCommandFactory::GetAppVersion().c_str(), -1);
    JsonUtil::WriteInt(writer, "product_id", mProductId);
    JsonUtil::WriteString(writer, "product_name", mProductName.c_str(), -1);
    JsonUtil::WriteEndObject(writer);
}

void PurchasePowerupWithCoinsCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEventHead(writer, "purchase");
    JsonUtil::WriteInt(writer, "cost", mCostInCoins);
    JsonUtil::WriteString(writer, "currency", "coins", -1);
    JsonUtil::WriteInt(writer, "quantity", 1);
    JsonUtil::WriteString(writer, "item", Decimal(mItemId).c_str(), -1);
}

void PurchasePowerupWithRealMoneyCommand::WriteJson(Json::JsonWriter& writer) {
    WriteBuyIn(writer, 1, "customItem", mCostInCents);
    JsonUtil::WriteBeginObject(writer, "payload");
    JsonUtil::WriteString(writer, "app_version", AnalyticsCommandFactory::GetAppVersion().c_str(), -1);
    JsonUtil::WriteString(writer, "product_id", Decimal(mProductId).c_str(), -1);
    JsonUtil::WriteString(writer, "product_name", mProductName.c_str(), -1);
    JsonUtil::WriteEndObject(writer);
}

void ReachRankCommand::WriteJson(Json::JsonWriter& writer) {
    WriteNamedEventHead(writer, "reachRank");
    JsonUtil::WriteBeginObject(writer, "payload");
    JsonUtil::WriteString(writer, "newRank", Decimal(mRank + 1).c_str(), -1);
    JsonUtil::WriteEndObject(writer);
}

void ProfileProgressMilestoneCommand::WriteJson(Json::JsonWriter& writer) {
    WriteNamedEventHead(writer, "profileProgress");
    JsonUtil::WriteBeginObject(writer, "payload");
    JsonUtil::WriteString(writer, "description", mDescription.c_str(), -1);
    JsonUtil::WriteEndObject(writer);
}

void SessionStartCommand::WriteJson(Json::JsonWriter& writer) { WriteEventHead(writer, "session_start"); }

void UiActionCommand::WriteJson(Json::JsonWriter& writer) {
    WriteNamedEventHead(writer, "UiAction");
    JsonUtil::WriteBeginObject(writer, "payload");
    JsonUtil::WriteString(writer, "uiEventDescription", mDescription.c_str(), -1);
    JsonUtil::WriteEndObject(writer);
}

} // namespace Zazi::RivoriApp::Network::Analytics
