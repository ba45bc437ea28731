/*
 * Gives the analytics commands their two JSON forms. WriteJson writes the event the service
 * receives, while WriteKept writes the bare fields for the data store and ReadFromStore reads them
 * back after a restart. Each such pair must agree on its member names, which are separate from
 * those of the event. Texts derived from a field, such as a reason's name or a rank counted from
 * one, are made in WriteJson, so the kept form holds the raw values.
 */
#include "services/telemetry/AnalyticsCommands.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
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
    // No kept form stores a time, so an event that waited in the queue or was restored carries the
    // clock of its sending, not of the moment it happened.
    JsonUtil::WriteInt(writer, "time", TimeManager::GetInstance()->GetLastFrameTimeMs());
}

// For the events told apart by name under the common type "event". The invite event also has a
// name but another type, so it writes its own.
void WriteNamedEventHead(Json::JsonWriter& writer, const char* name) {
    WriteEventHead(writer, "event");
    JsonUtil::WriteString(writer, "name", name, -1);
}

kelvstl::string Decimal(int32_t value) {
    // The longest value, -2147483648, takes 11 characters and the terminator, so 16 is enough.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return kelvstl::string(text);
}

// A real-money purchase: what it bought, its price in dollars from the product's own cost in
// cents (not the store's price, whatever its currency) and the payment members.
void WriteBuyIn(Json::JsonWriter& writer, int32_t reward, const char* currency, int32_t costInCents) {
    // Shared by both real-money purchases. The caller adds its payload afterwards, so these
    // members come first in the event.
    WriteEventHead(writer, "buy_in");
    JsonUtil::WriteInt(writer, "reward_amount", reward);
    JsonUtil::WriteString(writer, "reward_currency", currency, -1);
    // Divided as a double so the cents survive: 499 becomes 4.99, where an integer division would
    // give 4.
    JsonUtil::WriteDouble(writer, "local_cost", static_cast<double>(costInCents) / 100.0);
    JsonUtil::WriteString(writer, "local_currency", "USD", -1);
    JsonUtil::WriteString(writer, "payment_provider", "throwaway", -1);
}

// The bounds are those of int32_t itself, so a number written by WriteKept is never out of range
// here.
void ReadKeptInt(Json::JsonDomNode* node, const char* name, int32_t& out) { Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(node, name), INT32_MIN, INT32_MAX, out, "AnalyticsCommands"); }

void ReadKeptText(Json::JsonDomNode* node, const char* name, kelvstl::string& out) {
    // The length needs no test here: RestoreQueue has refused elements with too long a text before
    // ReadFromStore is called.
    JsonUtil::GetString(JsonUtil::GetMember(node, name), out);
}

} // namespace

// Keeps the reason's code and not its name, so the name is looked up when the event is sent.
// KeepQueue has already written "cmd" into the same object, so no WriteKept may use that member
// for a field.
void AwardCoinsCommand::WriteKept(Json::JsonWriter& writer) const {
    JsonUtil::WriteInt(writer, "reason", mReason);
    JsonUtil::WriteInt(writer, "amount", mAmount);
}

void AwardCoinsCommand::ReadFromStore(Json::JsonDomNode* node) {
    ReadKeptInt(node, "reason", mReason);
    ReadKeptInt(node, "amount", mAmount);
}

void JoinedFromFacebookInviteCommand::WriteKept(Json::JsonWriter& writer) const {
    // The length is passed from the string's size instead of being left to the writer as -1.
    JsonUtil::WriteString(writer, "inviter", mInviter.c_str(), static_cast<ptrdiff_t>(mInviter.size()));
}

void JoinedFromFacebookInviteCommand::ReadFromStore(Json::JsonDomNode* node) { ReadKeptText(node, "inviter", mInviter); }

