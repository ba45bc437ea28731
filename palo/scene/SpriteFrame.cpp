/*
 * Builds picture frames over a texture, given either the texture itself or a file name that is
 * turned into one through the texture cache. Both factories return an autoreleased frame, and both
 * run through setGeometry, which stores the pixel lengths and derives the point lengths from them.
 * A frame holds one reference on the texture it was given: setTexture takes and swaps it, and the
 * destructor drops it.
 */
#include "palo/scene/SpriteFrame.h"

#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/DisplayLinkDirector.h"

#include <cmath>
#include <limits>
#include <new>

namespace palo2d {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                            const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels) {
    auto* frame = new (std::nothrow) SpriteFrame();
    if (!frame) return nullptr;
    frame->initWithTexture(texture, rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTextureFilename(const kelvstl::string& filename, const Rect& rectInPixels,
                                                    bool rotated, const Vec2& offsetInPixels,
                                                    const Size& untrimmedSizeInPixels) {
    auto* frame = new (std::nothrow) SpriteFrame();
    if (!frame) return nullptr;
    frame->initWithTextureFilename(filename, rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() {
    if (mTexture) mTexture->release();
}

void SpriteFrame::setGeometry(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                              const Size& untrimmedSizeInPixels) {
    // With a scale factor of 2, a rectangle 64 pixels wide becomes 32 points wide. Frames already
    // made keep their point lengths when the factor changes later.
    const float scale = Director::getInstance()->getContentScaleFactor();
    mRectInPixels = rectInPixels;
    mRect = Rect(rectInPixels.origin.x / scale, rectInPixels.origin.y / scale, rectInPixels.size.width / scale,
                 rectInPixels.size.height / scale);
    mOffsetInPixels = offsetInPixels;
    mOffset = Vec2(offsetInPixels.x / scale, offsetInPixels.y / scale);
    mUntrimmedSizeInPixels = untrimmedSizeInPixels;
    mUntrimmedSize = Size(untrimmedSizeInPixels.width / scale, untrimmedSizeInPixels.height / scale);
    mRotated = rotated;
    // Initializing a frame again also drops an anchor set before; setAnchorPoint has to come
    // after.
    mAnchorPoint = Vec2(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN());
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                  const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels) {
    setTexture(texture);
    setGeometry(rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    return true;
}

bool SpriteFrame::initWithTextureFilename(const kelvstl::string& filename, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels) {
    // A texture left from an earlier init would win over the file name in getTexture, so it is let
    // go first.
    setTexture(nullptr);
    mTextureFilename = filename;
    setGeometry(rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    return true;
}

SpriteFrame* SpriteFrame::clone() const {
    auto* copy = new (std::nothrow) SpriteFrame();
    if (!copy) return nullptr;
    // This init clears the texture, so setTexture has to follow it. The file name is carried over
    // as well, so the copy of a frame without a texture can still find one.
    copy->initWithTextureFilename(mTextureFilename, mRectInPixels, mRotated, mOffsetInPixels, mUntrimmedSizeInPixels);
    copy->setTexture(mTexture);
    copy->setPolygonInfo(mPolygonInfo);
    copy->autorelease();
    return copy;
}

Texture2D* SpriteFrame::getTexture() const {
    if (mTexture) return mTexture;
    if (mTextureFilename.empty()) return nullptr;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    return cache ? cache->addImage(mTextureFilename) : nullptr;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == mTexture) return;
    // Retained before the old texture is released, in case the old one was all that kept the new
    // one alive.
    if (texture) texture->retain();
    if (mTexture) mTexture->release();
    mTexture = texture;
}

// NaN compares unequal even to itself, so only isnan can find the mark. The y value is not looked
// at.
bool SpriteFrame::hasAnchorPoint() const { return !std::isnan(mAnchorPoint.x); }

} // namespace palo2d
