#pragma once
// Small helpers of the UI engine.
#include <cstdint>

namespace palo2d {

// The smallest power of two not below x, for 1 to 2^31; 0 gives 0 (texture sizes).
uint32_t plNextPOT(uint32_t x);

namespace utils {

// The number at the start of the text, reading at most its first 255 characters and at most 7
// digits after the first decimal point (the rest is cut, not rounded), so that a value reads
// the same on every device. Null gives 0.
double atof(const char* text);

// The wall clock in milliseconds since 1970 (UTC): the touch timing of the scroll views.
int64_t getTimeInMilliseconds();

} // namespace utils

} // namespace palo2d
