#include "services/store/ShopItemData.h"

#include "data/json/JsonUtil.h"

#include <string>

namespace Zazi::RivoriApp {

ShopItemData::ShopItemData(Json::JsonDomNode* element, int32_t) {
    if (!element) return;
    GameFoundation::JsonUtil::GetInt(GameFoundation::JsonUtil::GetMember(element, "productId"), mProductId);
    GameFoundation::JsonUtil::GetInt(GameFoundation::JsonUtil::GetMember(element, "unlockId"), mUnlockId);
    GameFoundation::JsonUtil::GetString(GameFoundation::JsonUtil::GetMember(element, "priceText"), mPriceText);
}

kelvstl::string ShopItemData::GetProductIdText() const {
    return mProductId < 0 ? kelvstl::string() : kelvstl::string(std::to_string(mProductId).c_str());
}

} // namespace Zazi::RivoriApp
