/*
 * Draws one part of a 3D model by joining index data, an optional skin, a material and textures
 * into a single mesh command. The setters hold references to these objects and refresh the command
 * through bindMeshCommand, which does nothing until both material and index data are present. On
 * draw, the command is filled, colour, bone matrices and lights are written to the passes of the
 * current technique, and the command goes to the renderer. Lighting takes one of two routes,
 * depending on whether the vertices carry normals.
 */
#include "palo/scene3d/Mesh.h"

#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/Material.h"
#include "palo/renderer/PLImage.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/Pass.h"
#include "palo/renderer/RenderState.h"
#include "palo/renderer/Renderer.h"
#include "palo/renderer/Technique.h"
#include "palo/renderer/TextureCache.h"
#include "palo/renderer/VertexAttribBinding.h"
#include "palo/renderer/VertexBuffer.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/Scene.h"
#include "palo/scene3d/Light.h"
#include "palo/scene3d/MeshSkin.h"
#include "palo/scene3d/MeshVertexData.h"
#include "palo/scene3d/Skeleton3D.h"

#include <GLES2/gl2.h>
#include <new>

namespace palo2d {

namespace {
constexpr const char* kDummyTextureKey = "/dummyTexture";
constexpr const char* kNormalSampler = "u_normalTex";
// Bit 6 corresponds to attribute id 6, which loadObj gives to normals.
constexpr uint32_t kNormalAttributeFlag = 1u << 6;

// Scales 0-255 channels to 0-1 and applies the intensity: 255 at intensity 0.5 gives 0.5. Nothing
// is clamped, so an intensity above 1 can push a channel past 1.
Vec3 LightColour(const BaseLight* light) {
    const Color3B& c = light->getDisplayedColor();
    const float k = light->getIntensity() / 255.0f;
    return Vec3(c.r * k, c.g * k, c.b * k);
}

// Works on a copy, because normalize changes the vector in place.
Vec3 Normalised(Vec3 v) {
    v.normalize();
    return v;
}
} // namespace

// The result is autoreleased. No material is set here, and draw returns early without one, so
// setMaterial or setGLProgramState has to follow.
Mesh* Mesh::create(const kelvstl::string& name, MeshIndexData* indexData, MeshSkin* skin) {
    auto* mesh = new (std::nothrow) Mesh();
    if (!mesh) return nullptr;
    mesh->autorelease();
    mesh->bindMeshCommand();
    mesh->mName = name;
    mesh->setMeshIndexData(indexData);
    mesh->setSkin(skin);
    return mesh;
}

Mesh::~Mesh() {
    // Each map entry holds one reference, taken in setTexture.
    for (auto& [usage, texture] : mTextures) texture->release();
    if (mSkin) mSkin->release();
    if (mMeshIndexData) mMeshIndexData->release();
    if (mMaterial) mMaterial->release();
}

void Mesh::setMeshIndexData(MeshIndexData* indexData) {
    if (mMeshIndexData == indexData) return;
    // The new object is retained before the old one is released, so an old object that holds the
    // last other reference to the new one cannot take it down. Null is accepted and leaves the box
    // at its last value, since calculateAABB then returns at once.
    if (indexData) indexData->retain();
    if (mMeshIndexData) mMeshIndexData->release();
    mMeshIndexData = indexData;
    calculateAABB();
    bindMeshCommand();
}

void Mesh::setSkin(MeshSkin* skin) {
    if (mSkin == skin) return;
    if (skin) skin->retain();
    if (mSkin) mSkin->release();
    mSkin = skin;
    // The box depends on the skin's root bone, so it is rebuilt here. With a null skin it falls
    // back to the index data's own box.
    calculateAABB();
}

void Mesh::setVisible(bool visible) {
    if (mVisible == visible) return;
    mVisible = visible;
    // The callback runs only on a real change and after the new value is stored, so it can read
    // the current state.
    if (mVisibleChanged) mVisibleChanged();
}

void Mesh::setTexture(const kelvstl::string& texPath) {
    mTexFile = texPath;
    DisplayLinkDirector* director = DisplayLinkDirector::getInstance();
    // A missing cache or a failed load gives null, which the overload below turns into the red
    // texture.
    Texture2D* texture = director->getTextureCache() ? director->getTextureCache()->addImage(texPath) : nullptr;
    setTexture(texture, TextureUsage::Diffuse, true);
}

// Null asks for a shared one-pixel red texture, made on first need and then found in the cache by
// its key. If that cannot be had either, the method returns early and the texture already stored
// for this usage stays.
void Mesh::setTexture(Texture2D* texture, TextureUsage usage, bool cacheFileName) {
    if (!texture) {
        TextureCache* cache = DisplayLinkDirector::getInstance()->getTextureCache();
        if (!cache) return;
        texture = cache->getTextureForKey(kDummyTextureKey);
        if (!texture) {
            static const unsigned char kRed[4] = {255, 0, 0, 255};
            auto* image = new (std::nothrow) Image();
            if (image && image->initWithRawData(kRed, 4, 1, 1, 1, false)) {
                texture = cache->addImageForKey(image, kDummyTextureKey);
            }
            // Gives back the reference from new, whether or not the pixel data was accepted.
            if (image) image->release();
            if (!texture) return;
        }
    }
    // Retaining first matters when the same texture is set again, as setMaterial does: the map may
    // hold its last reference, and releasing first would destroy it.
    texture->retain();
    auto found = mTextures.find(usage);
    if (found != mTextures.end()) {
        found->second->release();
        found->second = texture;
    } else {
        mTextures.emplace(usage, texture);
    }
    Technique* technique = mMaterial ? mMaterial->getTechnique() : nullptr;
    // A normal map goes to a sampler uniform and a diffuse texture to the pass itself. Other
    // usages are only kept in the map for getTexture.
    if (usage == TextureUsage::Normal) {
        if (technique) {
            for (Pass* pass : technique->getPasses()) {
                if (GLProgramState* state = pass->getGLProgramState()) state->setUniformTexture(kNormalSampler, texture);
            }
        }
    } else if (usage == TextureUsage::Diffuse) {
        if (technique) {
            for (Pass* pass : technique->getPasses()) pass->setTexture(texture);
        }
        // The command's material id contains the texture name, so a new diffuse texture needs a
        // new id.
        bindMeshCommand();
        if (cacheFileName) mTexFile = texture->getPath();
    }
}

Texture2D* Mesh::getTexture() const { return getTexture(TextureUsage::Diffuse); }

Texture2D* Mesh::getTexture(TextureUsage usage) const {
    auto found = mTextures.find(usage);
    return found != mTextures.end() ? found->second : nullptr;
}

// Passing the current material again is not a no-op: bindings, textures and blending are all
// applied afresh. Null drops the material but keeps the textures and the blend function for the
// next one.
void Mesh::setMaterial(Material* material) {
    if (mMaterial != material) {
        if (material) material->retain();
        if (mMaterial) mMaterial->release();
        mMaterial = material;
    }
    if (mMaterial) {
        // A binding joins this mesh's vertex data to one pass's program. All techniques get
        // theirs, not just the current one, so switching technique later finds the bindings in
        // place.
        for (Technique* technique : mMaterial->getTechniques()) {
            for (Pass* pass : technique->getPasses()) {
                pass->setVertexAttribBinding(VertexAttribBinding::create(mMeshIndexData, pass->getGLProgramState()));
            }
        }
    }
    // A copy: re-applying a texture replaces the map's entry.
    const kelvstl::map<TextureUsage, Texture2D*> textures = mTextures;
    for (const auto& [usage, texture] : textures) setTexture(texture, usage, true);
    // A blend function chosen earlier through setBlendFunc is carried over to the new material; if
    // none was chosen, the material keeps its own.
    if (mBlendChanged && mMaterial) {
        mMaterial->getStateBlock()->setBlendFunc(mBlend.src, mBlend.dst);
        bindMeshCommand();
    }
    bindMeshCommand();
}

// The value is remembered even without a material, and setMaterial applies it once there is one.
void Mesh::setBlendFunc(const BlendFunc& blend) {
    if (mBlend.src != blend.src || mBlend.dst != blend.dst) {
        mBlend = blend;
        mBlendChanged = true;
    }
    if (mMaterial) {
        mMaterial->getStateBlock()->setBlendFunc(mBlend.src, mBlend.dst);
        bindMeshCommand();
    }
}

void Mesh::setGLProgramState(GLProgramState* state) {
    Material* material = state ? Material::createWithGLProgramState(state) : nullptr;
    if (!material) return;
    // Handing over the old state block keeps settings such as blending when the program changes.
    // It must happen before setMaterial, which releases the old material.
    if (mMaterial) material->setStateBlock(mMaterial->getStateBlock());
    setMaterial(material);
}

// Answers for the first pass of the current technique only, and gives null if any link on the way
// is missing.
GLProgramState* Mesh::getGLProgramState() const {
    Technique* technique = mMaterial ? mMaterial->getTechnique() : nullptr;
    Pass* pass = technique ? technique->getPassByIndex(0) : nullptr;
    return pass ? pass->getGLProgramState() : nullptr;
}

void Mesh::calculateAABB() {
    if (!mMeshIndexData) return;
    // Starting again from the untransformed box keeps repeated calls from piling one transform on
    // another.
    mAabb = mMeshIndexData->getAABB();
    if (!mSkin || mSkin->getBoneCount() == 0) return;
    // Bone 0 need not be the topmost one, so the code climbs while the parent also belongs to the
    // skin. A parent outside the skin ends the climb.
    Bone3D* root = mSkin->getBoneByIndex(0);
    while (root->getParentBone() && mSkin->getBoneIndex(root->getParentBone()) >= 0) root = root->getParentBone();
    Mat4 transform;
    // The inverse bind pose takes the box into the root bone's space and the world matrix brings
    // it to the bone's present pose. The box therefore follows the root bone, not the movement of
    // the other bones.
    Mat4::multiply(root->getWorldMat(), mSkin->getInvBindPose(root), &transform);
    mAabb.transform(transform);
}

void Mesh::bindMeshCommand() {
    if (!mMaterial || !mMeshIndexData) return;
    Technique* technique = mMaterial->getTechnique();
    Pass* pass = technique ? technique->getPassByIndex(0) : nullptr;
    if (!pass) return;
    Texture2D* texture = pass->getTexture();
    if (texture) texture->prepareToDraw();
    VertexBuffer* vertices = mMeshIndexData->getVertexBuffer();
    IndexBuffer* indices = mMeshIndexData->getIndexBuffer();
    // The id is built from the first pass's texture and program and from both buffers, so a change
    // to any of them calls for a rebind.
    mMeshCommand.genMaterialID(texture ? texture->getName() : 0u, pass->getGLProgramState(),
                               vertices ? vertices->getVBO() : 0u, indices ? indices->getVBO() : 0u,
                               BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    // Each rebind switches culling and depth testing back on. Turning either off on the state
    // block lasts only until the next change of material, diffuse texture, index data or blend
    // function.
    mMaterial->getStateBlock()->setCullFace(true);
    mMaterial->getStateBlock()->setDepthTest(true);
}

void Mesh::draw(Renderer* renderer, float globalZ, const Mat4& transform, uint32_t flags, uint32_t lightMask,
                const Vec4& color, bool /*forceDepthWrite*/) {
    if (!mVisible || !mMaterial || !mMeshIndexData || !renderer) return;
    // A colour with alpha 0.5 makes an otherwise opaque mesh transparent for this draw. The
    // caller's globalZ is then replaced by 0, and batching is skipped further down.
    const bool transparent = mIsTransparent || color.w < 1.0f;
    float z = globalZ;
    if (transparent) {
        z = 0.0f;
        flags |= RenderCommand::FLAGS_RENDER_AS_3D;
    }
    VertexBuffer* vertices = mMeshIndexData->getVertexBuffer();
    IndexBuffer* indices = mMeshIndexData->getIndexBuffer();
    // The command is a member that is refilled on every draw, and the renderer receives its
    // address, so a second draw overwrites what the first one put in.
    mMeshCommand.init(z, mMaterial, vertices ? vertices->getVBO() : 0u, indices ? indices->getVBO() : 0u,
                      mMeshIndexData->getPrimitiveType(), GL_UNSIGNED_SHORT, indices ? indices->getIndexNumber() : 0,
                      transform, flags);
    mMaterial->getStateBlock()->setDepthWrite(true);
    mMeshCommand.setTransparent(transparent);
    mMeshCommand.setSkipBatching(transparent);
    mMeshCommand.set3D(!mForce2DQueue);
    // Meshes in the 2D queue blend even when opaque.
    mMaterial->getStateBlock()->setBlend(mForce2DQueue || transparent);

    // Without a director or a running scene the mesh is still drawn, just with no light values
    // set.
    DisplayLinkDirector* director = DisplayLinkDirector::peekInstance();
    Scene* scene = director ? director->getRunningScene() : nullptr;
    if (Technique* technique = mMaterial->getTechnique()) {
        for (Pass* pass : technique->getPasses()) {
            GLProgramState* state = pass->getGLProgramState();
            if (!state) continue;
            // This has to come before setLightUniforms, which may overwrite u_color with a tinted
            // colour.
            state->setUniformVec4("u_color", color);
            if (mSkin) state->setUniformVec4v("u_matrixPalette", mSkin->getMatrixPaletteSize(), mSkin->getMatrixPalette());
            if (scene && !scene->getLights().empty()) setLightUniforms(pass, scene, color, lightMask);
        }
    }
    renderer->addCommand(&mMeshCommand);
}

// Sizes the arrays to the shader limits and wipes the values of the previous pass. With a limit of
// 4 and one light in use, the other three slots stay black.
void Mesh::resetLightUniformValues() {
    Configuration* conf = Configuration::getInstance();
    const auto dir = static_cast<size_t>(conf->getMaxSupportDirLightInShader());
    const auto point = static_cast<size_t>(conf->getMaxSupportPointLightInShader());
    const auto spot = static_cast<size_t>(conf->getMaxSupportSpotLightInShader());
    const Vec3 zero(0.0f, 0.0f, 0.0f);
    mDirLightUniformColorValues.assign(dir, zero);
    mDirLightUniformDirValues.assign(dir, zero);
    mPointLightUniformColorValues.assign(point, zero);
    mPointLightUniformPositionValues.assign(point, zero);
    mPointLightUniformRangeInverseValues.assign(point, 0.0f);
    mSpotLightUniformColorValues.assign(spot, zero);
    mSpotLightUniformPositionValues.assign(spot, zero);
    mSpotLightUniformDirValues.assign(spot, zero);
    mSpotLightUniformInnerAngleCosValues.assign(spot, 1.0f);
    mSpotLightUniformOuterAngleCosValues.assign(spot, 0.0f);
    mSpotLightUniformRangeInverseValues.assign(spot, 0.0f);
}

void Mesh::setLightUniforms(Pass* pass, Scene* scene, const Vec4& color, uint32_t lightMask) {
    GLProgramState* state = pass->getGLProgramState();
    Configuration* conf = Configuration::getInstance();
    const int maxDir = conf->getMaxSupportDirLightInShader();
    const int maxPoint = conf->getMaxSupportPointLightInShader();
    const int maxSpot = conf->getMaxSupportSpotLightInShader();
    // The flag and the mask need one common bit: flag 2 passes mask 3 but not mask 1.
    const auto inUse = [lightMask](const BaseLight* light) {
        return light->isEnabled() && (light->getLightFlag() & lightMask) != 0;
    };
    VertexAttribBinding* binding = pass->getVertexAttributeBinding();
    // With normals, every kind of light is gathered and sent. Without them, only ambient light
    // counts, and it is folded into the colour at the end.
    if (binding && (binding->getVertexAttribsFlags() & kNormalAttributeFlag) != 0) {
        resetLightUniformValues();
        size_t dirs = 0, points = 0, spots = 0;
        mAmbientSum = Vec3(0.0f, 0.0f, 0.0f);
        for (BaseLight* light : scene->getLights()) {
            if (!inUse(light)) continue;
            switch (light->getLightType()) {
            case LightType::Directional:
                // Slots are filled in the order of the scene's list, and lights beyond the limit
                // are skipped. Ambient lights have no such limit because they are summed.
                if (dirs < mDirLightUniformColorValues.size()) {
                    mDirLightUniformColorValues[dirs] = LightColour(light);
                    mDirLightUniformDirValues[dirs] =
                        Normalised(static_cast<DirectionLight*>(light)->getDirectionInWorld());
                    ++dirs;
                }
                break;
            case LightType::Point:
                if (points < mPointLightUniformColorValues.size()) {
                    const Mat4 world = light->getNodeToWorldTransform();
                    mPointLightUniformColorValues[points] = LightColour(light);
                    // Elements 12 to 14 hold the translation, which is the light's position in
                    // world space.
                    mPointLightUniformPositionValues[points] = Vec3(world.m[12], world.m[13], world.m[14]);
                    // The inverse is sent instead of the range: 200 becomes 0.005.
                    mPointLightUniformRangeInverseValues[points] = 1.0f / static_cast<PointLight*>(light)->getRange();
                    ++points;
                }
                break;
            case LightType::Spot:
                if (spots < mSpotLightUniformColorValues.size()) {
                    auto* spot = static_cast<SpotLight*>(light);
                    const Mat4 world = light->getNodeToWorldTransform();
                    mSpotLightUniformColorValues[spots] = LightColour(light);
                    mSpotLightUniformPositionValues[spots] = Vec3(world.m[12], world.m[13], world.m[14]);
                    mSpotLightUniformDirValues[spots] = Normalised(spot->getDirectionInWorld());
                    mSpotLightUniformInnerAngleCosValues[spots] = spot->getCosInnerAngle();
                    mSpotLightUniformOuterAngleCosValues[spots] = spot->getCosOuterAngle();
                    mSpotLightUniformRangeInverseValues[spots] = 1.0f / spot->getRange();
                    ++spots;
                }
                break;
            case LightType::Ambient: {
                const Vec3 c = LightColour(light);
                mAmbientSum = Vec3(mAmbientSum.x + c.x, mAmbientSum.y + c.y, mAmbientSum.z + c.z);
                break;
            }
            }
        }
        // The whole array is sent, unused slots included, so lights from an earlier draw do not
        // linger. A limit of 0 leaves the array empty and the upload is skipped.
        if (maxDir > 0) {
            state->setUniformVec3v("u_DirLightSourceColor", maxDir, mDirLightUniformColorValues.data());
            state->setUniformVec3v("u_DirLightSourceDirection", maxDir, mDirLightUniformDirValues.data());
        }
        if (maxPoint > 0) {
            state->setUniformVec3v("u_PointLightSourceColor", maxPoint, mPointLightUniformColorValues.data());
            state->setUniformVec3v("u_PointLightSourcePosition", maxPoint, mPointLightUniformPositionValues.data());
            state->setUniformFloatv("u_PointLightSourceRangeInverse", maxPoint,
                                    mPointLightUniformRangeInverseValues.data());
        }
        if (maxSpot > 0) {
            state->setUniformVec3v("u_SpotLightSourceColor", maxSpot, mSpotLightUniformColorValues.data());
            state->setUniformVec3v("u_SpotLightSourcePosition", maxSpot, mSpotLightUniformPositionValues.data());
            state->setUniformVec3v("u_SpotLightSourceDirection", maxSpot, mSpotLightUniformDirValues.data());
            state->setUniformFloatv("u_SpotLightSourceInnerAngleCos", maxSpot,
                                    mSpotLightUniformInnerAngleCosValues.data());
            state->setUniformFloatv("u_SpotLightSourceOuterAngleCos", maxSpot,
                                    mSpotLightUniformOuterAngleCosValues.data());
            state->setUniformFloatv("u_SpotLightSourceRangeInverse", maxSpot,
                                    mSpotLightUniformRangeInverseValues.data());
        }
        state->setUniformVec3("u_AmbientLightSourceColor", mAmbientSum);
        return;
    }
    Vec3 sum(0.0f, 0.0f, 0.0f);
    bool ambient = false;
    for (BaseLight* light : scene->getLights()) {
        if (!inUse(light) || light->getLightType() != LightType::Ambient) continue;
        const Color3B& c = light->getDisplayedColor();
        // Channels are summed in 0-255 units and divided once afterwards. One white light at
        // intensity 0.5 sums to 127.5, which becomes 0.5.
        sum = Vec3(sum.x + c.r * light->getIntensity(), sum.y + c.g * light->getIntensity(),
                   sum.z + c.b * light->getIntensity());
        ambient = true;
    }
    // If no ambient light is in use, u_color keeps the plain colour set by draw. Otherwise the
    // colour is multiplied by the light, so red 0.8 under 0.5 becomes 0.4, while alpha is left
    // alone.
    if (ambient) {
        sum = Vec3(sum.x / 255.0f, sum.y / 255.0f, sum.z / 255.0f);
        state->setUniformVec4("u_color", Vec4(color.x * sum.x, color.y * sum.y, color.z * sum.z, color.w));
    }
}

} // namespace palo2d
