/*
 * Turns one goal or tournament prize record into a kind, a value and its additional data. The kind
 * is settled first, because it decides whether the additional data is also read as a list of
 * helper uses. Nothing is cleared beforehand, so callers read into a fresh item.
 */
#include "services/store/PrizeItem.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/GoalRecords.h"

namespace Zazi::RivoriApp {

void PrizeItem::Read(Json::JsonDomNode* node) {
    namespace JsonUtil = GameFoundation::JsonUtil;
    kelvstl::string type;
    if (JsonUtil::GetString(JsonUtil::GetMember(node, "prizeType"), type)) {
        if (type == "coins")
            mKind = PrizeInstance::kKindCoins;
        else if (type == "helperUnlock")
            mKind = PrizeInstance::kKindUnlock;
        else if (type == "helperUses")
            mKind = PrizeInstance::kKindHelpers;
    }
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(node, "prizeValue"), Zazi::Json::OutsideAmount::Kind::kCoins, mValue, "prizeValue");
    Json::JsonDomNode* additional = JsonUtil::GetMember(node, "prizeAdditionalData");
    JsonUtil::GetString(additional, mAdditionalData);
    Json::JsonDomArray* uses = JsonUtil::GetArrayMember(node, "prizeAdditionalData");
    if (!uses || mKind != PrizeInstance::kKindHelpers) return;
    const int32_t count = JsonUtil::GetArraySize(uses);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomNode* element = JsonUtil::GetArrayObject(uses, i);
        if (!element) continue;
        // Declared inside the loop so that each element starts from zero and takes no number from
        // the one before.
        int32_t uId = 0;
        int32_t number = 0;
        Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(element, "uId"), Zazi::Json::OutsideAmount::Kind::kId, uId, "uId");
        Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(element, "uses"), Zazi::Json::OutsideAmount::Kind::kHelperUses, number, "uses");
        // Assigned, not added: uses of 2 and then 5 for the same helper leave 5, not 7.
        mHelperUses[uId] = number;
    }
}

} // namespace Zazi::RivoriApp
