/*
 * Translates colour formats between this engine's numbering and the stock one, and carries blend
 * settings through a float. The two mapping functions switch over names, not numbers, because the
 * enumerations diverge from 4 on. Packing and unpacking share one bit layout, so a change to a
 * field's width or shift has to be made in both.
 */
#include "engine3d/video/EngineFormats.h"

#include <cstring>

namespace Zazi::Engine3D {

uint32_t GetColorFormatBits(int32_t format) {
    // Indexed by ColorFormat value, so the order must follow that enum: entry 7,
    // kCF_A16B16G16R16F, gives 64.
    static constexpr uint32_t kBits[] = {16, 16, 24, 32, 32, 16, 32, 64, 32, 64, 128, 2, 4, 4, 8, 8, 0, 24};
    if (format < 0 || format >= static_cast<int32_t>(sizeof(kBits) / sizeof(kBits[0]))) return 0;
    return kBits[format];
}

int32_t FromStockColorFormat(irr::video::ECOLOR_FORMAT format) {
    using namespace irr::video;
    switch (format) {
    case ECF_A1R5G5B5: return kCF_A1R5G5B5;
    case ECF_R5G6B5: return kCF_R5G6B5;
    case ECF_R8G8B8: return kCF_R8G8B8;
    case ECF_A8R8G8B8: return kCF_A8R8G8B8;
    case ECF_R16F: return kCF_R16F;
    case ECF_G16R16F: return kCF_G16R16F;
    case ECF_A16B16G16R16F: return kCF_A16B16G16R16F;
    case ECF_R32F: return kCF_R32F;
    case ECF_G32R32F: return kCF_G32R32F;
    case ECF_A32B32G32R32F: return kCF_A32B32G32R32F;
    default: return kCF_Unknown;
    }
}

irr::video::ECOLOR_FORMAT ToStockColorFormat(int32_t format) {
    using namespace irr::video;
    switch (format) {
    case kCF_A1R5G5B5: return ECF_A1R5G5B5;
    case kCF_R5G6B5: return ECF_R5G6B5;
    case kCF_R8G8B8: return ECF_R8G8B8;
    case kCF_A8R8G8B8: return ECF_A8R8G8B8;
    case kCF_R16F: return ECF_R16F;
    case kCF_G16R16F: return ECF_G16R16F;
    case kCF_A16B16G16R16F: return ECF_A16B16G16R16F;
    case kCF_R32F: return ECF_R32F;
    case kCF_G32R32F: return ECF_G32R32F;
    case kCF_A32B32G32R32F: return ECF_A32B32G32R32F;
    default: return ECF_UNKNOWN;
    }
}

float PackBlendParameter(const BlendParameter& blend) {
    // Each field is masked to its width, so an oversized value loses its high bits instead of
    // spilling into its neighbour. Source 6, destination 7, modulate 1, alpha source 2 with alpha
    // test give 0x3176.
    const uint32_t bits = (blend.mSource & 0xFu) | ((blend.mDestination & 0xFu) << 4) | ((blend.mModulate & 0x7u) << 8) |
                          ((blend.mAlphaSource & 0x3u) << 11) | (blend.mAlphaTest ? 1u << 13 : 0u) |
                          (blend.mWhiteVertices ? 1u << 14 : 0u);
    float value;
    // Copies the bits unchanged; a numeric conversion to float would store another pattern and
    // unpacking would read wrong fields.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

BlendParameter UnpackBlendParameter(float parameter) {
    uint32_t bits;
    std::memcpy(&bits, &parameter, sizeof(bits));
    BlendParameter blend;
    blend.mSource = bits & 0xFu;
    blend.mDestination = (bits >> 4) & 0xFu;
    blend.mModulate = (bits >> 8) & 0x7u;
    blend.mAlphaSource = (bits >> 11) & 0x3u;
    blend.mAlphaTest = ((bits >> 13) & 1u) != 0;
    blend.mWhiteVertices = ((bits >> 14) & 1u) != 0;
    return blend;
}

} // namespace Zazi::Engine3D
