#pragma once
// One item of the shop, built from an element of "ShopItems.products": its product id and the
// price text the shop shows.
//
// Stand-in until the store subsystem lands: there is no store catalog to localize the price, so
// the price text is the element's own "priceText" (empty when it has none), and the item knows
// no category, bundle or stock.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class ShopItemData {
public:
    // A null element gives an item without product (id -1) or price. The category (-1: any)
    // chooses among bundle kinds, which the stand-in does not tell apart.
    ShopItemData(Json::JsonDomNode* element, int32_t category);

    int32_t GetProductId() const { return mProductId; }
    // The product id as decimal text, empty without one.
    kelvstl::string GetProductIdText() const;
    const kelvstl::string& GetPriceText() const { return mPriceText; }
    int32_t GetUnlockId() const { return mUnlockId; }

private:
    int32_t mProductId = -1;
    int32_t mUnlockId = -1;
    kelvstl::string mPriceText;
};

} // namespace Zazi::RivoriApp
