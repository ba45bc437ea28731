/*
 * Rebuilds the table of shared prizes from the settings store and looks prizes up by id with a
 * linear search. The table owns its items and lookups hand out bare pointers into it, so a reload
 * ends the life of every pointer given out before.
 */
#include "services/store/PrizeManager.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/store/JsonSettingsStore.h"
#include "services/store/PrizeItem.h"

namespace Zazi::RivoriApp {

PrizeManager::~PrizeManager() = default;

void PrizeManager::LoadGoalPrizes() {
    namespace JsonUtil = GameFoundation::JsonUtil;
    mPrizes.clear();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomArray* prizes = store ? store->GetArray(u"Goals.prizes", nullptr, true) : nullptr;
    const int32_t count = JsonUtil::GetArraySize(prizes);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomNode* element = JsonUtil::GetArrayObject(prizes, i);
        if (!element) continue;
        int32_t id = 0;
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(element, "id"), INT32_MIN, INT32_MAX, id, "id");
        auto prize = std::make_unique<PrizeItem>();
        prize->Read(element);
        bool replaced = false;
        // A repeated id takes over the existing slot and frees the item held there: ids 4, 9, 4
        // leave two entries, with the last record under 4 in first place.
        for (auto& [held, item] : mPrizes) {
            if (held != id) continue;
            item = std::move(prize);
            replaced = true;
            break;
        }
        if (!replaced) mPrizes.emplace_back(id, std::move(prize));
    }
}

// The caller must not delete the result.
const PrizeItem* PrizeManager::FindPrize(int32_t id) const {
    for (const auto& [held, item] : mPrizes)
        if (held == id) return item.get();
    return nullptr;
}

} // namespace Zazi::RivoriApp
