#include "palo/runtime/Base64.h"

#include "data/savegame/Base64.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace palo2d {

namespace {

bool IsBase64Symbol(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

int FailBase64Decode(unsigned char* block, unsigned char** out) {
    std::fputs("Base64Utils: error decoding", stdout);
    std::free(block);
    *out = nullptr;
    return 0;
}

} // namespace

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    *out = nullptr;
    // Only what comes before the first '=' counts.
    unsigned int end = 0;
    unsigned int symbols = 0;
    bool padded = false;
    for (; end < inLength; ++end) {
        if (in[end] == '=') {
            padded = true;
            break;
        }
        if (IsBase64Symbol(in[end])) ++symbols;
    }
    // The save-game decoder asks for room for every character it is given, a little more than
    // the whole groups need.
    const size_t capacity = std::max<size_t>(static_cast<size_t>(inLength) / 4 * 3 + 1,
                                             Zazi::SGSystem::Base64DecodedSize(end));
    auto* block = static_cast<unsigned char*>(std::malloc(capacity));
    if (!block) return 0;

    const unsigned int pending = symbols % 4;
    if (padded && pending == 1) {
        std::fputs("base64Decode: encoding incomplete: at least 2 bits missing", stderr);
        return FailBase64Decode(block, out);
    }

    // The save-game decoder reads the same alphabet and skips everything else; whole groups of
    // four give three bytes, a final three two and a final two one.
    const int32_t decoded = Zazi::SGSystem::Base64Decode(reinterpret_cast<const char*>(in), end, block,
                                                         static_cast<uint32_t>(capacity));
    if (decoded < 0) return FailBase64Decode(block, out);
    // Without padding the symbols past the last whole group are dropped.
    const int length = padded ? decoded : static_cast<int>(symbols / 4 * 3);
    // Nothing decoded hands out no block: a caller that sees 0 has nothing to free.
    if (length == 0) {
        std::free(block);
        return 0;
    }
    *out = block;
    return length;
}

} // namespace palo2d
