#pragma once
// The engine's compressed image container written by the tests' own hand: a 16-byte big-endian
// header ("PLZ!" or "PLZp", compression type, version, 4 reserved bytes, the uncompressed
// length) and a zlib stream; "PLZp" is then scrambled from offset 12 with a key stream this
// writer makes itself with the corrected block TEA, so the engine's unscrambler is checked
// against a second implementation.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace TestSupport {

// The 128-bit key from its 32 hex digits.
inline std::array<uint32_t, 4> ScrambleKeyFromHex(const char* hex) {
    std::array<uint32_t, 4> key{};
    for (int i = 0; i < 32; ++i) {
        const char c = hex[i];
        const uint32_t digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        key[i / 8] = (key[i / 8] << 4) | digit;
    }
    return key;
}

// The published algorithm in its usual shape: n words encrypted in place.
inline void XxteaEncrypt(uint32_t* v, int n, const std::array<uint32_t, 4>& key) {
    const uint32_t delta = 0x9e3779b9;
    unsigned rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    uint32_t y = 0;
    auto mx = [&](unsigned p, unsigned e) {
        return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
    };
    do {
        sum += delta;
        const unsigned e = (sum >> 2) & 3;
        unsigned p = 0;
        for (; p < static_cast<unsigned>(n - 1); ++p) {
            y = v[p + 1];
            z = v[p] += mx(p, e);
        }
        y = v[0];
        z = v[n - 1] += mx(p, e);
    } while (--rounds);
}

inline std::string ZlibCompress(const std::string& payload) {
    uLongf size = compressBound(payload.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(payload.data()),
             payload.size());
    out.resize(size);
    return out;
}

// A gzip stream of the payload.
inline std::string GzipCompress(const std::string& payload) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, payload.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.data()));
    stream.avail_in = static_cast<uInt>(payload.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

struct PlzOptions {
    bool scrambled = false;
    uint16_t version = 0;
    uint16_t compression = 0;
    // The header's length; -1 gives the payload's.
    int64_t declaredLength = -1;
};

inline std::string PlzContainer(const std::string& payload, const PlzOptions& options,
                                const std::array<uint32_t, 4>& key = {}) {
    std::string out = options.scrambled ? "PLZp" : "PLZ!";
    auto put = [&out](uint64_t value, int width) {
        for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (i * 8)) & 0xFF));
    };
    put(options.compression, 2);
    put(options.version, 2);
    put(0, 4);
    put(options.declaredLength < 0 ? payload.size() : static_cast<uint64_t>(options.declaredLength), 4);
    out += ZlibCompress(payload);
    if (options.scrambled) {
        std::vector<uint32_t> stream(1024, 0);
        XxteaEncrypt(stream.data(), 1024, key);
        const size_t words = (out.size() - 12) / 4;
        size_t k = 512;
        for (size_t i = 0; i < words; ++i) {
            uint32_t keyWord = 0;
            if (i < 512) {
                keyWord = stream[i];
            } else if ((i - 512) % 64 == 0) {
                keyWord = stream[k];
                k = (k + 1) % 1024;
            } else {
                continue;
            }
            uint32_t word = 0;
            std::memcpy(&word, &out[12 + i * 4], 4);
            word ^= keyWord;
            std::memcpy(&out[12 + i * 4], &word, 4);
        }
    }
    return out;
}

} // namespace TestSupport
