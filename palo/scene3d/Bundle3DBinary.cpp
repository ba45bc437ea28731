// The binary form: a "C3B\0" header, the version bytes, a table of references (id, section type,
// offset) and the sections they point at. All reading goes through the bundle reader, which never
// copies from outside the file; on top of it every count is compared with the bytes left before
// anything is allocated for it, so a damaged count fails the section instead of asking for
// gigabytes, and a short read anywhere fails the section.
#include "palo/scene3d/Bundle3D.h"

#include "palo/runtime/FileUtils.h"

#include <cstdio>
#include <new>

namespace palo2d {

// Gets the records of a binary model file by jumping to a section and reading it front to back.
// loadBinary must succeed first: it fills the reference table that seekToFirstType searches, and
// without a table no section can be found. Each section loader then places the shared reader at
// the start of its own section, so the loaders do not depend on one another's order. Within a
// section the reader only moves forward, so values nobody needs are still read or skipped to reach
// the next field. The version text decides which fields are expected, and meshes pass
// ModelMeshIsSound before they count as loaded.
bool ModelMeshIsSound(const MeshData& mesh);

namespace {

// These values are compared with the type field of each reference in the file, so they belong to
// the file format and cannot be renumbered here.
constexpr uint32_t kSectionNodes = 2;
constexpr uint32_t kSectionAnimations = 3;
constexpr uint32_t kSectionMaterials = 16;
constexpr uint32_t kSectionMeshes = 34;
constexpr uint32_t kSectionSkin = 36;

// The smallest reference entry: a one-byte id with its length, the type and the offset.
constexpr uint32_t kSmallestReference = 4 + 1 + 4 + 4;
// Nodes are parsed by recursion, so this bounds the stack a deeply nested file can use. Roots
// start at depth 0, depth 256 is still parsed and depth 257 is refused.
constexpr int kMaxBinaryTreeDepth = 256;
// Given to textures of the layouts that store only a path and no wrap mode.
constexpr uint32_t kBinaryClampToEdge = 33071;

// With 1 to 16 components an attribute takes 4 to 64 bytes, so the later multiplication by 4
// cannot overflow and no attribute has a size of zero.
bool BinaryAttributeSizeIsSound(uint32_t components) { return components >= 1 && components <= 16; }

} // namespace

// A true result also means that count times itemSize is no more than the file length, which
// loadBinary limits to INT32_MAX. The callers rely on this when they cast the count to int32_t. A
// count of zero passes even with nothing left, so callers that need an item test for that
// themselves.
bool Bundle3D::readCount(uint32_t& count, uint32_t itemSize) {
    if (mBinaryReader.read(&count, 4, 1) != 1) return false;
    const int64_t left = mBinaryReader.eof() ? 0 : mBinaryReader.length() - mBinaryReader.tell();
    // The product is taken in 64 bits because a damaged 32-bit count could wrap and look small.
    // For example, 10 floats need 40 bytes, so with 39 left the count is refused.
    return static_cast<int64_t>(count) * itemSize <= left;
}

// Replaces whatever was loaded before. Each failure path calls clear, so a half-read table is not
// left for the section loaders to search.
bool Bundle3D::loadBinary(const kelvstl::string& path) {
    clear();
    mBinaryBuffer.clear();
    mBinaryBuffer = FileUtils::getInstance()->getDataFromFile(path);
    // The reader counts in 32 bits: a larger file is not one it can walk.
    if (mBinaryBuffer.isNull() || mBinaryBuffer.getSize() > INT32_MAX) {
        clear();
        return false;
    }
    mBinaryReader.init(reinterpret_cast<const char*>(mBinaryBuffer.getBytes()),
                       static_cast<int32_t>(mBinaryBuffer.getSize()));
    char identifier[4] = {};
    if (mBinaryReader.read(identifier, 1, 4) != 4 || identifier[0] != 'C' || identifier[1] != '3' ||
        identifier[2] != 'B' || identifier[3] != '\0') {
        clear();
        return false;
    }
    uint8_t version[2] = {};
    if (mBinaryReader.read(version, 1, 2) != 2) {
        // A failed load leaves no table, so no section load can read the rest.
        clear();
        return false;
    }
    // Each part is one byte, so the longest text is "255.255" and fits the buffer. Bytes 0 and 6
    // give "0.6", the form that versionIsOneOf is given by the loaders.
    char text[16];
    std::snprintf(text, sizeof(text), "%d.%d", version[0], version[1]);
    mVersion = text;
    uint32_t count = 0;
    // At 13 bytes an entry, a table of 100 references is accepted only if at least 1300 bytes
    // follow. A count of zero is accepted too: the load succeeds, but every section lookup then
    // fails.
    if (!readCount(count, kSmallestReference)) {
        clear();
        return false;
    }
    mReferences = new (std::nothrow) BundleReference[count];
    if (!mReferences && count > 0) {
        clear();
        return false;
    }
    // Set before the entries are read, so the count agrees with the allocated array throughout the
    // loop, also when a bad entry makes it stop.
    mReferenceCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        BundleReference& reference = mReferences[i];
        reference.id = mBinaryReader.readString();
        if (reference.id.empty() || mBinaryReader.read(&reference.type, 4, 1) != 1 ||
            mBinaryReader.read(&reference.offset, 4, 1) != 1) {
            clear();
            return false;
        }
    }
    return true;
}

