#pragma once
// MD5 of a memory buffer in one call. Used for file hashes and download checks, not for
// security: MD5 is broken as a signature.
#include <cstddef>
#include <cstdint>

constexpr std::size_t Md5DigestSize = 16;

// Writes the 16 digest bytes (the four chaining values, each little-endian) to digest. Print
// them with "%02x" per byte for the usual 32-digit text. A null data pointer hashes as empty.
void ComputeMd5Digest(const void* data, std::size_t size, uint8_t digest[Md5DigestSize]);
