/*
 * Builds a sprite's meshes, skeleton and child nodes from model data, caches that data by path,
 * and draws the result. initWithFile empties the sprite, tries loadFromCache, and otherwise runs
 * loadFromFile and initFrom, then stores the result for the next sprite of that path. Both routes
 * end in buildNodes, which needs the vertex data and the skeleton in place first, because mesh
 * parts and bones are looked up in them by name. In each frame visit orders the children around
 * draw, and draw may skip the sprite, update the bones and swap materials before it hands the
 * meshes to the renderer. Meshes, vertex data and the skeleton are held by manual retain and
 * release, and clearModel is the place that gives them back.
 */
#include "palo/scene3d/Sprite3D.h"

#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/Material.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/RenderCommand.h"
#include "palo/renderer/RenderState.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/Quaternion.h"
#include "palo/scene/Action.h"
#include "palo/scene/Camera.h"
#include "palo/scene/Scene.h"
#include "palo/scene3d/AttachNode.h"
#include "palo/scene3d/Bundle3D.h"
#include "palo/scene3d/Bundle3DData.h"
#include "palo/scene3d/Light.h"
#include "palo/scene3d/Mesh.h"
#include "palo/scene3d/MeshSkin.h"
#include "palo/scene3d/MeshVertexData.h"
#include "palo/scene3d/Skeleton3D.h"
#include "palo/scene3d/Sprite3DMaterial.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <memory>
#include <new>

