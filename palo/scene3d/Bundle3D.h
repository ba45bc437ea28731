#pragma once
// Loads one model file and fills the records of Bundle3DData.h on demand: meshes, materials,
// nodes, a skin and animations. Text bundles (".c3t") are JSON documents, binary bundles (".c3b")
// a header, a table of references and sections; the file's version picks each section's layout.
// OBJ models (".obj" with their material files) are imported by loadObj without a loader.
//
// Model files are outside data: every count, offset and size is checked against what the file
// holds before it is used, and a file that does not hold what it claims is refused (false).
// Main thread only.
#include "palo/runtime/Data.h"
#include "palo/scene/BundleReader.h"
#include "palo/scene3d/Bundle3DData.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <initializer_list>

namespace Zazi::Json {
class JsonDomDocument;
class JsonDomNode;
} // namespace Zazi::Json

namespace palo2d {

class Bundle3D {
public:
    // Null when memory is exhausted.
    static Bundle3D* createBundle();
    // Null is ignored.
    static void destroyBundle(Bundle3D* bundle);

    // Frees the file's bytes (binary) or text; the version and paths stay.
    virtual void clear();
    // ".c3t" or ".c3b" (either case); the path already loaded answers true at once.
    virtual bool load(const kelvstl::string& path);
    // The id is not used: a file has one skin.
    virtual bool loadSkinData(const kelvstl::string& id, SkinData& skin);
    // The empty id takes the first animation.
    virtual bool loadAnimationData(const kelvstl::string& id, Animation3DData& animation);
    virtual bool loadMeshes(MeshDatas& meshes);
    // Appends; the oldest versions build their nodes from the skin.
    virtual bool loadNodes(NodeDatas& nodes);
    virtual bool loadMaterials(MaterialDatas& materials);
    virtual ~Bundle3D();

    // Empties all three records first. A null material folder means the OBJ file's own folder.
    static bool loadObj(MeshDatas& meshes, MaterialDatas& materials, NodeDatas& nodes, const kelvstl::string& path,
                        const char* materialFolder);

    // The names through which both formats spell GL types and wrap modes (0 for another name),
    // vertex attributes (-1) and texture usages (Unknown). Whole, case-sensitive names.
    static uint32_t parseGLEnum(const kelvstl::string& name);
    static int32_t parseVertexAttribute(const kelvstl::string& name);
    static TextureUsage parseTextureUsage(const kelvstl::string& name);
    // The box of the points an index list draws; the first three floats of a vertex are its
    // position. Indices whose position lies outside the vertices are not looked at.
    static AABB computeAABB(const kelvstl::vector<float>& vertices, int32_t vertexSizeInBytes,
                            const kelvstl::vector<uint16_t>& indices);

    const kelvstl::string& getModelPath() const { return mModelPath; }
    const kelvstl::string& getPath() const { return mPath; }
    const kelvstl::string& getVersion() const { return mVersion; }
    bool isBinary() const { return mIsBinary; }
    uint32_t getReferenceCount() const { return mReferenceCount; }

protected:
    Bundle3D();

private:
    bool loadJson(const kelvstl::string& path);
    bool loadBinary(const kelvstl::string& path);
    const Zazi::Json::JsonDomNode* jsonRoot() const;

    bool loadMeshesJson(MeshDatas& meshes);
    bool loadMeshesJsonSingle(MeshDatas& meshes);
    bool loadMaterialsJson(MaterialDatas& materials);
    bool loadMaterialsJsonSingle(MaterialDatas& materials);
    bool loadMaterialsJsonList(MaterialDatas& materials);
    bool loadNodesJson(NodeDatas& nodes);
    NodeData* parseNodeJson(const Zazi::Json::JsonDomNode& value, bool single, int depth);
    bool loadSkinJson(SkinData& skin);
    bool buildBoneChildren(const Zazi::Json::JsonDomNode& value, SkinData& skin, int depth);
    bool loadAnimationJson(const kelvstl::string& id, Animation3DData& animation);

    bool loadNodesFromSkin(NodeDatas& nodes);

    const BundleReference* seekToFirstType(uint32_t type, const kelvstl::string* id = nullptr);
    bool loadMeshesBinarySingle(MeshDatas& meshes);
    bool loadMeshesBinary(MeshDatas& meshes);
    bool loadMaterialsBinarySingle(MaterialDatas& materials);
    bool loadMaterialsBinaryList(MaterialDatas& materials);
    bool loadMaterialsBinary(MaterialDatas& materials);
    bool loadNodesBinary(NodeDatas& nodes);
    NodeData* parseNodeBinary(bool& skeleton, bool single, int depth);
    bool loadSkinBinary(SkinData& skin);
    bool loadAnimationBinary(const kelvstl::string& id, Animation3DData& animation);
    // Reads a 32-bit count that must fit in what is left at itemSize bytes an item.
    bool readCount(uint32_t& count, uint32_t itemSize);

    bool versionIsOneOf(std::initializer_list<const char*> versions) const;
    kelvstl::string textureFile(const kelvstl::string& name) const;

    kelvstl::string mModelPath;
    kelvstl::string mPath;
    kelvstl::string mVersion;
    kelvstl::string mJsonBuffer;
    Zazi::Json::JsonDomDocument* mJsonDocument = nullptr;
    Data mBinaryBuffer;
    BundleReader mBinaryReader;
    uint32_t mReferenceCount = 0;
    BundleReference* mReferences = nullptr;
    bool mIsBinary = false;
};

} // namespace palo2d
