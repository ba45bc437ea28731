/*
 * Gives UI controls their common look states, size, position, flipping, layout parameters and
 * cloning on top of ProtectedNode. Size and position are each kept as an absolute value and as a
 * fraction of the parent, and the type set for each decides which of the two updateSizeAndPosition
 * derives from the other. A size change travels down the tree, since setContentSize ends in
 * onSizeChanged, which makes child widgets recompute. With mUsingLayoutComponent set, percentages
 * go to the LayoutComponent bound to the node instead.
 */
#include "palo/widgets/Widget.h"

#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Event.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/EventListener.h"
#include "palo/runtime/Touch.h"
#include "palo/scene/Camera.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/LayoutComponent.h"

#include <new>

namespace palo2d {
namespace ui {

Widget* Widget::sFocusedWidget = nullptr;

namespace {

// Size as a fraction of the parent's, 0 for a dimension of the parent that is not above 0.
Vec2 PercentOf(const Size& size, const Size& parentSize) {
    // Each axis is divided on its own: 50x20 in a parent of 200x0 gives 0.25 and 0.
    return Vec2(parentSize.width > 0.0f ? size.width / parentSize.width : 0.0f,
                parentSize.height > 0.0f ? size.height / parentSize.height : 0.0f);
}

} // namespace

Widget::Widget() = default;

Widget::~Widget() {
    // Taken off the dispatcher before the widget's own reference is released, so that no touch
    // reaches a destroyed widget.
    if (mTouchListener) {
        if (mEventDispatcher) mEventDispatcher->removeEventListener(mTouchListener);
        mTouchListener->release();
        mTouchListener = nullptr;
    }
    if (sFocusedWidget == this) sFocusedWidget = nullptr;
    for (auto& entry : mLayoutParameterDictionary) entry.second->release();
    mLayoutParameterDictionary.clear();
}

Widget* Widget::create() {
    // A failed allocation and a failed init both end in null; deleting null does nothing. The
    // result is autoreleased, so a caller that keeps it must retain it or give it a parent.
    auto* widget = new (std::nothrow) Widget();
    if (widget && widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool Widget::init() {
    if (!ProtectedNode::init()) return false;
    initRenderer();
    setBright(true);
    onFocusChanged = [this](Widget* lost, Widget* got) { onFocusChange(lost, got); };
    onNextFocusedWidget = nullptr;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    ignoreContentAdaptWithSize(true);
    return true;
}

kelvstl::string Widget::getDescription() const { return "Widget"; }

// ---- Enabled, bright, highlighted ----------------------------------------------------------------

void Widget::setEnabled(bool enabled) {
    mEnabled = enabled;
    // Overwrites the brightness too, so a widget meant to be enabled but dim needs setBright
    // called afterwards.
    setBright(enabled);
}

// Turning brightness on starts again from the normal style; turning it off leaves mBrightStyle as
// it was.
void Widget::setBright(bool bright) {
    mBright = bright;
    if (mBright) {
        mBrightStyle = BrightStyle::NORMAL;
        onPressStateChangedToNormal();
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == mHighlight) return;
    mHighlight = highlighted;
    // A dim widget keeps the disabled look and only records the flag.
    if (!mBright) {
        onPressStateChangedToDisabled();
        return;
    }
    const BrightStyle style = highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL;
    if (style == mBrightStyle) return;
    mBrightStyle = style;
    if (style == BrightStyle::HIGHLIGHT) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

// ---- Size --------------------------------------------------------------------------------------

void Widget::setContentSize(const Size& size) {
    // Besides saving work, this ends the pass down the tree where a size stays the same.
    // mCustomSize is not written in that case either.
    if (size.equals(mContentSize)) return;
    ProtectedNode::setContentSize(size);
    // The requested size is kept even when the renderer's size is shown: asking for 100x50 with a
    // 30x30 renderer gives a content size of 30x30 and a custom size of 100x50. The percentage
    // below comes from the custom size.
    mCustomSize = size;
    if (!mUnifySize && mIgnoreSize) ProtectedNode::setContentSize(getVirtualRendererSize());
    if (!mUsingLayoutComponent && mRunning) {
        Node* parent = getParent();
        mSizePercent = PercentOf(mCustomSize, parent ? parent->getContentSize() : Size::ZERO);
    }
    onSizeChanged();
}

void Widget::setSize(const Size& size) { setContentSize(size); }

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (mUnifySize) {
        // With a unified size the flag stays as it is and the custom size is applied again. It is
        // copied because setContentSize takes a reference and writes mCustomSize itself.
        const Size custom = mCustomSize;
        setContentSize(custom);
        return;
    }
    if (mIgnoreSize == ignore) return;
    mIgnoreSize = ignore;
    if (mIgnoreSize) {
        setContentSize(getVirtualRendererSize());
    } else {
        const Size custom = mCustomSize;
        setContentSize(custom);
    }
}

void Widget::updateContentSizeWithTextureSize(const Size& size) {
    if (mUnifySize || mIgnoreSize) {
        setContentSize(size);
    } else {
        const Size custom = mCustomSize;
        setContentSize(custom);
    }
}

void Widget::setSizePercent(const Vec2& percent) {
    if (mUsingLayoutComponent) {
        LayoutComponent* component = getOrCreateLayoutComponent();
        if (!component) return;
        component->setUsingPercentContentSize(true);
        component->setPercentContentSize(percent);
        component->refreshLayout();
        return;
    }
    mSizePercent = percent;
    Size candidate = mCustomSize;
    // Until the widget runs, the custom size stands, and onEnter applies the fraction if the size
    // type is PERCENT. While running, 0.5 by 0.25 of a 200x100 parent gives 100x25.
    if (mRunning) {
        Node* parent = getParent();
        const Size parentSize = parent ? parent->getContentSize() : Size::ZERO;
        candidate = Size(parentSize.width * percent.x, parentSize.height * percent.y);
    }
    if (mIgnoreSize) {
        setContentSize(getVirtualRendererSize());
    } else {
        setContentSize(candidate);
    }
    // Written again because setContentSize may just have stored the renderer's size here.
    mCustomSize = candidate;
}

const Vec2& Widget::getSizePercent() {
    if (mUsingLayoutComponent) {
        // The method returns a reference, so the component's value is first copied into the
        // member.
        if (LayoutComponent* component = getOrCreateLayoutComponent()) mSizePercent = component->getPercentContentSize();
    }
    return mSizePercent;
}

void Widget::setSizeType(SizeType type) {
    // Without a layout component the size itself does not change until the next
    // updateSizeAndPosition.
    mSizeType = type;
    if (mUsingLayoutComponent) {
        if (LayoutComponent* component = getOrCreateLayoutComponent()) {
            component->setUsingPercentContentSize(type == SizeType::PERCENT);
        }
    }
}

void Widget::updateSizeAndPosition() {
    Node* parent = getParent();
    updateSizeAndPosition(parent ? parent->getContentSize() : Size::ZERO);
}

void Widget::updateSizeAndPosition(const Size& parentSize) {
    switch (mSizeType) {
    case SizeType::ABSOLUTE: {
        if (mIgnoreSize) {
            setContentSize(getVirtualRendererSize());
        } else {
            const Size custom = mCustomSize;
            setContentSize(custom);
        }
        mSizePercent = PercentOf(mCustomSize, parentSize);
        break;
    }
    case SizeType::PERCENT: {
        // A fraction of 0.5 by 0.1 in an 800x600 parent asks for 400x60. That becomes the custom
        // size even when the renderer's size is the one shown.
        const Size candidate(parentSize.width * mSizePercent.x, parentSize.height * mSizePercent.y);
        if (mIgnoreSize) {
            setContentSize(getVirtualRendererSize());
        } else {
            setContentSize(candidate);
        }
        mCustomSize = candidate;
        break;
    }
    default: break;
    }
    Vec2 position = getPosition();
    switch (mPositionType) {
    case PositionType::ABSOLUTE:
        // A parent without extent on either axis zeroes both fractions, unlike PercentOf, which
        // treats the axes apart.
        if (parentSize.width <= 0.0f || parentSize.height <= 0.0f) {
            mPositionPercent = Vec2::ZERO;
        } else {
            mPositionPercent = Vec2(position.x / parentSize.width, position.y / parentSize.height);
        }
        break;
    case PositionType::PERCENT:
        position = Vec2(parentSize.width * mPositionPercent.x, parentSize.height * mPositionPercent.y);
        break;
    default: break;
    }
    setPosition(position);
}

void Widget::onSizeChanged() {
    if (mUsingLayoutComponent) return;
    const Size size = mContentSize;
    for (Node* child : mChildren) {
        // Children that are plain nodes are passed over. A widget child whose size changes goes on
        // to its own children in the same way.
        if (auto* widget = dynamic_cast<Widget*>(child)) widget->updateSizeAndPosition(size);
    }
}

// ---- Position ------------------------------------------------------------------------------------

void Widget::setPosition(const Vec2& position) {
    // The fraction follows the position only while the widget runs under a parent that is itself a
    // Widget: 50,30 in a 200x100 parent gives 0.25,0.3. For a widget not yet running,
    // updateSizeAndPosition works it out on entry.
    if (!mUsingLayoutComponent && mRunning) {
        if (Widget* parent = getWidgetParent()) {
            const Size parentSize = parent->getContentSize();
            if (parentSize.width <= 0.0f || parentSize.height <= 0.0f) {
                mPositionPercent = Vec2::ZERO;
            } else {
                mPositionPercent = Vec2(position.x / parentSize.width, position.y / parentSize.height);
            }
        }
    }
    ProtectedNode::setPosition(position);
}

void Widget::setPositionPercent(const Vec2& percent) {
    if (mUsingLayoutComponent) {
        LayoutComponent* component = getOrCreateLayoutComponent();
        if (!component) return;
        component->setPositionPercentX(percent.x);
        component->setPositionPercentY(percent.y);
        component->refreshLayout();
        return;
    }
    mPositionPercent = percent;
    // Otherwise the fraction is only stored, and updateSizeAndPosition applies it if the position
    // type is PERCENT.
    if (mRunning) {
        if (Widget* parent = getWidgetParent()) {
            const Size parentSize = parent->getContentSize();
            setPosition(Vec2(parentSize.width * percent.x, parentSize.height * percent.y));
        }
    }
}

const Vec2& Widget::getPositionPercent() {
    if (mUsingLayoutComponent) {
        if (LayoutComponent* component = getOrCreateLayoutComponent()) {
            mPositionPercent = Vec2(component->getPositionPercentX(), component->getPositionPercentY());
        }
    }
    return mPositionPercent;
}

void Widget::setPositionType(PositionType type) {
    mPositionType = type;
    if (mUsingLayoutComponent) {
        if (LayoutComponent* component = getOrCreateLayoutComponent()) {
            component->setPositionPercentXEnabled(type != PositionType::ABSOLUTE);
            component->setPositionPercentYEnabled(type != PositionType::ABSOLUTE);
        }
    }
}

Vec2 Widget::getWorldPosition() const {
    return convertToWorldSpace(Vec2(mAnchorPoint.x * mContentSize.width, mAnchorPoint.y * mContentSize.height));
}

float Widget::getLeftBoundary() const { return getPosition().x - mAnchorPoint.x * mContentSize.width; }
float Widget::getBottomBoundary() const { return getPosition().y - mAnchorPoint.y * mContentSize.height; }
float Widget::getRightBoundary() const { return getLeftBoundary() + mContentSize.width; }
float Widget::getTopBoundary() const { return getBottomBoundary() + mContentSize.height; }

// ---- Flip and scale ------------------------------------------------------------------------------

void Widget::setScaleX(float scaleX) { ProtectedNode::setScaleX(mFlippedX ? -scaleX : scaleX); }

float Widget::getScaleX() const {
    // The base class stores the mirrored sign and callers see the scale without it: when flipped,
    // setScaleX(2) stores -2 and this returns 2.
    const float stored = ProtectedNode::getScaleX();
    return mFlippedX ? -stored : stored;
}

void Widget::setScaleY(float scaleY) { ProtectedNode::setScaleY(mFlippedY ? -scaleY : scaleY); }

float Widget::getScaleY() const {
    const float stored = ProtectedNode::getScaleY();
    return mFlippedY ? -stored : stored;
}

void Widget::setScale(float scale) {
    // Goes through the widget's own setters so that a flip survives; z has no flip.
    setScaleX(scale);
    setScaleY(scale);
    ProtectedNode::setScaleZ(scale);
}

float Widget::getScale() const { return getScaleX(); }

void Widget::setScaleXY(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Widget::setFlippedX(bool flippedX) {
    // Read under the old flag and written under the new one, so the scale callers see stays the
    // same while the stored sign turns, from 2 to -2.
    const float shown = getScaleX();
    mFlippedX = flippedX;
    setScaleX(shown);
}

void Widget::setFlippedY(bool flippedY) {
    const float shown = getScaleY();
    mFlippedY = flippedY;
    setScaleY(shown);
}

// ---- Life cycle and drawing ------------------------------------------------------------------------

void Widget::onEnter() {
    if (mUsingLayoutComponent) {
        if (LayoutComponent* component = getOrCreateLayoutComponent()) component->refreshLayout();
    } else {
        updateSizeAndPosition();
    }
    ProtectedNode::onEnter();
}

void Widget::onExit() {
    unscheduleUpdate();
    ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // A hidden widget returns before adaptRenderers, so that work waits for the next visit while
    // visible, where it is done ahead of the base class's drawing.
    if (!mVisible) return;
    adaptRenderers();
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

// ---- Layout parameters and component -------------------------------------------------------------

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    if (!parameter) return;
    const int type = static_cast<int>(parameter->getLayoutType());
    // Retained before the old entry is released, so setting the object already stored cannot
    // destroy it in between.
    parameter->retain();
    auto found = mLayoutParameterDictionary.find(type);
    if (found != mLayoutParameterDictionary.end()) {
        found->second->release();
        found->second = parameter;
    } else {
        mLayoutParameterDictionary.emplace(type, parameter);
    }
    // One parameter is kept per type, and the type set last is the one getLayoutParameter looks
    // up.
    mLayoutParameterType = type;
}

LayoutParameter* Widget::getLayoutParameter() const {
    auto found = mLayoutParameterDictionary.find(mLayoutParameterType);
    return found == mLayoutParameterDictionary.end() ? nullptr : found->second;
}

LayoutComponent* Widget::getOrCreateLayoutComponent() { return LayoutComponent::bindToNode(this); }

// ---- Other ---------------------------------------------------------------------------------------

void Widget::updateChildrenDisplayedRGBA() {
    const Color3B color = getColor();
    setColor(color);
    setOpacity(getOpacity());
}

GLProgramState* Widget::getNormalGLProgramState() {
    return GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}

GLProgramState* Widget::getGrayGLProgramState() {
    return GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_GRAYSCALE);
}

Widget* Widget::getWidgetParent() { return dynamic_cast<Widget*>(getParent()); }

// ---- Cloning -------------------------------------------------------------------------------------

Widget* Widget::clone() {
    Widget* cloned = createCloneInstance();
    if (!cloned) return nullptr;
    cloned->copyProperties(this);
    cloned->copyClonedWidgetChildren(this);
    return cloned;
}

Widget* Widget::createCloneInstance() { return Widget::create(); }

void Widget::copyClonedWidgetChildren(Widget* model) {
    for (Node* child : model->getChildren()) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (!widget) continue;
        // Names Node's addChild, passing over any override in a derived container. Children that
        // are not widgets are left out of the clone.
        if (Widget* copy = widget->clone()) Node::addChild(copy);
    }
}

void Widget::copyProperties(Widget* model) {
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    // Must follow setEnabled, which has just set the brightness to the enabled state.
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
    setLocalZOrder(model->getLocalZOrder());
    setTag(model->getTag());
    setName(model->getName());
    mActionTag = model->mActionTag;
    // Set directly and ahead of the size: setContentSize reads this flag, while
    // ignoreContentAdaptWithSize would resize at once. The custom size and fraction come after
    // setContentSize because it can overwrite them.
    mIgnoreSize = model->mIgnoreSize;
    setContentSize(model->getContentSize());
    mCustomSize = model->mCustomSize;
    mSizeType = model->mSizeType;
    mSizePercent = model->mSizePercent;
    mPositionType = model->mPositionType;
    mPositionPercent = model->mPositionPercent;
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    // getScaleX gives the scale without the mirror sign, and setFlippedX further down adds it: for
    // a flipped model shown at 2, an unflipped clone stores 2 and then -2.
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationSkewX(model->getRotationSkewX());
    setRotationSkewY(model->getRotationSkewY());
    setFlippedX(model->mFlippedX);
    setFlippedY(model->mFlippedY);
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    mTouchEventCallback = model->mTouchEventCallback;
    mClickEventListener = model->mClickEventListener;
    mFocused = model->mFocused;
    mFocusEnabled = model->mFocusEnabled;
    mPropagateTouchEvents = model->mPropagateTouchEvents;
    copySpecialProperties(model);
    for (const auto& entry : model->mLayoutParameterDictionary) {
        // The clone gets parameter objects of its own, so replacing or releasing the model's does
        // not affect it.
        if (LayoutParameter* copy = entry.second->clone()) setLayoutParameter(copy);
    }
}

} // namespace ui
} // namespace palo2d
