#pragma once
// A store purchase receipt as the platform SDK hands it over. The player record keeps copies of
// the receipts whose purchase the backend has not confirmed yet, so the base the SDK derives
// its receipts from sits at the record's level.
#include "runtime/kelvstl/string.h"

namespace Zazi::IPSP {

class StoreProductReceiptBase {
public:
    StoreProductReceiptBase() = default;
    StoreProductReceiptBase(const char* productId, const char* transactionId)
        : mProductId(productId), mTransactionId(transactionId) {}
    StoreProductReceiptBase(const StoreProductReceiptBase&) = default;
    StoreProductReceiptBase& operator=(const StoreProductReceiptBase&) = default;
    virtual ~StoreProductReceiptBase() = default;

    // A copy of the whole receipt (derived receipts copy their own parts), or null when out of
    // memory.
    virtual StoreProductReceiptBase* Clone() const;
    virtual bool Equals(const StoreProductReceiptBase& other) const {
        return mProductId == other.mProductId && mTransactionId == other.mTransactionId;
    }
    bool operator==(const StoreProductReceiptBase& other) const { return Equals(other); }

    const kelvstl::string& GetProductId() const { return mProductId; }
    const kelvstl::string& GetTransactionId() const { return mTransactionId; }

private:
    kelvstl::string mProductId;
    kelvstl::string mTransactionId;
};

} // namespace Zazi::IPSP
