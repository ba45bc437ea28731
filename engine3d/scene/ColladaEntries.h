#pragma once
// The records the Collada loader keeps while it reads one document: parameters, sources with
// their accessors, images, legacy textures, materials, effects and primitive inputs.
#include <SMaterial.h>

#include <cstdint>
#include <string>
#include <vector>

namespace irr::video {
class ITexture;
}

namespace Zazi::Engine3D {

// One "param" element. Name: COLOR 0, AMBIENT 1, DIFFUSE 2, other 9. Type: float 0, float2 1,
// float3 2, other 6.
struct SColladaParamEntry {
    uint32_t Name = 9;
    uint32_t Type = 6;
    float Floats[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct SAccessor {
    int32_t Count = 0;
    int32_t Offset = 0;
    int32_t Stride = 1;
    std::vector<SColladaParamEntry> Parameters;
};

// One "source" of the geometry being read; an int_array is kept as floats too.
struct SColladaSourceEntry {
    std::string Id;
    std::string ArrayName;
    std::vector<float> Values;
    std::vector<SAccessor> Accessors;
};

// Source is a file name, or pixel data as hexadecimal text.
struct SColladaImageEntry {
    std::string Id;
    std::string Source;
    uint32_t Width = 0;
    uint32_t Height = 0;
    bool SourceIsFileName = false;
};

// Legacy texture library entry; the texture belongs to the driver's cache.
struct SColladaTextureEntry {
    irr::video::ITexture* Texture = nullptr;
    std::string Id;
};

// Unresolved while InstanceEffectId is not empty.
struct SColladaMaterialEntry {
    irr::video::SMaterial Mat;
    std::string Id;
    std::string InstanceEffectId;
    float Transparency = 1.0f;
};

struct SColladaEffectEntry {
    std::string Id;
    float Transparency = 1.0f;
    std::vector<std::string> Textures;
    irr::video::SMaterial Mat;
};

// Semantic codes of primitive inputs.
enum EColladaSemantic : uint32_t {
    kSemanticPosition = 0,
    kSemanticVertex = 1,
    kSemanticNormal = 2,
    kSemanticTexcoord = 3,
    kSemanticUV = 4,
    kSemanticTangent = 5,
    kSemanticImage = 6,
    kSemanticTexture = 7,
    kSemanticColor = 8,
    kSemanticNone = 9,
};

struct SColladaInputEntry {
    uint32_t Semantic = kSemanticNone;
    std::string Source;
    const std::vector<float>* Data = nullptr;
    uint32_t Offset = 0;
    uint32_t Set = 0;
    uint32_t Stride = 1;
};

} // namespace Zazi::Engine3D