// Walks the table in file order and leaves the reader at the first match. With a null id the type
// alone decides. A match whose offset cannot be reached ends the search; later entries of the same
// type are not tried. The result points into mReferences, so it must not be kept past a new load.
const BundleReference* Bundle3D::seekToFirstType(uint32_t type, const kelvstl::string* id) {
    for (uint32_t i = 0; i < mReferenceCount; ++i) {
        const BundleReference& reference = mReferences[i];
        if (reference.type != type || (id && reference.id != *id)) continue;
        // An offset past the end is taken; the section's first read then comes back short.
        if (reference.offset > INT32_MAX || !mBinaryReader.seek(static_cast<int32_t>(reference.offset), 0)) return nullptr;
        return &reference;
    }
    return nullptr;
}

// Meshes ---------------------------------------------------------------------------------------

bool Bundle3D::loadMeshesBinarySingle(MeshDatas& meshes) {
    if (!seekToFirstType(kSectionMeshes)) return false;
    // The mesh joins the list only after it has passed all checks. Until then this function owns
    // it, and fail deletes it without touching meshes already in the list.
    auto* mesh = new (std::nothrow) MeshData();
    if (!mesh) return false;
    const auto fail = [&]() {
        delete mesh;
        return false;
    };
    uint32_t attributeCount = 0;
    if (!readCount(attributeCount, 8) || attributeCount < 1) return fail();
    for (uint32_t i = 0; i < attributeCount; ++i) {
        uint32_t usageAndSize[2] = {};
        if (mBinaryReader.read(usageAndSize, 4, 2) != 2 || !BinaryAttributeSizeIsSound(usageAndSize[1])) return fail();
        // This layout stores usages as numbers that differ from the attribute ids from 3 on: 3, 4
        // and 5 become 6, 7 and 8. A usage above 5 is taken as the id itself.
        static const int32_t kUsageToAttribute[6] = {0, 1, 2, 6, 7, 8};
        MeshVertexAttribute attribute;
        const uint32_t usage = usageAndSize[0];
        attribute.attributeId = usage <= 5 ? kUsageToAttribute[usage] : static_cast<int32_t>(usage);
        attribute.components = static_cast<int32_t>(usageAndSize[1]);
        attribute.glType = 5126;
        // Components are 4-byte floats, so an attribute of 3 components takes 12 bytes.
        attribute.sizeInBytes = attribute.components * 4;
        mesh->attributes.push_back(attribute);
    }
    uint32_t floatCount = 0;
    // The stored number counts floats, not vertices or bytes: 3 vertices of 8 floats each are
    // stored as 24.
    if (!readCount(floatCount, 4) || floatCount < 1) return fail();
    mesh->vertexFloatCount = static_cast<int32_t>(floatCount);
    mesh->vertices.resize(floatCount);
    if (mBinaryReader.read(mesh->vertices.data(), 4, static_cast<int32_t>(floatCount)) != static_cast<int32_t>(floatCount))
        return fail();
    uint32_t indexCount = 0;
    if (!readCount(indexCount, 2)) return fail();
    kelvstl::vector<uint16_t> indices(indexCount);
    if (indexCount > 0 &&
        mBinaryReader.read(indices.data(), 2, static_cast<int32_t>(indexCount)) != static_cast<int32_t>(indexCount))
        return fail();
    // The box has to be computed before the next line moves the indices away. This layout stores
    // no box of its own.
    mesh->partBoxes.push_back(computeAABB(mesh->vertices, mesh->getVertexSizeInBytes(), indices));
    mesh->partIndices.push_back(std::move(indices));
    if (!ModelMeshIsSound(*mesh)) return fail();
    meshes.meshes.push_back(mesh);
    return true;
}

