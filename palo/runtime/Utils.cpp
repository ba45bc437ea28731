#include "palo/runtime/Utils.h"

#include "runtime/Clock.h"

#include <sys/time.h>

#include <cstdlib>
#include <cstring>

namespace palo2d {

uint32_t plNextPOT(uint32_t x) {
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1;
}

namespace utils {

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

int64_t getTimeInMilliseconds() {
    struct timeval now = {};
    // Universal time: a zone change while a finger is down must not look like a long touch.
    Zazi::StdC::GetTimeOfDay(&now, nullptr, 1);
    return static_cast<int64_t>(now.tv_sec) * 1000 + static_cast<int64_t>(now.tv_usec) / 1000;
}

} // namespace utils

} // namespace palo2d
