/*
 * Copies a receipt through the base pointer with allocation that cannot throw.
 */
#include "profile/player/StoreProductReceiptBase.h"

#include <new>

namespace Zazi::IPSP {

StoreProductReceiptBase* StoreProductReceiptBase::Clone() const { return new (std::nothrow) StoreProductReceiptBase(*this); }

} // namespace Zazi::IPSP