// Unlike the single-mesh loader, a failure here empties the whole list, including meshes that were
// in it before the call. A mesh count of zero succeeds and adds nothing.
bool Bundle3D::loadMeshesBinary(MeshDatas& meshes) {
    if (!seekToFirstType(kSectionMeshes)) return false;
    uint32_t meshCount = 0;
    // This count is not compared with the bytes left. If it is too high, the first mesh that is
    // not there fails on its attribute count.
    if (mBinaryReader.read(&meshCount, 4, 1) != 1) return false;
    // Versions 0.3 to 0.5 have no box after a part's indices, so it is computed. Reading six
    // floats there would swallow the start of the next part.
    const bool storedBoxes = !versionIsOneOf({"0.3", "0.4", "0.5"});
    for (uint32_t m = 0; m < meshCount; ++m) {
        auto* mesh = new (std::nothrow) MeshData();
        if (!mesh) {
            meshes.resetData();
            return false;
        }
        // Owned by the list from here, so a failure below deletes it exactly once.
        meshes.meshes.push_back(mesh);
        const auto fail = [&]() {
            meshes.resetData();
            return false;
        };
        // The smallest attribute: its size and two one-byte names.
        uint32_t attributeCount = 0;
        if (!readCount(attributeCount, 4 + 5 + 5) || attributeCount < 1) return fail();
        mesh->attributeCount = static_cast<int32_t>(attributeCount);
        mesh->attributes.resize(attributeCount);
        for (MeshVertexAttribute& attribute : mesh->attributes) {
            uint32_t size = 0;
            if (mBinaryReader.read(&size, 4, 1) != 1 || !BinaryAttributeSizeIsSound(size)) return fail();
            attribute.components = static_cast<int32_t>(size);
            attribute.sizeInBytes = attribute.components * 4;
            // The type name comes before the attribute name in the file, so these two reads cannot
            // change places. Unknown names do not fail here; they leave 0 and -1 in the attribute.
            attribute.glType = parseGLEnum(mBinaryReader.readString());
            attribute.attributeId = parseVertexAttribute(mBinaryReader.readString());
        }
        uint32_t floatCount = 0;
        if (!readCount(floatCount, 4) || floatCount < 1) return fail();
        mesh->vertexFloatCount = static_cast<int32_t>(floatCount);
        mesh->vertices.resize(floatCount);
        if (mBinaryReader.read(mesh->vertices.data(), 4, static_cast<int32_t>(floatCount)) !=
            static_cast<int32_t>(floatCount))
            return fail();
        uint32_t partCount = 1;
        mBinaryReader.read(&partCount, 4, 1);
        for (uint32_t p = 0; p < partCount; ++p) {
            // Ids, boxes and index lists are parallel: each part adds one entry to each, so the
            // same position describes the same part in all three.
            mesh->partIds.push_back(mBinaryReader.readString());
            uint32_t indexCount = 0;
            if (!readCount(indexCount, 2)) return fail();
            kelvstl::vector<uint16_t> indices(indexCount);
            if (indexCount > 0 && mBinaryReader.read(indices.data(), 2, static_cast<int32_t>(indexCount)) !=
                                      static_cast<int32_t>(indexCount))
                return fail();
            if (storedBoxes) {
                float corners[6];
                if (mBinaryReader.read(corners, 4, 6) != 6) return fail();
                mesh->partBoxes.emplace_back(Vec3(corners[0], corners[1], corners[2]),
                                             Vec3(corners[3], corners[4], corners[5]));
            } else {
                mesh->partBoxes.push_back(computeAABB(mesh->vertices, mesh->getVertexSizeInBytes(), indices));
            }
            mesh->partIndices.push_back(std::move(indices));
            mesh->partCount = static_cast<int32_t>(mesh->partIndices.size());
        }
        // Checked once all parts are in, because the vertices, attributes and every index list are
        // needed together.
        if (!ModelMeshIsSound(*mesh)) return fail();
    }
    return true;
}

