#pragma once
// The AES-128 key and initialisation vector that protect save files and data-store files.
// One process-wide pair, read by every AESDataEncrypter. It starts from the built-in values,
// overridden by VUDUDA_DATA_KEY / VUDUDA_DATA_IV (32 hex digits each) when they are set and
// valid, and can be replaced at run time. The values are secrets: nothing here logs or
// prints them, and callers must not either.
#include <cstdint>

namespace Zazi::SGSystem {

class DataKeySettings {
public:
    static constexpr uint32_t kSize = 16;

    // Copies of the current values; the first use loads the defaults and the environment.
    static void GetKey(uint8_t out[kSize]);
    static void GetIV(uint8_t out[kSize]);

    static void SetKey(const uint8_t key[kSize]);
    static void SetIV(const uint8_t iv[kSize]);

    // Back to the start-up state: built-in values, then the environment overrides.
    static void Reset();

    DataKeySettings() = delete;
};

} // namespace Zazi::SGSystem
