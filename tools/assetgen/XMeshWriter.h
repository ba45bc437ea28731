#pragma once
// Writes meshes in the text form of the .x format that the engine's stock loader reads: one
// frame with an identity transformation holding one mesh of triangles, its texture coordinates
// and one material, optionally with a texture file name.
#include <cstdint>
#include <string>
#include <vector>

namespace AssetGen {

struct XVertex {
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
    float mU = 0.0f;
    float mV = 0.0f;
};

struct XMesh {
    std::string mName;
    std::vector<XVertex> mVertices;
    // Three per triangle.
    std::vector<uint16_t> mTriangles;
    // Empty: the material names no texture.
    std::string mTexture;
};

std::string WriteXMesh(const XMesh& mesh);

} // namespace AssetGen
