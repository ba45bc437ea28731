/*
 * Lets the player choose a whole number from 0 to mMaxPercent by pressing or dragging along a bar.
 * A touch point goes through percentAt to setPercent, which moves the ball and sets how much of
 * the progress image shows, and then percentChangedEvent calls the listener. Loading a bar image
 * or changing the size just marks the renderers as pending; adaptRenderers later fits them,
 * records mBarLength and applies the current value again. Until that first fit mBarLength is not
 * taken from the content size, so positions along the bar depend on it having run.
 */
#include "palo/widgets/Slider.h"

#include "palo/runtime/Touch.h"
#include "palo/scene/Camera.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/Scale9Sprite.h"
#include "palo/widgets/WidgetHelper.h"

#include <new>

namespace palo2d {
namespace ui {

namespace {

// Compares within a tiny tolerance on both sides of zero; both dimensions have to be that small.
bool IsZeroSliderSize(const Size& size) {
    constexpr float kEpsilon = 1.1920929e-7f;
    return size.width > -kEpsilon && size.width < kEpsilon && size.height > -kEpsilon && size.height < kEpsilon;
}

// Loads an image into a plain sprite; an empty name leaves it without one.
void LoadBallImage(Sprite* sprite, const kelvstl::string& name, Widget::TextureResType texType) {
    if (name.empty()) {
        sprite->setTexture(name, 0);
    } else if (texType == Widget::TextureResType::LOCAL) {
        sprite->setTexture(name, 0);
    } else if (texType == Widget::TextureResType::PLIST) {
        sprite->setSpriteFrame(name);
    }
}

// Loads an image into a nine-slice sprite; an empty name leaves it without one.
void LoadSlicedImage(Scale9Sprite* sprite, const kelvstl::string& name, Widget::TextureResType texType) {
    if (name.empty()) {
        sprite->resetRender();
        sprite->setContentSize(Size::ZERO);
    } else if (texType == Widget::TextureResType::LOCAL) {
        sprite->initWithFile(name);
    } else if (texType == Widget::TextureResType::PLIST) {
        sprite->initWithSpriteFrameName(name);
    }
}

// Tests in the node's own space, so the node's scale and position count through its transform, and
// its visibility does not.
bool HitsOwnRect(const Node* node, const Vec2& point, const Camera* camera) {
    const Size& size = node->getContentSize();
    const Rect rect(0.0f, 0.0f, size.width, size.height);
    return isScreenPointInRect(point, const_cast<Camera*>(camera), node->getWorldToNodeTransform(), rect, nullptr);
}

} // namespace

Slider::Slider() { setTouchEnabled(true); }

Slider* Slider::create() {
    auto* slider = new (std::nothrow) Slider();
    if (slider && slider->init()) {
        slider->autorelease();
        return slider;
    }
    delete slider;
    return nullptr;
}

kelvstl::string Slider::getDescription() const { return "Slider"; }

void Slider::initRenderer() {
    mBarRenderer = Scale9Sprite::create();
    mProgressBarRenderer = Scale9Sprite::create();
    mBarRenderer->setScale9Enabled(false);
    mProgressBarRenderer->setScale9Enabled(false);
    // Anchored at the middle of its left edge, the progress image keeps its start fixed and grows
    // to the right as the value rises.
    mProgressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    addProtectedChildWithTag(mBarRenderer, -2, -1);
    addProtectedChildWithTag(mProgressBarRenderer, -2, -1);

    mSlidBallNormalRenderer = Sprite::create();
    mSlidBallPressedRenderer = Sprite::create();
    mSlidBallDisabledRenderer = Sprite::create();
    mSlidBallPressedRenderer->setVisible(false);
    mSlidBallDisabledRenderer->setVisible(false);
    // One plain node carries the three ball pictures. setPercent moves this node alone, and the
    // press states only switch which picture is visible, so the pictures cannot drift apart.
    mSlidBallRenderer = Node::create();
    mSlidBallRenderer->addChild(mSlidBallNormalRenderer);
    mSlidBallRenderer->addChild(mSlidBallPressedRenderer);
    mSlidBallRenderer->addChild(mSlidBallDisabledRenderer);
    mSlidBallRenderer->setCascadeColorEnabled(true);
    mSlidBallRenderer->setCascadeOpacityEnabled(true);
    // One level above the bar and the progress image, which share -2, so the ball is drawn over
    // both.
    addProtectedChildWithTag(mSlidBallRenderer, -1, -1);
}

Node* Slider::getVirtualRenderer() { return mBarRenderer; }

// The bar image alone gives the slider its natural size; the ball and the progress image do not
// count.
Size Slider::getVirtualRendererSize() const { return mBarRenderer->getContentSize(); }

// ---- Images ----------------------------------------------------------------------------------------

void Slider::loadBarTexture(const kelvstl::string& name, TextureResType texType) {
    mBarTextureFile = name;
    mBarTexType = texType;
    LoadSlicedImage(mBarRenderer, name, texType);
    // The first bar image supplies the custom size when none has been set and the size is not
    // taken from the image anyway. A size chosen earlier is kept, and the image is stretched to
    // it.
    if (!mIgnoreSize && IsZeroSliderSize(mCustomSize)) mCustomSize = mBarRenderer->getContentSize();
    setupBarTexture();
}

void Slider::setupBarTexture() {
    updateChildrenDisplayedRGBA();
    mBarRendererAdaptPending = true;
    // The progress image is fitted to the same content size and its fill depends on the bar's
    // length, so it has to be fitted again too.
    mProgressBarRendererPending = true;
    updateContentSizeWithTextureSize(mBarRenderer->getContentSize());
    // Kept as the unscaled size that barRendererScaleChangedWithSize divides by.
    mBarTextureSize = mBarRenderer->getContentSize();
}

void Slider::loadProgressBarTexture(const kelvstl::string& name, TextureResType texType) {
    mProgressBarTextureFile = name;
    mProgressBarTexType = texType;
    LoadSlicedImage(mProgressBarRenderer, name, texType);
    setupProgressBarTexture();
}

void Slider::setupProgressBarTexture() {
    updateChildrenDisplayedRGBA();
    // Set again after each load, so the fill starts at the left edge whatever the load did to the
    // anchor.
    mProgressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    // The size of the whole image, taken before setPercent cuts it. Each later cut is reckoned
    // from this width, so cuts do not add up.
    mProgressBarTextureSize = mProgressBarRenderer->getContentSize();
    mProgressBarRendererPending = true;
}

void Slider::loadSlidBallTextureNormal(const kelvstl::string& name, TextureResType texType) {
    mSlidBallNormalTextureFile = name;
    mBallNTexType = texType;
    LoadBallImage(mSlidBallNormalRenderer, name, texType);
    updateChildrenDisplayedRGBA();
}

void Slider::loadSlidBallTexturePressed(const kelvstl::string& name, TextureResType texType) {
    mSlidBallPressedTextureFile = name;
    mBallPTexType = texType;
    LoadBallImage(mSlidBallPressedRenderer, name, texType);
    // Follows the name, not the outcome of the load. onPressStateChangedToPressed uses it to
    // choose between switching pictures and enlarging the normal one.
    mIsSliderBallPressedTextureLoaded = !name.empty();
    updateChildrenDisplayedRGBA();
}

void Slider::loadSlidBallTextureDisabled(const kelvstl::string& name, TextureResType texType) {
    mSlidBallDisabledTextureFile = name;
    mBallDTexType = texType;
    LoadBallImage(mSlidBallDisabledRenderer, name, texType);
    mIsSliderBallDisabledTexturedLoaded = !name.empty();
    updateChildrenDisplayedRGBA();
}

void Slider::loadSlidBallTextures(const kelvstl::string& normal, const kelvstl::string& pressed,
                                  const kelvstl::string& disabled, TextureResType texType) {
    loadSlidBallTextureNormal(normal, texType);
    loadSlidBallTexturePressed(pressed, texType);
    loadSlidBallTextureDisabled(disabled, texType);
}

void Slider::setScale9Enabled(bool enabled) {
    if (mScale9Enabled == enabled) return;
    mScale9Enabled = enabled;
    mBarRenderer->setScale9Enabled(enabled);
    mProgressBarRenderer->setScale9Enabled(enabled);
    if (enabled) {
        // The call below also overwrites mPrevIgnoreSize with false, so the earlier setting is
        // saved first and put back after it. Switching nine-slice off then restores that setting.
        const bool ignoreBefore = mIgnoreSize;
        ignoreContentAdaptWithSize(false);
        mPrevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(mPrevIgnoreSize);
    }
    // The setters pass insets on to the renderers only while nine-slice is on, so insets stored
    // earlier take effect here.
    setCapInsetsBarRenderer(mCapInsetsBarRenderer);
    setCapInsetProgressBarRenderer(mCapInsetsProgressBarRenderer);
    mBarRendererAdaptPending = true;
    mProgressBarRendererPending = true;
}

void Slider::ignoreContentAdaptWithSize(bool ignore) {
    // A nine-slice slider is stretched to its given size, so a request to follow the image size is
    // refused and mPrevIgnoreSize stays as it was.
    if (mScale9Enabled && ignore) return;
    Widget::ignoreContentAdaptWithSize(ignore);
    mPrevIgnoreSize = ignore;
}

void Slider::setCapInsetsBarRenderer(const Rect& capInsets) {
    // Restricted against the image's size at the time of this call, and the restricted rectangle
    // is what is stored. Loading another image does not repeat this.
    mCapInsetsBarRenderer = WidgetHelper::restrictCapInsetRect(capInsets, mBarRenderer->getContentSize());
    if (mScale9Enabled) mBarRenderer->setCapInsets(mCapInsetsBarRenderer);
}

void Slider::setCapInsetProgressBarRenderer(const Rect& capInsets) {
    mCapInsetsProgressBarRenderer = WidgetHelper::restrictCapInsetRect(capInsets, mProgressBarRenderer->getContentSize());
    if (mScale9Enabled) mProgressBarRenderer->setCapInsets(mCapInsetsProgressBarRenderer);
}

// ---- Value -----------------------------------------------------------------------------------------

void Slider::setPercent(int percent) {
    // Example: 30 of 100 on a bar 200 long gives a fraction of 0.3 and puts the ball at x = 60.
    // Values outside the range are clamped, and the listener is not called from here.
    if (percent > mMaxPercent) percent = mMaxPercent;
    if (percent < 0) percent = 0;
    mPercent = percent;
    const auto fraction = static_cast<float>(static_cast<double>(percent) / static_cast<double>(mMaxPercent));
    const float filled = mBarLength * fraction;
    mSlidBallRenderer->setPosition(Vec2(filled, mContentSize.height / 2.0f));
    if (mScale9Enabled) {
        // A nine-slice image is resized to the filled length, which leaves its caps undistorted,
        // so nothing has to be cut.
        mProgressBarRenderer->setPreferredSize(Size(filled, mContentSize.height));
        return;
    }
    Sprite* image = mProgressBarRenderer->getSprite();
    // Without a progress image there is nothing to cut, but the ball has already been moved.
    if (!image) return;
    // The image is cut, not squeezed.
    Rect rect = image->getTextureRect();
    // Measured in image widths, not bar widths, because the renderer's scale does the rest. An
    // image 180 wide at 0.3 is cut to 54, and a scale of 200 / 180 draws that as 60, right up to
    // the ball.
    rect.size.width = mProgressBarTextureSize.width * fraction;
    image->setTextureRect(rect, image->isTextureRectRotated(), rect.size);
}

void Slider::movePercentBy(int delta) {
    setPercent(mPercent + delta);
    // Called even when the value was already at its limit and did not change.
    percentChangedEvent(EventType::ON_PERCENTAGE_CHANGED);
}

int Slider::percentAt(const Vec2& point) const {
    Vec3 local;
    // Called for the local point it writes, not for its answer. The base version is named outright
    // because the slider's own hitTest ignores its output argument.
    Widget::hitTest(point, mHittedByCamera, &local);
    // Avoids dividing by zero on a bar that has no length yet.
    if (mBarLength <= 0.0f) return 0;
    // Truncated to a whole number: x = 50 on a bar 200 long with a maximum of 100 gives 25, and so
    // does x = 51. A point beyond an end gives a value out of range, for instance 115 at x = 230,
    // which setPercent clamps.
    return static_cast<int>(local.x / mBarLength * static_cast<float>(mMaxPercent));
}

// ---- Touch -----------------------------------------------------------------------------------------

bool Slider::hitTest(const Vec2& point, const Camera* camera, Vec3* /*hitOut*/) const {
    // The normal picture stands for the ball in each press state, even while another picture is
    // shown in its place.
    return HitsOwnRect(mSlidBallNormalRenderer, point, camera) || HitsOwnRect(mProgressBarRenderer, point, camera);
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    // The base runs first, because mHitted and mTouchBeganPosition are read right after it. A
    // press that hits moves the ball to the finger at once, without waiting for a drag.
    const bool taken = Widget::onTouchBegan(touch, event);
    if (mHitted) {
        setPercent(percentAt(mTouchBeganPosition));
        percentChangedEvent(EventType::ON_SLIDEBALL_DOWN);
    }
    return taken;
}

void Slider::onTouchMoved(Touch* touch, Event* /*event*/) {
    mTouchMovePosition = touch->getLocation();
    // No hit test is made here, so the value goes on following the finger when it slides off the
    // bar, up to the limits setPercent keeps.
    setPercent(percentAt(mTouchMovePosition));
    percentChangedEvent(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::onTouchEnded(Touch* touch, Event* event) {
    // The value is not worked out again on release; it stays as the last press or move left it.
    Widget::onTouchEnded(touch, event);
    percentChangedEvent(EventType::ON_PERCENTAGE_CHANGED);
    percentChangedEvent(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch, Event* event) {
    Widget::onTouchCancelled(touch, event);
    percentChangedEvent(EventType::ON_SLIDEBALL_CANCEL);
}

void Slider::percentChangedEvent(EventType /*kind*/) {
    // The callback may drop the last other reference to this widget.
    retain();
    // The listener gets ON_PERCENTAGE_CHANGED for each kind of event, so it cannot tell a press
    // from a release by the code. A normal release therefore calls it twice with the same code.
    if (mStudioEventCallback) mStudioEventCallback(this, static_cast<int>(EventType::ON_PERCENTAGE_CHANGED));
    release();
}

// ---- Fitting ---------------------------------------------------------------------------------------

void Slider::onSizeChanged() {
    Widget::onSizeChanged();
    mBarRendererAdaptPending = true;
    mProgressBarRendererPending = true;
}

void Slider::adaptRenderers() {
    // The bar goes first: its step sets mBarLength, which the progress step uses through
    // setPercent.
    if (mBarRendererAdaptPending) {
        barRendererScaleChangedWithSize();
        mBarRendererAdaptPending = false;
    }
    if (mProgressBarRendererPending) {
        progressBarRendererScaleChangedWithSize();
        mProgressBarRendererPending = false;
    }
}

void Slider::barRendererScaleChangedWithSize() {
    // Set before anything else because setPercent, at the end, places the ball by this length.
    mBarLength = mContentSize.width;
    if (mUnifySize) {
        mBarRenderer->setPreferredSize(mContentSize);
    } else if (mIgnoreSize) {
        mBarRenderer->setScale(1.0f);
    } else if (mScale9Enabled) {
        mBarRenderer->setPreferredSize(mContentSize);
        mBarRenderer->setScale(1.0f);
    } else if (mBarTextureSize.width <= 0.0f || mBarTextureSize.height <= 0.0f) {
        mBarRenderer->setScale(1.0f);
    } else {
        // Stretches the plain image over the content: 100 by 10 in a content of 200 by 20 gets a
        // scale of 2 both ways. The branch above keeps an empty image out of this division.
        mBarRenderer->setScaleX(mContentSize.width / mBarTextureSize.width);
        mBarRenderer->setScaleY(mContentSize.height / mBarTextureSize.height);
    }
    mBarRenderer->setPosition(Vec2(mContentSize.width / 2.0f, mContentSize.height / 2.0f));
    // The value is the same, but the ball's position and the filled length in points depend on the
    // new size.
    setPercent(mPercent);
}

void Slider::progressBarRendererScaleChangedWithSize() {
    const Size& image = mProgressBarTextureSize;
    if (mUnifySize) {
        mProgressBarRenderer->setPreferredSize(mContentSize);
    } else if (mIgnoreSize) {
        // Unlike the bar image, this one is stretched even when sizes follow the image: the
        // content then has the bar image's size, which the progress image need not share.
        if (!mScale9Enabled && image.width > 0.0f && image.height > 0.0f) {
            mProgressBarRenderer->setScaleX(mContentSize.width / image.width);
            mProgressBarRenderer->setScaleY(mContentSize.height / image.height);
        }
    } else if (mScale9Enabled) {
        // Full width for the moment; setPercent at the end narrows it to the filled part.
        mProgressBarRenderer->setPreferredSize(mContentSize);
        mProgressBarRenderer->setScale(1.0f);
    } else if (image.width <= 0.0f || image.height <= 0.0f) {
        mProgressBarRenderer->setScale(1.0f);
        // With no image to place or cut, the position and the value are left alone.
        return;
    } else {
        mProgressBarRenderer->setScaleX(mContentSize.width / image.width);
        mProgressBarRenderer->setScaleY(mContentSize.height / image.height);
    }
    // With the left-middle anchor, x = 0 lines the start of the fill up with the start of the bar.
    mProgressBarRenderer->setPosition(Vec2(0.0f, mContentSize.height / 2.0f));
    setPercent(mPercent);
}

// ---- Ball looks ------------------------------------------------------------------------------------

void Slider::onPressStateChangedToNormal() {
    mSlidBallNormalRenderer->setVisible(true);
    mSlidBallPressedRenderer->setVisible(false);
    mSlidBallDisabledRenderer->setVisible(false);
    // Takes back what the other states may have done to the normal picture: the gray program of
    // the disabled look here, the enlargement of the pressed look below.
    mSlidBallNormalRenderer->setGLProgramState(getNormalGLProgramState());
    mSlidBallNormalRenderer->setScaleXY(mSliderBallNormalTextureScaleX, mSliderBallNormalTextureScaleY);
}

void Slider::onPressStateChangedToPressed() {
    mSlidBallNormalRenderer->setGLProgramState(getNormalGLProgramState());
    if (mIsSliderBallPressedTextureLoaded) {
        mSlidBallNormalRenderer->setVisible(false);
        mSlidBallPressedRenderer->setVisible(true);
        mSlidBallDisabledRenderer->setVisible(false);
    } else {
        // The zoom is added to the scale, not multiplied: a scale of 1 with a zoom of 0.1 gives
        // 1.1.
        mSlidBallNormalRenderer->setScaleXY(mZoomScale + mSliderBallNormalTextureScaleX,
                                            mZoomScale + mSliderBallNormalTextureScaleY);
    }
}

void Slider::onPressStateChangedToDisabled() {
    if (mIsSliderBallDisabledTexturedLoaded) {
        mSlidBallNormalRenderer->setVisible(false);
        mSlidBallDisabledRenderer->setVisible(true);
    } else {
        // Without a disabled picture, the normal one is drawn with the gray program instead and
        // has to be made visible again.
        mSlidBallNormalRenderer->setGLProgramState(getGrayGLProgramState());
        mSlidBallNormalRenderer->setVisible(true);
    }
    // A slider disabled during a press may still be enlarged, so the normal scale is restored here
    // as well.
    mSlidBallNormalRenderer->setScaleXY(mSliderBallNormalTextureScaleX, mSliderBallNormalTextureScaleY);
    mSlidBallPressedRenderer->setVisible(false);
}

// ---- Cloning ---------------------------------------------------------------------------------------

Widget* Slider::createCloneInstance() { return Slider::create(); }

void Slider::copySpecialProperties(Widget* model) {
    auto* source = dynamic_cast<Slider*>(model);
    // A model of another type leaves the slider as it was created.
    if (!source) return;
    mPrevIgnoreSize = source->mPrevIgnoreSize;
    setScale9Enabled(source->mScale9Enabled);
    // The images are loaded again by name: the model's progress image is cut to its value, and
    // taking over its frame would cut the clone's image a second time.
    loadBarTexture(source->mBarTextureFile, source->mBarTexType);
    // Loading again also records the whole image's size in mProgressBarTextureSize, which the cut
    // in setPercent is reckoned from.
    loadProgressBarTexture(source->mProgressBarTextureFile, source->mProgressBarTexType);
    loadSlidBallTextureNormal(source->mSlidBallNormalTextureFile, source->mBallNTexType);
    loadSlidBallTexturePressed(source->mSlidBallPressedTextureFile, source->mBallPTexType);
    loadSlidBallTextureDisabled(source->mSlidBallDisabledTextureFile, source->mBallDTexType);
    setPercent(source->getPercent());
    mMaxPercent = source->mMaxPercent;
    mIsSliderBallPressedTextureLoaded = source->mIsSliderBallPressedTextureLoaded;
    mIsSliderBallDisabledTexturedLoaded = source->mIsSliderBallDisabledTexturedLoaded;
    // Both sliders now call the same listener, and the sender argument tells which of them
    // changed.
    mStudioEventCallback = source->mStudioEventCallback;
}

} // namespace ui
} // namespace palo2d
