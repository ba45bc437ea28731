#include "net/crypto/CryptMem.h"

#include <string.h>

namespace Zazi::Net::CryptMem {

bool Equal(const void* a, const void* b, int32_t n) {
    const auto* left = static_cast<const volatile uint8_t*>(a);
    const auto* right = static_cast<const volatile uint8_t*>(b);
    uint32_t difference = 0;
    for (int32_t i = 0; i < n; ++i) difference |= static_cast<uint32_t>(left[i] ^ right[i]);
    return difference == 0;
}

// The C library's clearing, which the compiler may not drop as a dead store and which runs at
// the speed of a plain fill (a byte loop through a volatile pointer took a tenth of a signature
// check to clear an RSA state).
void Wipe(void* block, size_t n) {
    if (n > 0) explicit_bzero(block, n);
}

} // namespace Zazi::Net::CryptMem
