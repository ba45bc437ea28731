#pragma once
// How the readers read the texts of a design element: the C library's conversions (leading white
// space skipped, the longest valid prefix, 0 when none), booleans true only for "True", and colour
// and opacity bytes held to 0..255 rather than cut to their low byte, so that 300 stays opaque.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace palostudio::scenetext {

inline bool IsTrue(const char* text) { return text && std::strcmp(text, "True") == 0; }
inline int32_t ToInt(const char* text) { return text ? std::atoi(text) : 0; }
inline int32_t ToLong(const char* text) { return text ? static_cast<int32_t>(std::atol(text)) : 0; }
inline float ToFloat(const char* text) { return text ? static_cast<float>(std::atof(text)) : 0.0f; }
inline uint8_t ClampByte(int64_t value) { return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255)); }
inline uint8_t ToByte(const char* text) { return ClampByte(text ? std::atol(text) : 0); }

} // namespace palostudio::scenetext
