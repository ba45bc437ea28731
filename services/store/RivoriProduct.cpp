#include "services/store/RivoriProduct.h"

#include "sdk/store/StoreProduct.h"

#include <cstdio>

namespace Zazi::RivoriApp {

kelvstl::string RivoriProduct::GetPriceText() const {
    char text[16];
    std::snprintf(text, sizeof text, "%d", mOnSale ? mSaleCoinPrice : mCoinPrice);
    return kelvstl::string(text);
}

MoneyProduct::~MoneyProduct() = default;

kelvstl::string MoneyProduct::GetPriceText() const { return mPriceText; }

void MoneyProduct::FillFromStoreProduct(const IPSP::StoreProduct& product) {
    mId = product.GetProductIndex();
    mProductIndex = product.GetProductIndex();
    mPriceText = product.GetFormattedPrice();
    mTitle = product.GetTitle();
    mDescription = product.GetDescription();
}

void ZCoinProduct::FillFromStoreProduct(const IPSP::StoreProduct& product) {
    MoneyProduct::FillFromStoreProduct(product);
    mCoinBonus = 0;
}

} // namespace Zazi::RivoriApp
