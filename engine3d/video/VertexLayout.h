#pragma once
// Where each element of a vertex sits and how wide its components are. Every mesh buffer
// describes its vertices with one of these, and vertex-list draws take it by value, so that
// compact vertices (16-bit or 8-bit components) reach the drivers without conversion.
#include <cstdint>

namespace Zazi::Engine3D {

// Vertex types.
constexpr int32_t kVertexStandard = 0;
constexpr int32_t kVertex2TCoords = 1;
constexpr int32_t kVertexTangents = 2;
constexpr int32_t kVertex2D = 3;

// Component types of positions, normals, texture coordinates, tangents and binormals.
constexpr int32_t kComponentFloat = 0;
constexpr int32_t kComponentFixed = 1;   // 16.16
constexpr int32_t kComponentShort = 2;   // signed 16-bit
constexpr int32_t kComponentByte = 3;    // signed 8-bit

// Byte orders of the four colour bytes in memory.
constexpr int32_t kColorRGBA = 0;
constexpr int32_t kColorBGRA = 1;  // the engine's 32-bit colour stored little-endian
constexpr int32_t kColorARGB = 2;
constexpr int32_t kColorABGR = 3;

struct SVertexLayout {
    int32_t VertexType = kVertexStandard;
    int32_t ComponentType = kComponentFloat;
    int32_t ColorFormat = kColorBGRA;
    uint32_t Stride = 0;
    uint32_t ComponentSize = 0;
    uint32_t PositionOffset = 0;
    uint32_t NormalOffset = 0;
    uint32_t ColorOffset = 0;
    uint32_t TCoordsOffset = 0;
    uint32_t TCoords2Offset = 0;
    uint32_t TangentOffset = 0;
    uint32_t BinormalOffset = 0;
    // Stored texture coordinates are divided by this on reading.
    uint32_t TCoordsScale = 1;
    // The largest stored normal component.
    uint32_t NormalScale = 1;
    bool HasNormal = false;
    bool HasColor = false;
    bool HasTCoords = false;
    bool HasTCoords2 = false;
    bool HasTangents = false;
    bool HasBinormals = false;

    SVertexLayout() = default;
    // The layout of a standard vertex of that type, with components of that type.
    SVertexLayout(int32_t vertexType, int32_t componentType, int32_t colorFormat);
};

// The colour order the running driver wants for colour arrays; layouts of the standard vertex
// types take it. The GL ES 2 driver keeps it at kColorBGRA.
int32_t GetVertexColorFormat();
void SetVertexColorFormat(int32_t format);

// The engine colour is alpha in the top byte, then red, green, blue. A format outside 0..3
// reads 0 and writes nothing.
uint32_t readVertexColor(const uint8_t* bytes, int32_t colorFormat);
void writeVertexColor(uint32_t color, uint8_t* bytes, int32_t colorFormat);

} // namespace Zazi::Engine3D
