/*
 * Shows part of a texture, either drawn by the sprite itself or as one quad in the atlas of a
 * batch node. On its own, the sprite keeps its corners in local coordinates, copies them into
 * mPolyInfo and queues a triangles command in draw together with its transform. In a batch,
 * changes only mark the quad stale; updateTransform later computes the corners in the batch's
 * space and writes them to the slot mAtlasIndex. The batch node, atlas and slot belong together,
 * and setBatchNode(nullptr) resets them as one.
 */
#include "palo/scene/Sprite.h"

#include "palo/renderer/CameraBridge.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/PLImage.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/Renderer.h"
#include "palo/renderer/TextureAtlas.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/StringUtils.h"
#include "palo/scene/Animation.h"
#include "palo/scene/SpriteBatchNode.h"
#include "palo/scene/SpriteFrame.h"
#include "palo/scene/SpriteFrameCache.h"

#include <algorithm>
#include <new>
#include <utility>

namespace palo2d {

// This is a cache key and not a file to load: the pixels behind it are made in memory by
// WhiteSpriteTexture.
const char* const Sprite::WHITE_TEXTURE_KEY = "/pl_2x2_white_image";

namespace {

// Runs one init on a fresh sprite: autoreleased on success, destroyed at once on failure.
template <typename Init>
Sprite* FinishSprite(Sprite* sprite, Init init) {
    if (!sprite) return nullptr;
    // A sprite that failed has not been autoreleased, so deleting it here cannot clash with a
    // later release by the pool.
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// The white stand-in every sprite without a texture shows, made once per texture cache.
Texture2D* WhiteSpriteTexture() {
    // The returned texture belongs to the cache; a caller who wants to keep it has to retain it,
    // as setTexture does.
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache) return nullptr;
    if (Texture2D* white = cache->getTextureForKey(Sprite::WHITE_TEXTURE_KEY)) return white;
    // Two by two pixels of four bytes each make 16 bytes, and 0xFF throughout is opaque white.
    unsigned char pixels[16];
    std::fill(pixels, pixels + 16, 0xFF);
    auto* image = new (std::nothrow) Image();
    if (!image) return nullptr;
    Texture2D* white = nullptr;
    if (image->initWithRawData(pixels, sizeof pixels, 2, 2, 8, false)) {
        white = cache->addImageForKey(image, Sprite::WHITE_TEXTURE_KEY);
    }
    // The image only carries the pixels to the cache. The reference from its creation is dropped
    // whether or not a texture came of it.
    image->release();
    return white;
}

} // namespace

Sprite* Sprite::create() {
    return FinishSprite(new (std::nothrow) Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::createWithName(const kelvstl::string& filename) {
    return FinishSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return FinishSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return FinishSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return FinishSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const kelvstl::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return nullptr;
    return FinishSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithPolygon(const PolygonInfo& info) {
    return FinishSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithPolygon(info); });
}

// Only the frame and the texture were retained. The batch node and its atlas are borrowed pointers
// and must not be released here.
Sprite::~Sprite() {
    if (mSpriteFrame) mSpriteFrame->release();
    if (mTexture) mTexture->release();
}

kelvstl::string Sprite::getDescription() const {
    // A batched sprite is drawn from the atlas, so the texture reported is the atlas's and not the
    // sprite's own.
    Texture2D* texture = mBatchNode && mTextureAtlas ? mTextureAtlas->getTexture() : mTexture;
    return StringUtils::format("<Sprite | Tag = %d, TextureID = %d>", mTag,
                               texture ? static_cast<int>(texture->getName()) : 0);
}

bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

bool Sprite::initWithTexture(Texture2D* texture) {
    Rect rect;
    if (texture) rect.size = texture->getContentSize();
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

// All the other inits end up here. It can also run again on a sprite in use, in which case it
// resets flips, anchor, offset and batch membership.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    bool result = false;
    if (Node::init()) {
        // This has to come first: while a batch node is set, setTexture ignores the texture and
        // setTextureRect puts off building the corners.
        mBatchNode = nullptr;
        mRecursiveStale = false;
        setQuadStale(false);
        mOpacityModifyRGB = true;
        mBlendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        mFlippedX = mFlippedY = false;
        setAnchorPoint(Vec2(0.5f, 0.5f));
        mOffsetPosition = Vec2::ZERO;
        mQuad = V3F_C4B_T2F_Quad();
        const Color4B white(255, 255, 255, 255);
        mQuad.tl.colors = mQuad.bl.colors = mQuad.tr.colors = mQuad.br.colors = white;
        // The texture goes before the rect, because the texture coordinates are computed from the
        // texture's pixel size.
        setTexture(texture);
        setTextureRect(rect, rotated, rect.size);
        setBatchNode(nullptr);
        result = true;
    }
    // The sprite starts out stale, so the first updateTransform in a batch computes its corners
    // even if no setter is called before then.
    mRecursiveStale = true;
    setQuadStale(true);
    return result;
}

bool Sprite::initWithFile(const kelvstl::string& filename) {
    if (filename.empty()) return false;
    mFileName = filename;
    // The type says how to read mFileName, with the same values as the resource type in
    // setTexture: 0 is an image file, 1 a sprite frame name.
    mFileType = 0;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (!texture) return false;
    Rect rect;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool Sprite::initWithFile(const kelvstl::string& filename, const Rect& rect) {
    if (filename.empty()) return false;
    mFileName = filename;
    mFileType = 0;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (!texture) return false;
    return initWithTexture(texture, rect);
}

bool Sprite::initWithSpriteFrameName(const kelvstl::string& name) {
    if (name.empty()) return false;
    mFileName = name;
    mFileType = 1;
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    // This first step treats the rect as neither rotated nor trimmed. setSpriteFrame then applies
    // the frame's rotation, offset and untrimmed size, so it must come second.
    const bool result = initWithTexture(frame->getTexture(), frame->getRect());
    setSpriteFrame(frame);
    return result;
}

bool Sprite::initWithPolygon(const PolygonInfo& info) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache && !info.filename.empty() ? cache->addImage(info.filename) : nullptr;
    if (!texture || !initWithTexture(texture)) return false;
    // The polygon is stored after the init, which fills mPolyInfo with a plain quad.
    mPolyInfo = info;
    // The polygon's rect is in pixels and the content size in points: 200 pixels at a scale factor
    // of 2 make 100 points.
    setContentSize(info.rect.size / Director::getInstance()->getContentScaleFactor());
    return true;
}

void Sprite::setTexture(const kelvstl::string& filename, int resourceType) {
    if (resourceType == 1) {
        // This way runs the whole init, so unlike the file case below it also resets flips, anchor
        // and batch membership.
        initWithSpriteFrameName(filename);
        return;
    }
    if (resourceType != 0) return;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    setTexture(texture);
    // A whole image has no trimmed border. The offset of an earlier frame has to go before
    // setTextureRect, which would add it to the position.
    mUnflippedOffsetPositionFromCenter = Vec2::ZERO;
    Rect rect;
    if (texture) rect.size = texture->getContentSize();
    setTextureRect(rect);
}

void Sprite::setTexture(Texture2D* texture) {
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP", texture));
    if (!texture) texture = WhiteSpriteTexture();
    // A batched sprite keeps its own texture as it is, since the atlas supplies the one drawn.
    // Setting the same texture again also stops here, which preserves a blend function chosen by
    // the caller; a different texture replaces it through updateBlendFunc.
    if (mBatchNode || texture == mTexture) return;
    // The new texture is retained before the old one is let go, so nothing the old one held can
    // take the new one with it.
    if (texture) texture->retain();
    if (mTexture) mTexture->release();
    mTexture = texture;
    updateBlendFunc();
}

// With premultiplied alpha the texture's colours are already scaled by their alpha, so the vertex
// colour has to be scaled by the opacity as well. The blend function and that flag must therefore
// change together. A sprite without any texture takes the second branch.
void Sprite::updateBlendFunc() {
    if (mTexture && mTexture->hasPremultipliedAlpha()) {
        mBlendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        mBlendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    mRectRotated = rotated;
    // The rotation flag, content size and rect are set first: the texture coordinates depend on
    // the flag, and the offset below on both sizes.
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    Vec2 relativeOffset = mUnflippedOffsetPositionFromCenter;
    if (mFlippedX) relativeOffset.x = -relativeOffset.x;
    if (mFlippedY) relativeOffset.y = -relativeOffset.y;
    // The offset is measured between the centres of the trimmed and the untrimmed area, and this
    // turns it into a lower left corner. For a content width of 100, a rect of 60 and an offset of
    // 5, x is 5 + 20 = 25; flipped, it is -5 + 20 = 15, the width of the margin that was on the
    // right.
    mOffsetPosition.x = relativeOffset.x + (mContentSize.width - mRect.size.width) / 2;
    mOffsetPosition.y = relativeOffset.y + (mContentSize.height - mRect.size.height) / 2;

    if (mBatchNode) {
        // In a batch the corners depend on the transforms of the ancestors too, so they are left
        // to updateTransform.
        setQuadStale(true);
    } else {
        rebuildQuadVertices();
    }
    // This replaces any polygon with the plain quad, so a polygon must be set after the rect.
    mPolyInfo.setQuad(&mQuad);
}

void Sprite::rebuildQuadVertices() {
    const float x1 = mOffsetPosition.x, y1 = mOffsetPosition.y;
    const float x2 = x1 + mRect.size.width, y2 = y1 + mRect.size.height;
    mQuad.bl.vertices = Vec3(x1, y1, 0.0f);
    mQuad.br.vertices = Vec3(x2, y1, 0.0f);
    mQuad.tl.vertices = Vec3(x1, y2, 0.0f);
    mQuad.tr.vertices = Vec3(x2, y2, 0.0f);
}

void Sprite::setTextureCoords(const Rect& pointRect) {
    Texture2D* texture = mBatchNode && mTextureAtlas ? mTextureAtlas->getTexture() : mTexture;
    if (!texture) return;
    const float wide = static_cast<float>(texture->getPixelsWide());
    const float high = static_cast<float>(texture->getPixelsHigh());
    // A texture without pixels has no coordinates to give.
    if (!(wide > 0.0f) || !(high > 0.0f)) return;
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The rect is given in points, while the texture is measured in pixels.
    const float x = pointRect.origin.x * scale, y = pointRect.origin.y * scale;
    const float w = pointRect.size.width * scale, h = pointRect.size.height * scale;

    // The edges are set in by half a pixel, so that filtering does not pull in neighbours from a
    // shared texture. For x = 0, w = 32 and a texture 64 wide, left is 1/128 and right is 1/128 +
    // 62/128 = 63/128, the centres of the first and the last pixel.
    float left = (2 * x + 1) / (2 * wide);
    float top = (2 * y + 1) / (2 * high);
    float right, bottom;
    // A rotated frame lies turned by a quarter in the texture, so its height runs along the
    // texture's width. Going up in the sprite means going right in the texture, and going right
    // means going down; that is why a horizontal flip swaps top and bottom here.
    if (mRectRotated) {
        right = left + (2 * h - 2) / (2 * wide);
        bottom = top + (2 * w - 2) / (2 * high);
        if (mFlippedX) std::swap(top, bottom);
        if (mFlippedY) std::swap(left, right);
        mQuad.bl.texCoords = {left, top};
        mQuad.br.texCoords = {left, bottom};
        mQuad.tl.texCoords = {right, top};
        mQuad.tr.texCoords = {right, bottom};
    } else {
        right = left + (2 * w - 2) / (2 * wide);
        bottom = top + (2 * h - 2) / (2 * high);
        if (mFlippedX) std::swap(left, right);
        if (mFlippedY) std::swap(top, bottom);
        // The smaller vertical coordinate is the top of the picture, so the upper corners take top
        // and the lower ones bottom.
        mQuad.bl.texCoords = {left, bottom};
        mQuad.br.texCoords = {right, bottom};
        mQuad.tl.texCoords = {left, top};
        mQuad.tr.texCoords = {right, top};
    }
}

void Sprite::setSpriteFrame(const kelvstl::string& name) {
    if (name.empty()) return;
    // An unknown name leaves the sprite showing what it showed before.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Only the reference counting is skipped for the frame already set. Its data is applied again
    // below, so changes made to the frame are picked up.
    if (frame != mSpriteFrame) {
        frame->retain();
        if (mSpriteFrame) mSpriteFrame->release();
        mSpriteFrame = frame;
    }
    // The offset and the texture have to be in place before setTextureRect, which derives the
    // position and the texture coordinates from them.
    mUnflippedOffsetPositionFromCenter = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    if (texture != mTexture) setTexture(texture);
    mRectRotated = frame->isRotated();
    setTextureRect(frame->getRect(), mRectRotated, frame->getUntrimmedSize());
    // The frame's polygon comes after the rect, which has just put the plain quad into mPolyInfo.
    if (frame->hasPolygonInfo()) mPolyInfo = frame->getPolygonInfo();
    if (frame->hasAnchorPoint()) setAnchorPoint(frame->getAnchorPoint());
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (mSpriteFrame) return mSpriteFrame;
    // Without a frame of its own the sprite describes its present state in a new one on each call
    // and does not store it. The sprite's values are in points and the frame is built from pixels,
    // so 50 points at a scale factor of 2 become 100.
    const float scale = Director::getInstance()->getContentScaleFactor();
    const Rect pixels(mRect.origin.x * scale, mRect.origin.y * scale, mRect.size.width * scale,
                      mRect.size.height * scale);
    return SpriteFrame::createWithTexture(mTexture, pixels, mRectRotated, Vec2(mUnflippedOffsetPositionFromCenter.x * scale, mUnflippedOffsetPositionFromCenter.y * scale),
                                          mContentSize * scale);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    Texture2D* texture = frame->getTexture();
    // The comparison goes by content, so another frame object with the same rect, offset and GL
    // texture also counts as displayed. Rotation takes no part in it.
    return frame->getRect().equals(mRect) && texture && mTexture && texture->getName() == mTexture->getName() &&
           frame->getOffset().equals(mUnflippedOffsetPositionFromCenter);
}

void Sprite::setDisplayFrameWithAnimationName(const kelvstl::string& animationName, ssize_t frameIndex) {
    if (animationName.empty()) return;
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (!animation) return;
    const auto& frames = animation->getFrames();
    // Valid indices run from 0 to one less than the number of frames. With three frames, 3 is
    // ignored and the sprite stays as it is.
    if (frameIndex < 0 || static_cast<size_t>(frameIndex) >= frames.size()) return;
    setSpriteFrame(frames[static_cast<size_t>(frameIndex)]->getSpriteFrame());
}

void Sprite::setFlippedX(bool flipped) {
    // The mirroring below is its own inverse, so running it again for the same value would undo
    // the flip.
    if (mFlippedX == flipped) return;
    mFlippedX = flipped;
    for (int i = 0; i < mPolyInfo.triangles.vertCount; ++i) {
        Vec3& v = mPolyInfo.triangles.verts[i].vertices;
        // Each vertex is mirrored within the content width: in a width of 100, corners at 25 and
        // 85 move to 75 and 15. The texture coordinates stay with their vertices, so the picture
        // turns with them.
        v.x = mContentSize.width - v.x;
    }
    // In an atlas the flip works through the texture coordinates, which updateTransform computes
    // anew only for a stale quad.
    if (mTextureAtlas) setQuadStale(true);
}

void Sprite::setFlippedY(bool flipped) {
    if (mFlippedY == flipped) return;
    mFlippedY = flipped;
    for (int i = 0; i < mPolyInfo.triangles.vertCount; ++i) {
        Vec3& v = mPolyInfo.triangles.verts[i].vertices;
        v.y = mContentSize.height - v.y;
    }
    if (mTextureAtlas) setQuadStale(true);
}

void Sprite::updateColor() {
    Color4B color(mDisplayedColor.r, mDisplayedColor.g, mDisplayedColor.b, mDisplayedOpacity);
    // With a real colour of 200 and an opacity of 128 the channel becomes 200 * 128 / 255 =
    // 100.39, cut to 100. The alpha itself is not scaled.
    if (mOpacityModifyRGB) {
        const float factor = mDisplayedOpacity / 255.0f;
        color.r = static_cast<uint8_t>(color.r * factor);
        color.g = static_cast<uint8_t>(color.g * factor);
        color.b = static_cast<uint8_t>(color.b * factor);
    }
    for (int i = 0; i < mPolyInfo.triangles.vertCount; ++i) mPolyInfo.triangles.verts[i].colors = color;
    if (!mBatchNode) return;
    if (mAtlasIndex != -1) {
        if (mTextureAtlas) mTextureAtlas->updateQuad(&mQuad, static_cast<int32_t>(mAtlasIndex));
    } else {
        setQuadStale(true);
    }
}

void Sprite::setOpacityModifyRGB(bool modify) {
    if (mOpacityModifyRGB == modify) return;
    mOpacityModifyRGB = modify;
    updateColor();
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!mTexture || !renderer) return;
    CameraBridge* cameras = CameraBridge::get();
    Camera* camera = cameras ? cameras->getVisitingCamera() : nullptr;
    // Another camera can see the sprite differently although the sprite has not moved, so the
    // check is made on every draw. For the running scene's default camera the last answer is
    // reused until the transform changes.
    if (camera && !cameras->isRunningSceneDefaultCamera(camera)) {
        mInsideBounds = renderer->checkVisibility(transform, mContentSize);
    } else if (flags & FLAGS_TRANSFORM_DIRTY) {
        mInsideBounds = renderer->checkVisibility(transform, mContentSize);
    }
    if (!mInsideBounds) return;
    mTrianglesCommand.init(mGlobalZOrder, mTexture, getGLProgramState(), mBlendFunc, mPolyInfo.triangles, transform,
                           flags);
    // The queue receives the address of a member, so the sprite and its triangles must stay alive
    // until the renderer has worked through it. Scene::render renders after each camera's visit,
    // before the next one fills the same command again.
    renderer->addCommand(&mTrianglesCommand);
}

void Sprite::setStale() {
    // A sprite that is already marked has passed the mark to its descendants, so a series of
    // setter calls walks the subtree only once.
    if (mRecursiveStale) return;
    mRecursiveStale = true;
    setQuadStale(true);
    if (!mChildren.empty()) setStaleRecursively(true);
}

void Sprite::setStaleRecursively(bool stale) {
    mRecursiveStale = stale;
    setQuadStale(stale);
    for (Node* child : mChildren) {
        // Children that are not sprites have no quad to mark. The descendants need the mark
        // because their corners in the atlas include this sprite's transform.
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setStaleRecursively(true);
    }
}

// This setter and those below it store the value in Node first and then mark the quad. In a batch
// the transform is baked into the atlas corners, so without the mark the old place would stay on
// screen.
void Sprite::setScaleX(float scale) {
    Node::setScaleX(scale);
    setStale();
}
void Sprite::setScaleY(float scale) {
    Node::setScaleY(scale);
    setStale();
}
void Sprite::setScale(float scale) {
    Node::setScale(scale);
    setStale();
}
void Sprite::setScaleXY(float scaleX, float scaleY) {
    Node::setScaleXY(scaleX, scaleY);
    setStale();
}
void Sprite::setPosition(const Vec2& position) {
    Node::setPosition(position);
    setStale();
}
void Sprite::setPositionXY(float x, float y) {
    Node::setPositionXY(x, y);
    setStale();
}
void Sprite::setPositionZ(float z) {
    Node::setPositionZ(z);
    setStale();
}
void Sprite::setSkewX(float degrees) {
    Node::setSkewX(degrees);
    setStale();
}
void Sprite::setSkewY(float degrees) {
    Node::setSkewY(degrees);
    setStale();
}
void Sprite::setAnchorPoint(const Vec2& point) {
    Node::setAnchorPoint(point);
    setStale();
}
void Sprite::setVisible(bool visible) {
    Node::setVisible(visible);
    // Visibility needs the mark too, because a batched sprite is hidden by collapsing its corners
    // in updateTransform.
    setStale();
}
void Sprite::setRotation(float degrees) {
    Node::setRotation(degrees);
    setStale();
}
void Sprite::setRotationSkewX(float degrees) {
    Node::setRotationSkewX(degrees);
    setStale();
}
void Sprite::setRotationSkewY(float degrees) {
    Node::setRotationSkewY(degrees);
    setStale();
}
void Sprite::setIgnoreAnchorPointForPosition(bool ignore) { Node::setIgnoreAnchorPointForPosition(ignore); }

void Sprite::setBatchNode(SpriteBatchNode* batchNode) {
    mBatchNode = batchNode;
    if (!batchNode) {
        // -1 stands for no slot in an atlas; updateTransform writes only to slots from 0 upwards.
        mAtlasIndex = -1;
        mTextureAtlas = nullptr;
        mRecursiveStale = false;
        setQuadStale(false);
        // The corners may still be in the batch's space, so they go back to local coordinates for
        // drawing alone.
        rebuildQuadVertices();
    } else {
        mTransformToBatch = Mat4();
        mTextureAtlas = batchNode->getTextureAtlas();
    }
}

// Brings the sprite's quad in the atlas up to date. Parents must be handled before their children,
// since a child reads its parent's mTransformToBatch and mShouldBeHidden.
void Sprite::updateTransform() {
    if (isQuadStale()) {
        // This stays null for a direct child of the batch node, whose own transform already leads
        // into the batch's space.
        auto* parentSprite = mParent && mParent != mBatchNode ? dynamic_cast<Sprite*>(mParent) : nullptr;
        if (!mVisible || (parentSprite && parentSprite->mShouldBeHidden)) {
            // With all corners at one point the quad covers no area and draws nothing, yet it
            // keeps its slot, so the other quads do not move. The flag passes the hiding on to
            // child sprites that are visible themselves.
            mQuad.br.vertices = mQuad.tl.vertices = mQuad.tr.vertices = mQuad.bl.vertices = Vec3(0, 0, 0);
            mShouldBeHidden = true;
        } else {
            mShouldBeHidden = false;
            if (!parentSprite) {
                mTransformToBatch = getNodeToParentTransform();
            } else {
                // The parent's matrix goes on the left, so a point passes through this sprite's
                // transform first and then through the parent's.
                mTransformToBatch = parentSprite->mTransformToBatch;
                mTransformToBatch.multiply(getNodeToParentTransform());
            }
            const float x1 = mOffsetPosition.x, y1 = mOffsetPosition.y;
            const float x2 = x1 + mRect.size.width, y2 = y1 + mRect.size.height;
            const float* m = mTransformToBatch.m;
            // The matrix is stored by columns: a and b are the image of the x axis, c and d that
            // of the y axis, tx and ty the shift. With a scale of 2, a shift of (10, 20) and a
            // corner at (30, 0), the result is (30 * 2 + 10, 0 * 2 + 20) = (70, 20).
            const float a = m[0], b = m[1], c = m[4], d = m[5], tx = m[12], ty = m[13];
            mQuad.bl.vertices = Vec3(x1 * a + y1 * c + tx, x1 * b + y1 * d + ty, mPositionZ);
            mQuad.br.vertices = Vec3(x2 * a + y1 * c + tx, x2 * b + y1 * d + ty, mPositionZ);
            mQuad.tl.vertices = Vec3(x1 * a + y2 * c + tx, x1 * b + y2 * d + ty, mPositionZ);
            mQuad.tr.vertices = Vec3(x2 * a + y2 * c + tx, x2 * b + y2 * d + ty, mPositionZ);
            setTextureCoords(mRect);
        }
        if (mTextureAtlas && mAtlasIndex >= 0) mTextureAtlas->updateQuad(&mQuad, static_cast<int32_t>(mAtlasIndex));
        mRecursiveStale = false;
        setQuadStale(false);
    }
    // Node comes last, so that whatever it passes on to the children finds this sprite's matrix
    // and hidden flag already updated.
    Node::updateTransform();
}

bool Sprite::acceptsBatchedChild(Node* child) const {
    // The adding methods cast the child to Sprite without a further test and rely on this check
    // when a batch node is set.
    if (!mBatchNode || dynamic_cast<Sprite*>(child)) return true;
    log("Sprite: a batched sprite takes only sprites as children");
    return false;
}

void Sprite::addChildWithTag(Node* child, int localZOrder, int tag) {
    if (!child || !acceptsBatchedChild(child)) return;
    if (mBatchNode) {
        mBatchNode->appendChild(static_cast<Sprite*>(child));
        // The mark has to reach the ancestors, because a batched sort starts at the top and stops
        // at a sprite that is not marked.
        if (!mReorderChildPending) setReorderChildPendingRecursively();
    }
    Node::addChildWithTag(child, localZOrder, tag);
}

void Sprite::addChildWithName(Node* child, int localZOrder, const kelvstl::string& name) {
    if (!child || !acceptsBatchedChild(child)) return;
    if (mBatchNode) {
        mBatchNode->appendChild(static_cast<Sprite*>(child));
        if (!mReorderChildPending) setReorderChildPendingRecursively();
    }
    Node::addChildWithName(child, localZOrder, name);
}

void Sprite::removeChild(Node* child, bool cleanup) {
    if (mBatchNode) {
        // The quad leaves the atlas before Node lets go of the child, which may destroy it.
        if (auto* sprite = dynamic_cast<Sprite*>(child)) mBatchNode->removeSpriteFromAtlas(sprite);
    }
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup) {
    if (mBatchNode) {
        // The atlas has to be cleared first here as well: after the call to Node the child list no
        // longer says which quads to remove.
        for (Node* child : mChildren) {
            if (auto* sprite = dynamic_cast<Sprite*>(child)) mBatchNode->removeSpriteFromAtlas(sprite);
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::reorderChild(Node* child, int localZOrder) {
    if (mBatchNode && !mReorderChildPending) {
        setReorderChildPendingRecursively();
        // Moving one child shifts quads within the shared atlas, so the batch node has to be told
        // too.
        mBatchNode->reorderBatch(true);
    }
    Node::reorderChild(child, localZOrder);
}

void Sprite::sortAllChildren() {
    if (!mReorderChildPending) return;
    sortNodes(mChildren);
    if (mBatchNode) {
        // The atlas order covers the whole subtree, so a batched sprite sorts its descendants as
        // well.
        for (Node* child : mChildren) child->sortAllChildren();
    }
    mReorderChildPending = false;
}

void Sprite::setReorderChildPendingRecursively() {
    // A marked sprite means that the chain above it is marked too, so the climb can end here.
    if (mReorderChildPending) return;
    mReorderChildPending = true;
    // Each ancestor sprite carries the flag on upwards, up to the batch node.
    if (mParent && mParent != mBatchNode) {
        if (auto* sprite = dynamic_cast<Sprite*>(mParent)) sprite->setReorderChildPendingRecursively();
    }
}

} // namespace palo2d
