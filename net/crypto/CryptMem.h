#pragma once
// Memory operations on secrets: comparisons whose time does not depend on where two values
// differ (a MAC or padding check that stops early tells an attacker how much of a guess was
// right), and wiping that the compiler may not drop as a dead store.
#include <cstddef>
#include <cstdint>

namespace Zazi::Net::CryptMem {

// True when the n bytes at a and b are equal; every byte is read whatever the outcome. n of 0
// or less compares nothing and is equal.
bool Equal(const void* a, const void* b, int32_t n);

// Overwrites n bytes with zeros.
void Wipe(void* block, size_t n);

} // namespace Zazi::Net::CryptMem
