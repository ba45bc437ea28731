/*
 * Translates small state indices to GL enums and back through constant tables in which an entry's
 * position is its index. Pick, CompareFunc and FormatOf go from index to GL and replace an index
 * out of range with a fallback; IndexOf and CompareIndex go back from a GL value. For texture
 * uploads, FormatOf gives the format pair, and IsCompressed and CompressedImageSize cover the
 * block formats. Bit and kGroups treat state indices as positions in a 64-bit mask.
 */
#pragma once
// The value tables of the text library's drivers: what each render-state, texture and vertex
// index stands for in GL, shared by the ES 2.0 and ES 1.1 drivers.
#include "graphics/GlTypes.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

// Compressed formats of other vendors' extensions; the platform header may lack their names.
#ifndef GL_ATC_RGB_AMD
#define GL_ATC_RGB_AMD 0x8C92
#endif
#ifndef GL_ATC_RGBA_EXPLICIT_ALPHA_AMD
#define GL_ATC_RGBA_EXPLICIT_ALPHA_AMD 0x8C93
#endif
#ifndef GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD
#define GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD 0x87EE
#endif

namespace Zazi::GraphicsDriver::RenderTables {

// Reordering entries changes what stored indices mean in both directions, through Pick and through
// IndexOf.
inline constexpr GLenum kStencilOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
inline constexpr GLenum kBlendFactors[] = {GL_ZERO,
                                    GL_ONE,
                                    GL_SRC_COLOR,
                                    GL_ONE_MINUS_SRC_COLOR,
                                    GL_DST_COLOR,
                                    GL_ONE_MINUS_DST_COLOR,
                                    GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_ALPHA,
                                    GL_DST_ALPHA,
                                    GL_ONE_MINUS_DST_ALPHA,
                                    GL_CONSTANT_COLOR,
                                    GL_ONE_MINUS_CONSTANT_ALPHA,
                                    GL_ZERO,
                                    GL_ZERO,
                                    GL_SRC_ALPHA_SATURATE};
inline constexpr GLenum kVertexTypes[] = {GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT, GL_FLOAT};
// Only the first two are legal as a magnification filter; GL rejects the mipmap ones there.
inline constexpr GLenum kFilters[] = {GL_NEAREST,
                               GL_LINEAR,
                               GL_NEAREST_MIPMAP_NEAREST,
                               GL_LINEAR_MIPMAP_NEAREST,
                               GL_NEAREST_MIPMAP_LINEAR,
                               GL_LINEAR_MIPMAP_LINEAR};
inline constexpr GLenum kWraps[] = {GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_REPEAT};

// One field can serve as both formats because ES 2.0 requires the internal format and pixel format
// of an upload to be equal. Compressed uploads take no type argument.
struct UploadFormat {
    GLenum mInternal; // also the pixel format of uncompressed uploads
    GLenum mType;     // 0 for compressed formats
};

// Format indices 1, 2, 3 and those above 19 name no pixel type GL accepts for their format;
// they upload bytes.
inline constexpr UploadFormat kFormats[] = {
    {GL_ALPHA, GL_UNSIGNED_BYTE},
    {GL_ALPHA, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0},
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0},
    {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0},
    {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0},
    {GL_ATC_RGB_AMD, 0},
    {GL_ATC_RGBA_EXPLICIT_ALPHA_AMD, 0},
    {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0},
};
inline constexpr UploadFormat kOtherFormat = {GL_RGBA, GL_UNSIGNED_BYTE};

// T is deduced from the table and the fallback alike, so a bare GL macro, which is an int, must be
// cast to GLenum to compile.
template <typename T, size_t N>
T Pick(const T (&table)[N], int index, T fallback) {
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : fallback;
}

// Returns the first match, so duplicates do not round-trip: blend index 12 is GL_ZERO, which comes
// back as 0. An unknown value also gives 0, the same answer as a match on the first entry.
template <typename T, size_t N>
int32_t IndexOf(const T (&table)[N], GLint value) {
    for (size_t i = 0; i < N; ++i) {
        if (static_cast<GLint>(table[i]) == value) return static_cast<int32_t>(i);
    }
    return 0;
}

// The eight comparison enums are consecutive from GL_NEVER, so index 3 gives GL_LEQUAL.
inline GLenum CompareFunc(int index) { return index >= 0 && index <= 7 ? GL_NEVER + index : GL_LESS; }

inline int32_t CompareIndex(GLint func) {
    const GLint index = func - GL_NEVER;
    // The fallback 1 is the index of GL_LESS, matching CompareFunc.
    return index >= 0 && index <= 7 ? index : 1;
}

inline const UploadFormat& FormatOf(int index) {
    return index >= 0 && static_cast<size_t>(index) < std::size(kFormats) ? kFormats[index] : kOtherFormat;
}

// This range must stay in step with the kFormats entries whose type is 0.
inline bool IsCompressed(int index) { return index >= 9 && index <= 19; }

// Rounds up to whole 4-texel blocks: 5 texels need 2 blocks, 0 need none.
inline GLsizei Blocks(int size) { return (size + 3) / 4; }

// Byte size of one mip level, meaningful only for formats that IsCompressed accepts. PVRTC has a
// minimum size, so a 4x4 level at 4 bits per pixel counts as 8x8 and takes 32 bytes. The others
// count blocks: 5x5 is 2 by 2 blocks, 32 bytes at 8 per block or 64 at 16.
inline GLsizei CompressedImageSize(int format, int w, int h) {
    switch (format) {
    case 9:
    case 11: return (std::max(w, 8) * std::max(h, 8) * 4 + 7) / 8;
    case 10:
    case 12: return (std::max(w, 16) * std::max(h, 8) * 2 + 7) / 8;
    case 13:
    case 14:
    case 17: return Blocks(w) * Blocks(h) * 8;
    default: return Blocks(w) * Blocks(h) * 16; // DXT3, DXT5 and the two ATC RGBA formats
    }
}

// The one is widened before the shift, so indices 0 to 63 work; others are undefined. Indices 3
// and 4 together form the mask 24, the fourth entry of kGroups.
inline uint64_t Bit(int index) { return uint64_t{1} << index; }

// Groups of indices that GL sets in one call, in the order they are handled.
inline constexpr uint64_t kGroups[] = {
    uint64_t{1} << 0,
    uint64_t{1} << 1,
    uint64_t{1} << 2,
    (uint64_t{1} << 3) | (uint64_t{1} << 4),
    uint64_t{1} << 5,
    (uint64_t{1} << 6) | (uint64_t{1} << 7) | (uint64_t{1} << 8),
    (uint64_t{1} << 9) | (uint64_t{1} << 10) | (uint64_t{1} << 11),
    uint64_t{1} << 12,
    uint64_t{1} << 13,
    (uint64_t{1} << 14) | (uint64_t{1} << 15),
    uint64_t{1} << 16,
    uint64_t{1} << 17,
};

} // namespace Zazi::GraphicsDriver::RenderTables
