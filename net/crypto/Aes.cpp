#include "net/crypto/Aes.h"

#include "net/crypto/CryptMem.h"

#include <array>
#include <cstring>

namespace Zazi::Net::Aes {
namespace {

constexpr uint8_t AesTimes(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    while (b != 0) {
        if (b & 1) product ^= a;
        a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0));
        b >>= 1;
    }
    return product;
}

constexpr uint8_t AesRotate8(uint8_t value, int bits) {
    return static_cast<uint8_t>((value << bits) | (value >> (8 - bits)));
}

struct AesTables {
    std::array<uint8_t, 256> mSbox{};
    std::array<uint8_t, 256> mInverseSbox{};
    std::array<std::array<uint32_t, 256>, 4> mEncrypt{};
    std::array<std::array<uint32_t, 256>, 4> mDecrypt{};
};

constexpr uint32_t AesRotateWord(uint32_t word, int bits) { return (word >> bits) | (word << (32 - bits)); }

constexpr AesTables MakeAesTables() {
    AesTables tables;
    // Powers and logarithms of the generator 3 give the multiplicative inverses cheaply.
    std::array<uint8_t, 256> powers{};
    std::array<uint8_t, 256> logarithms{};
    uint8_t power = 1;
    for (int i = 0; i < 255; ++i) {
        powers[i] = power;
        logarithms[power] = static_cast<uint8_t>(i);
        power = static_cast<uint8_t>(power ^ (power << 1) ^ ((power & 0x80) ? 0x1b : 0));
    }
    for (int x = 0; x < 256; ++x) {
        const uint8_t inverse = x == 0 ? 0 : powers[(255 - logarithms[x]) % 255];
        const uint8_t s = static_cast<uint8_t>(inverse ^ AesRotate8(inverse, 1) ^ AesRotate8(inverse, 2) ^
                                               AesRotate8(inverse, 3) ^ AesRotate8(inverse, 4) ^ 0x63);
        tables.mSbox[x] = s;
        tables.mInverseSbox[s] = static_cast<uint8_t>(x);
    }
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = tables.mSbox[x];
        const uint32_t e = (static_cast<uint32_t>(AesTimes(s, 2)) << 24) | (static_cast<uint32_t>(s) << 16) |
                           (static_cast<uint32_t>(s) << 8) | AesTimes(s, 3);
        const uint8_t v = tables.mInverseSbox[x];
        const uint32_t d = (static_cast<uint32_t>(AesTimes(v, 14)) << 24) | (static_cast<uint32_t>(AesTimes(v, 9)) << 16) |
                           (static_cast<uint32_t>(AesTimes(v, 13)) << 8) | AesTimes(v, 11);
        for (int r = 0; r < 4; ++r) {
            tables.mEncrypt[r][x] = r == 0 ? e : AesRotateWord(e, 8 * r);
            tables.mDecrypt[r][x] = r == 0 ? d : AesRotateWord(d, 8 * r);
        }
    }
    return tables;
}

constexpr AesTables kAes = MakeAesTables();