// Materials ------------------------------------------------------------------------------------

namespace {

// For the layouts whose material is just a path: usage and wrap modes are filled in here because
// the file does not give them.
TextureData BinaryDiffuseTexture(kelvstl::string filename) {
    TextureData texture;
    texture.filename = std::move(filename);
    texture.usage = TextureUsage::Diffuse;
    texture.wrapS = kBinaryClampToEdge;
    texture.wrapT = kBinaryClampToEdge;
    return texture;
}

} // namespace

// The section is a single path, giving one material with one texture. An empty path fails and
// leaves the list as it was.
bool Bundle3D::loadMaterialsBinarySingle(MaterialDatas& materials) {
    if (!seekToFirstType(kSectionMaterials)) return false;
    const kelvstl::string path = mBinaryReader.readString();
    if (path.empty()) return false;
    MaterialData material;
    material.textures.push_back(BinaryDiffuseTexture(textureFile(path)));
    materials.materials.push_back(std::move(material));
    return true;
}

bool Bundle3D::loadMaterialsBinaryList(MaterialDatas& materials) {
    if (!seekToFirstType(kSectionMaterials)) return false;
    uint32_t count = 1;
    mBinaryReader.read(&count, 4, 1);
    for (uint32_t i = 0; i < count; ++i) {
        const kelvstl::string path = mBinaryReader.readString();
        // The first empty path ends the list without failing it: the materials gathered so far are
        // kept and the result is still true.
        if (path.empty()) break;
        MaterialData material;
        material.textures.push_back(BinaryDiffuseTexture(textureFile(path)));
        materials.materials.push_back(std::move(material));
    }
    return true;
}

// The fullest layout: each material has an id, 14 floats and its own list of textures, and each
// texture names its usage and wrap modes. A texture without an id or a path fails the call;
// materials completed earlier stay in the list, the current one is dropped.
bool Bundle3D::loadMaterialsBinary(MaterialDatas& materials) {
    if (!seekToFirstType(kSectionMaterials)) return false;
    uint32_t count = 1;
    mBinaryReader.read(&count, 4, 1);
    for (uint32_t i = 0; i < count; ++i) {
        MaterialData material;
        material.id = mBinaryReader.readString();
        // These 56 bytes are not kept, but they must be read to bring the reader to the texture
        // count.
        float ignored[14];
        mBinaryReader.read(ignored, 4, 14);
        uint32_t textureCount = 1;
        mBinaryReader.read(&textureCount, 4, 1);
        for (uint32_t t = 0; t < textureCount; ++t) {
            TextureData texture;
            texture.id = mBinaryReader.readString();
            const kelvstl::string path = mBinaryReader.readString();
            if (texture.id.empty() || path.empty()) return false;
            texture.filename = textureFile(path);
            // Read only to step over 16 bytes to the usage name.
            float colour[4];
            mBinaryReader.read(colour, 4, 4);
            texture.usage = parseTextureUsage(mBinaryReader.readString());
            texture.wrapS = parseGLEnum(mBinaryReader.readString());
            texture.wrapT = parseGLEnum(mBinaryReader.readString());
            material.textures.push_back(std::move(texture));
        }
        materials.materials.push_back(std::move(material));
    }
    return true;
}

