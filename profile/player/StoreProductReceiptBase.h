#pragma once
// A store purchase receipt as the platform SDK hands it over: the purchased product's index and
// two texts (the first filled by the creator, the second the purchase's receipt text). The
// player record keeps copies of the receipts whose purchase the backend has not confirmed yet,
// so the base the SDK derives its receipts from sits at the record's level.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::IPSP {

class StoreProductReceiptBase {
public:
    StoreProductReceiptBase() = default;
    // Both texts are copied as they are (null counts as empty).
    StoreProductReceiptBase(int32_t productIndex, const char* firstText, const char* secondText)
        : mFirstText(firstText ? firstText : ""), mSecondText(secondText ? secondText : ""), mProductIndex(productIndex) {}
    StoreProductReceiptBase(const StoreProductReceiptBase&) = default;
    StoreProductReceiptBase& operator=(const StoreProductReceiptBase&) = default;
    virtual ~StoreProductReceiptBase() = default;

    // A copy of the whole receipt (derived receipts copy their own parts), or null when out of
    // memory.
    virtual StoreProductReceiptBase* Clone() const;
    // Equal indexes and both texts equal byte for byte, lengths included.
    virtual bool Equals(const StoreProductReceiptBase& other) const {
        return mProductIndex == other.mProductIndex && mFirstText == other.mFirstText && mSecondText == other.mSecondText;
    }
    bool operator==(const StoreProductReceiptBase& other) const { return Equals(other); }

    int32_t GetProductIndex() const { return mProductIndex; }
    const kelvstl::string& GetFirstText() const { return mFirstText; }
    const kelvstl::string& GetSecondText() const { return mSecondText; }

private:
    kelvstl::string mFirstText;
    kelvstl::string mSecondText;
    int32_t mProductIndex = 0;
};

} // namespace Zazi::IPSP
