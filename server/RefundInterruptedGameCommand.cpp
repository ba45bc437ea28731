/*
 * Carries the record of an interrupted game's cost to the server and passes the verdict on to the
 * economy. The stake is the command's whole state: it is written to the body, restored from the
 * saved queue under the same member names, and handed over again with the answer. A renamed member
 * therefore has to change in both WriteJson and ReadFromStore.
 */
#include "server/RefundInterruptedGameCommand.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "server/CommandCodes.h"
#include "server/EconomyAnswers.h"

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

// True means the later request is absorbed, and nothing is copied or added from it, so one game is
// never counted twice. With serial 7 waiting, another 7 is taken in while 8 is not. A command of
// another type fails the cast and gives false.
bool RefundInterruptedGameCommand::Merge(CommandBase& other) {
    auto* later = dynamic_cast<RefundInterruptedGameCommand*>(&other);
    return later && later->mStake.mSerial == mStake.mSerial;
}

void RefundInterruptedGameCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomNode* obj = StoredObject(node);
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(obj, "refundSerial"), int64_t{0}, INT64_MAX, mStake.mSerial, "refundSerial");
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(obj, "refundType"), INT32_MIN, INT32_MAX, mStake.mType, "refundType");
    // The saved queue is a file: the stake, which bounds what the server's answer may give back,
    // is read whole and held to the amount rule; a refused amount stakes nothing.
    Json::OutsideAmount::ReadGain(JsonUtil::GetMember(obj, "coins"), Json::OutsideAmount::Kind::kCoins, mStake.mCoins, "saved refund coins");
    Json::OutsideAmount::ReadGain(JsonUtil::GetMember(obj, "energy"), Json::OutsideAmount::Kind::kEnergy, mStake.mEnergy, "saved refund energy");
    Json::OutsideAmount::ReadGain(JsonUtil::GetMember(obj, "tickets"), Json::OutsideAmount::Kind::kSpins, mStake.mTickets, "saved refund tickets");
    if (Json::JsonDomArray* helpers = JsonUtil::GetArrayMember(obj, "helpers")) {
        const int32_t count = JsonUtil::GetArraySize(helpers);
        // Both bounds matter: a longer array is cut at four slots, and a shorter one leaves the
        // rest alone. On a fresh command, [12, 5] fills slots 0 and 1 and leaves 2 and 3 at -1.
        for (int32_t slot = 0; slot < RefundStake::kHelperSlots && slot < count; ++slot)
            Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetArrayElement(helpers, slot), INT32_MIN, INT32_MAX, mStake.mHelpers[slot], "RefundInterruptedGameCommand");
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
    // Every slot is written, empty ones as -1, because a helper's position tells which slot it
    // filled.
    for (int32_t id : mStake.mHelpers) JsonUtil::WriteInt(writer, nullptr, id);
    JsonUtil::WriteEndArray(writer);
    JsonUtil::WriteEndObject(writer);
}

// The stake goes along with the answer so that the economy can hold the grant to it. A refusal
// passes no response, and any other code delivers nothing.
void RefundInterruptedGameCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    if (IsOk(resultCode)) EconomyAnswers::DeliverRefund(mStake, true, response);
    else if (resultCode == kResultFailure) EconomyAnswers::DeliverRefund(mStake, false, nullptr);
}

} // namespace Zazi::RivoriApp::NARC