// Skin and nodes -------------------------------------------------------------------------------

bool Bundle3D::loadSkinBinary(SkinData& skin) {
    if (!seekToFirstType(kSectionSkin)) return false;
    mBinaryReader.readString();
    // Not stored in the skin; reading it moves the reader on to the bone count.
    float bindShape[16];
    if (!mBinaryReader.readMatrix(bindShape)) return false;
    // The smallest bone: a one-byte name and its matrix.
    uint32_t boneCount = 0;
    if (!readCount(boneCount, 4 + 1 + 64) || boneCount < 1) return false;
    for (uint32_t i = 0; i < boneCount; ++i) {
        skin.skinBoneNames.push_back(mBinaryReader.readString());
        Mat4 pose;
        if (!mBinaryReader.readMatrix(pose.m)) return false;
        skin.inverseBindPoses.push_back(pose);
    }
    // Bones that are named neither as the root nor in a link keep the identity transform.
    skin.skinBoneTransforms.resize(boneCount, Mat4::IDENTITY);
    // Names repeat in the list above, so a place is looked up, never taken from the count.
    const auto place = [&](const kelvstl::string& name, const Mat4& transform) {
        int32_t index = skin.getSkinBoneNameIndex(name);
        if (index >= 0) {
            skin.skinBoneTransforms[static_cast<size_t>(index)] = transform;
        } else {
            skin.addNodeBoneName(name);
            index = skin.getBoneNameIndex(name);
            skin.nodeBoneTransforms.push_back(transform);
        }
        return index;
    };
    const kelvstl::string rootName = mBinaryReader.readString();
    Mat4 rootTransform;
    mBinaryReader.readMatrix(rootTransform.m);
    skin.rootBoneIndex = place(rootName, rootTransform);
    // A skin that ends here gives no links (the count is not in the file).
    uint32_t linkCount = 0;
    mBinaryReader.read(&linkCount, 4, 1);
    for (uint32_t i = 0; i < linkCount; ++i) {
        const kelvstl::string id = mBinaryReader.readString();
        const kelvstl::string parent = mBinaryReader.readString();
        Mat4 transform;
        if (!mBinaryReader.readMatrix(transform.m)) return false;
        const int32_t index = place(id, transform);
        // A parent may be a name that has not appeared yet, so it is registered when it is not a
        // skin bone. With skin bones "hip" at 0 and "knee" at 1, the link from "knee" to parent
        // "hip" adds 1 to boneChildren[0].
        int32_t parentIndex = skin.getSkinBoneNameIndex(parent);
        if (parentIndex < 0) {
            skin.addNodeBoneName(parent);
            parentIndex = skin.getBoneNameIndex(parent);
        }
        skin.boneChildren[parentIndex].push_back(index);
    }
    return true;
}

