#pragma once
// The plain records that model files are loaded into: meshes with their parts and vertex
// layout, materials with their textures, the node tree with its drawable parts, a skin and
// skeletal animations. Loaders fill them; the 3D sprite, its meshes and skeleton and the 3D
// animation build their objects from them. Pointers in the lists are owned.
#include "palo/runtime/Mat4.h"
#include "palo/runtime/Quaternion.h"
#include "palo/runtime/Vec3.h"
#include "palo/scene3d/AABB.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace palo2d {

struct MeshVertexAttribute {
    int32_t components = 0;
    uint32_t glType = 0;
    // -1 for an attribute name no program knows.
    int32_t attributeId = -1;
    // components * 4 whatever the type says.
    int32_t sizeInBytes = 0;
};

class MeshData {
public:
    // The vertex stride in bytes.
    int32_t getVertexSizeInBytes() const;

    kelvstl::vector<float> vertices;
    int32_t vertexFloatCount = 0;
    kelvstl::vector<kelvstl::vector<uint16_t>> partIndices;
    kelvstl::vector<kelvstl::string> partIds;
    kelvstl::vector<AABB> partBoxes;
    int32_t partCount = 0;
    kelvstl::vector<MeshVertexAttribute> attributes;
    int32_t attributeCount = 0;
};

class MeshDatas {
public:
    MeshDatas() = default;
    MeshDatas(const MeshDatas&) = delete;
    MeshDatas& operator=(const MeshDatas&) = delete;
    ~MeshDatas() { resetData(); }

    void resetData();

    kelvstl::vector<MeshData*> meshes;
};

enum class TextureUsage : int32_t {
    Unknown = 0,
    None = 1,
    Diffuse = 2,
    Emissive = 3,
    Ambient = 4,
    Specular = 5,
    Shininess = 6,
    Normal = 7,
    Bump = 8,
    Transparency = 9,
    Reflection = 10,
};

struct TextureData {
    kelvstl::string id;
    kelvstl::string filename;
    TextureUsage usage = TextureUsage::Unknown;
    uint32_t wrapS = 0;
    uint32_t wrapT = 0;
};

class MaterialData {
public:
    // The first texture of that usage, or null.
    const TextureData* getTextureData(TextureUsage usage) const;

    kelvstl::vector<TextureData> textures;
    kelvstl::string id;
};

class MaterialDatas {
public:
    void resetData() { materials.clear(); }
    const MaterialData* getMaterialData(const kelvstl::string& id) const;

    kelvstl::vector<MaterialData> materials;
};

class ModelData {
public:
    ModelData() = default;
    ModelData(const ModelData&) = delete;
    ModelData& operator=(const ModelData&) = delete;
    virtual ~ModelData() { ModelData::resetData(); }
    // Drops the bones and their poses; the ids stay.
    virtual void resetData();

    kelvstl::string meshPartId;
    kelvstl::string materialId;
    kelvstl::vector<kelvstl::string> bones;
    kelvstl::vector<Mat4> inverseBindPoses;
};

class NodeData {
public:
    NodeData() = default;
    NodeData(const NodeData&) = delete;
    NodeData& operator=(const NodeData&) = delete;
    virtual ~NodeData() { NodeData::resetData(); }
    // Empties the id, sets the identity and deletes every child and part (null entries skipped).
    virtual void resetData();

    kelvstl::string id;
    Mat4 transform;
    kelvstl::vector<ModelData*> modelParts;
    kelvstl::vector<NodeData*> children;
};

class NodeDatas {
public:
    NodeDatas() = default;
    NodeDatas(const NodeDatas&) = delete;
    NodeDatas& operator=(const NodeDatas&) = delete;
    virtual ~NodeDatas() { resetData(); }
    void resetData();

    kelvstl::vector<NodeData*> skeleton;
    kelvstl::vector<NodeData*> nodes;
};

// A bone's index is its place among the skin bones, or the skin bone count plus its place among
// the node bones.
class SkinData {
public:
    void resetData();
    // Appends unless the list holds the name already.
    void addSkinBoneName(const kelvstl::string& name);
    void addNodeBoneName(const kelvstl::string& name);
    int32_t getSkinBoneNameIndex(const kelvstl::string& name) const;
    int32_t getBoneNameIndex(const kelvstl::string& name) const;

    kelvstl::vector<kelvstl::string> skinBoneNames;
    kelvstl::vector<kelvstl::string> nodeBoneNames;
    kelvstl::vector<Mat4> inverseBindPoses;
    kelvstl::vector<Mat4> skinBoneTransforms;
    kelvstl::vector<Mat4> nodeBoneTransforms;
    kelvstl::map<int32_t, kelvstl::vector<int32_t>> boneChildren;
    int32_t rootBoneIndex = -1;
};

struct Vec3Key {
    float time = 0.0f;
    Vec3 key;
};

struct QuatKey {
    float time = 0.0f;
    Quaternion key;
};

class Animation3DData {
public:
    void resetData();

    kelvstl::map<kelvstl::string, kelvstl::vector<Vec3Key>> translationKeys;
    kelvstl::map<kelvstl::string, kelvstl::vector<QuatKey>> rotationKeys;
    kelvstl::map<kelvstl::string, kelvstl::vector<Vec3Key>> scaleKeys;
    float totalTime = 0.0f;
};

struct BundleReference {
    kelvstl::string id;
    uint32_t type = 0;
    uint32_t offset = 0;
};

} // namespace palo2d
