/*
 * Draws a push button from three nine-slice sprites and an optional label, and swaps, scales and
 * tints them as the press state changes. Loading an image records its size and whether it counts
 * as loaded, then marks it pending; adaptRenderers later fits the pending images to the content
 * size. The press-state methods read the loaded flags to choose between a dedicated image and an
 * altered normal one. The title setters create the label on first use and resize the button when
 * its size follows its content. Load images before setting cap insets, which are clamped to the
 * recorded image sizes.
 */
#include "palo/widgets/Button.h"

#include "palo/renderer/TTFConfig.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/Label.h"
#include "palo/scene/PropertyActions.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/Scale9Sprite.h"
#include "palo/widgets/WidgetHelper.h"

#include <cctype>
#include <new>

namespace palo2d {
namespace ui {

namespace {

// The length of the press and release animations, in seconds.
constexpr float kButtonZoomDuration = 0.05f;
// The images and the title draw under the normal children; the title over the images.
constexpr int kButtonImageZ = -2;
constexpr int kButtonTitleZ = -1;
// Shared by the three images and the title, so a lookup by tag cannot tell them apart; the code
// here goes through the member pointers.
constexpr int kButtonRendererTag = -1;
// The grey a pressed button's images take.
constexpr uint8_t kButtonPressedGrey = 166;

// Both sides must lie within about 1.2e-7 of zero, so float noise still counts as an unset size,
// while 0 by 5 does not.
bool IsZeroSize(const Size& size) {
    constexpr float kEpsilon = 1.1920929e-7f;
    return size.width > -kEpsilon && size.width < kEpsilon && size.height > -kEpsilon && size.height < kEpsilon;
}

// Width and height are compared separately, so the result may equal neither input: 80x20 and 60x30
// give 80x30.
Size LargerOf(const Size& a, const Size& b) {
    return Size(a.width > b.width ? a.width : b.width, a.height > b.height ? a.height : b.height);
}

} // namespace

Button::Button() { setTouchEnabled(true); }

// The new button is handed to the autorelease pool, so a caller that wants to keep it must retain
// it or add it to a parent. Allocation or init failure gives null, and a half-built button is
// deleted before it reaches the pool.
Button* Button::create() {
    auto* button = new (std::nothrow) Button();
    if (button && button->init()) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

Button* Button::create(const kelvstl::string& normalImage, const kelvstl::string& selectedImage,
                       const kelvstl::string& disableImage, TextureResType texType) {
    auto* button = new (std::nothrow) Button();
    if (button && button->init(normalImage, selectedImage, disableImage, texType)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

bool Button::init() { return Widget::init(); }

// The lock is applied when this is called. setLocked just stores the flag, so locking an enabled
// button takes effect at the next setEnabled call, and unlocking does not enable it by itself.
void Button::setEnabled(bool enabled) { Widget::setEnabled(enabled && !mLocked); }

// Works like the lock: mMayShow is read here, so a change through setMayShow shows up at the next
// setVisible call.
void Button::setVisible(bool visible) { Widget::setVisible(visible && mMayShow); }

bool Button::init(const kelvstl::string& normalImage, const kelvstl::string& selectedImage,
                  const kelvstl::string& disableImage, TextureResType texType) {
    if (!Widget::init()) return false;
    // Loading uses the three renderers without a null check, so they must exist by the time
    // Widget::init has succeeded.
    loadTextures(normalImage, selectedImage, disableImage, texType);
    return true;
}

kelvstl::string Button::getDescription() const { return "Button"; }

void Button::initRenderer() {
    mButtonNormalRenderer = Scale9Sprite::create();
    mButtonClickedRenderer = Scale9Sprite::create();
    mButtonDisabledRenderer = Scale9Sprite::create();
    for (Scale9Sprite* renderer : {mButtonNormalRenderer, mButtonClickedRenderer, mButtonDisabledRenderer}) {
        renderer->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
        // Protected children are kept apart from mChildren, which is why tintImages has to address
        // the images by pointer besides walking the normal children.
        addProtectedChildWithTag(renderer, kButtonImageZ, kButtonRendererTag);
    }
}

// ---- Images ----------------------------------------------------------------------------------------

bool Button::loadInto(Scale9Sprite* renderer, const kelvstl::string& name, TextureResType texType) {
    // Clearing answers false, which later makes the press looks fall back to the normal image.
    if (name.empty()) {
        renderer->resetRender();
        return false;
    }
    if (texType == TextureResType::LOCAL) {
        renderer->initWithFile(name);
    } else if (texType == TextureResType::PLIST) {
        renderer->initWithSpriteFrameName(name);
    }
    return true;
}

void Button::loadTextures(const kelvstl::string& normal, const kelvstl::string& selected,
                          const kelvstl::string& disabled, TextureResType texType) {
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const kelvstl::string& normal, TextureResType texType) {
    mNormalFileName = normal;
    mNormalTexType = texType;
    const bool loaded = loadInto(mButtonNormalRenderer, normal, texType);
    // A button with a fixed but still unset size adopts the size of its first normal image: a
    // 120x40 image gives a custom size of 120x40. A custom size set earlier is left alone.
    if (!mIgnoreSize && IsZeroSize(mCustomSize)) mCustomSize = mButtonNormalRenderer->getContentSize();
    setupNormalTexture(loaded);
}

void Button::loadTextureNormal(SpriteFrame* frame) {
    mButtonNormalRenderer->setSpriteFrame(frame);
    setupNormalTexture(frame != nullptr);
}

// Shared by the file and the frame overloads once the renderer has its new image. In unify mode
// the size also takes the title into account, and with nine-slice on as well the content size is
// not touched here.
void Button::setupNormalTexture(bool loaded) {
    mNormalTextureSize = mButtonNormalRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    if (!mUnifySize) {
        updateContentSizeWithTextureSize(mNormalTextureSize);
    } else if (!mScale9Enabled) {
        updateContentSizeWithTextureSize(getNormalSize());
    }
    mNormalTextureLoaded = loaded;
    mNormalTextureAdaptPending = true;
}

void Button::loadTexturePressed(const kelvstl::string& selected, TextureResType texType) {
    mClickedFileName = selected;
    mPressedTexType = texType;
    const bool loaded = loadInto(mButtonClickedRenderer, selected, texType);
    // The size is recorded for clamping cap insets; unlike the normal image, the pressed one has
    // no say in the button's content size.
    mPressedTextureSize = mButtonClickedRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    mPressedTextureLoaded = loaded;
    mPressedTextureAdaptPending = true;
}

void Button::loadTextureDisabled(const kelvstl::string& disabled, TextureResType texType) {
    mDisabledFileName = disabled;
    mDisabledTexType = texType;
    const bool loaded = loadInto(mButtonDisabledRenderer, disabled, texType);
    mDisabledTextureSize = mButtonDisabledRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    mDisabledTextureLoaded = loaded;
    mDisabledTextureAdaptPending = true;
}

// Clamps against the sizes recorded at the last load, and loading does not clamp again, so set the
// insets after the images. The clamped values are stored even in plain mode, ready for
// setScale9Enabled to pass on. That method calls this with the members themselves as arguments,
// which works because each one is read before it is overwritten.
void Button::applyCapInsets(const Rect& normal, const Rect& pressed, const Rect& disabled) {
    mCapInsetsNormal = WidgetHelper::restrictCapInsetRect(normal, mNormalTextureSize);
    mCapInsetsPressed = WidgetHelper::restrictCapInsetRect(pressed, mPressedTextureSize);
    mCapInsetsDisabled = WidgetHelper::restrictCapInsetRect(disabled, mDisabledTextureSize);
    if (!mScale9Enabled) return;
    mButtonNormalRenderer->setCapInsets(mCapInsetsNormal);
    mButtonClickedRenderer->setCapInsets(mCapInsetsPressed);
    mButtonDisabledRenderer->setCapInsets(mCapInsetsDisabled);
}

void Button::setCapInsets(const Rect& capInsets) { applyCapInsets(capInsets, capInsets, capInsets); }

void Button::setScale9Enabled(bool enabled) {
    if (mScale9Enabled == enabled) return;
    // Must change before the ignoreContentAdaptWithSize calls below, which read it to decide
    // whether a request is let through.
    mScale9Enabled = enabled;
    const auto type = enabled ? Scale9Sprite::RenderingType::SLICE : Scale9Sprite::RenderingType::SIMPLE;
    mButtonNormalRenderer->setRenderingType(type);
    mButtonClickedRenderer->setRenderingType(type);
    mButtonDisabledRenderer->setRenderingType(type);
    if (enabled) {
        // Nine-slicing needs a fixed size, so content adaptation is turned off. That call also
        // overwrites mPrevIgnoreSize with false, hence the earlier setting is saved first and
        // stored afterwards, for the day nine-slicing is switched off again.
        const bool ignoreBefore = mIgnoreSize;
        ignoreContentAdaptWithSize(false);
        mPrevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(mPrevIgnoreSize);
    }
    applyCapInsets(mCapInsetsNormal, mCapInsetsPressed, mCapInsetsDisabled);
    mBrightStyle = BrightStyle::NONE;
    setBright(mBright);
    mNormalTextureAdaptPending = mPressedTextureAdaptPending = mDisabledTextureAdaptPending = true;
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
    if (mUnifySize) {
        // In unify mode the argument plays no part. The size goes straight to the ProtectedNode
        // version, so onSizeChanged is called by hand to recentre the title and mark the images
        // for fitting.
        ProtectedNode::setContentSize(mScale9Enabled ? mCustomSize : getNormalSize());
        onSizeChanged();
        return;
    }
    // A nine-sliced button keeps the size it was given.
    if (!mScale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        mPrevIgnoreSize = ignore;
    }
}

Size Button::getNormalSize() const {
    const Size title = mTitleRenderer ? mTitleRenderer->getContentSize() : Size::ZERO;
    const Size image = mButtonNormalRenderer ? mButtonNormalRenderer->getContentSize() : Size::ZERO;
    return LargerOf(title, image);
}

// May return null: a bright button whose style is neither NORMAL nor HIGHLIGHT has no current
// image. A button that is not bright answers with the disabled renderer, even if no disabled image
// was loaded.
Node* Button::getVirtualRenderer() {
    if (!mBright) return mButtonDisabledRenderer;
    switch (mBrightStyle) {
    case BrightStyle::NORMAL: return mButtonNormalRenderer;
    case BrightStyle::HIGHLIGHT: return mButtonClickedRenderer;
    default: return nullptr;
    }
}

Size Button::getVirtualRendererSize() const {
    if (mUnifySize) return getNormalSize();
    // A button with a title but no normal image takes the size of its text; without this case it
    // would report the size of an empty image.
    if (mTitleRenderer && !mNormalTextureLoaded && !mTitleRenderer->getString().empty()) {
        return mTitleRenderer->getContentSize();
    }
    return mNormalTextureSize;
}

void Button::onSizeChanged() {
    Widget::onSizeChanged();
    // The title is moved at once, but the images wait for adaptRenderers. The label may not exist
    // yet, since it is created on demand.
    if (mTitleRenderer) mTitleRenderer->setPosition(Vec2(mContentSize.width * 0.5f, mContentSize.height * 0.5f));
    mNormalTextureAdaptPending = mPressedTextureAdaptPending = mDisabledTextureAdaptPending = true;
}

void Button::adaptRenderers() {
    const Vec2 centre(mContentSize.width * 0.5f, mContentSize.height * 0.5f);
    const struct {
        Scale9Sprite* renderer;
        bool* pending;
    } images[] = {{mButtonNormalRenderer, &mNormalTextureAdaptPending},
                  {mButtonClickedRenderer, &mPressedTextureAdaptPending},
                  {mButtonDisabledRenderer, &mDisabledTextureAdaptPending}};
    // Images whose flag is clear are skipped, so code that changes an image or the content size
    // has to set the flag for the change to be fitted.
    for (const auto& image : images) {
        if (!*image.pending) continue;
        image.renderer->setPreferredSize(mContentSize);
        image.renderer->setPosition(centre);
        *image.pending = false;
    }
}

// ---- Title -----------------------------------------------------------------------------------------

void Button::createTitleRendererIfNull() {
    if (mTitleRenderer) return;
    mTitleRenderer = Label::create();
    if (!mTitleRenderer) return;
    mTitleRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChildWithTag(mTitleRenderer, kButtonTitleZ, kButtonRendererTag);
}

const kelvstl::string& Button::getTitleText() const {
    // The method returns a reference, so the empty answer needs storage that outlives the call.
    static const kelvstl::string kNoTitle;
    return mTitleRenderer ? mTitleRenderer->getString() : kNoTitle;
}

// With neither unify mode nor content adaptation on, the button has a fixed size and a title
// change leaves it alone.
void Button::updateContentSizeForTitle() {
    if (mUnifySize) {
        ProtectedNode::setContentSize(mScale9Enabled ? mCustomSize : getNormalSize());
        onSizeChanged();
    } else if (mIgnoreSize) {
        setContentSize(getVirtualRendererSize());
    }
}

void Button::setTitleText(const kelvstl::string& text) {
    // Empty text on a button without a title matches here, so no label is created for it.
    if (text == getTitleText()) return;
    createTitleRendererIfNull();
    if (!mTitleRenderer) return;
    mTitleRenderer->setString(text, false);
    setTitleFontSize(static_cast<float>(mFontSize));
    // setTitleFontSize has already done this for system and outline fonts, but it skips bitmap
    // fonts, whose new text still has to be measured.
    updateContentSizeForTitle();
    mTitleRenderer->setPosition(Vec2(mContentSize.width * 0.5f, mContentSize.height * 0.5f));
}

void Button::setTitleColor(const Color3B& color) {
    createTitleRendererIfNull();
    if (mTitleRenderer) mTitleRenderer->setTextColor(Color4B(color.r, color.g, color.b, 255));
}

Color3B Button::getTitleColor() const {
    if (!mTitleRenderer) return Color3B::WHITE;
    const Color4B& colour = mTitleRenderer->getTextColor();
    return Color3B(colour.r, colour.g, colour.b);
}

void Button::setTitleFontSize(float size) {
    createTitleRendererIfNull();
    if (!mTitleRenderer) return;
    // The fraction is cut off, not rounded: 12.7 becomes 12. For a bitmap font the number is
    // stored but not applied, and it comes into use when setTitleFontName picks another font type.
    mFontSize = static_cast<int>(size);
    if (mType == FontType::SYSTEM) {
        mTitleRenderer->setSystemFontSize(static_cast<float>(mFontSize));
    } else if (mType == FontType::TTF) {
        TTFConfig config = mTitleRenderer->getTTFConfig();
        config.fontSize = static_cast<float>(mFontSize);
        mTitleRenderer->setTTFConfig(config);
    }
    if (mType != FontType::BMFONT) updateContentSizeForTitle();
}

void Button::setTitleFontName(const kelvstl::string& fontName) {
    createTitleRendererIfNull();
    if (!mTitleRenderer) return;
    FileUtils* files = FileUtils::getInstance();
    if (files && files->isFileExist(fontName)) {
        kelvstl::string lower = fontName;
        // The cast to unsigned char matters: std::tolower is undefined for negative values, which
        // a plain char holds for non-ASCII bytes. Lowering lets "Title.FNT" match as a bitmap
        // font.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find(".fnt") != kelvstl::string::npos) {
            mTitleRenderer->setBMFontFilePath(fontName, Vec2::ZERO, 0.0f);
            mType = FontType::BMFONT;
        } else {
            TTFConfig config = mTitleRenderer->getTTFConfig();
            config.fontFilePath = fontName;
            config.fontSize = static_cast<float>(mFontSize);
            mTitleRenderer->setTTFConfig(config);
            mType = FontType::TTF;
        }
    } else {
        mTitleRenderer->setSystemFontName(fontName);
        // Reads the previous font type, so it has to come before mType is set to SYSTEM below.
        if (mType == FontType::TTF) mTitleRenderer->requestSystemFontRefresh();
        mTitleRenderer->setSystemFontSize(static_cast<float>(mFontSize));
        mType = FontType::SYSTEM;
    }
    mFontName = fontName;
    updateContentSizeForTitle();
}

kelvstl::string Button::getTitleFontName() const {
    if (!mTitleRenderer) return mFontName;
    switch (mType) {
    case FontType::SYSTEM: return mTitleRenderer->getSystemFontName();
    case FontType::TTF: return mTitleRenderer->getTTFConfig().fontFilePath;
    default: return mTitleRenderer->getBMFontFilePath();
    }
}

// ---- Press looks -----------------------------------------------------------------------------------

void Button::tintImages(uint8_t grey) {
    const Color3B colour(grey, grey, grey);
    mButtonNormalRenderer->updateDisplayedColor(colour);
    mButtonClickedRenderer->updateDisplayedColor(colour);
    for (Node* child : mChildren) child->updateDisplayedColor(colour);
}

void Button::onPressStateChangedToNormal() {
    // Undoes whatever the pressed and disabled looks changed: visibility, grey state, scale and
    // tint.
    mButtonNormalRenderer->setVisible(true);
    mButtonClickedRenderer->setVisible(false);
    mButtonDisabledRenderer->setVisible(false);
    mButtonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    // A running ScaleTo would go on changing the scale after the reset, so actions are stopped
    // first.
    mButtonNormalRenderer->stopAllActions();
    mButtonNormalRenderer->setScale(1.0f);
    if (mPressedTextureLoaded) {
        mButtonClickedRenderer->stopAllActions();
        mButtonClickedRenderer->setScale(1.0f);
    }
    if (mTitleRenderer) {
        mTitleRenderer->stopAllActions();
        // In unify mode the title glides back over the zoom duration; otherwise it jumps back
        // together with the images.
        if (mUnifySize) {
            mTitleRenderer->runAction(ScaleTo::create(kButtonZoomDuration, 1.0f));
        } else {
            mTitleRenderer->setScaleX(1.0f);
            mTitleRenderer->setScaleY(1.0f);
        }
    }
    tintImages(255);
}

void Button::onPressStateChangedToPressed() {
    // The zoom is an offset from full size: the default of -0.01 gives a scale of 0.99.
    const float pressedScale = 1.0f + mZoomScale;
    mButtonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    if (!mPressedTextureLoaded) {
        mButtonNormalRenderer->setVisible(true);
        mButtonClickedRenderer->setVisible(true);
        mButtonDisabledRenderer->setVisible(false);
        mButtonNormalRenderer->stopAllActions();
        mButtonNormalRenderer->runAction(ScaleTo::create(kButtonZoomDuration, pressedScale));
    } else {
        mButtonNormalRenderer->setVisible(false);
        mButtonClickedRenderer->setVisible(true);
        mButtonDisabledRenderer->setVisible(false);
        mButtonNormalRenderer->stopAllActions();
        mButtonClickedRenderer->stopAllActions();
        mButtonClickedRenderer->runAction(ScaleTo::create(kButtonZoomDuration, pressedScale));
        // The normal image is hidden here, so it takes the pressed scale without an animation; the
        // change to normal sets it back to 1.
        mButtonNormalRenderer->setScale(pressedScale);
    }
    if (mTitleRenderer) {
        mTitleRenderer->stopAllActions();
        mTitleRenderer->runAction(ScaleTo::create(kButtonZoomDuration, pressedScale));
    }
    tintImages(kButtonPressedGrey);
}

void Button::onPressStateChangedToDisabled() {
    // A disabled image replaces the normal one. Without it the normal image turns grey, and the
    // next normal or pressed look clears that state.
    if (mDisabledTextureLoaded) {
        mButtonNormalRenderer->setVisible(false);
        mButtonDisabledRenderer->setVisible(true);
    } else if (mNormalTextureLoaded) {
        mButtonNormalRenderer->setState(Scale9Sprite::State::GRAY);
    }
    mButtonClickedRenderer->setVisible(false);
    mButtonNormalRenderer->setScale(1.0f);
    mButtonClickedRenderer->setScale(1.0f);
}

// ---- Cloning ---------------------------------------------------------------------------------------

Widget* Button::createCloneInstance() { return Button::create(); }

void Button::copySpecialProperties(Widget* model) {
    auto* source = dynamic_cast<Button*>(model);
    if (!source) return;
    mPrevIgnoreSize = source->mPrevIgnoreSize;
    setScale9Enabled(source->mScale9Enabled);
    // Images are copied as sprite frames, so the clone's file names and texture types are not
    // filled in. A source image without a sprite is skipped, leaving the clone's own renderer as
    // it was.
    if (Sprite* image = source->mButtonNormalRenderer->getSprite()) loadTextureNormal(image->getSpriteFrame());
    if (Sprite* image = source->mButtonClickedRenderer->getSprite()) {
        SpriteFrame* frame = image->getSpriteFrame();
        mButtonClickedRenderer->setSpriteFrame(frame);
        mPressedTextureSize = mButtonClickedRenderer->getContentSize();
        updateChildrenDisplayedRGBA();
        mPressedTextureLoaded = frame != nullptr;
        mPressedTextureAdaptPending = true;
    }
    if (Sprite* image = source->mButtonDisabledRenderer->getSprite()) {
        SpriteFrame* frame = image->getSpriteFrame();
        mButtonDisabledRenderer->setSpriteFrame(frame);
        mDisabledTextureSize = mButtonDisabledRenderer->getContentSize();
        updateChildrenDisplayedRGBA();
        mDisabledTextureLoaded = frame != nullptr;
        mDisabledTextureAdaptPending = true;
    }
    // Has to follow the images, because the insets are clamped to the sizes just recorded.
    applyCapInsets(source->mCapInsetsNormal, source->mCapInsetsPressed, source->mCapInsetsDisabled);
    if (source->mTitleRenderer) {
        setTitleText(source->getTitleText());
        // The font type is not copied but worked out again from the name. The size comes after it,
        // so that it is applied to the font type chosen here.
        setTitleFontName(source->getTitleFontName());
        setTitleFontSize(static_cast<float>(source->mFontSize));
        setTitleColor(source->getTitleColor());
    }
    mZoomScale = source->mZoomScale;
}

} // namespace ui
} // namespace palo2d
