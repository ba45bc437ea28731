#pragma once
// The node that shows a 3D model: it loads a model file (".c3b", ".c3t", ".obj") into mesh data,
// a skeleton, one mesh per drawable part, child nodes for the model's node tree and attachment
// nodes for bones. It picks a built-in material per vertex layout, switches to lit materials
// while the running scene has a light it accepts, and draws its meshes every frame. A cache keeps
// every loaded model, so a second sprite of the same path shares its GPU data and skips the file.
// Main thread only.
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/Mat4.h"
#include "palo/scene/Node.h"
#include "palo/scene/TextureProtocol.h"
#include "palo/scene3d/AABB.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class AttachNode;
class GLProgramState;
class MaterialDatas;
class Mesh;
class MeshDatas;
class MeshIndexData;
class MeshVertexData;
class ModelData;
class NodeData;
class NodeDatas;
class Skeleton3D;

class Sprite3D : public Node, public BlendProtocol {
public:
    // An empty sprite, autoreleased; null when memory is short.
    static Sprite3D* create();
    // A sprite of the model file, autoreleased; null when the file does not load.
    static Sprite3D* create(const kelvstl::string& modelPath);

    // Empties the sprite, then loads the model (from the cache when it holds the path). False,
    // with the sprite left empty, for a missing file, another extension or a file that fails.
    bool initWithFile(const kelvstl::string& path);

    // The attachment node of the bone, made and added as a child at the first call; null for a
    // name that is no bone.
    AttachNode* getAttachNode(const kelvstl::string& boneName);
    void removeAllAttachNode();

    // Retains the mesh and its part's vertex data.
    void addMesh(Mesh* mesh);
    // The world-space box of the visible meshes, recomputed only when the transform changed.
    const AABB& getAABB() const;
    Rect getBoundingBox() const override;

    void setGLProgramState(GLProgramState* state) override;
    void setGLProgram(GLProgram* program) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return mBlend; }
    // On the state block of every mesh's material.
    void setCullFace(uint32_t face);
    void setCullFaceEnabled(bool enabled);

    Action* runAction(Action* action) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // Gives every mesh a fresh built-in material of its layout's kind, lit or not.
    void genMaterial(bool useLight = false);

    Skeleton3D* getSkeleton() const { return mSkeleton; }
    size_t getMeshCount() const { return mMeshes.size(); }
    Mesh* getMeshByIndex(size_t index) const { return index < mMeshes.size() ? mMeshes[index] : nullptr; }
    // The first mesh of that name, else null.
    Mesh* getMeshByName(const kelvstl::string& name) const;
    uint32_t getLightMask() const { return mLightMask; }
    void setLightMask(uint32_t mask) { mLightMask = mask; }
    bool isForceDepthWrite() const { return mForceDepthWrite; }
    void setForceDepthWrite(bool force) { mForceDepthWrite = force; }
    bool isShaderUsingLight() const { return mShaderUsingLight; }

protected:
    Sprite3D() = default;
    ~Sprite3D() override;

private:
    // Clears meshes, vertex data, skeleton and attachments.
    void clearModel();
    bool loadFromCache(const kelvstl::string& path);
    bool loadFromFile(const kelvstl::string& path, NodeDatas* nodeDatas, MeshDatas* meshDatas,
                      MaterialDatas* materialDatas);
    bool initFrom(const NodeDatas& nodeDatas, const MeshDatas& meshDatas, const MaterialDatas& materialDatas);
    void buildNodes(const NodeDatas& nodeDatas, const MaterialDatas& materialDatas);
    void createNode(const NodeData* nodeData, Node* root, const MaterialDatas& materialDatas, bool singleSprite);
    Sprite3D* createSprite3DNode(const NodeData* nodeData, const ModelData* modelData,
                                 const MaterialDatas& materialDatas);
    void createAttachSprite3DNode(const NodeData* nodeData, const MaterialDatas& materialDatas);
    MeshIndexData* getMeshIndexData(const kelvstl::string& indexId) const;
    void textureMesh(Mesh* mesh, const ModelData* modelData, const MaterialDatas& materialDatas) const;
    // Whether some enabled light of the running scene shares a bit with the light mask.
    bool acceptsSceneLight() const;

    Skeleton3D* mSkeleton = nullptr;
    kelvstl::vector<MeshVertexData*> mMeshVertexDatas;
    kelvstl::hash_map<kelvstl::string, AttachNode*> mAttachments;
    BlendFunc mBlend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    kelvstl::vector<Mesh*> mMeshes;
    mutable AABB mAabb;
    mutable Mat4 mNodeToWorldTransform;
    mutable bool mAabbOutOfDate = true;
    uint32_t mLightMask = 0xFFFFFFFFu;
    bool mShaderUsingLight = false;
    bool mForceDepthWrite = false;
    bool mUsingAutogeneratedGLProgram = true;
};

// The loaded data of every model path, kept for the process: what a second sprite of the path
// builds from without reading the file.
class Sprite3DCache {
public:
    struct Sprite3DData {
        Sprite3DData() = default;
        Sprite3DData(const Sprite3DData&) = delete;
        Sprite3DData& operator=(const Sprite3DData&) = delete;
        ~Sprite3DData();

        kelvstl::vector<MeshVertexData*> meshVertexDatas;
        kelvstl::vector<GLProgramState*> glProgramStates;
        NodeDatas* nodeDatas = nullptr;
        MaterialDatas* materialDatas = nullptr;
    };

    static Sprite3DCache* getInstance();
    // Drops every entry (for tests and shutdown).
    static void destroyInstance();

    // Null for a path not cached.
    Sprite3DData* getSpriteData(const kelvstl::string& key) const;
    // Takes ownership; false, with the data deleted, when the key is held already.
    bool addSprite3DData(const kelvstl::string& key, Sprite3DData* data);
    size_t getEntryCount() const { return mSpriteDatas.size(); }

private:
    Sprite3DCache() = default;
    ~Sprite3DCache();

    kelvstl::hash_map<kelvstl::string, Sprite3DData*> mSpriteDatas;
};

} // namespace palo2d
