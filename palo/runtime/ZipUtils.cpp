#include "palo/runtime/ZipUtils.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#ifndef VUDUDA_PLZP_KEY
#error "VUDUDA_PLZP_KEY (32 hex digits) comes from the build settings"
#endif

namespace palo2d {

namespace {

constexpr ssize_t kFirstInflateBlock = 256 * 1024;
constexpr ssize_t kContainerHeader = 16;

// ---------------------------------------------------------------------------------------------
// The "PLZp" scrambling: a key stream of 1024 words, made once by encrypting zeros with the
// corrected block TEA under the build's key, XORed over the first 512 words and then over
// every 64th word.

constexpr uint32_t HexDigitValue(char c) {
    return c >= '0' && c <= '9' ? static_cast<uint32_t>(c - '0')
           : c >= 'a' && c <= 'f' ? static_cast<uint32_t>(c - 'a' + 10)
           : c >= 'A' && c <= 'F' ? static_cast<uint32_t>(c - 'A' + 10)
                                  : 0x100;
}

constexpr uint32_t KeyWord(const char* text, int word) {
    uint32_t value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 4) | HexDigitValue(text[word * 8 + i]);
    return value;
}

constexpr bool IsHexKey(const char* text) {
    for (int i = 0; i < 32; ++i) {
        if (HexDigitValue(text[i]) > 15) return false;
    }
    return text[32] == '\0';
}

constexpr char kScrambleKeyText[] = VUDUDA_PLZP_KEY;
static_assert(sizeof(kScrambleKeyText) == 33 && IsHexKey(kScrambleKeyText), "VUDUDA_PLZP_KEY is 32 hex digits");
constexpr uint32_t kScrambleKey[4] = {KeyWord(kScrambleKeyText, 0), KeyWord(kScrambleKeyText, 1),
                                      KeyWord(kScrambleKeyText, 2), KeyWord(kScrambleKeyText, 3)};

constexpr int kKeyStreamWords = 1024;
constexpr int kFullyScrambledWords = 512;
constexpr int kScrambleStride = 64;

uint32_t gKeyStream[kKeyStreamWords];
std::once_flag gKeyStreamOnce;

// The published corrected block TEA, encrypting n words in place.
void EncryptBlock(uint32_t* v, int n, const uint32_t key[4]) {
    constexpr uint32_t kDelta = 0x9E3779B9u;
    int rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    do {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        for (int p = 0; p < n; ++p) {
            const uint32_t y = v[p == n - 1 ? 0 : p + 1];
            const uint32_t mx = (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
            z = v[p] += mx;
        }
    } while (--rounds);
}

// The texture loader's thread unscrambles too: the key stream is made once, under a lock.
const uint32_t* KeyStream() {
    std::call_once(gKeyStreamOnce, [] {
        std::memset(gKeyStream, 0, sizeof(gKeyStream));
        EncryptBlock(gKeyStream, kKeyStreamWords, kScrambleKey);
    });
    return gKeyStream;
}

// Words in the machine's byte order, at any alignment.
void XorWord(unsigned char* at, uint32_t key) {
    uint32_t word = 0;
    std::memcpy(&word, at, sizeof(word));
    word ^= key;
    std::memcpy(at, &word, sizeof(word));
}

void Unscramble(unsigned char* words, ssize_t count) {
    const uint32_t* keys = KeyStream();
    const ssize_t full = count < kFullyScrambledWords ? count : kFullyScrambledWords;
    for (ssize_t i = 0; i < full; ++i) XorWord(words + i * 4, keys[i]);
    int k = kFullyScrambledWords;
    for (ssize_t i = kFullyScrambledWords; i < count; i += kScrambleStride) {
        XorWord(words + i * 4, keys[k]);
        k = (k + 1) % kKeyStreamWords;
    }
}

uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint16_t BigEndian16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

} // namespace

int ZipUtils::inflateMemoryWithHint(unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t* outLength,
                                    ssize_t outLengthHint) {
    *out = nullptr;
    *outLength = 0;
    if (in == nullptr || inLength < 0 || inLength > static_cast<ssize_t>(UINT32_MAX)) return Z_STREAM_ERROR;
    ssize_t bufferSize = outLengthHint > 0 ? outLengthHint : kFirstInflateBlock;
    if (bufferSize > kMaxInflatedLength) bufferSize = kMaxInflatedLength;
    *out = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(bufferSize)));
    if (!*out) return Z_MEM_ERROR;

    z_stream stream{};
    stream.next_in = in;
    stream.avail_in = static_cast<uInt>(inLength);
    stream.next_out = *out;
    stream.avail_out = static_cast<uInt>(bufferSize);
    // 15 window bits plus 32: a zlib or a gzip header is recognised by itself.
    int status = inflateInit2(&stream, 15 + 32);
    if (status != Z_OK) return status;

    for (;;) {
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            *outLength = bufferSize - stream.avail_out;
            return inflateEnd(&stream);
        }
        if (status == Z_NEED_DICT) {
            inflateEnd(&stream);
            return Z_DATA_ERROR;
        }
        if (status == Z_DATA_ERROR || status == Z_MEM_ERROR) {
            inflateEnd(&stream);
            return status;
        }
        if (status != Z_OK) {
            // No progress possible: the input ended before the stream did.
            inflateEnd(&stream);
            return status;
        }
        if (stream.avail_out != 0) continue;
        // Full: twice the room, unless that passes what any image needs.
        if (bufferSize >= kMaxInflatedLength) {
            inflateEnd(&stream);
            return Z_MEM_ERROR;
        }
        const ssize_t grown = bufferSize * 2 > kMaxInflatedLength ? kMaxInflatedLength : bufferSize * 2;
        auto* larger = static_cast<unsigned char*>(std::realloc(*out, static_cast<size_t>(grown)));
        if (!larger) {
            inflateEnd(&stream);
            return Z_MEM_ERROR;
        }
        *out = larger;
        stream.next_out = larger + bufferSize;
        stream.avail_out = static_cast<uInt>(grown - bufferSize);
        bufferSize = grown;
    }
}

