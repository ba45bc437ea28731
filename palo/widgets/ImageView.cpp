/*
 * Shows one picture in a widget through a nine-slice sprite kept as a protected child. Loading a
 * picture records its own size, lets the widget's content size follow it, and marks the sprite for
 * refitting; a size change marks it too, and adaptRenderers then stretches and centres it. Slicing
 * turns off the mode in which the size follows the picture while it lasts, and brings the earlier
 * mode back afterwards. Cap insets are clamped against the recorded picture size, so they depend
 * on the picture being loaded first.
 */
#include "palo/widgets/ImageView.h"

#include "palo/scene/Sprite.h"
#include "palo/widgets/Scale9Sprite.h"
#include "palo/widgets/WidgetHelper.h"

#include <new>

namespace palo2d {
namespace ui {

namespace {

// Both sides must lie within the epsilon, so 0 by 10 does not count as zero.
bool IsZeroImageSize(const Size& size) {
    constexpr float kEpsilon = 1.1920929e-7f;
    return size.width > -kEpsilon && size.width < kEpsilon && size.height > -kEpsilon && size.height < kEpsilon;
}

} // namespace

ImageView* ImageView::create() {
    auto* view = new (std::nothrow) ImageView();
    if (view && view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ImageView* ImageView::create(const kelvstl::string& imageFileName, TextureResType texType) {
    auto* view = new (std::nothrow) ImageView();
    if (view && view->init(imageFileName, texType)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    mImageTexType = TextureResType::LOCAL;
    return true;
}

bool ImageView::init(const kelvstl::string& imageFileName, TextureResType texType) {
    if (!Widget::init()) return false;
    loadTexture(imageFileName, texType);
    return true;
}

kelvstl::string ImageView::getDescription() const { return "ImageView"; }

void ImageView::initRenderer() {
    mImageRenderer = Scale9Sprite::create();
    if (!mImageRenderer) return;
    mImageRenderer->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    addProtectedChildWithTag(mImageRenderer, -1, -1);
}

Node* ImageView::getVirtualRenderer() { return mImageRenderer; }

void ImageView::loadTexture(const kelvstl::string& fileName, TextureResType texType) {
    if (fileName.empty() || !mImageRenderer) return;
    mTextureFile = fileName;
    mImageTexType = texType;
    if (texType == TextureResType::LOCAL) {
        mImageRenderer->initWithFile(fileName);
    } else if (texType == TextureResType::PLIST) {
        mImageRenderer->initWithSpriteFrameName(fileName);
    }
    // A widget that keeps a custom size but has none yet takes the picture's size, or it would
    // stay at zero: a 64 by 32 picture gives 64 by 32, while a custom size already set is kept.
    if (!mIgnoreSize && IsZeroImageSize(mCustomSize)) mCustomSize = mImageRenderer->getContentSize();
    setupTexture();
}

void ImageView::setupTexture() {
    // This has to be read before adaptRenderers sets a preferred size, so that the picture's own
    // size is recorded and not the stretched one.
    mImageTextureSize = mImageRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    updateContentSizeWithTextureSize(mImageTextureSize);
    mImageRendererAdaptPending = true;
}

void ImageView::setScale9Enabled(bool enabled) {
    if (mScale9Enabled == enabled) return;
    mScale9Enabled = enabled;
    mImageRenderer->setRenderingType(enabled ? Scale9Sprite::RenderingType::SLICE
                                             : Scale9Sprite::RenderingType::SIMPLE);
    if (enabled) {
        // The call below overwrites mPrevIgnoreSize with false, so the mode in force is saved
        // first and put back after it.
        const bool ignoreBefore = mIgnoreSize;
        ignoreContentAdaptWithSize(false);
        mPrevIgnoreSize = ignoreBefore;
    } else {
        // mScale9Enabled is already false here; otherwise the override would turn down a request
        // for true.
        ignoreContentAdaptWithSize(mPrevIgnoreSize);
    }
    // The renderer gets insets only while slicing is on, so insets set earlier are handed over
    // now.
    setCapInsets(mCapInsets);
    mImageRendererAdaptPending = true;
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    // A nine-sliced image keeps the size it was given.
    if (mScale9Enabled && ignore) return;
    Widget::ignoreContentAdaptWithSize(ignore);
    mPrevIgnoreSize = ignore;
}

void ImageView::setCapInsets(const Rect& capInsets) {
    mCapInsets = WidgetHelper::restrictCapInsetRect(capInsets, mImageTextureSize);
    if (mScale9Enabled && mImageRenderer) mImageRenderer->setCapInsets(mCapInsets);
}

void ImageView::setCustomBlendFunc(const BlendFunc& blendFunc) { mImageRenderer->setCustomBlendFunc(blendFunc); }

void ImageView::setCustomBlendFuncRecursive(const BlendFunc& blendFunc) {
    setCustomBlendFunc(blendFunc);
    for (Node* child : mChildren) {
        if (auto* view = dynamic_cast<ImageView*>(child)) view->setCustomBlendFuncRecursive(blendFunc);
    }
}

const BlendFunc& ImageView::getBlendFunc() const { return mImageRenderer->getBlendFunc(); }

void ImageView::setGLProgram(GLProgram* program) {
    Widget::setGLProgram(program);
    if (mImageRenderer) mImageRenderer->setGLProgram(program);
}

void ImageView::setGLProgramState(GLProgramState* state) {
    Widget::setGLProgramState(state);
    if (mImageRenderer) mImageRenderer->setGLProgramState(state);
}

void ImageView::onPressStateChangedToNormal() {
    if (mImageRenderer) mImageRenderer->setState(Scale9Sprite::State::NORMAL);
}

void ImageView::onPressStateChangedToDisabled() {
    if (mImageRenderer) mImageRenderer->setState(Scale9Sprite::State::GRAY);
}

void ImageView::onSizeChanged() {
    Widget::onSizeChanged();
    mImageRendererAdaptPending = true;
}

void ImageView::adaptRenderers() {
    // Several changes between two visits cost one refit, since they just set the flag that is
    // cleared at the end.
    if (!mImageRendererAdaptPending || !mImageRenderer) return;
    mImageRenderer->setPreferredSize(mContentSize);
    mImageRenderer->setPosition(Vec2(mContentSize.width * 0.5f, mContentSize.height * 0.5f));
    mImageRendererAdaptPending = false;
}

Widget* ImageView::createCloneInstance() { return ImageView::create(); }

void ImageView::copySpecialProperties(Widget* model) {
    auto* source = dynamic_cast<ImageView*>(model);
    if (!source) return;
    mPrevIgnoreSize = source->mPrevIgnoreSize;
    setScale9Enabled(source->mScale9Enabled);
    // The picture comes from the model's sprite frame, without a load by name, and setupTexture
    // records its size before setCapInsets clamps against it.
    if (Sprite* image = source->mImageRenderer->getSprite()) {
        mImageRenderer->initWithSpriteFrame(image->getSpriteFrame());
        setupTexture();
    }
    setCapInsets(source->mCapInsets);
}

} // namespace ui
} // namespace palo2d
