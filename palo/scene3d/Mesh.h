#pragma once
// One drawable part of a 3D sprite: a mesh part drawn with one material, its textures by usage,
// an optional skin, a blend function and a model-space box. Each frame the mesh fills its
// embedded command, sets the per-draw uniforms (colour, bone palette, lights) on every pass and
// queues the command. The palette and the light lists are handed over by address, so they stay
// in place until the command is drawn later in the frame. Main thread only.
#include "palo/renderer/MeshCommand.h"
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/Vec3.h"
#include "palo/runtime/Vec4.h"
#include "palo/scene3d/AABB.h"
#include "palo/scene3d/Bundle3DData.h"
#include "runtime/kelvstl/containers.h"

#include <functional>

namespace palo2d {

class GLProgramState;
class Material;
class MeshIndexData;
class MeshSkin;
class Pass;
class Renderer;
class Scene;
class Texture2D;

class Mesh : public Ref {
public:
    // Autoreleased; null when memory is short.
    static Mesh* create(const kelvstl::string& name, MeshIndexData* indexData, MeshSkin* skin = nullptr);

    void setMeshIndexData(MeshIndexData* indexData);
    MeshIndexData* getMeshIndexData() const { return mMeshIndexData; }
    void setSkin(MeshSkin* skin);
    MeshSkin* getSkin() const { return mSkin; }

    // The texture cache's texture of the path as the diffuse texture.
    void setTexture(const kelvstl::string& texPath);
    // A null texture stands for the one-pixel red "/dummyTexture".
    void setTexture(Texture2D* texture, TextureUsage usage, bool cacheFileName = true);
    Texture2D* getTexture() const;
    Texture2D* getTexture(TextureUsage usage) const;
    const kelvstl::string& getTextureFileName() const { return mTexFile; }

    void setMaterial(Material* material);
    Material* getMaterial() const { return mMaterial; }
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return mBlend; }
    // A material of one pass drawing with the state, keeping the current material's state block.
    void setGLProgramState(GLProgramState* state);
    // The first pass's program state, or null without a material.
    GLProgramState* getGLProgramState() const;

    bool isVisible() const { return mVisible; }
    void setVisible(bool visible);
    void setVisibleChangedCallback(std::function<void()> callback) { mVisibleChanged = std::move(callback); }
    bool isTransparent() const { return mIsTransparent; }
    void setTransparent(bool transparent) { mIsTransparent = transparent; }
    bool isForce2DQueue() const { return mForce2DQueue; }
    void setForce2DQueue(bool force) { mForce2DQueue = force; }
    const kelvstl::string& getName() const { return mName; }
    const AABB& getAABB() const { return mAabb; }
    MeshCommand& getMeshCommand() { return mMeshCommand; }

    // Queues the command of this frame; nothing when invisible or without material or part.
    void draw(Renderer* renderer, float globalZ, const Mat4& transform, uint32_t flags, uint32_t lightMask,
              const Vec4& color, bool forceDepthWrite);

protected:
    Mesh() = default;
    ~Mesh() override;

    void calculateAABB();
    void bindMeshCommand();
    void setLightUniforms(Pass* pass, Scene* scene, const Vec4& color, uint32_t lightMask);
    void resetLightUniformValues();

private:
    kelvstl::map<TextureUsage, Texture2D*> mTextures;
    MeshSkin* mSkin = nullptr;
    bool mVisible = true;
    bool mIsTransparent = false;
    bool mForce2DQueue = false;
    kelvstl::string mName;
    MeshCommand mMeshCommand;
    MeshIndexData* mMeshIndexData = nullptr;
    BlendFunc mBlend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool mBlendChanged = true;
    Material* mMaterial = nullptr;
    AABB mAabb;
    std::function<void()> mVisibleChanged;
    kelvstl::string mTexFile;

    kelvstl::vector<Vec3> mDirLightUniformColorValues;
    kelvstl::vector<Vec3> mDirLightUniformDirValues;
    kelvstl::vector<Vec3> mPointLightUniformColorValues;
    kelvstl::vector<Vec3> mPointLightUniformPositionValues;
    kelvstl::vector<float> mPointLightUniformRangeInverseValues;
    kelvstl::vector<Vec3> mSpotLightUniformColorValues;
    kelvstl::vector<Vec3> mSpotLightUniformPositionValues;
    kelvstl::vector<Vec3> mSpotLightUniformDirValues;
    kelvstl::vector<float> mSpotLightUniformInnerAngleCosValues;
    kelvstl::vector<float> mSpotLightUniformOuterAngleCosValues;
    kelvstl::vector<float> mSpotLightUniformRangeInverseValues;
    Vec3 mAmbientSum;
};

} // namespace palo2d
