/*
 * Clones a receipt by copy construction, giving null when its allocation fails.
 */
#include "sdk/store/StoreProductReceiptAndroid.h"

#include <new>

namespace Zazi::IPSP {

StoreProductReceiptBase* StoreProductReceiptAndroid::Clone() const { return new (std::nothrow) StoreProductReceiptAndroid(*this); }

} // namespace Zazi::IPSP
