/*
 * Converts colours between their byte and float forms, compares them across the two, and defines
 * the named colour and blend constants. Float channels turn into bytes through ColorChannelToByte,
 * in the constructors and in the byte-side comparison alike, so both follow one rounding rule; the
 * other direction divides by 255. The constants are built from literals through constexpr
 * construction, so they hold their values before any dynamic initialiser runs.
 */
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/Colors.h"

namespace palo2d {

namespace {

// The GL enumeration values are spelled out so that the blend constants need no GL header.
constexpr uint32_t kGlZero = 0;
constexpr uint32_t kGlOne = 1;
constexpr uint32_t kGlSrcAlpha = 0x0302;
constexpr uint32_t kGlOneMinusSrcAlpha = 0x0303;

} // namespace

uint8_t ColorChannelToByte(float channel) {
    const float scaled = channel * 255.0f;
    // Out of range for the integer (negative, above 2^32 or not a number) reads as 0 rather
    // than as whatever the conversion happens to give.
    if (!(scaled > 0.0f) || scaled >= 4294967296.0f) return 0;
    // Above 1.0 the byte wraps instead of saturating: 1.5 scales to 382.5, truncates to 382 and
    // keeps 126.
    return static_cast<uint8_t>(static_cast<uint32_t>(scaled) & 0xFF);
}

Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}

Color3B::Color3B(const Color4F& color)
    : r(ColorChannelToByte(color.r)), g(ColorChannelToByte(color.g)), b(ColorChannelToByte(color.b)) {}

Color4B::Color4B(const Color4F& color)
    : r(ColorChannelToByte(color.r)), g(ColorChannelToByte(color.g)), b(ColorChannelToByte(color.b)),
      a(ColorChannelToByte(color.a)) {}

bool Color4B::operator!=(const Color4B& other) const {
    return r != other.r || g != other.g || b != other.b || a != other.a;
}

bool Color4B::operator!=(const Color4F& other) const {
    return r != ColorChannelToByte(other.r) || g != ColorChannelToByte(other.g) || b != ColorChannelToByte(other.b) ||
           a != ColorChannelToByte(other.a);
}

Color4F::Color4F(const Color3B& color, float alpha)
    : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(alpha) {}

// Compares exact floats, so it can disagree with the byte-side comparison: byte 127 matches float
// 0.5 there, but differs here because 127 / 255 is about 0.498.
bool Color4F::operator!=(const Color4B& other) const {
    return r != other.r / 255.0f || g != other.g / 255.0f || b != other.b / 255.0f || a != other.a / 255.0f;
}

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

const Color4F Color4F::WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Color4F Color4F::YELLOW(1.0f, 1.0f, 0.0f, 1.0f);
const Color4F Color4F::GREEN(0.0f, 1.0f, 0.0f, 1.0f);
const Color4F Color4F::BLUE(0.0f, 0.0f, 1.0f, 1.0f);
const Color4F Color4F::RED(1.0f, 0.0f, 0.0f, 1.0f);
const Color4F Color4F::MAGENTA(1.0f, 0.0f, 1.0f, 1.0f);
const Color4F Color4F::BLACK(0.0f, 0.0f, 0.0f, 1.0f);
const Color4F Color4F::ORANGE(1.0f, 0.5f, 0.0f, 1.0f);
// Converting this to bytes gives 165 (0.65 x 255 = 165.75, truncated), not the 166 of the byte
// GRAY; ORANGE does convert to its byte twin's 127.
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1.0f);

const BlendFunc BlendFunc::DISABLE{kGlOne, kGlZero};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{kGlOne, kGlOneMinusSrcAlpha};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{kGlSrcAlpha, kGlOneMinusSrcAlpha};
const BlendFunc BlendFunc::ADDITIVE{kGlSrcAlpha, kGlOne};

} // namespace palo2d
