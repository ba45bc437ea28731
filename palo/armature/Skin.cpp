/*
 * Places a bone's sprite in armature space and queues it for drawing. setSkinData turns a record
 * into mSkinTransform, the skin's offset from its bone, and updateArmatureTransform joins that
 * with the bone's matrix into the node transform. updateTransform maps the sprite's corners
 * through the result into mQuad, which draw submits. Until setBone supplies a bone, the node keeps
 * its plain offset.
 */
#include "palo/armature/Skin.h"

#include "palo/armature/Armature.h"
#include "palo/armature/Bone.h"
#include "palo/renderer/Renderer.h"
#include "palo/renderer/TextureAtlas.h"
#include "palo/runtime/AffineTransform.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/SpriteFrameCache.h"

#include <new>

namespace palostudio {

namespace {
constexpr float kRadiansToDegrees = 57.29578f;
} // namespace

Skin* Skin::create() {
    Skin* skin = new (std::nothrow) Skin();
    if (skin == nullptr) return nullptr;
    if (!skin->init()) {
        delete skin;
        return nullptr;
    }
    skin->autorelease();
    return skin;
}

Skin* Skin::createWithSpriteFrameName(const kelvstl::string& name) {
    Skin* skin = new (std::nothrow) Skin();
    if (skin == nullptr) return nullptr;
    if (!skin->initWithSpriteFrameName(name)) {
        delete skin;
        return nullptr;
    }
    skin->autorelease();
    return skin;
}

bool Skin::initWithSpriteFrameName(const kelvstl::string& name) {
    // The name is kept even when the cache has no such frame and the call returns false.
    mDisplayName = name;
    palo2d::SpriteFrame* frame = palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame != nullptr && initWithSpriteFrame(frame);
}

bool Skin::initWithFile(const kelvstl::string& filename) {
    const bool ok = Sprite::initWithFile(filename);
    mDisplayName = filename;
    return ok;
}

void Skin::setSkinData(const BaseData& data) {
    mSkinData.copy(&data);
    setScaleX(data.scaleX);
    setScaleY(data.scaleY);
    // The two skews are radians with opposite signs for a plain turn: skewX -0.5 and skewY 0.5
    // both become about -28.65 degrees here.
    setRotationSkewX(data.skewX * kRadiansToDegrees);
    setRotationSkewY(data.skewY * -kRadiansToDegrees);
    setPositionXY(data.x, data.y);
    // Read after the setters and before updateArmatureTransform, which overwrites the node
    // transform with the armature-space one.
    mSkinTransform = getNodeToParentTransform();
    updateArmatureTransform();
}

void Skin::setBone(Bone* bone) {
    mBone = bone;
    if (bone != nullptr && bone->getArmature() != nullptr) mArmature = bone->getArmature();
}

void Skin::updateArmatureTransform() {
    if (mBone == nullptr) return;
    setNodeToParentTransform(palo2d::TransformConcat(mBone->getNodeToArmatureTransform(), mSkinTransform));
}

void Skin::updateTransform() {
    if (!isVisible()) {
        // A hidden skin's corners collapse to one point, so its quad covers no area but still
        // takes a place in the atlas.
        mQuad.tl.vertices = palo2d::Vec3();
        mQuad.bl.vertices = palo2d::Vec3();
        mQuad.tr.vertices = palo2d::Vec3();
        mQuad.br.vertices = palo2d::Vec3();
    } else {
        const float* m = getNodeToParentTransform().m;
        const float x1 = mOffsetPosition.x;
        const float y1 = mOffsetPosition.y;
        const float x2 = x1 + mRect.size.width;
        const float y2 = y1 + mRect.size.height;
        const float z = getPositionZ();
        auto map = [m, z](float x, float y) {
            return palo2d::Vec3(m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13], z);
        };
        // Flipping swaps corner positions: with x1 = -10 and x2 = 10, a horizontal flip puts the
        // top left vertex at x = 10.
        mQuad.tl.vertices = map(mFlippedX ? x2 : x1, mFlippedY ? y1 : y2);
        mQuad.bl.vertices = map(mFlippedX ? x2 : x1, mFlippedY ? y2 : y1);
        mQuad.tr.vertices = map(mFlippedX ? x1 : x2, mFlippedY ? y1 : y2);
        mQuad.br.vertices = map(mFlippedX ? x1 : x2, mFlippedY ? y2 : y1);
    }
    // Written at the atlas's end, and only where the atlas has room for it.
    if (mTextureAtlas != nullptr && mTextureAtlas->getTotalQuads() < mTextureAtlas->getCapacity()) {
        mTextureAtlas->updateQuad(&mQuad, mTextureAtlas->getTotalQuads());
    }
}

void Skin::draw(palo2d::Renderer* renderer, const palo2d::Mat4&, uint32_t flags) {
    if (renderer == nullptr || mTexture == nullptr) return;
    const palo2d::Mat4 modelView =
        mDirector != nullptr ? mDirector->getMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW)
                             : palo2d::Mat4();
    // The vertices are already in armature space, so the passed transform is ignored. The command
    // and quad are members because the renderer receives their addresses.
    mQuadCommand.init(mGlobalZOrder, mTexture, getGLProgramState(), mBlendFunc, &mQuad, 1, modelView, flags);
    renderer->addCommand(&mQuadCommand);
}

palo2d::Mat4 Skin::getNodeToWorldTransform() const {
    if (mBone == nullptr || mBone->getArmature() == nullptr) return getNodeToParentTransform();
    return palo2d::TransformConcat(mBone->getArmature()->getNodeToWorldTransform(), getNodeToParentTransform());
}

} // namespace palostudio
