/*
 * Encrypts or decrypts a buffer in place through one shared routine that takes the direction. Each
 * non-empty call fetches the key and IV and builds its own cipher object from them, so no chaining
 * state passes between calls.
 */
#include "data/savegame/AESDataEncrypter.h"

#include "data/savegame/CRijndael.h"
#include "data/savegame/DataKeySettings.h"

#include <string.h>

namespace Zazi::SGSystem {
namespace {

enum class Direction { Encrypt, Decrypt };

int32_t Run(Direction direction, uint8_t* data, uint32_t length, uint32_t* outLength) {
    if (length % CRijndael::kBlockSize != 0) return 0;
    if (length > 0 && !data) return 0;
    if (length > 0) {
        uint8_t key[DataKeySettings::kSize];
        uint8_t iv[DataKeySettings::kSize];
        DataKeySettings::GetKey(key);
        DataKeySettings::GetIV(iv);
        CRijndael cipher;
        const bool keyed = cipher.MakeKey(key, iv);
        // The cipher now holds its own schedule and chain, so the stack copies are wiped here,
        // ahead of the early return below.
        explicit_bzero(key, sizeof(key));
        explicit_bzero(iv, sizeof(iv));
        if (!keyed) return 0;
        const bool done = direction == Direction::Encrypt ? cipher.EncryptCbc(data, data, length)
                                                          : cipher.DecryptCbc(data, data, length);
        if (!done) return 0;
    }
    // A zero length reaches this point without fetching the key, and succeeds even with null data.
    if (outLength) *outLength = length;
    return 1;
}

} // namespace

int32_t AESDataEncrypter::Encode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t) {
    return Run(Direction::Encrypt, data, length, outLength);
}

int32_t AESDataEncrypter::Decode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t) {
    return Run(Direction::Decrypt, data, length, outLength);
}

uint32_t AESDataEncrypter::GetFlags() const {
    return kDataTransformEncrypts;
}

} // namespace Zazi::SGSystem
