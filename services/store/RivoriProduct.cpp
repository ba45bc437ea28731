#include "services/store/RivoriProduct.h"

#include "app/TextFormatting.h"
#include "sdk/store/StoreProduct.h"

namespace Zazi::RivoriApp {

// Written as every other price in coins is, beside it on the next card.
kelvstl::string RivoriProduct::GetPriceText() const { return FormatShortNumber(mOnSale ? mSaleCoinPrice : mCoinPrice, ShortNumberForm::kExact); }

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
