#pragma once
// One sellable product on the game's side of the bridge, as the game's wrapper builds it from a
// catalogue item: title, product index, description, SKU, price and the price's formatted
// texts. Created with the game allocator and deleted through its destructor; the receipt
// entries it owns are freed through that allocator.
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::IPSP {

class StoreProduct {
public:
    struct ReceiptEntry {
        kelvstl::string16 mText;
    };
    using ReceiptList = kelvstl::list<ReceiptEntry*>;

    // The texts arrive as UTF-8; the wide fields are their UTF-16 forms (empty for text that is
    // not UTF-8).
    StoreProduct(Allocator::ICoreAllocator* allocator, const char* title, int32_t productIndex, const char* description, const char* sku,
                 double price, const char* formattedPrice, const char* formattedPriceWide);
    ~StoreProduct();
    StoreProduct(const StoreProduct&) = delete;
    StoreProduct& operator=(const StoreProduct&) = delete;

    const kelvstl::string& GetTitle() const { return mTitle; }
    int32_t GetProductIndex() const { return mProductIndex; }
    const kelvstl::string16& GetDescription() const { return mDescription; }
    const kelvstl::string16& GetSku() const { return mSku; }
    double GetPrice() const { return mPrice; }
    ReceiptList& GetReceipts() { return mReceipts; }
    const kelvstl::string& GetFormattedPrice() const { return mFormattedPrice; }
    const kelvstl::string16& GetFormattedPriceWide() const { return mFormattedPriceWide; }

    static kelvstl::string16 WidenUtf8(const char* text);

private:
    kelvstl::string mTitle;
    int32_t mProductIndex;
    kelvstl::string16 mDescription;
    kelvstl::string16 mSku;
    double mPrice;
    ReceiptList mReceipts;
    kelvstl::string mFormattedPrice;
    kelvstl::string16 mFormattedPriceWide;
    Allocator::ICoreAllocator* mAllocator;
};

// The game's product list as the wrapper hands it to the catalogue callback.
using StoreProductList = kelvstl::list<StoreProduct*>;

} // namespace Zazi::IPSP
