#pragma once
// Secure random bytes from libcrypto's generator (seeded from the system's). There is no
// fallback: keys, nonces and padding made from a weaker source would look fine and be
// guessable, so a failure of the generator fails the caller.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace Zazi::Net::SecureRandom {

// Fills length bytes. Returns 0, or -1 (the buffer zeroed) when the system's generator fails.
int32_t Get(void* buffer, int32_t length);

// Fills length bytes straight from the system's pool (getrandom(2), or the source set below),
// for callers that must not load libcrypto. Returns 0, or -1 (the buffer zeroed).
int32_t FromSystem(void* buffer, size_t length);

// A source with the signature of getrandom(2) that takes the place of libcrypto's generator.
// Tests set one to see the failure path; null restores libcrypto's.
using SystemSource = ssize_t (*)(void* buffer, size_t length, unsigned int flags);
void SetSystemSource(SystemSource source);

} // namespace Zazi::Net::SecureRandom
