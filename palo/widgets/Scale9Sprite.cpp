/*
 * Shows one image over a chosen size: cut into a grid of nine cells, as a single stretched quad,
 * or as an ordinary sprite when slicing is off. Loading leads into updateWithSprite, which keeps a
 * single retained image and records its rect, trim offset, original size and cap insets in points.
 * Changes of size, insets or rendering type raise mSlicesNeedRebuild, and the next visit in sliced
 * mode turns the record into texture lines, vertex lines and triangles placed on the image. The
 * grid's arrays belong to this class, so once they are freed a new grid has to be built before the
 * next sliced draw. The image is not a child node, which is why colour, program, depth and camera
 * mask are passed on to it by hand.
 */
#include "palo/widgets/Scale9Sprite.h"

#include "palo/renderer/CameraBridge.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/Camera.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteBatchNode.h"
#include "palo/scene/SpriteFrame.h"
#include "palo/scene/SpriteFrameCache.h"

#include <new>

namespace palo2d {
namespace ui {

namespace {

// Points to pixels, read afresh at each use: the factor may change between two slicings.
float ContentScale() {
    Director* director = Director::getInstance();
    return director ? director->getContentScaleFactor() : 1.0f;
}

Rect ScaledRect(const Rect& rect, float factor) {
    return Rect(rect.origin.x * factor, rect.origin.y * factor, rect.size.width * factor, rect.size.height * factor);
}

} // namespace

Scale9Sprite::Scale9Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

// Gives back the one reference that updateWithSprite took on the image, together with the grid
// arrays.
Scale9Sprite::~Scale9Sprite() {
    freeSlices();
    if (mScale9Image) mScale9Image->release();
    mScale9Image = nullptr;
}

Scale9Sprite* Scale9Sprite::create() {
    auto* sprite = new (std::nothrow) Scale9Sprite();
    if (sprite && sprite->init()) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

bool Scale9Sprite::init() { return Node::init(); }

// ---- Loading ---------------------------------------------------------------------------------------

bool Scale9Sprite::initWithFile(const kelvstl::string& file, const Rect& rect, const Rect& capInsets) {
    // The empty rects passed by the shorter overloads have a meaning further on: an empty rect
    // selects the whole texture, and empty cap insets cut the image into thirds.
    if (file.empty()) return false;
    return initWithSprite(Sprite::createWithName(file), rect, capInsets);
}

bool Scale9Sprite::initWithFile(const kelvstl::string& file, const Rect& rect) {
    return initWithFile(file, rect, Rect());
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const kelvstl::string& file) {
    return initWithFile(file, Rect(), capInsets);
}

bool Scale9Sprite::initWithFile(const kelvstl::string& file) { return initWithFile(file, Rect(), Rect()); }

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame || !frame->getTexture()) return false;
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    if (!sprite) return false;
    // The frame's trim offset and untrimmed size travel along, because the cap insets are measured
    // on the untrimmed image while the texture holds the trimmed part alone.
    return initWithSprite(sprite, frame->getRect(), frame->isRotated(), frame->getOffset(), frame->getUntrimmedSize(),
                          capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame) { return initWithSpriteFrame(frame, Rect()); }

bool Scale9Sprite::initWithSpriteFrameName(const kelvstl::string& name, const Rect& capInsets) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    SpriteFrame* frame = cache ? cache->getSpriteFrameByName(name) : nullptr;
    if (!frame) return false;
    return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const kelvstl::string& name) {
    return initWithSpriteFrameName(name, Rect());
}

bool Scale9Sprite::initWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    // Without trim data the rect counts as the whole image: no offset, and an original size equal
    // to the rect's own.
    return initWithSprite(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::initWithSprite(Sprite* sprite, const Rect& rect, const Rect& capInsets) {
    return initWithSprite(sprite, rect, false, capInsets);
}

bool Scale9Sprite::initWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize, const Rect& capInsets) {
    if (!sprite) return true;
    Rect insets = capInsets;
    Texture2D* texture = sprite->getTexture();
    // A texture may carry its own patch insets. They apply when the caller passed none, but the
    // patch flag is set in either case. This has to come before updateWithSprite, which reads the
    // flag to take the two border pixels off the content size.
    if (texture && texture->isContain9PatchInfo()) {
        const Rect held = texture->getSpriteFrameCapInset(sprite->getSpriteFrame());
        if (!held.equals(Rect())) {
            mIsPatch9 = true;
            if (insets.equals(Rect())) insets = held;
        }
    }
    return updateWithSprite(sprite, rect, rotated, offset, originalSize, insets);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                     const Rect& capInsets) {
    if (!batchNode) return false;
    // The batch node lends its texture and nothing else; the new sprite is not added to the batch.
    return initWithSprite(Sprite::createWithTexture(batchNode->getTexture(), rect, rotated), rect, rotated, capInsets);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets) {
    return initWithBatchNode(batchNode, rect, false, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    return updateWithSprite(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

// Replaces the image and the whole slicing record, and resets both the preferred and the content
// size to those of the new image. A caller that wants to keep a stretched size must save it first
// and set it again afterwards, as setCapInsets does.
bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                    const Size& originalSize, const Rect& capInsets) {
    freeSlices();
    if (sprite) {
        // Unless a custom blend was set, the blend follows the texture, so that colours already
        // multiplied by alpha are not multiplied again.
        if (!mCustomBlendFunc) {
            Texture2D* texture = sprite->getTexture();
            mBlendFunc = texture && texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                                     : BlendFunc::ALPHA_NON_PREMULTIPLIED;
        }
        SpriteFrame* frame = sprite->getSpriteFrame();
        if (!frame) return false;
        // The first sprite is retained and becomes the image. A later sprite lends its frame and
        // is not kept, so the image object stays the same until resetRender or a null sprite lets
        // it go.
        if (mScale9Image) {
            mScale9Image->setSpriteFrame(frame);
        } else {
            mScale9Image = sprite;
            mScale9Image->retain();
        }
    } else {
        if (!mCustomBlendFunc) mBlendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        if (mScale9Image) mScale9Image->release();
        mScale9Image = nullptr;
    }
    if (!mScale9Image) return false;

    Rect textureRect = rect;
    if (textureRect.equals(Rect())) {
        Texture2D* texture = mScale9Image->getTexture();
        textureRect = Rect(Vec2::ZERO, texture ? texture->getContentSize() : Size::ZERO);
    }
    Size untrimmed = originalSize;
    // A zero original size falls back to the rect chosen just above. With an empty rect and a 64
    // by 32 texture, both the rect and the original size become 64 by 32.
    if (untrimmed.equals(Size::ZERO)) untrimmed = textureRect.size;

    mSpriteRect = textureRect;
    mSpriteFrameRotated = rotated;
    mOriginalSize = untrimmed;
    mPreferredSize = untrimmed;
    mOffset = offset;
    mCapInsetsInternal = capInsets;

    if (mScale9Enabled) {
        mScale9Image->setAnchorPoint(Vec2::ZERO);
        mScale9Image->setPosition(Vec2::ZERO);
        mSlicesNeedRebuild = true;
    }
    mScale9Image->setBlendFunc(mBlendFunc);
    // A program state that is already set is carried over to the image; otherwise the remembered
    // bright state selects one and sets it on both the node and the image.
    if (mGLProgramState) {
        mScale9Image->setGLProgramState(mGLProgramState);
    } else {
        setState(mBrightState);
    }
    if (mIsPatch9) untrimmed = Size(untrimmed.width - 2.0f, untrimmed.height - 2.0f);
    setContentSize(untrimmed);
    return true;
}

// The insets are derived after the update because setInsetsFrom subtracts from mOriginalSize,
// which the update has just set from the new frame.
void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return;
    Sprite* sprite = Sprite::createWithTexture(frame->getTexture());
    updateWithSprite(sprite, frame->getRect(), frame->isRotated(), frame->getOffset(), frame->getUntrimmedSize(),
                     capInsets);
    setInsetsFrom(capInsets);
}

// Drops the image but leaves the recorded rect, sizes and insets. The next updateWithSprite then
// retains the sprite it is given instead of copying a frame into the old one.
void Scale9Sprite::resetRender() {
    freeSlices();
    if (mScale9Image) mScale9Image->release();
    mScale9Image = nullptr;
}

// Clearing the pointers and the triangle record makes a second call harmless and leaves no stale
// address in mSlicedTriangles. Triangles handed to the image earlier still carry the old
// addresses, so they must be replaced before the image is drawn again.
void Scale9Sprite::freeSlices() {
    delete[] mSliceVertices;
    delete[] mSliceIndices;
    mSliceVertices = nullptr;
    mSliceIndices = nullptr;
    mSlicedTriangles = TrianglesCommand::Triangles();
}

// ---- Blend, state and modes ------------------------------------------------------------------------

void Scale9Sprite::setBlendFunc(const BlendFunc& blendFunc) {
    mBlendFunc = blendFunc;
    if (mScale9Image) mScale9Image->setBlendFunc(blendFunc);
}

// The flag is what makes the choice last: a blend set through setBlendFunc alone is replaced by
// the texture's default at the next updateWithSprite.
void Scale9Sprite::setCustomBlendFunc(const BlendFunc& blendFunc) {
    mCustomBlendFunc = true;
    setBlendFunc(blendFunc);
}

void Scale9Sprite::setState(State state) {
    const char* name = state == State::GRAY ? GLProgram::SHADER_NAME_POSITION_GRAYSCALE
                                            : GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    if (GLProgramState* programState = GLProgramState::getOrCreateWithGLProgramName(name)) setGLProgramState(programState);
    // Remembered even when no program state was found, since updateWithSprite applies it to an
    // image loaded later.
    mBrightState = state;
}

void Scale9Sprite::setGLProgram(GLProgram* program) {
    Node::setGLProgram(program);
    if (mScale9Image) mScale9Image->setGLProgram(program);
}

void Scale9Sprite::setGLProgramState(GLProgramState* state) {
    Node::setGLProgramState(state);
    if (mScale9Image) mScale9Image->setGLProgramState(state);
}

void Scale9Sprite::setGlobalZOrder(float z) {
    Node::setGlobalZOrder(z);
    if (mScale9Image) mScale9Image->setGlobalZOrder(z);
}

void Scale9Sprite::setCameraMask(uint16_t mask, bool applyChildren) {
    Node::setCameraMask(mask, applyChildren);
    if (mScale9Image) mScale9Image->setCameraMask(mask, applyChildren);
}

// Switching on passes the image through updateWithSprite, which also sets the content size back to
// the image's original size. Switching off keeps the current content size and only places the
// image inside it.
void Scale9Sprite::setScale9Enabled(bool enabled) {
    if (mScale9Enabled == enabled) return;
    mScale9Enabled = enabled;
    // The grid belongs to the mode being left. The branches below either flag a rebuild or give
    // the sprite its own quad again.
    freeSlices();
    markTransformDirty();
    if (enabled) {
        if (mScale9Image) {
            Sprite* image = mScale9Image;
            // The image is handed back to the update that keeps it; the trim offset starts again.
            image->retain();
            updateWithSprite(image, mSpriteRect, mSpriteFrameRotated, Vec2::ZERO, mOriginalSize, mCapInsetsInternal);
            image->release();
        }
        return;
    }
    if (mScale9Image) {
        // Back to the sprite's own quad in place of the grid.
        mScale9Image->setTextureRect(mScale9Image->getTextureRect(), mScale9Image->isTextureRectRotated(),
                                     mScale9Image->getContentSize());
        placeNonSlicedImage();
    }
}

// Needs an image, which the callers check for. It places the image without scaling it: in a 100 by
// 40 content size with an anchor of 0.5, 0.5 the image sits at 50, 20.
void Scale9Sprite::placeNonSlicedImage() {
    mScale9Image->setAnchorPoint(mNonSliceSpriteAnchor);
    mScale9Image->setPosition(
        Vec2(mContentSize.width * mScale9Image->getAnchorPoint().x, mContentSize.height * mScale9Image->getAnchorPoint().y));
}

void Scale9Sprite::setRenderingType(RenderingType type) {
    if (mRenderingType == type) return;
    mRenderingType = type;
    mSlicesNeedRebuild = true;
}

void Scale9Sprite::setContentSize(const Size& size) {
    // An unchanged size returns early and so costs no new slicing.
    if (size.equals(mContentSize)) return;
    Node::setContentSize(size);
    mPreferredSize = size;
    mSlicesNeedRebuild = true;
    if (!mScale9Enabled && mScale9Image) placeNonSlicedImage();
}

void Scale9Sprite::setAnchorPoint(const Vec2& anchor) {
    Node::setAnchorPoint(anchor);
    // While sliced, the image keeps the zero anchor given by updateWithSprite, and the anchor for
    // plain mode is left as it was.
    if (!mScale9Enabled && mScale9Image) {
        mNonSliceSpriteAnchor = anchor;
        placeNonSlicedImage();
    }
}

// Turns the cap rect into four border widths. For an original of 100 by 60 and the rect 10, 5, 70,
// 40, the right border is 100 - 10 - 70 = 20 and the bottom one 60 - 5 - 40 = 15. An empty rect
// survives the way back: right becomes 100, from which updateCapInset gets a width of 0 again.
void Scale9Sprite::setInsetsFrom(const Rect& capInsets) {
    mInsetLeft = capInsets.origin.x;
    mInsetTop = capInsets.origin.y;
    mInsetRight = mOriginalSize.width - mInsetLeft - capInsets.size.width;
    mInsetBottom = mOriginalSize.height - mInsetTop - capInsets.size.height;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    // The update below resets the content size to the image's own, so the stretched size is saved
    // here and set again last. A 90 by 60 image stretched to 300 by 60 would otherwise fall back
    // to 90 by 60.
    const Size contentSize = mContentSize;
    Sprite* image = mScale9Image;
    // Holds the image through an update that is given the very sprite it already keeps.
    if (image) image->retain();
    updateWithSprite(image, mSpriteRect, mSpriteFrameRotated, mOffset, mOriginalSize, capInsets);
    if (image) image->release();
    setInsetsFrom(capInsets);
    setContentSize(contentSize);
}

// The inverse of setInsetsFrom: it rebuilds the cap rect from the four border widths, so one
// border can be changed by itself.
void Scale9Sprite::updateCapInset() {
    setCapInsets(Rect(mInsetLeft, mInsetTop, mOriginalSize.width - mInsetLeft - mInsetRight,
                      mOriginalSize.height - mInsetTop - mInsetBottom));
}

// ---- Flips and scale -------------------------------------------------------------------------------

void Scale9Sprite::setScaleX(float scaleX) { Node::setScaleX(mFlippedX ? -scaleX : scaleX); }

// The flip lives in the sign of the stored scale and is taken out again here. A flipped sprite
// with scale 2 stores -2 and still reports 2.
float Scale9Sprite::getScaleX() const {
    const float stored = Node::getScaleX();
    return mFlippedX ? -stored : stored;
}

void Scale9Sprite::setScaleY(float scaleY) { Node::setScaleY(mFlippedY ? -scaleY : scaleY); }

float Scale9Sprite::getScaleY() const {
    const float stored = Node::getScaleY();
    return mFlippedY ? -stored : stored;
}

void Scale9Sprite::setScale(float scale) {
    // Going through the axis setters gives each axis the sign of its own flip.
    setScaleX(scale);
    setScaleY(scale);
    setScaleZ(scale);
}

float Scale9Sprite::getScale() const { return getScaleX(); }

void Scale9Sprite::setScaleXY(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Scale9Sprite::setFlippedX(bool flippedX) {
    // The scale has to be read before the flag changes, because the getter uses the flag to undo
    // the stored sign. Read afterwards, it would come out negated and the flip would cancel
    // itself.
    const float shown = getScaleX();
    mFlippedX = flippedX;
    setScaleX(shown);
}

void Scale9Sprite::setFlippedY(bool flippedY) {
    const float shown = getScaleY();
    mFlippedY = flippedY;
    setScaleY(shown);
}

// ---- Colour ----------------------------------------------------------------------------------------

// The image is no child: it hears of colour and opacity from here.
void Scale9Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The node's own opacity is scaled by the parent's: 128 under a parent of 128 gives 64.25, cut
    // to 64. The image receives the result whatever the cascade setting, which governs the
    // children alone.
    mDisplayedOpacity = static_cast<uint8_t>(static_cast<double>(mRealOpacity) * parentOpacity / 255.0);
    updateColor();
    if (mScale9Image) mScale9Image->updateDisplayedOpacity(mDisplayedOpacity);
    if (mCascadeOpacityEnabled) {
        for (Node* child : mChildren) child->updateDisplayedOpacity(mDisplayedOpacity);
    }
}

void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor) {
    mDisplayedColor.r = static_cast<uint8_t>(static_cast<double>(mRealColor.r) * parentColor.r / 255.0);
    mDisplayedColor.g = static_cast<uint8_t>(static_cast<double>(mRealColor.g) * parentColor.g / 255.0);
    mDisplayedColor.b = static_cast<uint8_t>(static_cast<double>(mRealColor.b) * parentColor.b / 255.0);
    updateColor();
    if (mScale9Image) mScale9Image->updateDisplayedColor(mDisplayedColor);
    if (mCascadeColorEnabled) {
        for (Node* child : mChildren) child->updateDisplayedColor(mDisplayedColor);
    }
}

void Scale9Sprite::disableCascadeOpacity() {
    mDisplayedOpacity = mRealOpacity;
    // A parent value of 255 leaves each child with its own opacity.
    for (Node* child : mChildren) child->updateDisplayedOpacity(255);
}

void Scale9Sprite::disableCascadeColor() {
    for (Node* child : mChildren) child->updateDisplayedColor(Color3B::WHITE);
    if (mScale9Image) mScale9Image->updateDisplayedColor(Color3B::WHITE);
}

// ---- Slicing ---------------------------------------------------------------------------------------

void Scale9Sprite::createSlicedSprites() {
    if (!mScale9Image || !mScale9Image->getTexture()) return;
    if (mRenderingType == RenderingType::SIMPLE) {
        // Sets the borders to zero one after another, which ends with a cap rect covering the
        // whole original. Each step runs a full updateWithSprite and raises mSlicesNeedRebuild
        // again, so visit clears that flag only after this method has returned.
        mInsetTop = 0.0f;
        updateCapInset();
        mInsetBottom = 0.0f;
        updateCapInset();
        mInsetLeft = 0.0f;
        updateCapInset();
        mInsetRight = 0.0f;
        updateCapInset();
    }
    // The cap-inset updates above may have let the image go only if it had none.
    if (!mScale9Image) return;
    Texture2D* texture = mScale9Image->getTexture();
    const float factor = ContentScale();
    Rect capInsets = ScaledRect(mCapInsetsInternal, factor);
    const Rect textureRect = ScaledRect(mSpriteRect, factor);
    Size originalSize = mOriginalSize * factor;
    const Vec2 offset(mOffset.x * factor, mOffset.y * factor);

    Margins margins;
    // The trim offset is measured between centres, so half the trimmed width is added to get the
    // left margin. For an original width of 100, a trimmed width of 80 and an offset of 5, the
    // left margin is 5 + 10 = 15 and the right one 100 - 80 - 15 = 5.
    margins.left = offset.x + (originalSize.width - textureRect.size.width) / 2.0f;
    margins.bottom = offset.y + (originalSize.height - textureRect.size.height) / 2.0f;
    margins.right = originalSize.width - textureRect.size.width - margins.left;
    margins.top = originalSize.height - textureRect.size.height - margins.bottom;

    // The patch borders are taken off after the margins, which are measured against the full
    // original size.
    if (mIsPatch9) originalSize = Size(originalSize.width - 2.0f, originalSize.height - 2.0f);
    if (capInsets.equals(Rect())) {
        // With no insets given, each side is cut into equal thirds: a 90 pixel width becomes 30,
        // 30 and 30.
        capInsets = Rect(originalSize.width / 3.0f, originalSize.height / 3.0f, originalSize.width / 3.0f,
                         originalSize.height / 3.0f);
    }

    const kelvstl::vector<Tex2F> uv = calculateUV(texture, capInsets, originalSize, margins);
    const kelvstl::vector<Vec2> vertices = calculateVertices(capInsets, originalSize, margins);
    const TrianglesCommand::Triangles triangles = calculateTriangles(uv, vertices);

    PolygonInfo polygon = mScale9Image->getPolygonInfo();
    polygon.setTriangles(triangles);
    mScale9Image->setPolygonInfo(polygon);
}

kelvstl::vector<Tex2F> Scale9Sprite::calculateUV(Texture2D* texture, const Rect& capInsets, const Size& originalSize,
                                                 const Margins& margins) const {
    const float atlasWidth = static_cast<float>(texture->getPixelsWide());
    const float atlasHeight = static_cast<float>(texture->getPixelsHigh());

    float leftWidth, centerWidth, rightWidth, topHeight, centerHeight, bottomHeight;
    // The cap widths are reduced by the trimmed margins, because those pixels are not in the
    // atlas. For a rotated frame the axes change places: the atlas runs from the sprite's bottom
    // to its top along x, and from its left to its right along y.
    if (!mSpriteFrameRotated) {
        leftWidth = capInsets.origin.x - margins.left;
        centerWidth = capInsets.size.width;
        rightWidth = originalSize.width - (capInsets.origin.x + capInsets.size.width) - margins.right;
        topHeight = capInsets.origin.y - margins.top;
        centerHeight = capInsets.size.height;
        bottomHeight = originalSize.height - (capInsets.origin.y + capInsets.size.height) - margins.bottom;
    } else {
        topHeight = capInsets.origin.x - margins.left;
        centerHeight = capInsets.size.width;
        bottomHeight = originalSize.width - (capInsets.origin.x + capInsets.size.width) - margins.right;
        rightWidth = capInsets.origin.y - margins.top;
        centerWidth = capInsets.size.height;
        leftWidth = originalSize.height - capInsets.size.height - capInsets.origin.y - margins.bottom;
    }

    // A cap that reaches into the trimmed-away margin takes the shortfall from the centre.
    if (topHeight < 0.0f) {
        centerHeight += topHeight;
        topHeight = 0.0f;
    }
    if (leftWidth < 0.0f) {
        // For a left inset of 10 and a trimmed margin of 15 the cap is -5 wide: a centre of 50
        // shrinks to 45, the cap becomes 0, and u1 falls on u0.
        centerWidth += leftWidth;
        leftWidth = 0.0f;
    }
    // These two caps need no reset to zero: they are not read again, as the outer lines come from
    // the texture rect itself.
    if (bottomHeight < 0.0f) centerHeight += bottomHeight;
    if (rightWidth < 0.0f) centerWidth += rightWidth;

    Rect textureRect = ScaledRect(mSpriteRect, ContentScale());
    if (mIsPatch9) {
        // The one-pixel borders hold the patch marks; the extra 0.3 keeps filtering off them.
        textureRect = Rect(textureRect.origin.x + 1.3f, textureRect.origin.y + 1.3f, textureRect.size.width - 2.0f,
                           textureRect.size.height - 2.0f);
    }

    // The lines are divided by the atlas size to give texture coordinates. In a 200 pixel wide
    // atlas, a rect at x 10 with caps and centre of 30 each gives 0.05, 0.2, 0.35 and 0.5.
    const float u0 = textureRect.origin.x / atlasWidth;
    const float u1 = (leftWidth + textureRect.origin.x) / atlasWidth;
    const float u2 = (leftWidth + centerWidth + textureRect.origin.x) / atlasWidth;
    const float u3 =
        (textureRect.origin.x + (mSpriteFrameRotated ? textureRect.size.height : textureRect.size.width)) / atlasWidth;

    float v0, v1, v2, v3;
    if (!mSpriteFrameRotated) {
        v0 = textureRect.origin.y / atlasHeight;
        v1 = (topHeight + textureRect.origin.y) / atlasHeight;
        v2 = (topHeight + centerHeight + textureRect.origin.y) / atlasHeight;
        v3 = (textureRect.origin.y + textureRect.size.height) / atlasHeight;
    } else {
        // The v lines are numbered backwards here, so that the returned list still starts at the
        // sprite's lower left corner once calculateTriangles swaps the axes.
        v3 = textureRect.origin.y / atlasHeight;
        v2 = (topHeight + textureRect.origin.y) / atlasHeight;
        v1 = (topHeight + centerHeight + textureRect.origin.y) / atlasHeight;
        v0 = (textureRect.origin.y + textureRect.size.width) / atlasHeight;
    }

    // The entries are pairs of lines, not corners: calculateTriangles combines the u of one with
    // the v of another. The v values run in reverse because texture rows count downwards and
    // vertex rows upwards.
    if (mRenderingType == RenderingType::SIMPLE) return {Tex2F{u0, v3}, Tex2F{u3, v0}};
    return {Tex2F{u0, v3}, Tex2F{u1, v2}, Tex2F{u2, v1}, Tex2F{u3, v0}};
}

kelvstl::vector<Vec2> Scale9Sprite::calculateVertices(const Rect& capInsets, const Size& originalSize,
                                                      const Margins& margins) const {
    // The insets and margins arrive in pixels, while the vertices are in points like
    // mPreferredSize, so every length is divided by the factor.
    const float factor = ContentScale();
    float leftOffset = margins.left / factor;
    const float topOffset = margins.top / factor;
    const float rightOffset = margins.right / factor;
    float bottomOffset = margins.bottom / factor;
    const Size& preferred = mPreferredSize;

    if (mRenderingType == RenderingType::SIMPLE) {
        // The trimmed margins stretch along with the image. An original width of 100 with margins
        // of 15 and 5, shown 200 wide, is scaled by 2, so the quad runs from x 30 to x 190.
        const float scaleX = preferred.width / (originalSize.width / factor);
        const float scaleY = preferred.height / (originalSize.height / factor);
        return {Vec2(leftOffset * scaleX, bottomOffset * scaleY),
                Vec2(preferred.width - rightOffset * scaleX, preferred.height - topOffset * scaleY)};
    }

    const float leftWidth = capInsets.origin.x / factor;
    const float rightWidth = (originalSize.width - (capInsets.origin.x + capInsets.size.width)) / factor;
    const float topHeight = capInsets.origin.y / factor;
    const float bottomHeight = (originalSize.height - (capInsets.origin.y + capInsets.size.height)) / factor;
    const float centerWidth = capInsets.size.width / factor;
    const float centerHeight = capInsets.size.height / factor;

    // The borders keep their size and the centre takes what is left. It turns negative when the
    // borders together exceed the preferred size, and is handled further down.
    float sizableWidth = preferred.width - leftWidth - rightWidth;
    float sizableHeight = preferred.height - topHeight - bottomHeight;
    const float scaleX = sizableWidth / centerWidth;
    const float scaleY = sizableHeight / centerHeight;

    // The borders that show once the trimmed margins are taken off them.
    float left = leftWidth - leftOffset;
    float top = topHeight - topOffset;
    float right = rightWidth - rightOffset;
    float bottom = bottomHeight - bottomOffset;
    if (left < 0.0f) {
        // The trim reaches past the cap into the stretched centre, so the missing part counts at
        // the centre's scale. With a cap of 10, a margin of 15 and a scale of 2, left is -5: the
        // centre loses 10 and the start moves from 15 to 20, which is the cap plus 5 pixels
        // stretched to 10.
        sizableWidth += left * scaleX;
        leftOffset -= left * (scaleX - 1.0f);
        left = 0.0f;
    }
    if (top < 0.0f) {
        sizableHeight += top * scaleY;
        top = 0.0f;
    }
    if (right < 0.0f) {
        // No offset is moved on this side: the lines are added up from the left, so a shorter
        // centre simply ends earlier.
        sizableWidth += right * scaleX;
        right = 0.0f;
    }
    if (bottom < 0.0f) {
        sizableHeight += bottom * scaleY;
        bottomOffset -= bottom * (scaleY - 1.0f);
        bottom = 0.0f;
    }

    float x0, x1, x2, x3;
    x0 = leftOffset;
    if (sizableWidth >= 0.0f) {
        x1 = leftOffset + left;
        x2 = x1 + sizableWidth;
        x3 = x2 + right;
    } else {
        // Borders wider than the preferred width share it in their proportion.
        const float shrink = preferred.width / (left + right);
        // The centre collapses to a single line. Borders of 30 and 20 in a preferred width of 25
        // shrink by 0.5 to 15 and 10.
        x1 = x2 = leftOffset + left * shrink;
        x3 = x1 + right * shrink;
    }
    float y0, y1, y2, y3;
    y0 = bottomOffset;
    if (sizableHeight >= 0.0f) {
        y1 = bottomOffset + bottom;
        y2 = y1 + sizableHeight;
        y3 = y2 + top;
    } else {
        const float shrink = preferred.height / (top + bottom);
        y1 = y2 = bottomOffset + bottom * shrink;
        y3 = y1 + top * shrink;
    }
    return {Vec2(x0, y0), Vec2(x1, y1), Vec2(x2, y2), Vec2(x3, y3)};
}

TrianglesCommand::Triangles Scale9Sprite::calculateTriangles(const kelvstl::vector<Tex2F>& uv,
                                                             const kelvstl::vector<Vec2>& vertices) {
    // The two lines of the simple type give 4 vertices and 6 indices; the four lines of the sliced
    // type give 16 vertices and 54 indices.
    const int lines = static_cast<int>(uv.size());
    const int vertexCount = lines * lines;
    const int indexCount = 6 * (lines - 1) * (lines - 1);
    // The old arrays must go first, as the allocations below overwrite the only owning pointers.
    freeSlices();
    mSliceVertices = new V3F_C4B_T2F[static_cast<size_t>(vertexCount)];
    mSliceIndices = new unsigned short[static_cast<size_t>(indexCount)];

    const Color3B& shown = mScale9Image->getDisplayedColor();
    const uint8_t opacity = mScale9Image->getDisplayedOpacity();
    Color4B colour(shown.r, shown.g, shown.b, opacity);
    // When opacity also modifies the colour, the colour is multiplied up front to suit a
    // premultiplied blend: a red of 200 at opacity 128 becomes 100.
    if (mScale9Image->isOpacityModifyRGB()) {
        colour.r = static_cast<uint8_t>(colour.r * opacity / 255.0f);
        colour.g = static_cast<uint8_t>(colour.g * opacity / 255.0f);
        colour.b = static_cast<uint8_t>(colour.b * opacity / 255.0f);
    }

    for (int j = 0; j < lines; ++j) {
        for (int i = 0; i < lines; ++i) {
            V3F_C4B_T2F& vertex = mSliceVertices[j * lines + i];
            vertex.vertices = Vec3(vertices[static_cast<size_t>(i)].x, vertices[static_cast<size_t>(j)].y, 0.0f);
            vertex.colors = colour;
            // A rotated frame takes u from the row and v from the column, which turns the image
            // upright again without moving any vertex.
            vertex.texCoords = mSpriteFrameRotated
                                   ? Tex2F{uv[static_cast<size_t>(j)].u, uv[static_cast<size_t>(i)].v}
                                   : Tex2F{uv[static_cast<size_t>(i)].u, uv[static_cast<size_t>(j)].v};
        }
    }

    if (mRenderingType == RenderingType::SIMPLE) {
        static const unsigned short kQuad[6] = {0, 1, 2, 3, 2, 1};
        for (int k = 0; k < 6; ++k) mSliceIndices[k] = kQuad[k];
    } else {
        static const unsigned short kCell[6] = {4, 0, 5, 1, 5, 0};
        int at = 0;
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                for (unsigned short corner : kCell) {
                    // Vertices are stored four to a row from the bottom up, so a cell's corners
                    // shift by four per row and one per column. The cell in row 1, column 2 adds 6
                    // and uses 10, 6, 11 and 7, 11, 6.
                    mSliceIndices[at++] = static_cast<unsigned short>(corner + 4 * row + column);
                }
            }
        }
    }
    mSlicedTriangles.verts = mSliceVertices;
    mSlicedTriangles.indices = mSliceIndices;
    mSlicedTriangles.vertCount = vertexCount;
    mSlicedTriangles.indexCount = indexCount;
    return mSlicedTriangles;
}

