// The image loader's compressed inputs: the "PLZ!"/"PLZp" container and gzip or zlib streams,
// inflated from a block of exactly the input's size.
#include "palo/runtime/ZipUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The container is unscrambled in place: a copy of the input.
    std::vector<unsigned char> bytes(data, data + size);
    const auto length = static_cast<ssize_t>(size);
    unsigned char* out = nullptr;
    if (palo2d::ZipUtils::isCCZBuffer(bytes.data(), length)) {
        palo2d::ZipUtils::inflateCCZBuffer(bytes.data(), length, &out);
    } else {
        // A small first block makes the growth run on small inputs too.
        palo2d::ZipUtils::inflateMemoryWithHint(bytes.data(), length, &out, size % 2 ? 64 : 4096);
    }
    std::free(out);
    return 0;
}