bool Bundle3D::loadNodesBinary(NodeDatas& nodes) {
    if (!seekToFirstType(kSectionNodes)) return false;
    uint32_t count = 0;
    if (mBinaryReader.read(&count, 4, 1) != 1) return false;
    for (uint32_t i = 0; i < count; ++i) {
        // Starts afresh for each root, so a skeleton in one tree does not affect how the next is
        // filed.
        bool skeleton = false;
        NodeData* node = parseNodeBinary(skeleton, count == 1, 0);
        // A node that fails to parse leaves the reader somewhere inside itself: nothing after it
        // can be found, so the rest of the list is not read.
        if (!node) break;
        // The flag covers the whole tree: a skeleton byte on any node parsed below this root sends
        // the root to the skeleton list.
        if (skeleton) nodes.skeleton.push_back(node);
        else nodes.nodes.push_back(node);
    }
    return true;
}

// Reads one node and, by recursion, its children: id, skeleton byte, transform, parts, then the
// child count and the children. The caller owns the result. Null means the node's own fields could
// not be read, the depth limit was passed or memory ran out.
NodeData* Bundle3D::parseNodeBinary(bool& skeleton, bool single, int depth) {
    if (depth > kMaxBinaryTreeDepth) return nullptr;
    const kelvstl::string id = mBinaryReader.readString();
    uint8_t skeletonByte = 0;
    if (mBinaryReader.read(&skeletonByte, 1, 1) != 1) return nullptr;
    // Only ever raised, never lowered, because the same flag is shared by all nodes of a tree.
    if (skeletonByte != 0) skeleton = true;
    Mat4 transform;
    uint32_t partCount = 0;
    if (!mBinaryReader.readMatrix(transform.m) || mBinaryReader.read(&partCount, 4, 1) != 1) return nullptr;
    auto* node = new (std::nothrow) NodeData();
    if (!node) return nullptr;
    node->id = id;
    // Tells whether this node has a part with at least one bone; the choice of transform below
    // depends on it. Children keep their own flag.
    bool skinned = false;
    for (uint32_t p = 0; p < partCount; ++p) {
        auto* part = new (std::nothrow) ModelData();
        const auto fail = [&]() -> NodeData* {
            delete part;
            delete node;
            return nullptr;
        };
        if (!part) return fail();
        part->meshPartId = mBinaryReader.readString();
        part->materialId = mBinaryReader.readString();
        // A part is refused unless it names both its mesh part and its material.
        if (part->meshPartId.empty() || part->materialId.empty()) return fail();
        uint32_t boneCount = 0;
        if (!readCount(boneCount, 4 + 1 + 64)) return fail();
        for (uint32_t b = 0; b < boneCount; ++b) {
            part->bones.push_back(mBinaryReader.readString());
            Mat4 pose;
            if (!mBinaryReader.readMatrix(pose.m)) return fail();
            part->inverseBindPoses.push_back(pose);
            skinned = true;
        }
        uint32_t mappingCount = 0;
        if (mBinaryReader.read(&mappingCount, 4, 1) != 1) return fail();
        for (uint32_t t = 0; t < mappingCount; ++t) {
            uint32_t indexCount = 0;
            // The index lists are not kept, so the reader jumps over them from where it stands: 3
            // indices move it 12 bytes. readCount has already bounded the product, so it cannot
            // wrap in 32 bits.
            if (!readCount(indexCount, 4) || !mBinaryReader.seek(static_cast<int32_t>(indexCount * 4), 1)) return fail();
        }
        node->modelParts.push_back(part);
    }
    const bool oldVersion = versionIsOneOf({"0.1", "0.2", "0.3", "0.4", "0.5", "0.6"});
    // Up to version 0.6 the stored transform is dropped for nodes with bones, and for every node
    // when the file has a single root, since single is handed down to the children. In a 0.6 file
    // with two roots only nodes with bones get the identity; any version not in the list keeps
    // what is stored.
    node->transform = oldVersion && (skinned || single) ? Mat4::IDENTITY : transform;
    uint32_t childCount = 0;
    if (mBinaryReader.read(&childCount, 4, 1) != 1) {
        delete node;
        return nullptr;
    }
    for (uint32_t c = 0; c < childCount; ++c) {
        NodeData* child = parseNodeBinary(skeleton, single, depth + 1);
        if (!child) break;
        node->children.push_back(child);
    }
    return node;
}

