/*
 * Hands out sprites that each stand for one quad in a texture atlas and keeps that quad in step
 * with the node. Geometry and colour are refreshed separately: updateTransform fills the corner
 * positions, updateColor the corner colours, and both then send the whole of mQuad to slot
 * mAtlasIndex. With a negative index mQuad is still refreshed, but nothing is sent.
 */
#include "palo/scene/LabelLetter.h"

#include "palo/renderer/TextureAtlas.h"

#include <new>

namespace palo2d {

LabelLetter* LabelLetter::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    auto* letter = new (std::nothrow) LabelLetter();
    if (!letter) return nullptr;
    if (!letter->initWithTexture(texture, rect, rotated)) {
        delete letter;
        return nullptr;
    }
    // The label's batch nodes draw the quad; the node itself never does.
    letter->Sprite::setVisible(false);
    letter->autorelease();
    return letter;
}

LabelLetter* LabelLetter::create() {
    auto* letter = new (std::nothrow) LabelLetter();
    if (!letter) return nullptr;
    if (!letter->init()) {
        delete letter;
        return nullptr;
    }
    // The qualified call reaches the node's own flag; the override in this class would only change
    // the alpha of the quad.
    letter->Sprite::setVisible(false);
    letter->autorelease();
    return letter;
}

void LabelLetter::setVisible(bool visible) {
    mLetterVisible = visible;
    updateColor();
}

void LabelLetter::updateTransform() {
    if (isQuadStale()) {
        mTransformToBatch = getNodeToParentTransform();
        float x1 = mOffsetPosition.x;
        float y1 = mOffsetPosition.y;
        float x2 = x1 + mRect.size.width;
        float y2 = y1 + mRect.size.height;
        // Swapping the edges mirrors the quad, since the texture coordinates stay with their
        // corners.
        if (mFlippedX) std::swap(x1, x2);
        if (mFlippedY) std::swap(y1, y2);
        const float* m = mTransformToBatch.m;
        const float a = m[0], b = m[1], c = m[4], d = m[5], tx = m[12], ty = m[13];
        mQuad.bl.vertices = Vec3(x1 * a + y1 * c + tx, x1 * b + y1 * d + ty, mPositionZ);
        mQuad.br.vertices = Vec3(x2 * a + y1 * c + tx, x2 * b + y1 * d + ty, mPositionZ);
        mQuad.tl.vertices = Vec3(x1 * a + y2 * c + tx, x1 * b + y2 * d + ty, mPositionZ);
        mQuad.tr.vertices = Vec3(x2 * a + y2 * c + tx, x2 * b + y2 * d + ty, mPositionZ);
        // A letter whose glyph was cut away has no slot of its own.
        if (mTextureAtlas && mAtlasIndex >= 0) mTextureAtlas->updateQuad(&mQuad, static_cast<int32_t>(mAtlasIndex));
        mRecursiveStale = false;
        setQuadStale(false);
    }
    Node::updateTransform();
}

void LabelLetter::updateColor() {
    if (!mTextureAtlas) return;
    const uint8_t alpha = mLetterVisible ? mDisplayedOpacity : 0;
    Color4B color(mDisplayedColor, alpha);
    // With premultiplied colours alpha 0 alone would not hide the letter, because its colour would
    // still be added. At opacity 128 a red of 200 becomes 100; hidden, it becomes 0.
    if (mOpacityModifyRGB) {
        const float factor = alpha / 255.0f;
        color.r = static_cast<uint8_t>(factor * color.r);
        color.g = static_cast<uint8_t>(factor * color.g);
        color.b = static_cast<uint8_t>(factor * color.b);
    }
    mQuad.bl.colors = mQuad.br.colors = mQuad.tl.colors = mQuad.tr.colors = color;
    if (mAtlasIndex >= 0) mTextureAtlas->updateQuad(&mQuad, static_cast<int32_t>(mAtlasIndex));
}

} // namespace palo2d