inline uint32_t AesLoad(const uint8_t* bytes) {
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

inline void AesStore(uint8_t* bytes, uint32_t word) {
    bytes[0] = static_cast<uint8_t>(word >> 24);
    bytes[1] = static_cast<uint8_t>(word >> 16);
    bytes[2] = static_cast<uint8_t>(word >> 8);
    bytes[3] = static_cast<uint8_t>(word);
}

inline uint32_t AesSubWord(uint32_t word) {
    return (static_cast<uint32_t>(kAes.mSbox[word >> 24]) << 24) | (static_cast<uint32_t>(kAes.mSbox[(word >> 16) & 255]) << 16) |
           (static_cast<uint32_t>(kAes.mSbox[(word >> 8) & 255]) << 8) | kAes.mSbox[word & 255];
}

void AesEncryptWords(const Context* context, const uint8_t* in, uint8_t* out) {
    const uint32_t* rk = context->mRoundKeys;
    const auto& te = kAes.mEncrypt;
    uint32_t s0 = AesLoad(in) ^ rk[0];
    uint32_t s1 = AesLoad(in + 4) ^ rk[1];
    uint32_t s2 = AesLoad(in + 8) ^ rk[2];
    uint32_t s3 = AesLoad(in + 12) ^ rk[3];
    for (int32_t round = 1; round < context->mRounds; ++round) {
        rk += 4;
        const uint32_t t0 = te[0][s0 >> 24] ^ te[1][(s1 >> 16) & 255] ^ te[2][(s2 >> 8) & 255] ^ te[3][s3 & 255] ^ rk[0];
        const uint32_t t1 = te[0][s1 >> 24] ^ te[1][(s2 >> 16) & 255] ^ te[2][(s3 >> 8) & 255] ^ te[3][s0 & 255] ^ rk[1];
        const uint32_t t2 = te[0][s2 >> 24] ^ te[1][(s3 >> 16) & 255] ^ te[2][(s0 >> 8) & 255] ^ te[3][s1 & 255] ^ rk[2];
        const uint32_t t3 = te[0][s3 >> 24] ^ te[1][(s0 >> 16) & 255] ^ te[2][(s1 >> 8) & 255] ^ te[3][s2 & 255] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const auto& sb = kAes.mSbox;
    auto last = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t key) {
        return ((static_cast<uint32_t>(sb[a >> 24]) << 24) | (static_cast<uint32_t>(sb[(b >> 16) & 255]) << 16) |
                (static_cast<uint32_t>(sb[(c >> 8) & 255]) << 8) | sb[d & 255]) ^ key;
    };
    AesStore(out, last(s0, s1, s2, s3, rk[0]));
    AesStore(out + 4, last(s1, s2, s3, s0, rk[1]));
    AesStore(out + 8, last(s2, s3, s0, s1, rk[2]));
    AesStore(out + 12, last(s3, s0, s1, s2, rk[3]));
}

void AesDecryptWords(const Context* context, const uint8_t* in, uint8_t* out) {
    const uint32_t* rk = context->mRoundKeys;
    const auto& td = kAes.mDecrypt;
    uint32_t s0 = AesLoad(in) ^ rk[0];
    uint32_t s1 = AesLoad(in + 4) ^ rk[1];
    uint32_t s2 = AesLoad(in + 8) ^ rk[2];
    uint32_t s3 = AesLoad(in + 12) ^ rk[3];
    for (int32_t round = 1; round < context->mRounds; ++round) {
        rk += 4;
        const uint32_t t0 = td[0][s0 >> 24] ^ td[1][(s3 >> 16) & 255] ^ td[2][(s2 >> 8) & 255] ^ td[3][s1 & 255] ^ rk[0];
        const uint32_t t1 = td[0][s1 >> 24] ^ td[1][(s0 >> 16) & 255] ^ td[2][(s3 >> 8) & 255] ^ td[3][s2 & 255] ^ rk[1];
        const uint32_t t2 = td[0][s2 >> 24] ^ td[1][(s1 >> 16) & 255] ^ td[2][(s0 >> 8) & 255] ^ td[3][s3 & 255] ^ rk[2];
        const uint32_t t3 = td[0][s3 >> 24] ^ td[1][(s2 >> 16) & 255] ^ td[2][(s1 >> 8) & 255] ^ td[3][s0 & 255] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const auto& si = kAes.mInverseSbox;
    auto last = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t key) {
        return ((static_cast<uint32_t>(si[a >> 24]) << 24) | (static_cast<uint32_t>(si[(b >> 16) & 255]) << 16) |
                (static_cast<uint32_t>(si[(c >> 8) & 255]) << 8) | si[d & 255]) ^ key;
    };
    AesStore(out, last(s0, s3, s2, s1, rk[0]));
    AesStore(out + 4, last(s1, s0, s3, s2, rk[1]));
    AesStore(out + 8, last(s2, s1, s0, s3, rk[2]));
    AesStore(out + 12, last(s3, s2, s1, s0, rk[3]));
}

void AesExpandKey(Context* context, const uint8_t* key, int32_t keyWords) {
    static constexpr uint8_t kRoundConstants[10] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1b, 0x36};
    const int32_t total = 4 * (context->mRounds + 1);
    uint32_t* w = context->mRoundKeys;
    for (int32_t i = 0; i < keyWords; ++i) w[i] = AesLoad(key + 4 * i);
    for (int32_t i = keyWords; i < total; ++i) {
        uint32_t temp = w[i - 1];
        if (i % keyWords == 0) {
            temp = AesSubWord((temp << 8) | (temp >> 24)) ^ (static_cast<uint32_t>(kRoundConstants[i / keyWords - 1]) << 24);
        } else if (keyWords > 6 && i % keyWords == 4) {
            temp = AesSubWord(temp);
        }
        w[i] = w[i - keyWords] ^ temp;
    }
}

