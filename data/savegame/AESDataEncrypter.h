#pragma once
// AES-128 in CBC mode over whole 16-byte blocks, in place, with the process-wide key and IV
// (DataKeySettings). The chain starts from the IV on every call, so equal input always gives
// equal output and each call stands alone.
#include "data/savegame/DataTransform.h"

namespace Zazi::SGSystem {

class AESDataEncrypter : public DataTransform {
public:
    AESDataEncrypter() = default;

    // Both directions need a length that is a multiple of 16 (0 included): anything else
    // returns 0 and leaves the buffer alone, rather than leave a tail in the clear. On success
    // outLength is set to length. capacity is not used.
    int32_t Encode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t capacity) override;
    int32_t Decode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t capacity) override;
    uint32_t GetFlags() const override;
};

} // namespace Zazi::SGSystem
