#pragma once
// The MD5 digest of bytes as 32 lower-case hex digits, as an asset index lists it.
#include "data/io/Md5.h"

#include <cstdint>
#include <string>

namespace TestSupport {

inline std::string Md5Hex(const std::string& bytes) {
    uint8_t digest[::Md5DigestSize];
    ::ComputeMd5Digest(bytes.data(), bytes.size(), digest);
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : digest) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return text;
}

} // namespace TestSupport
