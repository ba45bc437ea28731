#include "palo/runtime/Utils.h"

#include <cstdlib>
#include <cstring>

namespace palo2d::utils {

double atof(const char* text) {
    if (text == nullptr) return 0.0;
    constexpr size_t kCopySize = 256;
    constexpr size_t kKeptDecimals = 7;
    char copy[kCopySize];
    std::strncpy(copy, text, kCopySize - 1);
    copy[kCopySize - 1] = '\0';
    if (char* point = std::strchr(copy, '.')) {
        const size_t cut = static_cast<size_t>(point - copy) + kKeptDecimals + 1;
        if (cut < kCopySize) copy[cut] = '\0';
    }
    return std::strtod(copy, nullptr);
}

} // namespace palo2d::utils
