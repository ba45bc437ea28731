// The widget's touch listener, hit test, propagation to parent widgets, the three callbacks and
// the process-wide focus.
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Event.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/EventListener.h"
#include "palo/runtime/Touch.h"
#include "palo/scene/Camera.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Widget.h"

namespace palo2d {
namespace ui {

namespace {

// Keeps the widget alive while a callback may remove it from its parent.
class WidgetHold {
public:
    // The reference is taken before any callback runs and dropped at the end of the enclosing
    // scope, so the members read between two callbacks stay valid even if the first one removed
    // the widget.
    explicit WidgetHold(Widget* widget) : mWidget(widget) { mWidget->retain(); }
    ~WidgetHold() { mWidget->release(); }
    WidgetHold(const WidgetHold&) = delete;
    WidgetHold& operator=(const WidgetHold&) = delete;

private:
    Widget* mWidget;
};

} // namespace

// The listener exists only while touch is enabled. Returning early on an unchanged value keeps a
// repeated enable from registering a second listener and losing the pointer to the first.
void Widget::setTouchEnabled(bool enabled) {
    if (enabled == mTouchEnabled) return;
    mTouchEnabled = enabled;
    if (mTouchEnabled) {
        mTouchListener = EventListenerTouchOneByOne::create();
        if (!mTouchListener) return;
        // The widget's own reference, given back on disable, keeps mTouchListener valid
        // independently of the dispatcher's hold on it.
        mTouchListener->retain();
        mTouchListener->setSwallowTouches(true);
        // The handlers go through the virtual methods, so a subclass that overrides a touch phase
        // is reached without registering anything itself.
        mTouchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
        mTouchListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
        mTouchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
        mTouchListener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
        if (mEventDispatcher) mEventDispatcher->addEventListenerWithSceneGraphPriority(mTouchListener, this);
    } else if (mTouchListener) {
        if (mEventDispatcher) mEventDispatcher->removeEventListener(mTouchListener);
        mTouchListener->release();
        mTouchListener = nullptr;
    }
}

// Takes effect only while a listener exists, and each enabling creates one that swallows. To let
// touches through, call this after setTouchEnabled(true), and again after a disable and enable.
void Widget::setSwallowTouches(bool swallow) {
    if (mTouchListener) mTouchListener->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const { return mTouchListener && mTouchListener->isSwallowTouches(); }

void Widget::setStudioEventCallback(const StudioEventCallback& callback) { mStudioEventCallback = callback; }

bool Widget::hitTest(const Vec2& point, const Camera* camera, Vec3* hitOut) const {
    const Rect rect(0.0f, 0.0f, mContentSize.width, mContentSize.height);
    // The camera's view-projection is refreshed lazily, hence not const.
    return isScreenPointInRect(point, const_cast<Camera*>(camera), getWorldToNodeTransform(), rect, hitOut);
}

// Ancestors that are not widgets are passed over rather than ending the walk, so a disabled panel
// still blocks a button that sits under a plain node inside it.
bool Widget::isAncestorsEnabled() {
    for (Node* node = getParent(); node; node = node->getParent()) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && !widget->isEnabled()) return false;
    }
    return true;
}

// Starts at the node's parent; the node's own visibility is left to the caller, which onTouchBegan
// covers with isVisible().
bool Widget::isAncestorsVisible(Node* node) {
    for (Node* ancestor = node ? node->getParent() : nullptr; ancestor; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible()) return false;
    }
    return true;
}

// Climbs from one clipping layout to the next, and the point must lie in each. For a button in a
// clipping list in a clipping panel, the list is tested first, then the panel, and the loop ends
// when nothing clips the panel. mAffectByClipping is rewritten on each widget visited.
bool Widget::isClippingParentContainsPoint(const Vec2& point) {
    Widget* widget = this;
    while (true) {
        widget->mAffectByClipping = false;
        Layout* clipping = nullptr;
        for (Node* parent = widget->getParent(); parent; parent = parent->getParent()) {
            auto* layout = dynamic_cast<Layout*>(parent);
            if (layout && layout->isClippingEnabled()) {
                clipping = layout;
                break;
            }
        }
        if (!clipping) return true;
        widget->mAffectByClipping = true;
        const Camera* camera = Camera::getVisitingCamera();
        // When no camera is being visited, the one the widget kept from an earlier hit stands in.
        if (!camera) camera = widget->mHittedByCamera;
        if (!clipping->hitTest(point, camera, nullptr)) return false;
        widget = clipping;
    }
}

