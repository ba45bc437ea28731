/*
 * Builds a product's fields, widening UTF-8 text to UTF-16, and on destruction releases the
 * receipt entries still in its list.
 */
#include "sdk/store/StoreProduct.h"

#include "runtime/ICoreAllocator.h"
#include "runtime/TextConvert.h"

namespace Zazi::IPSP {

kelvstl::string16 StoreProduct::WidenUtf8(const char* text) {
    if (!text || !*text) return kelvstl::string16();
    // The first call has no buffer and only measures. The buffer gets one unit more for the
    // terminator, which the resize drops again: "abc" measures 3, is converted into 4 units and
    // kept as 3.
    const int32_t units = StdC::Utf8ToUtf16(nullptr, 0, text, -1);
    if (units <= 0) return kelvstl::string16();
    kelvstl::string16 wide(static_cast<size_t>(units) + 1, u'\0');
    StdC::Utf8ToUtf16(wide.data(), units + 1, text, -1);
    wide.resize(static_cast<size_t>(units));
    return wide;
}

StoreProduct::StoreProduct(Allocator::ICoreAllocator* allocator, const char* title, int32_t productIndex, const char* description,
                           const char* sku, double price, const char* formattedPrice, const char* formattedPriceWide)
    : mTitle(title ? title : ""), mProductIndex(productIndex), mDescription(WidenUtf8(description)), mSku(WidenUtf8(sku)), mPrice(price),
      mFormattedPrice(formattedPrice ? formattedPrice : ""), mFormattedPriceWide(WidenUtf8(formattedPriceWide)), mAllocator(allocator) {}

StoreProduct::~StoreProduct() {
    for (ReceiptEntry* entry : mReceipts) {
        // Run by hand so that mText gives up its own storage before the entry's memory is freed.
        entry->~ReceiptEntry();
        if (mAllocator) mAllocator->Free(entry, sizeof(ReceiptEntry));
    }
    mReceipts.clear();
}

} // namespace Zazi::IPSP