ssize_t ZipUtils::inflateMemoryWithHint(unsigned char* in, ssize_t inLength, unsigned char** out,
                                        ssize_t outLengthHint) {
    ssize_t outLength = 0;
    const int status = inflateMemoryWithHint(in, inLength, out, &outLength, outLengthHint);
    if (status != Z_OK || *out == nullptr) {
        std::free(*out);
        *out = nullptr;
        return 0;
    }
    return outLength;
}

unsigned char* ZipUtils::inflateExactly(const unsigned char* in, ssize_t inLength, ssize_t length) {
    if (in == nullptr || inLength < 0 || inLength > static_cast<ssize_t>(UINT32_MAX) || length < 0 ||
        length > kMaxInflatedLength) {
        return nullptr;
    }
    auto* out = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length > 0 ? length : 1)));
    if (!out) return nullptr;
    // One spare byte tells a stream that holds more than asked for.
    unsigned char spare = 0;
    z_stream stream{};
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = static_cast<uInt>(inLength);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(length);
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.avail_out == 0) {
            if (stream.next_out == &spare + 1) break;
            stream.next_out = &spare;
            stream.avail_out = 1;
        }
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_BUF_ERROR && stream.avail_out == 0) status = Z_OK;
    }
    const bool whole = status == Z_STREAM_END && stream.total_out == static_cast<uLong>(length);
    inflateEnd(&stream);
    if (!whole) {
        std::free(out);
        return nullptr;
    }
    return out;
}

ssize_t ZipUtils::inflateMemory(unsigned char* in, ssize_t inLength, unsigned char** out) {
    return inflateMemoryWithHint(in, inLength, out, kFirstInflateBlock);
}

bool ZipUtils::isGZipBuffer(const unsigned char* buffer, ssize_t length) {
    return length >= 2 && buffer[0] == 0x1F && buffer[1] == 0x8B;
}

bool ZipUtils::isCCZBuffer(const unsigned char* buffer, ssize_t length) {
    return length >= kContainerHeader &&
           (std::memcmp(buffer, "PLZ!", 4) == 0 || std::memcmp(buffer, "PLZp", 4) == 0);
}

int ZipUtils::inflateCCZBuffer(unsigned char* buffer, ssize_t length, unsigned char** out) {
    *out = nullptr;
    if (buffer == nullptr || !isCCZBuffer(buffer, length)) return -1;
    const uint16_t compression = BigEndian16(buffer + 4);
    const uint16_t version = BigEndian16(buffer + 6);
    if (compression != 0) return -1;
    if (std::memcmp(buffer, "PLZ!", 4) == 0) {
        if (version > 2) return -1;
    } else {
        if (version != 0) return -1;
        // From the length field on, in whole words.
        Unscramble(buffer + 12, (length - 12) / 4);
    }

    // The header's length sizes the block: it is checked before anything is allocated, and the
    // stream must fill exactly that much, so no byte of the block is left unwritten.
    const uint32_t expected = BigEndian32(buffer + 12);
    if (expected == 0 || expected > static_cast<uint32_t>(kMaxInflatedLength)) return -1;
    if (length - kContainerHeader > static_cast<ssize_t>(UINT32_MAX)) return -1;
    auto* image = static_cast<unsigned char*>(std::malloc(expected));
    if (!image) return -1;
    uLongf produced = expected;
    const int status =
        uncompress(image, &produced, buffer + kContainerHeader, static_cast<uLong>(length - kContainerHeader));
    if (status != Z_OK || produced != expected) {
        std::free(image);
        return -1;
    }
    *out = image;
    return static_cast<int>(expected);
}

} // namespace palo2d