bool Widget::onTouchBegan(Touch* touch, Event* /*event*/) {
    mHitted = false;
    if (isVisible() && isEnabled() && isAncestorsEnabled() && isAncestorsVisible(this)) {
        mTouchBeganPosition = touch->getLocation();
        const Camera* camera = Camera::getVisitingCamera();
        if (hitTest(mTouchBeganPosition, camera, nullptr) && isClippingParentContainsPoint(mTouchBeganPosition)) {
            // Stored before the phase is propagated, because propagateTouchEvent lends this camera
            // to the parent.
            mHittedByCamera = camera;
            mHitted = true;
        }
    }
    if (!mHitted) return false;
    setHighlighted(true);
    if (mPropagateTouchEvents) propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/) {
    mTouchMovePosition = touch->getLocation();
    // Only the widget's own rectangle counts here; the clipping layouts are not asked again as
    // they were when the touch began.
    setHighlighted(hitTest(mTouchMovePosition, Camera::getVisitingCamera(), nullptr));
    if (mPropagateTouchEvents) propagateTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/) {
    mTouchEndPosition = touch->getLocation();
    // Parents come before the highlight is read: one that clears the sender's highlight while
    // intercepting turns this release from a click into a cancel.
    if (mPropagateTouchEvents) propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // Whether the touch counts as a click was decided by the last hit test of began or moved.
    const bool highlighted = mHighlight;
    setHighlighted(false);
    if (highlighted) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    Widget* parent = getWidgetParent();
    if (!parent) return;
    parent->mHittedByCamera = mHittedByCamera;
    parent->interceptTouchEvent(event, sender, touch);
    parent->mHittedByCamera = nullptr;
}

// The sender stays the widget that was touched all the way up. With a button in a panel in a
// screen, the screen is told of the button, not of the panel. An override that does not pass the
// call on ends the chain there.
void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    propagateTouchEvent(event, sender, touch);
}

void Widget::pushDownEvent() {
    WidgetHold hold(this);
    if (mTouchEventCallback) mTouchEventCallback(this, TouchEventType::BEGAN);
}

void Widget::moveEvent() {
    WidgetHold hold(this);
    if (mTouchEventCallback) mTouchEventCallback(this, TouchEventType::MOVED);
}

void Widget::releaseUpEvent() {
    WidgetHold hold(this);
    // Focus moves before the callbacks, so they already see the outcome of the focus change.
    if (mFocusEnabled && sFocusedWidget != this) dispatchFocusEvent(sFocusedWidget, this);
    if (mTouchEventCallback) mTouchEventCallback(this, TouchEventType::ENDED);
    if (mClickEventListener) mClickEventListener(this);
}

void Widget::cancelUpEvent() {
    WidgetHold hold(this);
    if (mTouchEventCallback) mTouchEventCallback(this, TouchEventType::CANCELED);
}

// ---- Focus ---------------------------------------------------------------------------------------

void Widget::requestFocus() {
    // Unlike a click, an explicit request does not look at mFocusEnabled.
    if (sFocusedWidget != this) dispatchFocusEvent(sFocusedWidget, this);
}

// May run twice for one change, through the gaining and the losing widget's onFocusChanged; the
// second run writes the same values again.
void Widget::onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus) {
    if (widgetLostFocus) widgetLostFocus->setFocused(false);
    if (widgetGetFocus) {
        widgetGetFocus->setFocused(true);
        sFocusedWidget = widgetGetFocus;
    }
}

void Widget::dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus) {
    // A named loser that does not hold the focus is replaced by the actual holder, which may be
    // null. The equality test has to follow, so that giving focus to its present holder does
    // nothing.
    if (widgetLoseFocus && !widgetLoseFocus->isFocused()) widgetLoseFocus = sFocusedWidget;
    if (widgetGetFocus == widgetLoseFocus) return;
    if (widgetGetFocus && widgetGetFocus->onFocusChanged) widgetGetFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    if (widgetLoseFocus && widgetLoseFocus->onFocusChanged) {
        widgetLoseFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    }
    Director* director = Director::getInstance();
    EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
    if (!dispatcher) return;
    // The event lives on the stack, so a listener must not keep a pointer to it after
    // dispatchEvent returns.
    EventFocus event(widgetLoseFocus, widgetGetFocus);
    dispatcher->dispatchEvent(&event);
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    // Asked once: a screen's chooser may move on with every call, so a second answer could differ
    // from the one that was checked.
    if (onNextFocusedWidget) {
        // A null choice is no veto: the search goes on through the layouts.
        if (Widget* chosen = onNextFocusedWidget(direction)) {
            dispatchFocusEvent(this, chosen);
            return chosen;
        }
    }
    auto* currentLayout = dynamic_cast<Layout*>(current);
    if (!isFocused() && !currentLayout) return current;
    // An enclosing layout decides first; current searches itself, if it is a layout, only when
    // this widget's direct parent is not one. With neither, current is returned and focus stays
    // put.
    if (auto* parentLayout = dynamic_cast<Layout*>(getParent())) return parentLayout->findNextFocusedWidget(direction, current);
    if (currentLayout) return currentLayout->findNextFocusedWidget(direction, current);
    return current;
}

} // namespace ui
} // namespace palo2d
