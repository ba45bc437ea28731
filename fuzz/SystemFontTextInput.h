#pragma once
// The input layout of the system-font text target: byte 0 the font size (1 to 64), bytes 1-2
// and 3-4 the box width and height (little-endian, 0 to 1023), byte 5 the alignment code, byte 6
// the stroke size in eighths (0: no stroke), then the text (UTF-8 as it comes, ended by the
// input's end or a zero byte).
#include <cstddef>
#include <cstdint>
#include <string>

struct SystemFontTextInput {
    int fontSize = 0;
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    int align = 0;
    float strokeSize = 0.0f;
    std::string text;
};

inline constexpr size_t kSystemFontTextHeader = 7;

inline bool ReadSystemFontTextInput(const uint8_t* data, size_t size, SystemFontTextInput& input) {
    if (size < kSystemFontTextHeader) return false;
    input.fontSize = data[0] % 64 + 1;
    input.boxWidth = static_cast<float>((data[1] | (data[2] << 8)) % 1024);
    input.boxHeight = static_cast<float>((data[3] | (data[4] << 8)) % 1024);
    input.align = data[5];
    input.strokeSize = static_cast<float>(data[6]) / 8.0f;
    input.text.assign(reinterpret_cast<const char*>(data + kSystemFontTextHeader), size - kSystemFontTextHeader);
    return true;
}

// The seed writer's side of the same layout.
inline std::string WriteSystemFontTextInput(int fontSize, int boxWidth, int boxHeight, int align, int strokeEighths,
                                            const std::string& text) {
    std::string bytes;
    bytes += static_cast<char>((fontSize - 1) & 0x3F);
    bytes += static_cast<char>(boxWidth & 0xFF);
    bytes += static_cast<char>((boxWidth >> 8) & 0xFF);
    bytes += static_cast<char>(boxHeight & 0xFF);
    bytes += static_cast<char>((boxHeight >> 8) & 0xFF);
    bytes += static_cast<char>(align);
    bytes += static_cast<char>(strokeEighths);
    return bytes + text;
}