// The price and the name travel with the event, so WriteJson needs no look-up in the shop's data
// when the event is finally sent.
void PurchaseCoinsCommand::WriteKept(Json::JsonWriter& writer) const {
    JsonUtil::WriteInt(writer, "reward", mReward);
    // In cents, as WriteBuyIn expects; the division to dollars happens there, so the kept value
    // stays a whole number.
    JsonUtil::WriteInt(writer, "cost", mCostInCents);
    JsonUtil::WriteInt(writer, "product", mProductId);
    JsonUtil::WriteString(writer, "name", mProductName.c_str(), static_cast<ptrdiff_t>(mProductName.size()));
}

void PurchaseCoinsCommand::ReadFromStore(Json::JsonDomNode* node) {
    ReadKeptInt(node, "reward", mReward);
    ReadKeptInt(node, "cost", mCostInCents);
    ReadKeptInt(node, "product", mProductId);
    ReadKeptText(node, "name", mProductName);
}

// Here "cost" is in coins, while the real-money commands keep cents under the same member. The two
// cannot mix, because "cmd" decides which class reads the record.
void PurchasePowerupWithCoinsCommand::WriteKept(Json::JsonWriter& writer) const {
    JsonUtil::WriteInt(writer, "item", mItemId);
    JsonUtil::WriteInt(writer, "cost", mCostInCoins);
}

void PurchasePowerupWithCoinsCommand::ReadFromStore(Json::JsonDomNode* node) {
    ReadKeptInt(node, "item", mItemId);
    ReadKeptInt(node, "cost", mCostInCoins);
}

// Has no reward to keep, unlike the coin purchase: WriteJson always writes a reward of 1.
void PurchasePowerupWithRealMoneyCommand::WriteKept(Json::JsonWriter& writer) const {
    JsonUtil::WriteInt(writer, "cost", mCostInCents);
    JsonUtil::WriteInt(writer, "product", mProductId);
    JsonUtil::WriteString(writer, "name", mProductName.c_str(), static_cast<ptrdiff_t>(mProductName.size()));
}

void PurchasePowerupWithRealMoneyCommand::ReadFromStore(Json::JsonDomNode* node) {
    ReadKeptInt(node, "cost", mCostInCents);
    ReadKeptInt(node, "product", mProductId);
    ReadKeptText(node, "name", mProductName);
}

// Kept as counted from zero. Keeping the number sent instead would raise the rank by one with each
// restart the event waits through.
void ReachRankCommand::WriteKept(Json::JsonWriter& writer) const { JsonUtil::WriteInt(writer, "rank", mRank); }

void ReachRankCommand::ReadFromStore(Json::JsonDomNode* node) { ReadKeptInt(node, "rank", mRank); }

void ProfileProgressMilestoneCommand::WriteKept(Json::JsonWriter& writer) const {
    JsonUtil::WriteString(writer, "description", mDescription.c_str(), static_cast<ptrdiff_t>(mDescription.size()));
}

void ProfileProgressMilestoneCommand::ReadFromStore(Json::JsonDomNode* node) { ReadKeptText(node, "description", mDescription); }

// The same member name as in the milestone's kept form, though the two events name their text
// differently when sent.
void UiActionCommand::WriteKept(Json::JsonWriter& writer) const {
    JsonUtil::WriteString(writer, "description", mDescription.c_str(), static_cast<ptrdiff_t>(mDescription.size()));
}

void UiActionCommand::ReadFromStore(Json::JsonDomNode* node) { ReadKeptText(node, "description", mDescription); }

void AwardCoinsCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEventHead(writer, "currency_given");
    JsonUtil::WriteString(writer, "given_currency", "coins", -1);
    JsonUtil::WriteInt(writer, "given_amount", mAmount);
    JsonUtil::WriteBeginObject(writer, "payload");
    // The name is looked up at this point, so the namer has to be set before the first batch is
    // written; until then the code goes out as digits.
    JsonUtil::WriteString(writer, "description", AnalyticsCommandFactory::ReasonName(mReason).c_str(), -1);
    JsonUtil::WriteString(writer, "app_version", AnalyticsCommandFactory::GetAppVersion().c_str(), -1);
    JsonUtil::WriteEndObject(writer);
}

