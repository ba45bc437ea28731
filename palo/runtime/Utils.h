#pragma once
// Small helpers of the UI engine.
namespace palo2d::utils {

// The number at the start of the text, reading at most its first 255 characters and at most 7
// digits after the first decimal point (the rest is cut, not rounded), so that a value reads
// the same on every device. Null gives 0.
double atof(const char* text);

} // namespace palo2d::utils
