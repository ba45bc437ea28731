#pragma once
// SHA-256 in start, update and finish steps. The caller owns the context (one per caller).
#include <cstddef>
#include <cstdint>

constexpr std::size_t Sha256DigestSize = 32;

struct Sha256Context {
    // The message length in bits, low word first.
    uint32_t mBitCount[2];
    uint32_t mState[8];
    uint8_t mBuffer[64];
};

void Sha256Init(Sha256Context* context);
// Full blocks are compressed as they fill; the rest waits in the buffer. A null data pointer
// adds nothing.
void Sha256Update(Sha256Context* context, const void* data, std::size_t size);
// Writes the 32 digest bytes and clears the whole context to zero; Init before reusing it.
void Sha256Final(Sha256Context* context, uint8_t digest[Sha256DigestSize]);
