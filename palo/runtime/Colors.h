#pragma once
// The colour types every node, label and vertex of the UI engine carries, with their named
// constants. A float channel becomes a byte by truncation (x 255, toward zero), so 0.5 gives
// 127; the float ORANGE and GRAY are 0.5 and 0.65 themselves, not their bytes over 255.
#include <cstdint>

namespace palo2d {

struct Color4B;
struct Color4F;

struct Color3B {
    static const Color3B WHITE, YELLOW, GREEN, BLUE, RED, MAGENTA, BLACK, ORANGE, GRAY;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
    // Alpha dropped.
    explicit Color3B(const Color4B& color);
    explicit Color3B(const Color4F& color);

    bool operator==(const Color3B& other) const { return r == other.r && g == other.g && b == other.b; }

    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

struct Color4B {
    static const Color4B WHITE, YELLOW, GREEN, BLUE, RED, MAGENTA, BLACK, ORANGE, GRAY;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}
    constexpr Color4B(const Color3B& color, uint8_t alpha) : r(color.r), g(color.g), b(color.b), a(alpha) {}
    explicit Color4B(const Color4F& color);

    bool operator!=(const Color4B& other) const;
    // Any byte differs from the float channel's byte.
    bool operator!=(const Color4F& other) const;

    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
};

struct Color4F {
    static const Color4F WHITE, YELLOW, GREEN, BLUE, RED, MAGENTA, BLACK, ORANGE, GRAY;

    constexpr Color4F() = default;
    constexpr Color4F(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    // Each byte over 255.
    Color4F(const Color3B& color, float alpha);

    // Any channel differs from the byte over 255.
    bool operator!=(const Color4B& other) const;

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// A float channel's byte: x 255, truncated toward zero (negative values give 0), low 8 bits.
uint8_t ColorChannelToByte(float channel);

} // namespace palo2d
