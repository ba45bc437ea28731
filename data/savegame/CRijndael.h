#pragma once
// The block cipher behind the data encrypter: Rijndael with a 16-byte key and a 16-byte block,
// that is AES-128, chained in CBC mode from an initial chain value.
#include <cstdint>

namespace Zazi::SGSystem {

class CRijndael {
public:
    static constexpr int32_t kBlockSize = 16;
    static constexpr int32_t kKeySize = 16;

    CRijndael();
    // Wipes the round keys and chain values.
    virtual ~CRijndael();
    CRijndael(const CRijndael&) = delete;
    CRijndael& operator=(const CRijndael&) = delete;

    // Expands the key and sets both the initial and the current chain value. Only 16-byte keys
    // and blocks are supported; anything else fails and leaves no key set.
    bool MakeKey(const uint8_t* key, const uint8_t* chain, int32_t keyLength = kKeySize,
                 int32_t blockSize = kBlockSize);
    // The current chain value goes back to the initial one.
    void ResetChain();

    // One block, no chaining. in and out may be the same.
    void EncryptBlock(const uint8_t* in, uint8_t* out) const;
    void DecryptBlock(const uint8_t* in, uint8_t* out) const;

    // CBC over length bytes, continuing from the current chain value; in and out may be the
    // same buffer. False, with nothing written, when no key is set or length is not a
    // multiple of the block size.
    bool EncryptCbc(const uint8_t* in, uint8_t* out, uint32_t length);
    bool DecryptCbc(const uint8_t* in, uint8_t* out, uint32_t length);

private:
    static constexpr int32_t kRounds = 10;

    uint32_t mEncryptKeys[kRounds + 1][4];  // round keys, one column per word, first byte high
    uint32_t mDecryptKeys[kRounds + 1][4];  // the same in the order the inverse cipher uses them
    int32_t mKeyLength = 0;
    int32_t mBlockSize = 0;
    int32_t mRounds = 0;
    uint8_t mInitialChain[kBlockSize];
    uint8_t mChain[kBlockSize];
    bool mKeySet = false;
};

} // namespace Zazi::SGSystem
