// Base64 text embedded in particle definitions and tile-map layers.
#include "palo/runtime/Base64.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unsigned char* out = nullptr;
    const int length = palo2d::base64Decode(data, static_cast<unsigned>(size), &out);
    if ((length == 0) != (out == nullptr)) std::abort();
    std::free(out);
    return 0;
}
