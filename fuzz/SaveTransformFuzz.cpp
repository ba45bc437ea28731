// The transforms a save body passes through on its way in: the chains of the three stream
// kinds, each member on its own, and the Base64 text of binary values. The first byte picks one.
#include "data/savegame/AESDataEncrypter.h"
#include "data/savegame/AsciiCompressor.h"
#include "data/savegame/Base64.h"
#include "data/savegame/DataTransformGroup.h"
#include "data/savegame/StringPadding.h"

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

using namespace Zazi::SGSystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t choice = data[0] % 7;
    const uint8_t* body = data + 1;
    const uint32_t length = static_cast<uint32_t>(size - 1);
    if (choice == 6) {
        std::vector<uint8_t> out(Base64DecodedSize(length) + 1);
        Base64Decode(reinterpret_cast<const char*>(body), length, out.data(), static_cast<uint32_t>(out.size()));
        return 0;
    }
    DataTransformGroup chain;
    switch (choice) {
    case 0: // stream kind 2
        chain.AddTransform(new (std::nothrow) AsciiCompressor());
        chain.AddTransform(new (std::nothrow) StringPadding(StringPadding::kModeZeros, 32));
        chain.AddTransform(new (std::nothrow) AESDataEncrypter());
        break;
    case 1: // stream kind 3
    case 2:
        chain.AddTransform(new (std::nothrow) AsciiCompressor());
        break;
    case 3:
        chain.AddTransform(new (std::nothrow) StringPadding(StringPadding::kModeZeros, 32));
        break;
    case 4:
        chain.AddTransform(new (std::nothrow) AESDataEncrypter());
        break;
    default: // stream kind 1: no transform
        break;
    }
    // Decoding works in place in the caller's block; the block is as large as the save reader
    // gives it (twice the stored bytes) and no larger, so an overrun shows.
    const uint32_t capacity = length * 2;
    std::vector<uint8_t> block(capacity + (capacity == 0 ? 1 : 0));
    std::copy(body, body + length, block.begin());
    uint32_t outLength = length;
    chain.Decode(block.data(), length, &outLength, capacity);
    chain.DeleteTransforms();
    return 0;
}
