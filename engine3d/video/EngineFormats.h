#pragma once
// Numbers of this engine that clash with the stock 1.8 headers: colour formats, the extra
// driver features and the packed one-texture blend parameter. They are our own definitions,
// mapped at the boundary and never handed to stock code as they are.
#include <cstdint>

#include <SColor.h>

namespace Zazi::Engine3D {

// Colour formats. 0 to 3 agree with the stock enumeration; from 4 on they differ (stock 4 is
// a 16-bit float format and stock 11 is "unknown").
enum ColorFormat : int32_t {
    kCF_A1R5G5B5 = 0,
    kCF_R5G6B5 = 1,
    kCF_R8G8B8 = 2,
    kCF_A8R8G8B8 = 3,
    kCF_R8G8B8A8 = 4,
    kCF_R16F = 5,
    kCF_G16R16F = 6,
    kCF_A16B16G16R16F = 7,
    kCF_R32F = 8,
    kCF_G32R32F = 9,
    kCF_A32B32G32R32F = 10,
    kCF_PVRTC_RGBA2 = 11,
    kCF_PVRTC_RGBA4 = 12,
    kCF_ATC_RGB = 13,
    kCF_ATC_RGBA_EXPLICIT = 14,
    kCF_ATC_RGBA_INTERPOLATED = 15,
    kCF_Unknown = 16,
    kCF_24Bit = 17,
};

// Bits per pixel of each of our formats; 0 for unknown and out-of-range values.
uint32_t GetColorFormatBits(int32_t format);
// Our format for a stock one; stock formats we do not have become kCF_Unknown.
int32_t FromStockColorFormat(irr::video::ECOLOR_FORMAT format);
// The stock format for ours; compressed, 24-bit-packed and unknown formats give
// ECF_UNKNOWN (the stock engine has no such formats), R8G8B8A8 gives ECF_UNKNOWN too since
// the stock engine stores 32-bit colours as A8R8G8B8 only.
irr::video::ECOLOR_FORMAT ToStockColorFormat(int32_t format);

// Driver features beyond the stock list, asked for through IVideoDriverExt::queryExtFeature
// (stock 32 and 33 are polygon offset and blend operations).
constexpr int32_t kFeaturePVRTCTextures = 32;
constexpr int32_t kFeatureATCTextures = 33;

// The material flag word's bit 16 (stock: colour material) is kept by our drivers as their
// own state, never written into a stock material.
constexpr uint32_t kMaterialFlagExtra = 0x10000u;

// The one-texture blend parameter: a 16-bit value carried in the bit pattern of the
// material's float parameter. Source factor in bits 0-3, destination factor in 4-7, colour
// modulation in 8-10, alpha source in 11-12, the alpha-test flag in bit 13, and in bit 14 that
// every vertex the draw reads is white at full alpha. Blend factor values are those of the stock
// E_BLEND_FACTOR (0 zero ... 10 source alpha saturate).
struct BlendParameter {
    uint32_t mSource = 0;
    uint32_t mDestination = 0;
    uint32_t mModulate = 0;
    uint32_t mAlphaSource = 0;
    bool mAlphaTest = false;
    // Set by whoever wrote the vertices: multiplying by their colour would change nothing, so a
    // renderer may leave it out.
    bool mWhiteVertices = false;
};

float PackBlendParameter(const BlendParameter& blend);
BlendParameter UnpackBlendParameter(float parameter);

} // namespace Zazi::Engine3D
