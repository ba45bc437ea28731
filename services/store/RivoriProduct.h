#pragma once
// What the platform store sells, as the game keeps it: one product index (the n of the store's
// SKU "com.zazi.mtx.n") with the store's title, description and price. A product priced in
// coins shows its coin price; a money product shows the store's formatted price, which is the
// only kind the game creates (ZCoinProduct). Main thread only.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::IPSP {
class StoreProduct;
}

namespace Zazi::RivoriApp {

class RivoriProduct {
public:
    RivoriProduct() = default;
    virtual ~RivoriProduct() = default;
    RivoriProduct(const RivoriProduct&) = delete;
    RivoriProduct& operator=(const RivoriProduct&) = delete;

    // Every product class answers 0; nothing asks.
    virtual int32_t GetKind() const { return 0; }
    // The coin price as the current language writes a price (the writer the application
    // registers: FormatShortNumber's exact form), the sale coin price while on sale; plain digits
    // before a writer is registered.
    virtual kelvstl::string GetPriceText() const;
    // The language's number forms belong to the application, above this layer, which registers
    // its writer at launch as it registers the money prices' reader.
    using CoinPriceWriter = kelvstl::string (*)(int32_t coins);
    static void SetCoinPriceWriter(CoinPriceWriter writer);

    int32_t GetId() const { return mId; }
    const kelvstl::string& GetTitle() const { return mTitle; }
    const kelvstl::string16& GetDescription() const { return mDescription; }
    void SetCoinPrices(int32_t price, int32_t salePrice) {
        mCoinPrice = price;
        mSaleCoinPrice = salePrice;
    }
    void SetOnSale(bool onSale) { mOnSale = onSale; }

protected:
    int32_t mId = -1;
    int32_t mCoinPrice = -1;
    int32_t mSaleCoinPrice = -1;
    bool mOnSale = false;
    kelvstl::string mTitle;
    kelvstl::string16 mDescription;
};

// A product the store prices in real money; only its concrete kind is ever made.
class MoneyProduct : public RivoriProduct {
public:
    ~MoneyProduct() override = 0;

    // A copy of the store's formatted price, currency included.
    kelvstl::string GetPriceText() const override;
    // Index, title, description and price text from the store's product.
    virtual void FillFromStoreProduct(const IPSP::StoreProduct& product);

    int32_t GetProductIndex() const { return mProductIndex; }

protected:
    int32_t mProductIndex = -1;
    kelvstl::string mPriceText;
};

class ZCoinProduct final : public MoneyProduct {
public:
    ~ZCoinProduct() override = default;
    void FillFromStoreProduct(const IPSP::StoreProduct& product) override;

private:
    int32_t mCoinBonus = 0;
};

} // namespace Zazi::RivoriApp
