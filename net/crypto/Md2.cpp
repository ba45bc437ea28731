/*
 * Computes MD2 digests over input that arrives in pieces of any size. Update gathers bytes in the
 * context's buffer and passes each full 16 to Md2Block, which advances both the state and a
 * running checksum. Final pads the last block, then hashes the checksum itself as one more block,
 * so the digest depends on both. A context needs Init before its first Update.
 */
#include "net/crypto/Md2.h"

#include "net/crypto/CryptMem.h"

#include <cstring>

namespace Zazi::Net::Md2 {
namespace {

// The permutation of 0 to 255 built from the digits of pi.
constexpr uint8_t kMd2Pi[256] = {
    41, 46, 67, 201, 162, 216, 124, 1, 61, 54, 84, 161, 236, 240, 6, 19, 98, 167, 5, 243, 192, 199, 115, 140, 152,
    147, 43, 217, 188, 76, 130, 202, 30, 155, 87, 60, 253, 212, 224, 22, 103, 66, 111, 24, 138, 23, 229, 18, 190,
    78, 196, 214, 218, 158, 222, 73, 160, 251, 245, 142, 187, 47, 238, 122, 169, 104, 121, 145, 21, 178, 7, 63,
    148, 194, 16, 137, 11, 34, 95, 33, 128, 127, 93, 154, 90, 144, 50, 39, 53, 62, 204, 231, 191, 247, 151, 3,
    255, 25, 48, 179, 72, 165, 181, 209, 215, 94, 146, 42, 172, 86, 170, 198, 79, 184, 56, 210, 150, 164, 125,
    182, 118, 252, 107, 226, 156, 116, 4, 241, 69, 157, 112, 89, 100, 113, 135, 32, 134, 91, 207, 101, 230, 45,
    168, 2, 27, 96, 37, 173, 174, 176, 185, 246, 28, 70, 97, 105, 52, 64, 126, 15, 85, 71, 163, 35, 221, 81, 175,
    58, 195, 92, 249, 206, 186, 197, 234, 38, 44, 83, 13, 110, 133, 40, 132, 9, 211, 223, 205, 244, 65, 129, 77,
    82, 106, 220, 55, 200, 108, 193, 171, 250, 36, 225, 123, 8, 12, 189, 177, 74, 120, 136, 149, 139, 227, 99,
    232, 109, 233, 203, 213, 254, 59, 0, 29, 57, 242, 239, 183, 14, 102, 88, 208, 228, 166, 119, 114, 248, 235,
    117, 75, 10, 49, 68, 80, 180, 143, 237, 31, 26, 219, 153, 141, 51, 159, 17, 131, 20,
};

// Works on 48 bytes: the state, the block, and the two combined by XOR. The first 16 become the
// new state.
void Md2Block(Context* context, const uint8_t* block) {
    uint8_t x[48];
    std::memcpy(x, context->mState, 16);
    std::memcpy(x + 16, block, 16);
    for (int i = 0; i < 16; ++i) x[32 + i] = static_cast<uint8_t>(context->mState[i] ^ block[i]);
    uint8_t t = 0;
    for (int round = 0; round < 18; ++round) {
        // Each changed byte picks the table entry for the next one, and t carries over between
        // rounds, so the order of this loop is part of the result.
        for (int k = 0; k < 48; ++k) t = x[k] ^= kMd2Pi[t];
        t = static_cast<uint8_t>(t + round);
    }
    std::memcpy(context->mState, x, 16);
    // The checksum chains from its own last byte as the previous block left it, which makes it
    // depend on the order of the blocks.
    uint8_t last = context->mChecksum[15];
    for (int i = 0; i < 16; ++i) last = context->mChecksum[i] ^= kMd2Pi[block[i] ^ last];
    CryptMem::Wipe(x, sizeof(x));
}

} // namespace

void Init(Context* context) { std::memset(context, 0, sizeof(*context)); }

void Update(Context* context, const void* data, int32_t length) {
    if (data == nullptr) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t remaining = length < 0 ? std::strlen(static_cast<const char*>(data)) : static_cast<size_t>(length);
    while (remaining > 0) {
        const auto used = static_cast<size_t>(context->mCount);
        // With 5 bytes waiting and 20 given, 11 complete a block and the other 9 wait.
        const size_t take = remaining < 16 - used ? remaining : 16 - used;
        std::memcpy(context->mBuffer + used, bytes, take);
        bytes += take;
        remaining -= take;
        context->mCount = static_cast<int32_t>(used + take);
        // Emptying a full buffer at once keeps mCount within 0 to 15 between calls, so Final has
        // room for at least one padding byte.
        if (context->mCount == 16) {
            Md2Block(context, context->mBuffer);
            context->mCount = 0;
        }
    }
}

void Final(Context* context, void* out, int32_t outLength) {
    if (outLength >= kDigestSize) {
        // Each padding byte holds the padding's length: 11 waiting bytes get five bytes of 5, and
        // an empty buffer gets a whole block of 16s.
        const auto pad = static_cast<uint8_t>(16 - context->mCount);
        std::memset(context->mBuffer + context->mCount, pad, pad);
        Md2Block(context, context->mBuffer);
        // Md2Block rewrites mChecksum while it runs, so its input is a separate copy.
        uint8_t checksum[16];
        std::memcpy(checksum, context->mChecksum, 16);
        Md2Block(context, checksum);
        std::memcpy(out, context->mState, kDigestSize);
    }
    // Runs even when outLength was too small, so the hash cannot be finished a second time.
    CryptMem::Wipe(context, sizeof(*context));
}

} // namespace Zazi::Net::Md2
