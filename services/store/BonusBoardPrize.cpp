#include "services/store/BonusBoardPrize.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/UserProfile.h"
#include "runtime/StringFunctions.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

bool PrizeTypeIs(const kelvstl::string& text, const char* other) {
    return text.size() == std::strlen(other) && StdC::Stricmp(text.c_str(), other) == 0;
}

// Currency kinds of the report.
constexpr int32_t kCurrencyHelper = 0;
constexpr int32_t kCurrencySpins = 1;
constexpr int32_t kCurrencyGoldRushGames = 2;

void LogPrizeCurrency(int32_t kind, int32_t id, int32_t amount) {
    if (IPlayerTelemetry* telemetry = PlayerRecordLinks::Get().mTelemetry) {
        const CurrencyItem item{kind, id, amount};
        telemetry->LogCurrencyChange(&item, 1, BonusBoardPrize::kDailyBonusReason);
    }
}

// The kind whose ceiling the prize's amount passes. An unlock's quantity may stand for the item's
// id, which the coins' ceiling holds as well as any count.
Json::OutsideAmount::Kind PrizeAmountKind(const BonusBoardPrize& prize) {
    if (prize.IsType("coins") || prize.IsType("unlock")) return Json::OutsideAmount::Kind::kCoins;
    if (prize.IsType("spin")) return Json::OutsideAmount::Kind::kSpins;
    if (prize.IsType("energy") || prize.IsType("energyMax") || prize.IsType("energyRecharge")) return Json::OutsideAmount::Kind::kEnergy;
    if (prize.IsType("goldRushGame")) return Json::OutsideAmount::Kind::kGames;
    return Json::OutsideAmount::Kind::kHelperUses;
}

} // namespace

void BonusBoardPrize::Read(Json::JsonDomNode* node) {
    *this = BonusBoardPrize();
    if (!JsonUtil::AsObject(node)) return;
    JsonUtil::GetString(JsonUtil::GetMember(node, "image"), mImage);
    JsonUtil::GetString(JsonUtil::GetMember(node, "name"), mName);
    JsonUtil::GetString(JsonUtil::GetMember(node, "type"), mType);
    JsonUtil::GetString(JsonUtil::GetMember(node, "imageBg"), mImageBg);
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(node, "uId"), Zazi::Json::OutsideAmount::Kind::kId, mUId, "uId");
    if (IsType("powerup") || IsType("finisher")) JsonUtil::GetString(JsonUtil::GetMember(node, "imageBGTint"), mImageBGTint);
    // Kept whole, sign and all: its grant holds it to its own kind's range, and one the rule
    // refuses grants nothing (read as 0 here, it would be a recharge's fill or a prize of nothing).
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(node, "quantity"), INT64_MIN, INT64_MAX, mQuantity, "a board prize's quantity");
}

bool BonusBoardPrize::IsType(const char* type) const { return type && PrizeTypeIs(mType, type); }

bool BonusBoardPrize::IsKnownType() const {
    static const char* const kGiven[] = {"time", "powerup", "finisher", "coins", "spin", "unlock", "energy", "energyMax", "energyRecharge",
                                         "goldRushGame"};
    for (const char* type : kGiven) {
        if (IsType(type)) return true;
    }
    ZAZI_TRACE(Trace::kTraceKindTrace, "BonusBoardPrize", 0, "A prize of a kind the game does not give is not offered");
    return false;
}

bool BonusBoardPrize::PassesAmountRule() const {
    if (IsType("time")) {
        int64_t milliseconds = 0;
        return Json::OutsideAmount::Time(mQuantity, Json::OutsideAmount::Kind::kMilliseconds, milliseconds, "bonus board prize");
    }
    int32_t amount = 0;
    return Json::OutsideAmount::Gain(mQuantity, PrizeAmountKind(*this), amount, "bonus board prize");
}



bool BonusBoardPrize::Grant() const {
    if (!UserProfile::HasInstance()) return false;
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    if (!player) return false;
    // Premium-board time is a duration in milliseconds and may pass the 32-bit range; the record
    // ignores a negative one.
    if (IsType("time")) {
        if (mQuantity < 0) return false;
        player->ResetDailyBonusBoard(mQuantity);
        return true;
    }
    // Every prize is a gain of its kind.
    int32_t amount = 0;
    if (!Json::OutsideAmount::Gain(mQuantity, PrizeAmountKind(*this), amount, "bonus board prize")) return false;
    if (IsType("powerup") || IsType("finisher")) {
        const VududaDezor::FervoHelper* helper = FervoHelperManager::GetInstance()->FindByDefinition(mUId);
        VududaDezor::FervoHelperInventory* inventory = helper ? player->GetHelperInventory(helper->GetUId(), true) : nullptr;
        if (!inventory) return false;
        inventory->AddQuantity(amount);
        LogPrizeCurrency(kCurrencyHelper, mUId, amount);
    } else if (IsType("coins")) {
        player->AddCoins(amount, kDailyBonusReason, kelvstl::string());
    } else if (IsType("spin")) {
        player->AddSpins(amount);
        LogPrizeCurrency(kCurrencySpins, mUId, amount);
    } else if (IsType("unlock")) {
        player->AddUnlock(mUId != 0 ? mUId : amount);
    } else if (IsType("energy")) {
        player->AddEnergy(amount);
    } else if (IsType("energyMax")) {
        player->AddEnergyMax(amount);
    } else if (IsType("energyRecharge")) {
        // Energy above capacity leaves no room to fill: the recharge gives its amount alone.
        const int64_t room = std::max<int64_t>(0, static_cast<int64_t>(player->GetEnergyMax()) - player->GetPlayerDataEnergy());
        int32_t refill = 0;
        if (!Json::OutsideAmount::Gain(amount + room, Json::OutsideAmount::Kind::kEnergy, refill, "bonus board refill")) return false;
        player->AddEnergy(refill);
    } else if (IsType("goldRushGame")) {
        player->AddGoldRushGames(amount);
        LogPrizeCurrency(kCurrencyGoldRushGames, mUId, amount);
    } else {
        return false;
    }
    return true;
}

} // namespace Zazi::RivoriApp
