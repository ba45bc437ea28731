#pragma once
// Turns an engine file name into a resource key of the packed databases: the type from the
// extension, the instance from the base name (folders are ignored), the engine's own group.
#include "engine3d/io/ResourceManArchive.h"

#include <cstdint>

namespace Zazi::GameFoundation {

// Resource types of engine files.
constexpr uint32_t kResourceTypeTga = 0x2F7D0006u;
constexpr uint32_t kResourceTypeBmp = 0x2F7D0005u;
constexpr uint32_t kResourceTypeX = 0x2F7D0008u;
constexpr uint32_t kResourceTypeX3g = 0x2F7D0009u;
constexpr uint32_t kResourceTypeJpg = 0x2F7D0002u;
constexpr uint32_t kResourceTypePng = 0x2F7D0004u;
constexpr uint32_t kResourceTypeVertexShader = 0x2F7D0010u;
constexpr uint32_t kResourceTypeFragmentShader = 0x2F7D0012u;
// The group of every key the encoder makes.
constexpr uint32_t kEngineResourceGroup = 0x4F5EE58Du;

class GameKeyEncoder : public Engine3D::IResourceManKeyEncoder {
public:
    // The type of the name's extension (ASCII case ignored, 0 when unknown or absent).
    static uint32_t GetTypeOfExtension(const char* fileName);

    // The key comes from the current resource manager (unchanged without one); always true.
    bool GetTypeFromFileName(const irr::io::path& fileName, ResourceMan::ResourceKey& key) override;
};

} // namespace Zazi::GameFoundation
