/*
 * Keeps the store's values for one product and turns them into price text. FillFromStoreProduct
 * copies the values once, and the getters answer from that copy; a product without a store price
 * writes its coin price instead.
 */
#include "services/store/RivoriProduct.h"

#include "sdk/store/StoreProduct.h"

#include <charconv>

namespace Zazi::RivoriApp {

namespace {
RivoriProduct::CoinPriceWriter sCoinPriceWriter = nullptr;
} // namespace

void RivoriProduct::SetCoinPriceWriter(CoinPriceWriter writer) { sCoinPriceWriter = writer; }

// Written as every other price in coins is, beside it on the next card.
kelvstl::string RivoriProduct::GetPriceText() const {
    const int32_t coins = mOnSale ? mSaleCoinPrice : mCoinPrice;
    if (sCoinPriceWriter) return sCoinPriceWriter(coins);
    // Sixteen characters hold any 32-bit value ("-2147483648" takes eleven), so to_chars has room.
    // It writes no terminator, hence the string built from the pointer range.
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, coins);
    return kelvstl::string(digits, written.ptr);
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
