/*
 * Draws a two-state button from five sprites, a box and a cross with their pressed and disabled
 * variants, and turns touches into selection changes. Loading stores an image and marks it
 * pending, and adaptRenderers later scales the pending sprites to the content size. The
 * press-state methods choose which sprites show, reusing the scales recorded when the box was
 * fitted. Setting the selection and reporting it are separate steps: CheckBox flips its state when
 * a touch ends, while RadioButton can only be switched on by a release, and both dispatch the
 * event after the state has changed.
 */
#include "palo/widgets/CheckButton.h"

#include "palo/scene/Sprite.h"

#include <new>

namespace palo2d {
namespace ui {

AbstractCheckButton::AbstractCheckButton() { setTouchEnabled(true); }

bool AbstractCheckButton::init() {
    if (!Widget::init()) return false;
    // Comes after Widget::init because changing the selection uses the cross sprite without a null
    // check.
    setSelected(false);
    return true;
}

bool AbstractCheckButton::init(const kelvstl::string& backGround, const kelvstl::string& backGroundSelected,
                               const kelvstl::string& cross, const kelvstl::string& backGroundDisabled,
                               const kelvstl::string& frontCrossDisabled, TextureResType texType) {
    if (!Widget::init()) return false;
    setSelected(false);
    loadTextures(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType);
    return true;
}

void AbstractCheckButton::initRenderer() {
    // Holds the addresses of the member pointers, so the loop can fill the members themselves. All
    // five sprites share one z order and tag, which leaves the order of this list as the one thing
    // that ranks them.
    Sprite** renderers[] = {&mBackGroundBoxRenderer, &mBackGroundSelectedBoxRenderer, &mFrontCrossRenderer,
                            &mBackGroundBoxDisabledRenderer, &mFrontCrossDisabledRenderer};
    for (Sprite** renderer : renderers) {
        *renderer = Sprite::create();
        addProtectedChildWithTag(*renderer, -1, -1);
    }
}

Node* AbstractCheckButton::getVirtualRenderer() { return mBackGroundBoxRenderer; }

// The plain box alone stands for the button's natural size; the other four images have no
// influence on it. Before the sprites exist the answer is zero.
Size AbstractCheckButton::getVirtualRendererSize() const {
    return mBackGroundBoxRenderer ? mBackGroundBoxRenderer->getContentSize() : Size::ZERO;
}

// ---- Images ----------------------------------------------------------------------------------------

void AbstractCheckButton::loadTextures(const kelvstl::string& backGround, const kelvstl::string& backGroundSelected,
                                       const kelvstl::string& cross, const kelvstl::string& backGroundDisabled,
                                       const kelvstl::string& frontCrossDisabled, TextureResType texType) {
    loadTextureBackGround(backGround, texType);
    loadTextureBackGroundSelected(backGroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backGroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

void AbstractCheckButton::loadImage(Sprite* sprite, const kelvstl::string& name, TextureResType texType) {
    if (texType == TextureResType::LOCAL) {
        // A local name is passed on even when empty, whereas an empty frame name below leaves the
        // sprite with the image it had.
        sprite->setTexture(name, 0);
    } else if (texType == TextureResType::PLIST && !name.empty()) {
        sprite->setSpriteFrame(name);
    }
    updateChildrenDisplayedRGBA();
}

void AbstractCheckButton::loadTextureBackGround(const kelvstl::string& name, TextureResType texType) {
    mBackGroundFileName = name;
    mBackGroundTexType = texType;
    loadImage(mBackGroundBoxRenderer, name, texType);
    // Of the five loaders this is the one that updates the content size, in line with
    // getVirtualRendererSize.
    updateContentSizeWithTextureSize(mBackGroundBoxRenderer->getContentSize());
    mBackGroundBoxRendererAdaptPending = true;
}

void AbstractCheckButton::loadTextureBackGroundSelected(const kelvstl::string& name, TextureResType texType) {
    mBackGroundSelectedFileName = name;
    mBackGroundSelectedTexType = texType;
    loadImage(mBackGroundSelectedBoxRenderer, name, texType);
    // The flag follows the name, not the outcome of the load. It decides whether a press swaps the
    // box or zooms it.
    mIsBackgroundSelectedTextureLoaded = !name.empty();
    mBackGroundSelectedBoxRendererAdaptPending = true;
}

void AbstractCheckButton::loadTextureFrontCross(const kelvstl::string& name, TextureResType texType) {
    mFrontCrossFileName = name;
    mFrontCrossTexType = texType;
    loadImage(mFrontCrossRenderer, name, texType);
    mFrontCrossRendererAdaptPending = true;
}

void AbstractCheckButton::loadTextureBackGroundDisabled(const kelvstl::string& name, TextureResType texType) {
    mBackGroundDisabledFileName = name;
    mBackGroundDisabledTexType = texType;
    loadImage(mBackGroundBoxDisabledRenderer, name, texType);
    mIsBackgroundDisabledTextureLoaded = !name.empty();
    mBackGroundBoxDisabledRendererAdaptPending = true;
}

void AbstractCheckButton::loadTextureFrontCrossDisabled(const kelvstl::string& name, TextureResType texType) {
    mFrontCrossDisabledFileName = name;
    mFrontCrossDisabledTexType = texType;
    loadImage(mFrontCrossDisabledRenderer, name, texType);
    mIsFrontCrossDisabledTextureLoaded = !name.empty();
    mFrontCrossDisabledRendererAdaptPending = true;
}

// Raises no event, so code can set the state silently; the touch handlers dispatch the event
// themselves. Setting the current state again changes nothing, not even the cross's visibility.
void AbstractCheckButton::setSelected(bool selected) {
    if (selected == mIsSelected) return;
    mIsSelected = selected;
    mFrontCrossRenderer->setVisible(selected);
}

// ---- Press looks -----------------------------------------------------------------------------------

void AbstractCheckButton::onPressStateChangedToNormal() {
    mBackGroundBoxRenderer->setVisible(true);
    mBackGroundSelectedBoxRenderer->setVisible(false);
    mBackGroundBoxDisabledRenderer->setVisible(false);
    mFrontCrossDisabledRenderer->setVisible(false);
    // Clears the grey that the disabled look may have left on the box and the cross.
    mBackGroundBoxRenderer->setGLProgramState(getNormalGLProgramState());
    mFrontCrossRenderer->setGLProgramState(getNormalGLProgramState());
    mBackGroundBoxRenderer->setScaleXY(mBackgroundTextureScaleX, mBackgroundTextureScaleY);
    mFrontCrossRenderer->setScaleXY(mBackgroundTextureScaleX, mBackgroundTextureScaleY);
    // The disabled look hides the cross, so a selected button has to show it again. The scale just
    // set belongs to the box; the pending flag gets the cross fitted by its own image. With 40x40
    // content, a 40x40 box and a 20x20 cross, the box scale is 1 but the cross needs 2.
    if (mIsSelected) {
        mFrontCrossRenderer->setVisible(true);
        mFrontCrossRendererAdaptPending = true;
    }
}

void AbstractCheckButton::onPressStateChangedToPressed() {
    mBackGroundBoxRenderer->setGLProgramState(getNormalGLProgramState());
    mFrontCrossRenderer->setGLProgramState(getNormalGLProgramState());
    // With a pressed image the box is swapped and nothing is zoomed. Without one, the zoom is
    // added to the fitted scale rather than multiplied: a scale of 2 and a zoom of 0.1 would give
    // 2.1.
    if (mIsBackgroundSelectedTextureLoaded) {
        mBackGroundBoxRenderer->setVisible(false);
        mBackGroundSelectedBoxRenderer->setVisible(true);
        mBackGroundBoxDisabledRenderer->setVisible(false);
        mFrontCrossDisabledRenderer->setVisible(false);
    } else {
        mBackGroundBoxRenderer->setScaleXY(mBackgroundTextureScaleX + mZoomScale, mBackgroundTextureScaleY + mZoomScale);
        mFrontCrossRenderer->setScaleXY(mBackgroundTextureScaleX + mZoomScale, mBackgroundTextureScaleY + mZoomScale);
    }
}

void AbstractCheckButton::onPressStateChangedToDisabled() {
    // Both disabled images have to be loaded for the swap; with just one of them, the box keeps
    // its normal image and turns grey.
    if (mIsBackgroundDisabledTextureLoaded && mIsFrontCrossDisabledTextureLoaded) {
        mBackGroundBoxRenderer->setVisible(false);
        mBackGroundBoxDisabledRenderer->setVisible(true);
    } else {
        mBackGroundBoxRenderer->setGLProgramState(getGrayGLProgramState());
        mFrontCrossRenderer->setGLProgramState(getGrayGLProgramState());
    }
    mBackGroundSelectedBoxRenderer->setVisible(false);
    mFrontCrossRenderer->setVisible(false);
    // Takes off any zoom left by a press that was still showing when the button was disabled.
    mBackGroundBoxRenderer->setScaleXY(mBackgroundTextureScaleX, mBackgroundTextureScaleY);
    mFrontCrossRenderer->setScaleXY(mBackgroundTextureScaleX, mBackgroundTextureScaleY);
    // The ordinary cross is hidden above in either case, so the disabled cross is what marks a
    // selected button here.
    if (mIsSelected) {
        mFrontCrossDisabledRenderer->setVisible(true);
        mFrontCrossDisabledRendererAdaptPending = true;
    }
}

// ---- Fitting ---------------------------------------------------------------------------------------

void AbstractCheckButton::onSizeChanged() {
    Widget::onSizeChanged();
    mBackGroundBoxRendererAdaptPending = mBackGroundSelectedBoxRendererAdaptPending = true;
    mFrontCrossRendererAdaptPending = mBackGroundBoxDisabledRendererAdaptPending = true;
    mFrontCrossDisabledRendererAdaptPending = true;
}

// Stretches a sprite to the content size, each axis by itself: a 30x30 image in 60x30 content gets
// scales 2 and 1. When the size follows the content, the image stays at scale 1. The scales of the
// box are also recorded, because the press looks set and zoom from them.
void AbstractCheckButton::fitImage(Sprite* sprite, bool background) {
    if (mIgnoreSize) {
        sprite->setScale(1.0f);
        if (background) mBackgroundTextureScaleX = mBackgroundTextureScaleY = 1.0f;
    } else {
        const Size image = sprite->getContentSize();
        // Guards the divisions below against an empty image. The early return also leaves the
        // sprite's position unchanged.
        if (image.width <= 0.0f || image.height <= 0.0f) {
            sprite->setScale(1.0f);
            if (background) mBackgroundTextureScaleX = mBackgroundTextureScaleY = 1.0f;
            return;
        }
        const float scaleX = mContentSize.width / image.width;
        const float scaleY = mContentSize.height / image.height;
        if (background) {
            mBackgroundTextureScaleX = scaleX;
            mBackgroundTextureScaleY = scaleY;
        }
        sprite->setScaleX(scaleX);
        sprite->setScaleY(scaleY);
    }
    sprite->setPosition(Vec2(mContentSize.width * 0.5f, mContentSize.height * 0.5f));
}

void AbstractCheckButton::adaptRenderers() {
    const struct {
        Sprite* sprite;
        bool* pending;
    } images[] = {{mBackGroundBoxRenderer, &mBackGroundBoxRendererAdaptPending},
                  {mBackGroundSelectedBoxRenderer, &mBackGroundSelectedBoxRendererAdaptPending},
                  {mFrontCrossRenderer, &mFrontCrossRendererAdaptPending},
                  {mBackGroundBoxDisabledRenderer, &mBackGroundBoxDisabledRendererAdaptPending},
                  {mFrontCrossDisabledRenderer, &mFrontCrossDisabledRendererAdaptPending}};
    for (const auto& image : images) {
        if (!*image.pending) continue;
        // The second argument is true for the plain box alone, so fitting another image cannot
        // overwrite the recorded scales.
        fitImage(image.sprite, image.sprite == mBackGroundBoxRenderer);
        *image.pending = false;
    }
}

// Fits all five images at once instead of waiting for the next adaptRenderers call. The qualified
// call runs this class's version even if a subclass overrides it.
void AbstractCheckButton::fitImagesNow() {
    mBackGroundBoxRendererAdaptPending = mBackGroundSelectedBoxRendererAdaptPending = true;
    mFrontCrossRendererAdaptPending = mBackGroundBoxDisabledRendererAdaptPending = true;
    mFrontCrossDisabledRendererAdaptPending = true;
    AbstractCheckButton::adaptRenderers();
}

// ---- Events and cloning ----------------------------------------------------------------------------

void AbstractCheckButton::raiseSelectEvent(bool selected) {
    // The callback may drop the last other reference to this widget.
    retain();
    // Having no callback is allowed; then nothing is reported.
    if (mStudioEventCallback) {
        mStudioEventCallback(this, static_cast<int>(selected ? EventType::SELECTED : EventType::UNSELECTED));
    }
    // This may destroy the widget, so no member may be touched after it.
    release();
}

void AbstractCheckButton::copySpecialProperties(Widget* model) {
    auto* source = dynamic_cast<AbstractCheckButton*>(model);
    if (!source) return;
    const struct {
        Sprite* mine;
        Sprite* theirs;
        bool* pending;
    } images[] = {{mBackGroundBoxRenderer, source->mBackGroundBoxRenderer, &mBackGroundBoxRendererAdaptPending},
                  {mBackGroundSelectedBoxRenderer, source->mBackGroundSelectedBoxRenderer,
                   &mBackGroundSelectedBoxRendererAdaptPending},
                  {mFrontCrossRenderer, source->mFrontCrossRenderer, &mFrontCrossRendererAdaptPending},
                  {mBackGroundBoxDisabledRenderer, source->mBackGroundBoxDisabledRenderer,
                   &mBackGroundBoxDisabledRendererAdaptPending},
                  {mFrontCrossDisabledRenderer, source->mFrontCrossDisabledRenderer,
                   &mFrontCrossDisabledRendererAdaptPending}};
    for (const auto& image : images) {
        // The clone takes over the frames, not the file names, which is why the loaded flags are
        // copied further down instead of being derived from names.
        image.mine->setSpriteFrame(image.theirs->getSpriteFrame());
        updateChildrenDisplayedRGBA();
        // Like loading, copying lets the plain box set the content size.
        if (image.mine == mBackGroundBoxRenderer) updateContentSizeWithTextureSize(image.mine->getContentSize());
        *image.pending = true;
    }
    // Copies the state without raising an event, so making a clone does not report a selection.
    setSelected(source->mIsSelected);
    mZoomScale = source->mZoomScale;
    // Gives the press looks usable scales at once; fitting the pending box later computes them
    // afresh.
    mBackgroundTextureScaleX = source->mBackgroundTextureScaleX;
    mBackgroundTextureScaleY = source->mBackgroundTextureScaleY;
    mIsBackgroundSelectedTextureLoaded = source->mIsBackgroundSelectedTextureLoaded;
    mIsBackgroundDisabledTextureLoaded = source->mIsBackgroundDisabledTextureLoaded;
    mIsFrontCrossDisabledTextureLoaded = source->mIsFrontCrossDisabledTextureLoaded;
}

// ---- Check box -------------------------------------------------------------------------------------

CheckBox* CheckBox::create() {
    // Returns an autoreleased object, or null if allocation or init fails; retain it or add it to
    // a parent to keep it.
    auto* box = new (std::nothrow) CheckBox();
    if (box && box->init()) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

kelvstl::string CheckBox::getDescription() const { return "CheckBox"; }

void CheckBox::onTouchEnded(Touch* touch, Event* event) {
    const bool selected = !isSelected();
    // The state flips before the base class handles the touch, so code run from there already sees
    // the new value. The event comes last and reports the local copy, whatever happened to the
    // state in between.
    setSelected(selected);
    Widget::onTouchEnded(touch, event);
    dispatchSelectChangedEvent(selected);
}

Widget* CheckBox::createCloneInstance() { return CheckBox::create(); }

void CheckBox::copySpecialProperties(Widget* model) {
    AbstractCheckButton::copySpecialProperties(model);
    // Images and state come from the shared base copy, which accepts either kind of button; the
    // callback is copied only from another CheckBox.
    if (auto* source = dynamic_cast<CheckBox*>(model)) copyStudioEventCallback(source);
}

// ---- Radio button ----------------------------------------------------------------------------------

RadioButton* RadioButton::create() {
    auto* button = new (std::nothrow) RadioButton();
    if (button && button->init()) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

kelvstl::string RadioButton::getDescription() const { return "RadioButton"; }

void RadioButton::releaseUpEvent() {
    Widget::releaseUpEvent();
    // A release on a selected radio button does nothing more, so it can neither clear itself nor
    // report twice. The test follows the base call, so a selection made during that call counts
    // too.
    if (isSelected()) return;
    // Set before the event goes out, so a listener that asks isSelected gets true.
    setSelected(true);
    dispatchSelectChangedEvent(true);
}

Widget* RadioButton::createCloneInstance() { return RadioButton::create(); }

void RadioButton::copySpecialProperties(Widget* model) {
    AbstractCheckButton::copySpecialProperties(model);
    // As with the check box, the callback is taken only from a model of the same kind.
    if (auto* source = dynamic_cast<RadioButton*>(model)) copyStudioEventCallback(source);
}

} // namespace ui
} // namespace palo2d
