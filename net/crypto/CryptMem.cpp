#include "net/crypto/CryptMem.h"

namespace Zazi::Net::CryptMem {

bool Equal(const void* a, const void* b, int32_t n) {
    const auto* left = static_cast<const volatile uint8_t*>(a);
    const auto* right = static_cast<const volatile uint8_t*>(b);
    uint32_t difference = 0;
    for (int32_t i = 0; i < n; ++i) difference |= static_cast<uint32_t>(left[i] ^ right[i]);
    return difference == 0;
}

void Wipe(void* block, size_t n) {
    auto* bytes = static_cast<volatile uint8_t*>(block);
    for (size_t i = 0; i < n; ++i) bytes[i] = 0;
}

} // namespace Zazi::Net::CryptMem
