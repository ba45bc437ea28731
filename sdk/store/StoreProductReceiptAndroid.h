#pragma once
// The receipt of one purchase as the game's wrapper hands it to the game; it adds nothing to
// the base but its own copies.
#include "profile/player/StoreProductReceiptBase.h"

namespace Zazi::IPSP {

class StoreProductReceiptAndroid final : public StoreProductReceiptBase {
public:
    StoreProductReceiptAndroid(int32_t productIndex, const char* firstText, const char* secondText)
        : StoreProductReceiptBase(productIndex, firstText, secondText) {}
    StoreProductReceiptAndroid(const StoreProductReceiptAndroid&) = default;
    ~StoreProductReceiptAndroid() override = default;

    StoreProductReceiptBase* Clone() const override;
};

} // namespace Zazi::IPSP