// ---- Drawing ---------------------------------------------------------------------------------------

void Scale9Sprite::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!mVisible) return;
    if (mScale9Enabled && mSlicesNeedRebuild) {
        createSlicedSprites();
        // Cleared after the slicing, not before, because the inset updates inside it raise the
        // flag again.
        mSlicesNeedRebuild = false;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (mDirector) {
        mDirector->pushMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        mDirector->loadMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, mModelViewTransform);
    }
    const Mat4 transform = mModelViewTransform;
    sortAllChildren();
    size_t index = 0;
    visitChildren(mChildren, index, true, renderer, transform, flags);
    // In plain mode the image is visited like a child, before or after draw depending on its own
    // local z order, and draw itself does nothing. In sliced mode the image is not visited, and
    // draw sends its grid instead.
    Sprite* plainImage = mScale9Enabled ? nullptr : mScale9Image;
    if (plainImage && plainImage->getLocalZOrder() < 0) plainImage->visit(renderer, transform, flags);
    if (isVisitableByVisitingCamera()) draw(renderer, transform, flags);
    if (plainImage && plainImage->getLocalZOrder() >= 0) plainImage->visit(renderer, transform, flags);
    visitChildren(mChildren, index, false, renderer, transform, flags);
    if (mDirector) mDirector->popMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!mScale9Image || !mScale9Enabled || !renderer) return;
    CameraBridge* cameras = CameraBridge::get();
    Camera* camera = cameras ? cameras->getVisitingCamera() : nullptr;
    // mInsideBounds keeps the last visibility test for the scene's default camera, which is
    // repeated only after a transform or view change. Another camera sees a different area, so the
    // test runs on each of its draws.
    if (camera && !cameras->isRunningSceneDefaultCamera(camera)) {
        mInsideBounds = renderer->checkVisibility(transform, mContentSize);
    } else if ((flags & FLAGS_TRANSFORM_DIRTY) || (camera && camera->isViewProjectionUpdated())) {
        mInsideBounds = renderer->checkVisibility(transform, mContentSize);
    }
    if (!mInsideBounds) return;
    mTrianglesCommand.init(mScale9Image->getGlobalZOrder(), mScale9Image->getTexture(),
                           mScale9Image->getGLProgramState(), mScale9Image->getBlendFunc(),
                           mScale9Image->getPolygonInfo().triangles, transform, flags);
    // The renderer gets the address of a member, so this sprite has to stay alive until the queued
    // command has been carried out.
    renderer->addCommand(&mTrianglesCommand);
}

} // namespace ui
} // namespace palo2d