namespace palo2d {

namespace {

// Vertex attributes by the ids the model loaders give them.
constexpr int32_t kAttribTexCoord = 2;
constexpr int32_t kAttribNormal = 6;
constexpr int32_t kAttribBlendWeight = 7;
constexpr int32_t kAttribBlendIndex = 8;
constexpr int32_t kAttribTangent = 9;
constexpr int32_t kAttribBinormal = 10;

// Splits the matrix into the separate position, rotation and scale that a node stores. A shear in
// the matrix has no place among these three and is not carried over.
void ApplyNodeTransform(Node* node, const Mat4& transform) {
    Vec3 scale, translation;
    Quaternion rotation;
    transform.decompose(&scale, &rotation, &translation);
    node->setPosition3D(translation);
    node->setRotationQuat(rotation);
    node->setScaleX(scale.x);
    node->setScaleY(scale.y);
    node->setScaleZ(scale.z);
}

// Neither filter samples mipmaps, so a texture with only its base level is complete. Each axis
// falls back on its own: wrapS of 0 with wrapT of GL_REPEAT gives clamping across and repeating
// down.
void SetMeshTextureParameters(Texture2D* texture, const TextureData& data) {
    // The oldest model versions carry no wrap modes.
    const uint32_t wrapS = data.wrapS ? data.wrapS : GL_CLAMP_TO_EDGE;
    const uint32_t wrapT = data.wrapT ? data.wrapT : GL_CLAMP_TO_EDGE;
    texture->setTexParameters(GL_LINEAR, GL_LINEAR, wrapS, wrapT);
}

} // namespace

// ---- Sprite3DCache --------------------------------------------------------------------------

namespace {
Sprite3DCache* gSprite3DCache = nullptr;
}

// The entry owns a reference to each buffer and state, and owns the two data objects outright.
// They are deleted here and not in the header, which only declares their types.
Sprite3DCache::Sprite3DData::~Sprite3DData() {
    for (MeshVertexData* data : meshVertexDatas) data->release();
    for (GLProgramState* state : glProgramStates) {
        // A null state is a legal entry: it marks a mesh that had none when the model was cached.
        if (state) state->release();
    }
    delete nodeDatas;
    delete materialDatas;
}

Sprite3DCache* Sprite3DCache::getInstance() {
    // Made on first use, and again after destroyInstance, then empty. The result is null when
    // memory is short, so callers test it.
    if (!gSprite3DCache) gSprite3DCache = new (std::nothrow) Sprite3DCache();
    return gSprite3DCache;
}

void Sprite3DCache::destroyInstance() {
    // Pointers got earlier from getSpriteData dangle after this. Sprites already built keep their
    // own references to the vertex data.
    delete gSprite3DCache;
    gSprite3DCache = nullptr;
}

Sprite3DCache::~Sprite3DCache() {
    for (auto& [key, data] : mSpriteDatas) delete data;
}

Sprite3DCache::Sprite3DData* Sprite3DCache::getSpriteData(const kelvstl::string& key) const {
    const auto found = mSpriteDatas.find(key);
    return found != mSpriteDatas.end() ? found->second : nullptr;
}

bool Sprite3DCache::addSprite3DData(const kelvstl::string& key, Sprite3DData* data) {
    if (mSpriteDatas.find(key) != mSpriteDatas.end()) {
        // The caller gave the data up on entering, so a refused entry is freed here and must not
        // be touched after a false result.
        delete data;
        return false;
    }
    mSpriteDatas.emplace(key, data);
    return true;
}

// ---- Sprite3D -------------------------------------------------------------------------------

Sprite3D* Sprite3D::create() {
    auto* sprite = new (std::nothrow) Sprite3D();
    if (!sprite) return nullptr;
    if (!sprite->init()) {
        // Plain delete is right here because the sprite is not in the autorelease pool yet.
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite3D* Sprite3D::create(const kelvstl::string& modelPath) {
    Sprite3D* sprite = create();
    // On failure the sprite is simply dropped: create() has already put it in the pool, which
    // frees it. Deleting it here would free it twice.
    if (!sprite || !sprite->initWithFile(modelPath)) return nullptr;
    return sprite;
}

Sprite3D::~Sprite3D() { clearModel(); }

// Leaves the members empty or null, so it can run on a fresh sprite, after a failed load and again
// from the destructor. Vertex data is released once per list entry, which matches the one retain
// made for each entry, even when a buffer is listed twice.
void Sprite3D::clearModel() {
    for (Mesh* mesh : mMeshes) mesh->release();
    mMeshes.clear();
    for (MeshVertexData* data : mMeshVertexDatas) data->release();
    mMeshVertexDatas.clear();
    if (mSkeleton) mSkeleton->release();
    mSkeleton = nullptr;
    removeAllAttachNode();
}

bool Sprite3D::initWithFile(const kelvstl::string& path) {
    mAabbOutOfDate = true;
    clearModel();
    if (loadFromCache(path)) return true;

    // Owned here until the model is built, so each early return frees them. The node and material
    // data may move to the cache below, while the mesh data is dropped at the end because the
    // vertex data has been made from it.
    std::unique_ptr<MeshDatas> meshDatas(new (std::nothrow) MeshDatas());
    std::unique_ptr<MaterialDatas> materialDatas(new (std::nothrow) MaterialDatas());
    std::unique_ptr<NodeDatas> nodeDatas(new (std::nothrow) NodeDatas());
    if (!meshDatas || !materialDatas || !nodeDatas) return false;
    if (!loadFromFile(path, nodeDatas.get(), meshDatas.get(), materialDatas.get())) return false;
    if (!initFrom(*nodeDatas, *meshDatas, *materialDatas)) {
        clearModel();
        return false;
    }

    // The key is the path as the caller wrote it, not the resolved one, so two spellings of one
    // file make two entries.
    if (Sprite3DCache* cache = Sprite3DCache::getInstance(); cache && !cache->getSpriteData(path)) {
        auto* data = new (std::nothrow) Sprite3DCache::Sprite3DData();
        if (data) {
            for (MeshVertexData* vertexData : mMeshVertexDatas) {
                // The cache takes a reference of its own, so the buffers outlive this sprite.
                vertexData->retain();
                data->meshVertexDatas.push_back(vertexData);
            }
            for (Mesh* mesh : mMeshes) {
                GLProgramState* state = mesh->getGLProgramState();
                if (state) state->retain();
                // Pushed even when null, to keep the index equal to the mesh index. With states A,
                // null, B, the third mesh must still find B at index 2 in loadFromCache.
                data->glProgramStates.push_back(state);
            }
            // Ownership passes to the entry only now that it exists. If its allocation failed, the
            // unique pointers would still free both objects and the sprite would work uncached.
            data->nodeDatas = nodeDatas.release();
            data->materialDatas = materialDatas.release();
            cache->addSprite3DData(path, data);
        }
    }
    setContentSize(getBoundingBox().size);
    return true;
}

// Picks the reader by extension. After a false result the three outputs may be partly filled, so
// the caller must discard them.
bool Sprite3D::loadFromFile(const kelvstl::string& path, NodeDatas* nodeDatas, MeshDatas* meshDatas,
                            MaterialDatas* materialDatas) {
    FileUtils* files = FileUtils::getInstance();
    if (!files) return false;
    const kelvstl::string fullPath = files->fullPathForFilename(path);
    if (fullPath.empty()) return false;
    const kelvstl::string extension = files->getFileExtension(path);
    if (extension == ".obj") return Bundle3D::loadObj(*meshDatas, *materialDatas, *nodeDatas, fullPath, nullptr);
    if (extension != ".c3b" && extension != ".c3t") return false;
    Bundle3D* bundle = Bundle3D::createBundle();
    if (!bundle) return false;
    // The steps stop at the first failure. The result is kept in a variable so that the bundle is
    // destroyed on success and failure alike.
    const bool loaded = bundle->load(fullPath) && bundle->loadMeshes(*meshDatas) &&
                        bundle->loadMaterials(*materialDatas) && bundle->loadNodes(*nodeDatas);
    Bundle3D::destroyBundle(bundle);
    return loaded;
}

bool Sprite3D::initFrom(const NodeDatas& nodeDatas, const MeshDatas& meshDatas, const MaterialDatas& materialDatas) {
    for (const MeshData* meshData : meshDatas.meshes) {
        if (!meshData) continue;
        // A mesh that cannot be laid into buffers (no layout, no vertices) is dropped, and the
        // parts naming it are skipped below.
        MeshVertexData* vertexData = MeshVertexData::create(*meshData);
        if (!vertexData) continue;
        vertexData->retain();
        mMeshVertexDatas.push_back(vertexData);
    }
    // Must come before buildNodes: skins are bound to this skeleton, and attachment nodes look
    // their bones up in it.
    mSkeleton = Skeleton3D::create(nodeDatas.skeleton);
    if (mSkeleton) mSkeleton->retain();
    buildNodes(nodeDatas, materialDatas);
    // Runs last because it hands materials to the meshes that buildNodes has just made. Child
    // sprites are not touched here; createSprite3DNode gives them theirs.
    genMaterial(false);
    return true;
}

void Sprite3D::buildNodes(const NodeDatas& nodeDatas, const MaterialDatas& materialDatas) {
    for (const NodeData* node : nodeDatas.nodes) {
        // A model with a single top node is built straight into this sprite and not into a child
        // of it.
        if (node) createNode(node, this, materialDatas, nodeDatas.nodes.size() == 1);
    }
    for (const NodeData* bone : nodeDatas.skeleton) {
        if (bone) createAttachSprite3DNode(bone, materialDatas);
    }
}

// Rebuilds the model from the shared data without opening the file. Vertex buffers are shared by
// reference, while the skeleton, meshes and nodes are made anew for each sprite. False leaves the
// sprite as it was, so initWithFile can go on to read the file.
bool Sprite3D::loadFromCache(const kelvstl::string& path) {
    Sprite3DCache* cache = Sprite3DCache::getInstance();
    Sprite3DCache::Sprite3DData* data = cache ? cache->getSpriteData(path) : nullptr;
    if (!data || !data->nodeDatas || !data->materialDatas) return false;
    for (MeshVertexData* vertexData : data->meshVertexDatas) {
        vertexData->retain();
        mMeshVertexDatas.push_back(vertexData);
    }
    mSkeleton = Skeleton3D::create(data->nodeDatas->skeleton);
    if (mSkeleton) mSkeleton->retain();
    buildNodes(*data->nodeDatas, *data->materialDatas);
    // Stands in for the genMaterial call of the file route. Pairing by index works because
    // buildNodes walks the same node data in the same order as when the entry was made. Each state
    // is cloned so that sprites of one path do not share a state object.
    for (size_t i = 0; i < mMeshes.size() && i < data->glProgramStates.size(); ++i) {
        GLProgramState* state = data->glProgramStates[i];
        GLProgramState* copy = state ? state->clone() : nullptr;
        if (copy) mMeshes[i]->setGLProgramState(copy);
    }
    return true;
}

// Searches the buffers in load order and returns the first part with the id. Null makes callers
// skip the model part.
MeshIndexData* Sprite3D::getMeshIndexData(const kelvstl::string& indexId) const {
    for (MeshVertexData* vertexData : mMeshVertexDatas) {
        if (MeshIndexData* part = vertexData->getMeshIndexDataById(indexId)) return part;
    }
    return nullptr;
}

void Sprite3D::textureMesh(Mesh* mesh, const ModelData* modelData, const MaterialDatas& materialDatas) const {
    // A part that names no material takes the diffuse texture of the first one, and nothing else
    // from it: no wrap modes, transparency or normal map are applied on this route.
    if (modelData->materialId.empty() && !materialDatas.materials.empty()) {
        const TextureData* diffuse = materialDatas.materials[0].getTextureData(TextureUsage::Diffuse);
        if (diffuse) mesh->setTexture(diffuse->filename);
        return;
    }
    const MaterialData* material = materialDatas.getMaterialData(modelData->materialId);
    if (!material) return;
    if (const TextureData* diffuse = material->getTextureData(TextureUsage::Diffuse)) {
        mesh->setTexture(diffuse->filename);
        if (Texture2D* texture = mesh->getTexture()) {
            SetMeshTextureParameters(texture, *diffuse);
            // Set only once a diffuse texture is in place. The mere presence of a transparency
            // texture decides it; its pixels are not looked at.
            mesh->setTransparent(material->getTextureData(TextureUsage::Transparency) != nullptr);
        }
    }
    if (const TextureData* normal = material->getTextureData(TextureUsage::Normal)) {
        TextureCache* cache = DisplayLinkDirector::getInstance()->getTextureCache();
        Texture2D* texture = cache ? cache->addImage(normal->filename) : nullptr;
        if (texture) SetMeshTextureParameters(texture, *normal);
        mesh->setTexture(texture, TextureUsage::Normal, true);
    }
}

// Turns one node of the model and its subtree into scene objects. A part with bones, or the part
// of a lone node, becomes a mesh of this sprite. Another part becomes a child sprite, and a node
// without parts becomes a plain node that carries its name and transform. The recursion passes the
// object built here as the parent for the children.
void Sprite3D::createNode(const NodeData* nodeData, Node* root, const MaterialDatas& materialDatas,
                          bool singleSprite) {
    Node* built = nullptr;
    for (const ModelData* modelData : nodeData->modelParts) {
        if (!modelData) continue;
        if (!modelData->bones.empty() || singleSprite) {
            MeshIndexData* part = getMeshIndexData(modelData->meshPartId);
            // A part naming no mesh part has nothing to draw and no layout to pick a material by.
            if (!part) continue;
            if (singleSprite && root) root->setName(nodeData->id);
            Mesh* mesh = Mesh::create(nodeData->id, part);
            if (!mesh) continue;
            // This list needs its own reference, which clearModel releases.
            mesh->retain();
            mMeshes.push_back(mesh);
            if (mSkeleton && !modelData->bones.empty()) {
                mesh->setSkin(MeshSkin::create(mSkeleton, modelData->bones, modelData->inverseBindPoses));
            }
            // The cached box covers visible meshes only, and getAABB would not notice a change of
            // visibility from the transform alone.
            mesh->setVisibleChangedCallback([this]() { mAabbOutOfDate = true; });
            textureMesh(mesh, modelData, materialDatas);
            ApplyNodeTransform(this, nodeData->transform);
            built = this;
        } else {
            Sprite3D* child = createSprite3DNode(nodeData, modelData, materialDatas);
            if (child && root) root->addChild(child);
            built = child;
        }
    }
    if (nodeData->modelParts.empty()) {
        // A node without parts is still needed, since its transform places the nodes below it.
        Node* node = Node::create();
        if (node) {
            node->setName(nodeData->id);
            ApplyNodeTransform(node, nodeData->transform);
            if (root) root->addChild(node);
        }
        built = node;
    }
    // With several parts, the children hang from what the last part not skipped has produced.
    for (const NodeData* child : nodeData->children) {
        if (child) createNode(child, built, materialDatas, nodeData->children.size() == 1);
    }
}

// Makes a separate sprite for one model part, for createNode and for parts fixed to bones. It is
// returned autoreleased and without a parent, so the caller must add it to a node to keep it.
Sprite3D* Sprite3D::createSprite3DNode(const NodeData* nodeData, const ModelData* modelData,
                                       const MaterialDatas& materialDatas) {
    MeshIndexData* part = getMeshIndexData(modelData->meshPartId);
    if (!part) return nullptr;
    auto* sprite = new (std::nothrow) Sprite3D();
    if (!sprite) return nullptr;
    sprite->autorelease();
    sprite->setName(nodeData->id);
    Mesh* mesh = Mesh::create(nodeData->id, part);
    if (!mesh) return nullptr;
    if (mSkeleton && !modelData->bones.empty()) {
        // The skin uses this sprite's skeleton. The new sprite's own mSkeleton stays null, so its
        // draw does not update bones; the owner's draw does.
        mesh->setSkin(MeshSkin::create(mSkeleton, modelData->bones, modelData->inverseBindPoses));
    }
    textureMesh(mesh, modelData, materialDatas);
    ApplyNodeTransform(sprite, nodeData->transform);
    sprite->addMesh(mesh);
    // Must follow addMesh, which supplies both the vertex data the material is chosen by and the
    // mesh that receives it.
    sprite->genMaterial(false);
    return sprite;
}

void Sprite3D::createAttachSprite3DNode(const NodeData* nodeData, const MaterialDatas& materialDatas) {
    for (const ModelData* modelData : nodeData->modelParts) {
        if (!modelData) continue;
        // Asked for inside the loop, so a bone with no model parts gets no attachment node.
        // Several parts on one bone share the node, because later calls find it in the map.
        if (AttachNode* attach = getAttachNode(nodeData->id)) {
            if (Sprite3D* sprite = createSprite3DNode(nodeData, modelData, materialDatas)) attach->addChild(sprite);
        }
    }
    for (const NodeData* child : nodeData->children) {
        if (child) createAttachSprite3DNode(child, materialDatas);
    }
}

AttachNode* Sprite3D::getAttachNode(const kelvstl::string& boneName) {
    const auto found = mAttachments.find(boneName);
    if (found != mAttachments.end()) return found->second;
    Bone3D* bone = mSkeleton ? mSkeleton->getBoneByName(boneName) : nullptr;
    if (!bone) return nullptr;
    AttachNode* attach = AttachNode::create(bone);
    if (!attach) return nullptr;
    addChild(attach);
    // The map takes no reference; the node lives as a child of this sprite. Take such nodes down
    // through removeAllAttachNode, which clears the map and the child list together.
    mAttachments[boneName] = attach;
    return attach;
}

void Sprite3D::removeAllAttachNode() {
    // The map is emptied first: removing a child may reach back into this sprite.
    kelvstl::hash_map<kelvstl::string, AttachNode*> attachments;
    attachments.swap(mAttachments);
    for (auto& [name, attach] : attachments) removeChild(attach, true);
}

void Sprite3D::addMesh(Mesh* mesh) {
    if (!mesh) return;
    MeshIndexData* part = mesh->getMeshIndexData();
    if (MeshVertexData* vertexData = part ? part->getMeshVertexData() : nullptr) {
        vertexData->retain();
        // One entry per mesh, so meshes that share a buffer list it more than once. genMaterial
        // skips the repeats.
        mMeshVertexDatas.push_back(vertexData);
    }
    mesh->retain();
    mMeshes.push_back(mesh);
}

Mesh* Sprite3D::getMeshByName(const kelvstl::string& name) const {
    for (Mesh* mesh : mMeshes) {
        if (mesh->getName() == name) return mesh;
    }
    return nullptr;
}

// Works in two passes: first one material is made per distinct vertex buffer, chosen by its
// attributes, then the meshes are served from that map. For example, a lit layout with texture
// coordinates and normals but no tangents gets Diffuse; adding tangents and binormals makes it
// BumpedDiffuse, and without light both are Unlit.
void Sprite3D::genMaterial(bool useLight) {
    mShaderUsingLight = useLight;
    kelvstl::hash_map<const MeshVertexData*, Sprite3DMaterial*> materials;
    for (MeshVertexData* vertexData : mMeshVertexDatas) {
        if (materials.find(vertexData) != materials.end()) continue;
        const bool textured = vertexData->hasVertexAttrib(kAttribTexCoord);
        // Weights and indices count only together, and so do tangent and binormal below, since the
        // shaders need both halves.
        const bool skinned =
            vertexData->hasVertexAttrib(kAttribBlendIndex) && vertexData->hasVertexAttrib(kAttribBlendWeight);
        const bool normals = vertexData->hasVertexAttrib(kAttribNormal);
        const bool tangentSpace =
            vertexData->hasVertexAttrib(kAttribTangent) && vertexData->hasVertexAttrib(kAttribBinormal);
        using Type = Sprite3DMaterial::MaterialType;
        Type type;
        if (useLight) {
            if (textured) {
                type = normals ? (tangentSpace ? Type::BumpedDiffuse : Type::Diffuse) : Type::Unlit;
            } else {
                type = normals ? Type::DiffuseNoTexture : Type::UnlitNoTexture;
            }
        } else {
            type = textured ? Type::Unlit : Type::UnlitNoTexture;
        }
        materials[vertexData] = Sprite3DMaterial::createBuiltInMaterial(type, skinned);
    }
    for (Mesh* mesh : mMeshes) {
        MeshIndexData* part = mesh->getMeshIndexData();
        // A mesh without a part looks up null, which is never a key here, and so keeps the
        // material it has. The same happens when the built-in material could not be made.
        const auto found = materials.find(part ? part->getMeshVertexData() : nullptr);
        Material* material = found != materials.end() ? found->second : nullptr;
        if (!material) continue;
        if (Material* old = mesh->getMaterial()) material->setStateBlock(old->getStateBlock());
        // Every mesh owns its material: a kind shared by two meshes is cloned for the second.
        if (material->getReferenceCount() == 1) {
            mesh->setMaterial(material);
        } else if (Material* copy = material->clone()) {
            mesh->setMaterial(copy);
        }
    }
}

const AABB& Sprite3D::getAABB() const {
    const Mat4 transform = getNodeToWorldTransform();
    // The bytes are compared, so a difference such as 0.0 against -0.0 costs a needless recompute
    // but never returns a stale box.
    if (std::memcmp(transform.m, mNodeToWorldTransform.m, sizeof(transform.m)) == 0 && !mAabbOutOfDate) {
        return mAabb;
    }
    mAabb.reset();
    if (!mMeshes.empty()) {
        for (Mesh* mesh : mMeshes) {
            if (mesh->isVisible()) mAabb.merge(mesh->getAABB());
        }
        // The mesh boxes are merged first and moved to world space once, after the loop. A sprite
        // without meshes skips this and returns the reset box.
        mAabb.transform(transform);
        mNodeToWorldTransform = transform;
        mAabbOutOfDate = false;
    }
    return mAabb;
}

Rect Sprite3D::getBoundingBox() const {
    const AABB& box = getAABB();
    // Keeps the x and y extent and drops depth: a box from (-1, 0, -2) to (3, 5, 2) gives origin
    // (-1, 0) and size 4 by 5.
    return Rect(box.min.x, box.min.y, box.max.x - box.min.x, box.max.y - box.min.y);
}

void Sprite3D::setGLProgramState(GLProgramState* state) {
    Node::setGLProgramState(state);
    // Each mesh is passed the same state object, with no clone made here as loadFromCache does.
    for (Mesh* mesh : mMeshes) mesh->setGLProgramState(state);
}

void Sprite3D::setGLProgram(GLProgram* program) {
    if (GLProgramState* state = GLProgramState::create(program)) setGLProgramState(state);
}

void Sprite3D::setBlendFunc(const BlendFunc& blendFunc) {
    if (mBlend.src == blendFunc.src && mBlend.dst == blendFunc.dst) return;
    mBlend = blendFunc;
    for (Mesh* mesh : mMeshes) mesh->setBlendFunc(blendFunc);
}

void Sprite3D::setCullFace(uint32_t face) {
    for (Mesh* mesh : mMeshes) {
        if (Material* material = mesh->getMaterial()) material->getStateBlock()->setCullFaceSide(face);
    }
}

void Sprite3D::setCullFaceEnabled(bool enabled) {
    for (Mesh* mesh : mMeshes) {
        if (Material* material = mesh->getMaterial()) material->getStateBlock()->setCullFace(enabled);
    }
}

Action* Sprite3D::runAction(Action* action) {
    // draw passes this flag to each mesh. It is not reset when the action ends; only
    // setForceDepthWrite(false) clears it.
    setForceDepthWrite(true);
    return Node::runAction(action);
}

void Sprite3D::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Hides the children too, and returns before the matrix push, so the stack stays balanced.
    if (!isVisible()) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags) | RenderCommand::FLAGS_RENDER_AS_3D;
    if (mDirector) {
        mDirector->pushMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        mDirector->loadMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, mModelViewTransform);
    }
    const bool drawn = isVisitableByVisitingCamera();
    // A copy, so both groups of children and the draw between them use one matrix even if a
    // child's visit changes this node.
    const Mat4 transform = mModelViewTransform;
    if (!mChildren.empty()) {
        sortAllChildren();
        size_t index = 0;
        // The index carries over: the first call visits the children that go before this sprite
        // and stops, and the second resumes from there after the draw.
        visitChildren(mChildren, index, true, renderer, transform, flags);
        if (drawn) draw(renderer, transform, flags);
        visitChildren(mChildren, index, false, renderer, transform, flags);
    } else if (drawn) {
        draw(renderer, transform, flags);
    }
    if (mDirector) mDirector->popMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// With a mask of 5, a light flagged 4 is accepted (5 & 4 = 4) and one flagged 2 is not (5 & 2 =
// 0). One match is enough.
bool Sprite3D::acceptsSceneLight() const {
    DisplayLinkDirector* director = DisplayLinkDirector::peekInstance();
    Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!scene) return false;
    for (BaseLight* light : scene->getLights()) {
        if (light->isEnabled() && (light->getLightFlag() & mLightMask) != 0) return true;
    }
    return false;
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Culling is limited to sprites without children because the box covers only this sprite's own
    // meshes. Returning early also skips the bone update, which attachment nodes could need, but
    // those are children and rule this branch out.
    if (mChildren.empty()) {
        if (Camera* camera = Camera::getVisitingCamera()) {
            const AABB& box = getAABB();
            if (!camera->isVisibleInFrustum(box.min, box.max)) return;
        }
    }
    if (mSkeleton) mSkeleton->updateBoneMatrix();
    const Color3B& colour = getDisplayedColor();
    // Bytes become the 0 to 1 range of the shader: 255 gives 1.0 and 51 gives 0.2.
    const Vec4 color(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, getDisplayedOpacity() / 255.0f);
    DisplayLinkDirector* director = DisplayLinkDirector::peekInstance();
    if (director && director->getRunningScene() && mUsingAutogeneratedGLProgram) {
        const bool useLight = acceptsSceneLight();
        // Materials are remade only when the answer flips. genMaterial stores the new value, so
        // the following frames cost just the light check.
        if (useLight != mShaderUsingLight) genMaterial(useLight);
    }
    for (Mesh* mesh : mMeshes) {
        mesh->draw(renderer, getGlobalZOrder(), transform, flags, mLightMask, color, mForceDepthWrite);
    }
}

} // namespace palo2d
