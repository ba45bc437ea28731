#include "server/RefundInterruptedGameCommand.h"

#include "data/json/JsonUtil.h"
#include "server/CommandCodes.h"
#include "server/EconomyAnswers.h"

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

bool RefundInterruptedGameCommand::Merge(CommandBase& other) {
    auto* later = dynamic_cast<RefundInterruptedGameCommand*>(&other);
    return later && later->mStake.mSerial == mStake.mSerial;
}

void RefundInterruptedGameCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomNode* obj = StoredObject(node);
    JsonUtil::GetInt64(JsonUtil::GetMember(obj, "refundSerial"), mStake.mSerial);
    JsonUtil::GetInt(JsonUtil::GetMember(obj, "refundType"), mStake.mType);
    JsonUtil::GetInt(JsonUtil::GetMember(obj, "coins"), mStake.mCoins);
    JsonUtil::GetInt(JsonUtil::GetMember(obj, "energy"), mStake.mEnergy);
    JsonUtil::GetInt(JsonUtil::GetMember(obj, "tickets"), mStake.mTickets);
    if (Json::JsonDomArray* helpers = JsonUtil::GetArrayMember(obj, "helpers")) {
        const int32_t count = JsonUtil::GetArraySize(helpers);
        for (int32_t slot = 0; slot < RefundStake::kHelperSlots && slot < count; ++slot)
            JsonUtil::GetInt(JsonUtil::GetArrayElement(helpers, slot), mStake.mHelpers[slot]);
    }
}

void RefundInterruptedGameCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteInt64(writer, "refundSerial", mStake.mSerial);
    JsonUtil::WriteInt(writer, "refundType", mStake.mType);
    JsonUtil::WriteInt(writer, "coins", mStake.mCoins);
    JsonUtil::WriteInt(writer, "energy", mStake.mEnergy);
    JsonUtil::WriteInt(writer, "tickets", mStake.mTickets);
    JsonUtil::WriteBeginArray(writer, "helpers");
    for (int32_t id : mStake.mHelpers) JsonUtil::WriteInt(writer, nullptr, id);
    JsonUtil::WriteEndArray(writer);
    JsonUtil::WriteEndObject(writer);
}

void RefundInterruptedGameCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    if (IsOk(resultCode)) EconomyAnswers::DeliverRefund(mStake, true, response);
    else if (resultCode == kResultFailure) EconomyAnswers::DeliverRefund(mStake, false, nullptr);
}

} // namespace Zazi::RivoriApp::NARC