// The equivalent inverse cipher takes the round keys in reverse order, the inner ones passed
// through InvMixColumns.
void AesInvertKey(Context* context) {
    uint32_t* w = context->mRoundKeys;
    const int32_t rounds = context->mRounds;
    for (int32_t i = 0, j = rounds; i < j; ++i, --j) {
        for (int k = 0; k < 4; ++k) {
            const uint32_t swap = w[4 * i + k];
            w[4 * i + k] = w[4 * j + k];
            w[4 * j + k] = swap;
        }
    }
    const auto& td = kAes.mDecrypt;
    const auto& sb = kAes.mSbox;
    for (int32_t i = 4; i < 4 * rounds; ++i) {
        const uint32_t v = w[i];
        w[i] = td[0][sb[v >> 24]] ^ td[1][sb[(v >> 16) & 255]] ^ td[2][sb[(v >> 8) & 255]] ^ td[3][sb[v & 255]];
    }
}

} // namespace

int32_t CbcSetup(Context* context, const uint8_t* key, int32_t keyLength, bool decrypt, const uint8_t* iv) {
    CryptMem::Wipe(context, sizeof(*context));
    if ((keyLength != 16 && keyLength != 32) || key == nullptr) return -1;
    context->mKeyWords = keyLength / 4;
    context->mRounds = keyLength == 16 ? 10 : 14;
    context->mDecrypt = decrypt;
    AesExpandKey(context, key, context->mKeyWords);
    if (decrypt) AesInvertKey(context);
    if (iv != nullptr) std::memcpy(context->mIv, iv, kBlockSize);
    return 0;
}

int32_t CbcEncrypt(Context* context, uint8_t* data, int32_t length) {
    if (context->mRounds == 0 || context->mDecrypt || length < 0 || (length > 0 && data == nullptr)) return -1;
    const int32_t whole = length - length % kBlockSize;
    for (int32_t offset = 0; offset < whole; offset += kBlockSize) {
        uint8_t* block = data + offset;
        for (int i = 0; i < kBlockSize; ++i) block[i] ^= context->mIv[i];
        AesEncryptWords(context, block, block);
        std::memcpy(context->mIv, block, kBlockSize);
    }
    return whole;
}

int32_t CbcDecrypt(Context* context, uint8_t* data, int32_t length) {
    if (context->mRounds == 0 || !context->mDecrypt || length < 0 || (length > 0 && data == nullptr)) return -1;
    const int32_t whole = length - length % kBlockSize;
    uint8_t cipher[kBlockSize];
    for (int32_t offset = 0; offset < whole; offset += kBlockSize) {
        uint8_t* block = data + offset;
        std::memcpy(cipher, block, kBlockSize);
        AesDecryptWords(context, block, block);
        for (int i = 0; i < kBlockSize; ++i) block[i] ^= context->mIv[i];
        std::memcpy(context->mIv, cipher, kBlockSize);
    }
    return whole;
}

void EncryptBlock(const Context* context, const uint8_t* in, uint8_t* out) {
    if (context->mRounds == 0 || context->mDecrypt) {
        std::memset(out, 0, kBlockSize);
        return;
    }
    AesEncryptWords(context, in, out);
}

} // namespace Zazi::Net::Aes
