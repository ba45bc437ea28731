/*
 * Prepares a texture atlas and tile counts, keeps colour and blending in line with the texture's
 * alpha, and hands the quads to the renderer. initWithTexture must succeed before anything is
 * drawn. Both it and setTexture go through adaptBlendToTexture, which picks the blend function and
 * reapplies the colour. The colour as set is kept apart from the one passed to Node, so opacity
 * changes start from the full value.
 */
#include "palo/scene/AtlasNode.h"

#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/Renderer.h"
#include "palo/renderer/TextureAtlas.h"

#include <new>

namespace palo2d {

AtlasNode::~AtlasNode() {
    if (mTextureAtlas) mTextureAtlas->release();
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender) {
    mItemWidth = tileWidth;
    mItemHeight = tileHeight;
    mColorUnmodified = Color3B(255, 255, 255);
    mIsOpacityModifyRGB = true;
    mBlendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    auto* atlas = new (std::nothrow) TextureAtlas();
    if (!atlas || !texture || !atlas->initWithTexture(texture, itemsToRender)) {
        if (atlas) atlas->release();
        return false;
    }
    // The old atlas goes only once the new one is ready, so a failed call keeps it.
    if (mTextureAtlas) mTextureAtlas->release();
    mTextureAtlas = atlas;
    adaptBlendToTexture();
    const Size size = mIgnoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // A tile of no width or height fits no times, rather than dividing by zero.
    mItemsPerColumn = mItemHeight > 0 ? static_cast<int>(size.height / static_cast<float>(mItemHeight)) : 0;
    // Only whole tiles count: a width of 100 holds three tiles of 32.
    mItemsPerRow = mItemWidth > 0 ? static_cast<int>(size.width / static_cast<float>(mItemWidth)) : 0;
    mQuadsToDraw = itemsToRender;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP", texture));
    return true;
}

// Replaces any blend function set before, so a custom one must be set again after a texture
// change. No texture counts as not premultiplied.
void AtlasNode::adaptBlendToTexture() {
    Texture2D* texture = getTexture();
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    if (premultiplied) {
        mBlendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        mBlendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
    mIsOpacityModifyRGB = premultiplied;
}

Texture2D* AtlasNode::getTexture() const { return mTextureAtlas ? mTextureAtlas->getTexture() : nullptr; }

void AtlasNode::setTexture(Texture2D* texture) {
    if (!mTextureAtlas) return;
    mTextureAtlas->setTexture(texture);
    adaptBlendToTexture();
}

const Color3B& AtlasNode::getColor() const { return mIsOpacityModifyRGB ? mColorUnmodified : Node::getColor(); }

void AtlasNode::setColor(const Color3B& color) {
    mColorUnmodified = color;
    Color3B shown = color;
    if (mIsOpacityModifyRGB) {
        // Opacity 128 turns a red of 200 into 200 * 128 / 255, cut to 100.
        const int opacity = getDisplayedOpacity();
        shown = Color3B(static_cast<uint8_t>(color.r * opacity / 255), static_cast<uint8_t>(color.g * opacity / 255),
                        static_cast<uint8_t>(color.b * opacity / 255));
    }
    Node::setColor(shown);
}

void AtlasNode::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    // Runs after Node has the new opacity, since setColor reads it back. Scaling the unmodified
    // colour lets a node faded to 0 regain its colour.
    if (mIsOpacityModifyRGB) setColor(mColorUnmodified);
}

void AtlasNode::setOpacityModifyRGB(bool value) {
    // Read before the flag changes, because the flag decides which colour getColor returns.
    const Color3B colour = getColor();
    mIsOpacityModifyRGB = value;
    setColor(colour);
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!mTextureAtlas || mQuadsToDraw <= 0) return;
    // Never more quads than the atlas holds.
    const int count = mQuadsToDraw < mTextureAtlas->getCapacity() ? mQuadsToDraw : mTextureAtlas->getCapacity();
    mQuadCommand.init(mGlobalZOrder, mTextureAtlas->getTexture(), getGLProgramState(), mBlendFunc,
                      mTextureAtlas->getQuads(), count, transform, flags);
    // The renderer gets a pointer, so the command is a member that outlives this call.
    renderer->addCommand(&mQuadCommand);
}

} // namespace palo2d
