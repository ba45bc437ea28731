/*
 * Reads a prize from its JSON object and later pays it into the player record. Granting tests the
 * type text against the known kinds in turn and stops at the first match. The prize keeps no mark
 * of having been paid, so a second successful grant credits it again.
 */
#include "services/store/PrizeDefinition.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"

#include <cstdio>
#include <limits>

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

// Both texts are walked together and only A to Z are lowered, so "Coins" equals "coins". The final
// test needs both to end at once: "coin" against "coins" stops at index 4, where the second still
// holds an "s", and fails.
bool SameLetters(const kelvstl::string& text, const char* other) {
    size_t i = 0;
    for (; i < text.size() && other[i] != '\0'; ++i) {
        char a = text[i];
        char b = other[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return i == text.size() && other[i] == '\0';
}

} // namespace

// The reset comes before the object check, so reading again into the same prize leaves nothing of
// the earlier one, even when the node is not an object.
void PrizeDefinition::ReadFromJson(Json::JsonDomNode* node) {
    *this = PrizeDefinition();
    if (!JsonUtil::AsObject(node)) return;
    JsonUtil::GetString(JsonUtil::GetMember(node, "type"), mType);
    JsonUtil::GetInt64(JsonUtil::GetMember(node, "quantity"), mQuantity);
    JsonUtil::GetString(JsonUtil::GetMember(node, "image"), mImage);
    JsonUtil::GetString(JsonUtil::GetMember(node, "imageBg"), mImageBg);
    JsonUtil::GetString(JsonUtil::GetMember(node, "name"), mName);
    JsonUtil::GetInt(JsonUtil::GetMember(node, "uId"), mUId);
}

bool PrizeDefinition::IsType(const char* type) const { return type && SameLetters(mType, type); }

bool PrizeDefinition::Grant() const {
    // Premium-board time is a duration in milliseconds and may pass the 32-bit range; every other
    // amount is a count the record keeps in 32 bits.
    if (mQuantity < 1) return false;
    if (!UserProfile::HasInstance()) return false;
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    if (!player) return false;
    // Handled before the 32-bit check because its amount stays in 64 bits: 30 days are
    // 2,592,000,000 ms, above the limit of 2,147,483,647.
    if (IsType("time")) {
        player->ResetDailyBonusBoard(mQuantity);
        return true;
    }
    if (mQuantity > std::numeric_limits<int32_t>::max()) return false;
    const int32_t amount = static_cast<int32_t>(mQuantity);
    if (IsType("coins")) {
        player->AddCoins(amount, kCoinReason, kelvstl::string("Prize"));
    } else if (IsType("spin")) {
        player->AddSpins(amount);
    } else if (IsType("powerup") || IsType("finisher")) {
        Zazi::VududaDezor::FervoHelperInventory* record = player->GetHelperInventory(mUId, true);
        if (!record) {
            std::fprintf(stderr, "prize: no helper %d to grant\n", mUId);
            return false;
        }
        record->AddQuantity(amount);
    } else if (IsType("unlock")) {
        // An unlock without a "uId" still has the default -1 and is refused here.
        if (mUId < 0) return false;
        player->AddUnlock(mUId);
    } else if (IsType("energy")) {
        player->AddEnergy(amount);
    } else if (IsType("energyMax")) {
        player->AddEnergyMax(amount);
    } else if (IsType("energyRecharge")) {
        // The amount is not used for a refill, but it must still have passed the range checks
        // above.
        player->RefillEnergy();
    } else if (IsType("goldRushGame")) {
        player->AddGoldRushGames(amount);
    } else {
        return false;
    }
    return true;
}

} // namespace Zazi::RivoriApp