// Animations -----------------------------------------------------------------------------------

bool Bundle3D::loadAnimationBinary(const kelvstl::string& id, Animation3DData& animation) {
    const bool oldest = versionIsOneOf({"0.1", "0.2", "0.3", "0.4"});
    // Outside the oldest versions each animation has its own reference, named by its id plus a
    // suffix: "run" is looked up as "runanimation". Versions 0.1 to 0.4 are searched by type
    // alone, and their animations are told apart by the id stored inside the section.
    const kelvstl::string wanted = id + "animation";
    if (!seekToFirstType(kSectionAnimations, oldest || id.empty() ? nullptr : &wanted)) return false;
    uint32_t count = 1;
    // Only versions 0.3 and 0.4 store a count; elsewhere the section holds one animation, and
    // reading a count would consume the start of its id.
    if (versionIsOneOf({"0.3", "0.4"}) && mBinaryReader.read(&count, 4, 1) != 1) return false;
    if (count == 0) {
        animation.resetData();
        return false;
    }
    const bool everyTransform = versionIsOneOf({"0.1", "0.2", "0.3"});
    for (uint32_t a = 0; a < count; ++a) {
        // Clears the keys of an animation that was read but did not fit, so the keys of two
        // animations do not mix.
        animation.resetData();
        const kelvstl::string animationId = mBinaryReader.readString();
        uint32_t boneCount = 0;
        if (mBinaryReader.read(&animation.totalTime, 4, 1) != 1 || mBinaryReader.read(&boneCount, 4, 1) != 1)
            return false;
        for (uint32_t b = 0; b < boneCount; ++b) {
            const kelvstl::string name = mBinaryReader.readString();
            // Every key holds at least its time.
            uint32_t keyCount = 0;
            if (!readCount(keyCount, 4)) return false;
            // All three entries are made for every bone, so a bone that is never scaled, for
            // example, still has an empty list of scale keys.
            auto& translations = animation.translationKeys[name];
            auto& rotations = animation.rotationKeys[name];
            auto& scales = animation.scaleKeys[name];
            translations.reserve(keyCount);
            rotations.reserve(keyCount);
            scales.reserve(keyCount);
            for (uint32_t k = 0; k < keyCount; ++k) {
                float time = 0.0f;
                if (mBinaryReader.read(&time, 4, 1) != 1) return false;
                // Bit 1 stands for a rotation, 2 for a scale and 4 for a translation, stored in
                // that order. Versions 0.1 to 0.3 have no flags byte and always store all three,
                // hence 7. In a later file flags of 5 mean a rotation and a translation: 4 + 1 +
                // 16 + 12 = 33 bytes for the key.
                uint8_t flags = 7;
                if (!everyTransform && mBinaryReader.read(&flags, 1, 1) != 1) return false;
                float values[4];
                if (flags & 1) {
                    if (mBinaryReader.read(values, 4, 4) != 4) return false;
                    rotations.push_back({time, Quaternion(values[0], values[1], values[2], values[3])});
                }
                if (flags & 2) {
                    if (mBinaryReader.read(values, 4, 3) != 3) return false;
                    scales.push_back({time, Vec3(values[0], values[1], values[2])});
                }
                if (flags & 4) {
                    if (mBinaryReader.read(values, 4, 3) != 3) return false;
                    translations.push_back({time, Vec3(values[0], values[1], values[2])});
                }
            }
        }
        // The stored id is compared even when the reference was found by name, so both must agree
        // with the id asked for. The empty id accepts the first animation read.
        if (id.empty() || id == animationId) return true;
    }
    // No animation fitted, so the keys of the last one read are removed before failing.
    animation.resetData();
    return false;
}

} // namespace palo2d
