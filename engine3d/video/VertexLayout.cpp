/*
 * Computes the byte offsets of tightly packed standard vertices and converts colours between the
 * engine's 32-bit value and four bytes in memory. The colour order is a parameter of each
 * conversion; the process-wide order kept here is only stored and returned, so callers pass it on
 * themselves.
 */
#include "engine3d/video/VertexLayout.h"

namespace Zazi::Engine3D {

namespace {
int32_t gVertexColorFormat = kColorBGRA;
}

SVertexLayout::SVertexLayout(int32_t vertexType, int32_t componentType, int32_t colorFormat)
    : VertexType(vertexType), ComponentType(componentType), ColorFormat(colorFormat) {
    // Float and fixed components keep this width of 4 bytes and the default scales of 1.
    uint32_t a = 4;
    if (componentType == kComponentShort) {
        a = 2;
        NormalScale = 0x7FFF;
        TCoordsScale = 256;
    } else if (componentType == kComponentByte) {
        a = 1;
        NormalScale = 127;
        TCoordsScale = 16;
    }
    ComponentSize = a;
    PositionOffset = 0;
    const bool flat = vertexType == kVertex2D;
    HasNormal = !flat;
    NormalOffset = flat ? 2 * a : 3 * a;
    HasColor = true;
    HasTCoords = true;
    // Colour follows position and normal, or the two position components of a flat vertex. It
    // takes 4 bytes whatever the component type: a standard short vertex has its normal at 6,
    // colour at 12, texture coordinates at 16 and a stride of 20.
    const uint32_t colorAt = flat ? 2 * a : 6 * a;
    ColorOffset = colorAt;
    TCoordsOffset = colorAt + 4;
    const uint32_t afterTCoords = colorAt + 4 + 2 * a;
    if (vertexType == kVertex2TCoords) {
        HasTCoords2 = true;
        TCoords2Offset = afterTCoords;
        TangentOffset = BinormalOffset = Stride = afterTCoords + 2 * a;
    } else if (vertexType == kVertexTangents) {
        // An element the vertex lacks still gets an offset, here that of the first texture
        // coordinates, so readers must test the Has flags and not the offset. With floats,
        // tangents start at 36, binormals at 48, and the stride is 60.
        TCoords2Offset = colorAt + 4;
        HasTangents = HasBinormals = true;
        TangentOffset = afterTCoords;
        BinormalOffset = afterTCoords + 3 * a;
        Stride = afterTCoords + 6 * a;
    } else {
        TCoords2Offset = colorAt + 4;
        TangentOffset = BinormalOffset = Stride = afterTCoords;
    }
}

int32_t GetVertexColorFormat() { return gVertexColorFormat; }
void SetVertexColorFormat(int32_t format) { gVertexColorFormat = format; }

uint32_t readVertexColor(const uint8_t* b, int32_t colorFormat) {
    uint32_t a, r, g, bl;
    switch (colorFormat) {
    case kColorRGBA: r = b[0]; g = b[1]; bl = b[2]; a = b[3]; break;
    case kColorBGRA: bl = b[0]; g = b[1]; r = b[2]; a = b[3]; break;
    case kColorARGB: a = b[0]; r = b[1]; g = b[2]; bl = b[3]; break;
    case kColorABGR: a = b[0]; bl = b[1]; g = b[2]; r = b[3]; break;
    default: return 0;
    }
    // Opaque red stored as BGRA bytes 00 00 FF FF comes back as 0xFFFF0000.
    return (a << 24) | (r << 16) | (g << 8) | bl;
}

void writeVertexColor(uint32_t color, uint8_t* b, int32_t colorFormat) {
    const uint8_t a = static_cast<uint8_t>(color >> 24);
    const uint8_t r = static_cast<uint8_t>(color >> 16);
    const uint8_t g = static_cast<uint8_t>(color >> 8);
    const uint8_t bl = static_cast<uint8_t>(color);
    switch (colorFormat) {
    case kColorRGBA: b[0] = r; b[1] = g; b[2] = bl; b[3] = a; break;
    case kColorBGRA: b[0] = bl; b[1] = g; b[2] = r; b[3] = a; break;
    case kColorARGB: b[0] = a; b[1] = r; b[2] = g; b[3] = bl; break;
    case kColorABGR: b[0] = a; b[1] = bl; b[2] = g; b[3] = r; break;
    default: break;
    }
}

} // namespace Zazi::Engine3D
