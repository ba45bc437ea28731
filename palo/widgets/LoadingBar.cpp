/*
 * Shows a percentage by cropping a plain image or by resizing a nine-sliced one, anchored at the
 * edge the bar grows from. Loading a texture records its full size, from which
 * barRendererScaleChangedWithSize derives the full length, the scale and the position;
 * updateProgressBar then shows the current share of that length. The texture size and full length
 * must therefore be set before progress is drawn. Later size changes only set a pending flag,
 * which adaptRenderers works off.
 */
#include "palo/widgets/LoadingBar.h"

#include "palo/scene/Sprite.h"
#include "palo/widgets/Scale9Sprite.h"
#include "palo/widgets/WidgetHelper.h"

#include <new>

namespace palo2d {
namespace ui {

namespace {

// Both sides must be practically zero; a size with just one zero side counts as given.
bool IsZeroBarSize(const Size& size) {
    constexpr float kEpsilon = 1.1920929e-7f;
    return size.width > -kEpsilon && size.width < kEpsilon && size.height > -kEpsilon && size.height < kEpsilon;
}

} // namespace

LoadingBar* LoadingBar::create() {
    auto* bar = new (std::nothrow) LoadingBar();
    if (bar && bar->init()) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

kelvstl::string LoadingBar::getDescription() const { return "LoadingBar"; }

void LoadingBar::initRenderer() {
    mBarRenderer = Scale9Sprite::create();
    if (!mBarRenderer) return;
    mBarRenderer->setScale9Enabled(false);
    addProtectedChildWithTag(mBarRenderer, -1, -1);
    mBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
}

Node* LoadingBar::getVirtualRenderer() { return mBarRenderer; }

void LoadingBar::loadTexture(const kelvstl::string& fileName, TextureResType texType) {
    // An empty name keeps the present image.
    if (fileName.empty() || !mBarRenderer) return;
    mTextureFile = fileName;
    mRenderBarTexType = texType;
    if (texType == TextureResType::LOCAL) {
        mBarRenderer->initWithFile(fileName);
    } else if (texType == TextureResType::PLIST) {
        mBarRenderer->initWithSpriteFrameName(fileName);
    }
    // A bar that should keep its own size but was never given one takes the image's. This can only
    // be done once the new image is loaded.
    if (!mIgnoreSize && IsZeroBarSize(mCustomSize)) mCustomSize = mBarRenderer->getContentSize();
    setupTexture();
}

// A bar growing from the right shows its image flipped, so that the cropped end faces left. A
// nine-sliced bar changes width instead and is not flipped.
void LoadingBar::mirrorForDirection() {
    if (mScale9Enabled) return;
    if (Sprite* image = mBarRenderer->getSprite()) image->setFlippedX(mDirection == Direction::RIGHT);
}

// The order matters: the texture size is read first because the scaling divides by it, and the
// scaling comes before updateProgressBar because it sets the full length. The flag at the end asks
// for one more pass in adaptRenderers, after the content size has settled.
void LoadingBar::setupTexture() {
    mBarRendererTextureSize = mBarRenderer->getContentSize();
    mBarRenderer->setAnchorPoint(mDirection == Direction::LEFT ? Vec2(0.0f, 0.5f) : Vec2(1.0f, 0.5f));
    mirrorForDirection();
    mBarRenderer->setCapInsets(mCapInsets);
    updateChildrenDisplayedRGBA();
    barRendererScaleChangedWithSize();
    updateContentSizeWithTextureSize(mBarRendererTextureSize);
    updateProgressBar();
    mBarRendererAdaptPending = true;
}

void LoadingBar::barRendererScaleChangedWithSize() {
    if (mUnifySize) {
        mTotalLength = mContentSize.width;
        setPercent(mPercent);
    } else if (mIgnoreSize) {
        if (!mScale9Enabled) {
            mTotalLength = mBarRendererTextureSize.width;
            mBarRenderer->setScale(1.0f);
        }
    } else {
        mTotalLength = mContentSize.width;
        if (mScale9Enabled) {
            // The nine-sliced renderer gets its final width directly, 50 for 25 percent of 200,
            // and stays at scale 1 so that its corners are not stretched.
            mBarRenderer->setPreferredSize(Size(mPercent / 100.0f * mTotalLength, mContentSize.height));
            mBarRenderer->setScale(1.0f);
        } else {
            const Size& image = mBarRendererTextureSize;
            // An image without area would mean a division by zero below; the renderer then keeps
            // its position as well.
            if (image.width <= 0.0f || image.height <= 0.0f) {
                mBarRenderer->setScale(1.0f);
                return;
            }
            // The scale is that of the full bar, whatever the percentage: an image 100 wide in a
            // bar 200 wide gets 2, and the crop to 25 at 25 percent shows as 50.
            mBarRenderer->setScaleX(mContentSize.width / image.width);
            mBarRenderer->setScaleY(mContentSize.height / image.height);
        }
    }
    // With the anchor on the growing edge, a bar from the right is pinned at the full length and
    // extends to the left.
    const float x = mDirection == Direction::LEFT ? 0.0f : mTotalLength;
    mBarRenderer->setPosition(Vec2(x, mContentSize.height * 0.5f));
}

void LoadingBar::updateProgressBar() {
    if (mScale9Enabled) {
        mBarRenderer->setPreferredSize(Size(mPercent / 100.0f * mTotalLength, mContentSize.height));
        return;
    }
    Sprite* image = mBarRenderer->getSprite();
    if (!image) return;
    // The crop keeps the left part of the texture; a mirrored bar shows it from the right edge.
    Rect rect = image->getTextureRect();
    // Taken from the full texture width, not from the current crop, so repeated calls do not
    // shrink the bar further. The cropped size is also passed as the untrimmed size.
    rect.size.width = mBarRendererTextureSize.width * (mPercent / 100.0f);
    image->setTextureRect(rect, image->isTextureRectRotated(), rect.size);
}

// Clamps to 0 to 100. While the full length is still zero, the value is only kept; setupTexture
// applies it when a texture arrives.
void LoadingBar::setPercent(float percent) {
    if (percent > 100.0f) percent = 100.0f;
    if (percent < 0.0f) percent = 0.0f;
    if (percent == mPercent) return;
    mPercent = percent;
    if (mTotalLength > 0.0f) updateProgressBar();
}

// Anchor and position change together, or the bar would be drawn outside its own area.
void LoadingBar::setDirection(Direction direction) {
    if (mDirection == direction) return;
    mDirection = direction;
    if (direction == Direction::LEFT) {
        mBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
        mBarRenderer->setPosition(Vec2(0.0f, mContentSize.height * 0.5f));
    } else {
        mBarRenderer->setAnchorPoint(Vec2(1.0f, 0.5f));
        mBarRenderer->setPosition(Vec2(mTotalLength, mContentSize.height * 0.5f));
    }
    mirrorForDirection();
}

void LoadingBar::setScale9Enabled(bool enabled) {
    if (mScale9Enabled == enabled) return;
    mScale9Enabled = enabled;
    mBarRenderer->setScale9Enabled(enabled);
    if (enabled) {
        // ignoreContentAdaptWithSize overwrites mPrevIgnoreSize, so the earlier setting is saved
        // before the call and put back after it. Switching nine-slicing off then restores it,
        // which works because mScale9Enabled is already false and a true value is no longer
        // refused.
        const bool ignoreBefore = mIgnoreSize;
        ignoreContentAdaptWithSize(false);
        mPrevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(mPrevIgnoreSize);
    }
    // While nine-slicing is off, setCapInsets only stores the insets, so they are handed to the
    // renderer here.
    setCapInsets(mCapInsets);
    updateProgressBar();
    mBarRendererAdaptPending = true;
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore) {
    // A nine-sliced bar keeps the size it was given.
    if (mScale9Enabled && ignore) return;
    Widget::ignoreContentAdaptWithSize(ignore);
    mPrevIgnoreSize = ignore;
}

// The insets are limited by the size of the loaded texture and kept even while nine-slicing is
// off.
void LoadingBar::setCapInsets(const Rect& capInsets) {
    mCapInsets = WidgetHelper::restrictCapInsetRect(capInsets, mBarRendererTextureSize);
    if (mScale9Enabled && mBarRenderer) mBarRenderer->setCapInsets(mCapInsets);
}

void LoadingBar::onSizeChanged() {
    Widget::onSizeChanged();
    mBarRendererAdaptPending = true;
}

// Several size changes before this call lead to a single recalculation.
void LoadingBar::adaptRenderers() {
    if (!mBarRendererAdaptPending || !mBarRenderer) return;
    barRendererScaleChangedWithSize();
    mBarRendererAdaptPending = false;
}

Widget* LoadingBar::createCloneInstance() { return LoadingBar::create(); }

void LoadingBar::copySpecialProperties(Widget* model) {
    auto* source = dynamic_cast<LoadingBar*>(model);
    if (!source) return;
    mPrevIgnoreSize = source->mPrevIgnoreSize;
    setScale9Enabled(source->mScale9Enabled);
    // The image is taken from the source's sprite frame, not loaded again by file name.
    // setupTexture must run before the percentage is copied, since setPercent draws only once the
    // full length is known.
    if (Sprite* image = source->mBarRenderer->getSprite()) {
        mBarRenderer->initWithSpriteFrame(image->getSpriteFrame());
        setupTexture();
    }
    setCapInsets(source->mCapInsets);
    setPercent(source->mPercent);
    setDirection(source->mDirection);
}

} // namespace ui
} // namespace palo2d
