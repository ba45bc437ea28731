/*
 * Encodes bytes as literal runs and back-references to earlier data, and decodes such streams
 * again. Compress picks a level and a sink, EncodeWithTables gets the hash tables, and Encode
 * walks the input, writing a header, commands and a closing stop command. Without a destination
 * the sink counts the same commands instead of storing them. Decompress reads the header, then
 * runs commands until the stop, checking both buffers before each move. The encoder's bit layouts
 * and the decoder's branches must change together.
 */
#include "data/resources/CompressionRefpack.h"

#include "runtime/ICoreAllocator.h"

#include <cstdint>
#include <cstring>

namespace Zazi::ResourceMan {
namespace {

constexpr const char* kTableTag = "ResourceMan/CompressionRefPack";

constexpr uint8_t kMagic = 0xFB;
constexpr uint8_t kFlagWideSizes = 0x80;
constexpr uint8_t kFlagSmallWindow = 0x40;
constexpr uint8_t kFlagAlways = 0x10;
constexpr uint8_t kFlagCompressedSize = 0x01;

// Three size bytes hold at most 0xFFFFFF; from this length on the header needs the four-byte form.
constexpr uint32_t kWideSizeThreshold = 0x1000000;
constexpr uint32_t kSmallInputLimit = 512;     // up to here the head table lives on the stack
constexpr uint32_t kBigHeadCount = 65536;
constexpr uint32_t kSmallHeadCount = 256;

// The long command stores length minus 5 in ten bits, so 1023 + 5 is the longest copy.
constexpr int64_t kMaxCopy = 1028;
// A literal command keeps block / 4 - 1 in its low bits: 112 gives 27 and the byte 0xFB, the last
// value below the stop commands at 0xFC.
constexpr int64_t kMaxLiteralBlock = 112;

// Output sink of the encoder. The measuring form only counts, so that measuring and writing
// run the very same search and agree on the length.
template <bool kWrite>
class Sink {
public:
    Sink(uint8_t* data, int64_t capacity) : mData(data), mCapacity(capacity) {}

