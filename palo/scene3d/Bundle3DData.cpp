/*
 * Frees and searches the records that model loaders fill. Ownership runs downwards: a list deletes
 * its meshes or nodes, and a node's destructor deletes its children and parts, so one reset takes
 * a whole tree. Lookups scan linearly and report a miss as null or -1.
 */
#include "palo/scene3d/Bundle3DData.h"

namespace palo2d {

// Position 12, normal 12 and texture coordinate 8 give 32. With no attributes the result is 0.
int32_t MeshData::getVertexSizeInBytes() const {
    int32_t size = 0;
    for (const MeshVertexAttribute& attribute : attributes) size += attribute.sizeInBytes;
    return size;
}

void MeshDatas::resetData() {
    for (MeshData* mesh : meshes) delete mesh;
    meshes.clear();
}

// The pointer aims into the vector, so growing or clearing textures invalidates it.
const TextureData* MaterialData::getTextureData(TextureUsage usage) const {
    for (const TextureData& texture : textures) {
        if (texture.usage == usage) return &texture;
    }
    return nullptr;
}

const MaterialData* MaterialDatas::getMaterialData(const kelvstl::string& id) const {
    for (const MaterialData& material : materials) {
        if (material.id == id) return &material;
    }
    return nullptr;
}

void ModelData::resetData() {
    bones.clear();
    inverseBindPoses.clear();
}

void NodeData::resetData() {
    id.clear();
    transform = Mat4::IDENTITY;
    // Deleting a child runs this same reset on it, which frees the subtree depth first.
    for (NodeData* child : children) delete child;
    children.clear();
    for (ModelData* part : modelParts) delete part;
    modelParts.clear();
}

// A node must stand in one list only, and not also be another node's child, or it is deleted
// twice.
void NodeDatas::resetData() {
    for (NodeData* node : skeleton) delete node;
    skeleton.clear();
    for (NodeData* node : nodes) delete node;
    nodes.clear();
}

void SkinData::resetData() {
    skinBoneNames.clear();
    nodeBoneNames.clear();
    inverseBindPoses.clear();
    skinBoneTransforms.clear();
    nodeBoneTransforms.clear();
    boneChildren.clear();
    rootBoneIndex = -1;
}

namespace {

int32_t BonePlaceIn(const kelvstl::vector<kelvstl::string>& names, const kelvstl::string& name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace

void SkinData::addSkinBoneName(const kelvstl::string& name) {
    if (BonePlaceIn(skinBoneNames, name) < 0) skinBoneNames.push_back(name);
}

void SkinData::addNodeBoneName(const kelvstl::string& name) {
    if (BonePlaceIn(nodeBoneNames, name) < 0) nodeBoneNames.push_back(name);
}

int32_t SkinData::getSkinBoneNameIndex(const kelvstl::string& name) const { return BonePlaceIn(skinBoneNames, name); }

// With 3 skin bones, the node bone at place 1 gets index 4. Adding a skin bone later shifts node
// bone indices, so add names before storing any. A name in both lists gets its skin index.
int32_t SkinData::getBoneNameIndex(const kelvstl::string& name) const {
    const int32_t skin = BonePlaceIn(skinBoneNames, name);
    if (skin >= 0) return skin;
    const int32_t node = BonePlaceIn(nodeBoneNames, name);
    return node >= 0 ? static_cast<int32_t>(skinBoneNames.size()) + node : -1;
}

void Animation3DData::resetData() {
    translationKeys.clear();
    rotationKeys.clear();
    scaleKeys.clear();
    totalTime = 0.0f;
}

} // namespace palo2d