// Has no fields, so the head is the whole event and no kept form is defined for it here.
void ConnectToFacebookCommand::WriteJson(Json::JsonWriter& writer) { WriteNamedEventHead(writer, "connectToFacebook"); }

void JoinedFromFacebookInviteCommand::WriteJson(Json::JsonWriter& writer) {
    // Shares the type "buy_in" with the real-money purchases but carries none of their reward or
    // cost members, so the name is what tells it apart.
    WriteEventHead(writer, "buy_in");
    JsonUtil::WriteString(writer, "name", "joinedFromFacebookInvite", -1);
    // The payload is a text that looks like an object, its quotes escaped inside the text; the
    // writer escapes the whole text once more.
    const kelvstl::string payload = kelvstl::string("{\\\"whoInvited\\\":\\\"") + mInviter + "\\\"}";
    // For inviter 12 the text handed over is {\"whoInvited\":\"12\"} with the backslashes as real
    // characters. A reader therefore unescapes twice before it has an object, unlike the other
    // payloads, which are real nested objects.
    JsonUtil::WriteString(writer, "payload", payload.c_str(), static_cast<ptrdiff_t>(payload.size()));
}

void PurchaseCoinsCommand::WriteJson(Json::JsonWriter& writer) {
    WriteBuyIn(writer, mReward, "coins", mCostInCents);
    JsonUtil::WriteBeginObject(writer, "payload");
    JsonUtil::WriteString(writer, "app_version", AnalyticsCommandFactory::GetAppVersion().c_str(), -1);
    // A number here, while the power-up purchase below sends its product id as text; the
    // difference is part of the event format.
    JsonUtil::WriteInt(writer, "product_id", mProductId);
    JsonUtil::WriteString(writer, "product_name", mProductName.c_str(), -1);
    JsonUtil::WriteEndObject(writer);
}

void PurchasePowerupWithCoinsCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEventHead(writer, "purchase");
    JsonUtil::WriteInt(writer, "cost", mCostInCoins);
    JsonUtil::WriteString(writer, "currency", "coins", -1);
    // One command stands for one item bought, so the quantity is fixed and is not kept.
    JsonUtil::WriteInt(writer, "quantity", 1);
    JsonUtil::WriteString(writer, "item", Decimal(mItemId).c_str(), -1);
}

void PurchasePowerupWithRealMoneyCommand::WriteJson(Json::JsonWriter& writer) {
    // The item itself is the reward: one "customItem", with the product named in the payload.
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
    // The rank is counted from zero inside the game and from one in the event: mRank 0 is sent as
    // "1", 9 as "10", both as text.
    JsonUtil::WriteString(writer, "newRank", Decimal(mRank + 1).c_str(), -1);
    JsonUtil::WriteEndObject(writer);
}

void ProfileProgressMilestoneCommand::WriteJson(Json::JsonWriter& writer) {
    WriteNamedEventHead(writer, "profileProgress");
    JsonUtil::WriteBeginObject(writer, "payload");
    JsonUtil::WriteString(writer, "description", mDescription.c_str(), -1);
    JsonUtil::WriteEndObject(writer);
}

// Carries nothing beyond the head; the player and the app version are in the batch's own header.
void SessionStartCommand::WriteJson(Json::JsonWriter& writer) { WriteEventHead(writer, "session_start"); }

void UiActionCommand::WriteJson(Json::JsonWriter& writer) {
    WriteNamedEventHead(writer, "UiAction");
    JsonUtil::WriteBeginObject(writer, "payload");
    // The event's member is "uiEventDescription" while the kept one is "description", so a change
    // to one must not be copied to the other.
    JsonUtil::WriteString(writer, "uiEventDescription", mDescription.c_str(), -1);
    JsonUtil::WriteEndObject(writer);
}

} // namespace Zazi::RivoriApp::Network::Analytics