    // False once the output would pass the capacity; nothing is written from then on.
    bool Reserve(int64_t count) {
        if constexpr (kWrite) {
            if (mPosition + count > mCapacity) mFull = true;
        }
        return !mFull;
    }
    // Put and PutBytes check nothing themselves, so the caller must have reserved the bytes first.
    void Put(uint8_t byte) {
        if constexpr (kWrite) mData[mPosition] = byte;
        ++mPosition;
    }
    void PutBytes(const uint8_t* bytes, int64_t count) {
        if constexpr (kWrite) {
            if (count > 0) std::memcpy(mData + mPosition, bytes, static_cast<size_t>(count));
        }
        mPosition += count;
    }
    int64_t GetPosition() const { return mPosition; }
    bool IsFull() const { return mFull; }

private:
    uint8_t* mData;
    int64_t mCapacity;
    int64_t mPosition = 0;
    bool mFull = false;
};

// Mixes three bytes into 16 bits, which matches kBigHeadCount: bytes 1, 2, 3 give 0x103 ^ 0x20 =
// 0x123.
struct BigHash {
    static uint32_t At(const uint8_t* s) {
        return ((static_cast<uint32_t>(s[0]) << 8) | s[2]) ^ (static_cast<uint32_t>(s[1]) << 4);
    }
};

// The XOR of three bytes stays below 256, the length of the small head table.
struct SmallHash {
    static uint32_t At(const uint8_t* s) { return static_cast<uint32_t>(s[0] ^ s[1] ^ s[2]); }
};

// Literal blocks for all but the last 0..3 of count bytes, which the caller carries in the
// next command.
template <bool kWrite>
bool PutLiteralBlocks(Sink<kWrite>& sink, const uint8_t*& literals, int64_t& count) {
    // With count 117 this writes 112 bytes under 0xFB, then 4 under 0xE0, and leaves 1 for the
    // caller.
    while (count > 3) {
        const int64_t whole = count & ~int64_t{3};
        const int64_t block = whole < kMaxLiteralBlock ? whole : kMaxLiteralBlock;
        if (!sink.Reserve(1 + block)) return false;
        sink.Put(static_cast<uint8_t>(0xE0 | ((block >> 2) - 1)));
        sink.PutBytes(literals, block);
        literals += block;
        count -= block;
    }
    return true;
}

// Greedy search over hash chains: head holds the newest position of each hash, chain links a
// position to the one before it, and the copy that saves most bytes wins. Returns the encoded
// length, or -1 when the sink is full.
template <bool kWrite, typename Hash>
int64_t Encode(const uint8_t* s, int64_t n, Sink<kWrite>& sink, int32_t level, int32_t* head, int32_t* chain) {
    const bool wide = n >= kWideSizeThreshold;
    // chain is a ring with one slot per window position, so mask + 1 must equal the entry count
    // that EncodeWithTables allocates for the level.
    const int64_t mask = level == 1 ? 0x1FFFF : 0x3FFF;

    if (!sink.Reserve(wide ? 6 : 5)) return -1;
    uint8_t flags = kFlagAlways;
    if (level != 1) flags |= kFlagSmallWindow;
    if (wide) flags |= kFlagWideSizes;
    sink.Put(flags);
    sink.Put(kMagic);
    if (wide) sink.Put(static_cast<uint8_t>(n >> 24));
    sink.Put(static_cast<uint8_t>(n >> 16));
    sink.Put(static_cast<uint8_t>(n >> 8));
    sink.Put(static_cast<uint8_t>(n));

    auto insert = [&](int64_t q) {
        const uint32_t h = Hash::At(s + q);
        chain[q & mask] = head[h];
        head[h] = static_cast<int32_t>(q);
    };

    int64_t p = 0;
    // r counts the bytes from p to the end, less four. Copies are limited to r bytes, so three
    // bytes can still be read at each position that is hashed.
    int64_t r = n - 4;
    const uint8_t* literals = s;
    while (r >= 0) {
        // An older position may have lost its ring slot to a newer one; stopping at p - mask keeps
        // the walk on links that still belong to their position.
        const int64_t windowStart = p > mask ? p - mask : 0;
        int64_t c = head[Hash::At(s + p)];
        int64_t bestLength = 2;
        // Length 2 at cost 2 saves nothing and is the mark to beat. A 3-byte match with offset
        // 1024 would cost 3 and is refused, which also keeps the len - 4 and len - 5 fields below
        // from going negative.
        int64_t bestCost = 2;
        int64_t bestOffset = 0;
        if (c >= windowStart && r > 0) {
            const int64_t limit = r < kMaxCopy ? r : kMaxCopy;
            const uint8_t* here = s + p;
            while (c >= windowStart) {
                const uint8_t* there = s + c;
                // A candidate can beat the best length only if it matches at that index too, so
                // one comparison often spares the full one.
                if (there[bestLength] == here[bestLength]) {
                    int64_t length = 0;
                    while (length < limit && there[length] == here[length]) ++length;
                    if (length > bestLength) {
                        const int64_t offset = p - c - 1;
                        const int64_t cost = (offset < 1024 && length <= 10)    ? 2
                                             : (offset < 16384 && length <= 67) ? 3
                                                                                : 4;
                        if (length - cost > bestLength - bestCost) {
                            bestLength = length;
                            bestCost = cost;
                            bestOffset = offset;
                        }
                        if (length == kMaxCopy) break;
                    }
                }
                c = chain[c & mask];
            }
        }

        if (r <= 3 || bestLength <= bestCost) {
            insert(p);
            ++p;
            --r;
            continue;
        }

        int64_t pending = (s + p) - literals;
        if (!PutLiteralBlocks(sink, literals, pending)) return -1;
        if (!sink.Reserve(bestCost + pending)) return -1;
        const int64_t k = pending;
        const int64_t off = bestOffset;
        const int64_t len = bestLength;
        if (bestCost == 2) {
            // Distance 300, length 6 and 1 literal: off is 299 (0x12B), giving the bytes 0x2D
            // 0x2B.
            sink.Put(static_cast<uint8_t>(((off >> 3) & 0x60) | ((len - 3) << 2) | k));
            sink.Put(static_cast<uint8_t>(off));
        } else if (bestCost == 3) {
            // Distance 5000, length 20 and 2 literals: off is 0x1387, giving 0x90 0x93 0x87.
            sink.Put(static_cast<uint8_t>(0x80 | (len - 4)));
            sink.Put(static_cast<uint8_t>((k << 6) | (off >> 8)));
            sink.Put(static_cast<uint8_t>(off));
        } else {
            // Distance 70000, length 300, no literals: off is 0x1116F and len - 5 is 295, giving
            // 0xD4 0x11 0x6F 0x27.
            sink.Put(static_cast<uint8_t>(0xC0 | ((off >> 12) & 0x10) | (((len - 5) >> 6) & 0x0C) | k));
            sink.Put(static_cast<uint8_t>(off >> 8));
            sink.Put(static_cast<uint8_t>(off));
            sink.Put(static_cast<uint8_t>(len - 5));
        }
        sink.PutBytes(literals, k);

        if (level == 2) {
            insert(p);
        } else {
            for (int64_t q = p; q < p + len; ++q) insert(q);
        }
        p += len;
        r -= len;
        literals = s + p;
    }

    // The tail, at least the last three bytes, goes out as literals.
    int64_t rest = (s + n) - literals;
    if (!PutLiteralBlocks(sink, literals, rest)) return -1;
    if (!sink.Reserve(1 + rest)) return -1;
    // rest is 0 to 3 here, so the stop byte is 0xFC to 0xFF. Empty input at level 0 becomes 0x50
    // 0xFB, three zero bytes and 0xFC.
    sink.Put(static_cast<uint8_t>(0xFC | rest));
    sink.PutBytes(literals, rest);
    return sink.GetPosition();
}

template <bool kWrite>
int64_t EncodeWithTables(const uint8_t* s, int64_t n, Sink<kWrite>& sink, int32_t level,
                         Zazi::Allocator::ICoreAllocator* allocator) {
    if (n < 4) {
        // Nothing to search: the tables are never touched.
        return Encode<kWrite, SmallHash>(s, n, sink, level, nullptr, nullptr);
    }
    // The chain table needs no clearing: a slot is read only after its position was inserted.
    const uint32_t chainBytes = (level == 1 ? 0x20000u : 0x4000u) * sizeof(int32_t);
    auto* chain = static_cast<int32_t*>(allocator->Alloc(chainBytes, kTableTag, 0));
    if (!chain) return -1;

    int64_t result;
    if (n > kSmallInputLimit) {
        const uint32_t headBytes = kBigHeadCount * sizeof(int32_t);
        auto* head = static_cast<int32_t*>(allocator->Alloc(headBytes, kTableTag, 0));
        if (!head) {
            allocator->Free(chain, chainBytes);
            return -1;
        }
        // All bits set reads as -1, which lies below every window start and so ends a chain.
        std::memset(head, 0xFF, headBytes);
        result = Encode<kWrite, BigHash>(s, n, sink, level, head, chain);
        allocator->Free(head, headBytes);
    } else {
        int32_t head[kSmallHeadCount];
        std::memset(head, 0xFF, sizeof(head));
        result = Encode<kWrite, SmallHash>(s, n, sink, level, head, chain);
    }
    allocator->Free(chain, chainBytes);
    return result;
}

uint32_t ReadBigEndian(const uint8_t* bytes, int32_t width) {
    uint32_t value = 0;
    for (int32_t i = 0; i < width; ++i) value = (value << 8) | bytes[i];
    return value;
}

} // namespace

CompressionRefpack::CompressionRefpack(Zazi::Allocator::ICoreAllocator* allocator)
    : mAllocator(allocator ? allocator : Zazi::Allocator::GetDefaultAllocator()) {}

CompressionRefpack::~CompressionRefpack() = default;

int32_t CompressionRefpack::Compress(const void* source, int32_t sourceLength, void* destination,
                                     int32_t destinationCapacity, uint32_t flags) {
    if (sourceLength < 0) return -1;
    const int64_t n = sourceLength;

    // Answered before the source is looked at, so a buffer can be sized with a null source: 1000
    // bytes give 1282.
    if (!destination && (flags & kFlagBoundOnly)) {
        const int64_t bound = (n * 20) / 16 + 32;
        return bound > INT32_MAX ? -1 : static_cast<int32_t>(bound);
    }
    if (n > 0 && !source) return -1;

    // Level 1 wins when both level flags are set.
    const int32_t level = (flags & kFlagLevel1) ? 1 : (flags & kFlagLevel2) ? 2 : 0;
    const auto* s = static_cast<const uint8_t*>(source);
    int64_t result;
    if (destination) {
        Sink<true> sink(static_cast<uint8_t*>(destination), destinationCapacity > 0 ? destinationCapacity : 0);
        result = EncodeWithTables(s, n, sink, level, mAllocator);
    } else {
        Sink<false> sink(nullptr, 0);
        result = EncodeWithTables(s, n, sink, level, mAllocator);
    }
    return result > INT32_MAX ? -1 : static_cast<int32_t>(result);
}

int32_t CompressionRefpack::Decompress(const void* source, int32_t sourceLength, void* destination,
                                       int32_t destinationCapacity) {
    if (!source || !IsValid(source, sourceLength)) return -1;
    const auto* in = static_cast<const uint8_t*>(source);
    const uint8_t* const inEnd = in + sourceLength;

    const int32_t width = (in[0] & kFlagWideSizes) ? 4 : 3;
    int64_t headerLength = 2 + width;
    if (in[0] & kFlagCompressedSize) headerLength += width;
    // IsValid has established two bytes only; the size field must be held as well before it is
    // read.
    if (headerLength > sourceLength) return -1;
    const uint32_t declared = ReadBigEndian(in + headerLength - width, width);
    if (declared > INT32_MAX) return -1;
    const auto size = static_cast<int32_t>(declared);
    if (!destination) return size;
    if (size > destinationCapacity) return -1;
    in += headerLength;

    uint8_t* const outStart = static_cast<uint8_t*>(destination);
    uint8_t* const outEnd = outStart + size;
    uint8_t* out = outStart;

    // Every command consumes at least one source byte, so the loop ends with the source.
    for (;;) {
        if (in >= inEnd) return -1;  // ran out before a stop command
        const uint32_t b0 = *in++;
        uint32_t literalCount;
        uint32_t copyLength;
        uint32_t copyOffset;
        if (b0 < 0x80) {
            if (inEnd - in < 1) return -1;
            const uint32_t b1 = in[0];
            in += 1;
            literalCount = b0 & 3;
            copyLength = ((b0 >> 2) & 7) + 3;
            copyOffset = ((b0 & 0x60) << 3) + b1 + 1;
        } else if (b0 < 0xC0) {
            if (inEnd - in < 2) return -1;
            const uint32_t b1 = in[0];
            const uint32_t b2 = in[1];
            in += 2;
            literalCount = b1 >> 6;
            copyLength = (b0 & 0x3F) + 4;
            copyOffset = ((b1 & 0x3F) << 8) + b2 + 1;
        } else if (b0 < 0xE0) {
            if (inEnd - in < 3) return -1;
            const uint32_t b1 = in[0];
            const uint32_t b2 = in[1];
            const uint32_t b3 = in[2];
            in += 3;
            literalCount = b0 & 3;
            copyLength = ((b0 & 0x0C) << 6) + b3 + 5;
            copyOffset = ((b0 & 0x10) << 12) + (b1 << 8) + b2 + 1;
        } else {
            const bool stop = b0 >= 0xFC;
            literalCount = stop ? (b0 & 3) : ((b0 & 0x1F) + 1) * 4;
            if (static_cast<uint32_t>(inEnd - in) < literalCount) return -1;
            if (static_cast<uint32_t>(outEnd - out) < literalCount) return -1;
            std::memcpy(out, in, literalCount);
            in += literalCount;
            out += literalCount;
            if (stop) break;
            continue;
        }

        if (static_cast<uint32_t>(inEnd - in) < literalCount) return -1;
        if (static_cast<uint32_t>(outEnd - out) < literalCount) return -1;
        std::memcpy(out, in, literalCount);
        in += literalCount;
        out += literalCount;

        // The literals just written count as output, so a copy may reach back into them.
        if (static_cast<uint32_t>(out - outStart) < copyOffset) return -1;
        if (static_cast<uint32_t>(outEnd - out) < copyLength) return -1;
        const uint8_t* from = out - copyOffset;
        // A distance of at least the length means no overlap. Distance 1 is a run of one byte;
        // distance 2 after "ab" with length 6 yields "ababab".
        if (copyOffset >= copyLength) {
            std::memcpy(out, from, copyLength);
        } else if (copyOffset == 1) {
            std::memset(out, *from, copyLength);
        } else {
            // The copy reads what it has just written: the pattern repeats.
            for (uint32_t i = 0; i < copyLength; ++i) out[i] = from[i];
        }
        out += copyLength;
    }

    return out == outEnd ? size : -1;
}

bool CompressionRefpack::IsValid(const void* source, int32_t sourceLength) const {
    if (!source || sourceLength < 2) return false;
    const auto* bytes = static_cast<const uint8_t*>(source);
    // Bits 0x80 and 0x40 vary with the size and level the encoder used, so the mask leaves them
    // out of the comparison.
    return (bytes[0] & 0x1F) == kFlagAlways && bytes[1] == kMagic;
}

const char* CompressionRefpack::GetName() const {
    return "Refpack";
}

CompressionRefpack* CompressionRefpack::SetAllocator(Zazi::Allocator::ICoreAllocator* allocator) {
    // The tables live within one Compress call, so a change of allocator between calls strands no
    // block.
    mAllocator = allocator ? allocator : Zazi::Allocator::GetDefaultAllocator();
    return this;
}

} // namespace Zazi::ResourceMan
