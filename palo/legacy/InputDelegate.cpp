/*
 * Keeps one engine listener for touch, one for keys and one for the accelerometer, in step with
 * three on/off flags. Each enabling setter ignores an unchanged value, stores the new one, drops
 * the old listener and, when switching on, registers a fresh one whose lambdas call this object's
 * virtual handlers. Touch mode and priority are read only at that moment, so changing either one
 * while touch is on means registering again. Registration and removal both go through the static
 * helpers, which pair the dispatcher's entry with a reference held here.
 */
#include "palo/legacy/InputDelegate.h"

#include "palo/runtime/Device.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/EventListener.h"

namespace palostudio {

namespace {

// Looked up afresh on every call, so a director that is gone by the time a delegate dies gives
// null here, not a stale dispatcher.
palo2d::EventDispatcher* Dispatcher() {
    palo2d::DisplayLinkDirector* director = palo2d::Director::peekInstance();
    return director ? director->getEventDispatcher() : nullptr;
}

// Key and accelerometer listeners take this fixed priority.
constexpr int32_t kListenerPriority = -1;

} // namespace

// The lambdas capture this object, so no listener may stay registered past this point.
InputDelegate::~InputDelegate() {
    dropListener(&mTouchListener);
    dropListener(&mKeyboardListener);
    dropListener(&mAccelerometerListener);
    palo2d::Device::setAccelerometerEnabled(false);
}

// Null comes back for a null listener too, so a failed create can be passed straight in. The
// reference taken here is the one dropListener releases.
palo2d::EventListener* InputDelegate::registerListener(palo2d::EventListener* listener, int32_t priority) {
    palo2d::EventDispatcher* dispatcher = Dispatcher();
    if (!listener || !dispatcher) return nullptr;
    dispatcher->addEventListenerWithFixedPriority(listener, priority);
    listener->retain();
    return listener;
}

// Removal comes before the release, while the pointer is certain to be valid. Without a dispatcher
// the reference is still given back, and the pointer is cleared so a second call does nothing.
void InputDelegate::dropListener(palo2d::EventListener** listener) {
    if (!*listener) return;
    if (palo2d::EventDispatcher* dispatcher = Dispatcher()) dispatcher->removeEventListener(*listener);
    (*listener)->release();
    *listener = nullptr;
}

void InputDelegate::setTouchEnabled(bool enabled) {
    if (enabled == mTouchEnabled) return;
    mTouchEnabled = enabled;
    dropListener(&mTouchListener);
    if (!enabled) return;
    if (mTouchMode != kTouchModeAllAtOnce) {
        palo2d::EventListenerTouchOneByOne* listener = palo2d::EventListenerTouchOneByOne::create();
        if (!listener) return;
        listener->setSwallowTouches(true);
        // The handler's result is returned to the dispatcher: true claims the touch, and the moves
        // and the end that follow belong to the claimer.
        listener->onTouchBegan = [this](palo2d::Touch* touch, palo2d::Event* event) { return onTouchBegan(touch, event); };
        listener->onTouchMoved = [this](palo2d::Touch* touch, palo2d::Event* event) { onTouchMoved(touch, event); };
        listener->onTouchEnded = [this](palo2d::Touch* touch, palo2d::Event* event) { onTouchEnded(touch, event); };
        listener->onTouchCancelled = [this](palo2d::Touch* touch, palo2d::Event* event) { onTouchCancelled(touch, event); };
        mTouchListener = registerListener(listener, mTouchPriority);
        return;
    }
    palo2d::EventListenerTouchAllAtOnce* listener = palo2d::EventListenerTouchAllAtOnce::create();
    if (!listener) return;
    using Touches = kelvstl::vector<palo2d::Touch*>;
    listener->onTouchesBegan = [this](const Touches& touches, palo2d::Event* event) { onTouchesBegan(touches, event); };
    listener->onTouchesMoved = [this](const Touches& touches, palo2d::Event* event) { onTouchesMoved(touches, event); };
    listener->onTouchesEnded = [this](const Touches& touches, palo2d::Event* event) { onTouchesEnded(touches, event); };
    listener->onTouchesCancelled = [this](const Touches& touches, palo2d::Event* event) { onTouchesCancelled(touches, event); };
    mTouchListener = registerListener(listener, mTouchPriority);
}

void InputDelegate::setTouchMode(int32_t mode) {
    if (mode == mTouchMode) return;
    mTouchMode = mode;
    if (!mTouchEnabled) return;
    // Off and then on, because setTouchEnabled returns early when the flag does not change. The
    // new mode is already stored, so the second call builds the right kind of listener.
    setTouchEnabled(false);
    setTouchEnabled(true);
}

void InputDelegate::setTouchPriority(int32_t priority) {
    if (priority == mTouchPriority) return;
    mTouchPriority = priority;
    if (!mTouchEnabled) return;
    setTouchEnabled(false);
    setTouchEnabled(true);
}

void InputDelegate::setAccelerometerEnabled(bool enabled) {
    if (enabled == mAccelerometerEnabled) return;
    mAccelerometerEnabled = enabled;
    dropListener(&mAccelerometerListener);
    // Listener and sensor are switched together, as the listener hears readings only while the
    // device delivers them.
    palo2d::Device::setAccelerometerEnabled(enabled);
    if (!enabled) return;
    mAccelerometerListener = registerListener(
        palo2d::EventListenerAcceleration::create(
            [this](palo2d::Acceleration* acceleration, palo2d::Event* event) { onAcceleration(acceleration, event); }),
        kListenerPriority);
}

void InputDelegate::setKeyboardEnabled(bool enabled) {
    if (enabled == mKeyboardEnabled) return;
    mKeyboardEnabled = enabled;
    dropListener(&mKeyboardListener);
    if (!enabled) return;
    palo2d::EventListenerKeyboard* listener = palo2d::EventListenerKeyboard::create();
    if (!listener) return;
    listener->onKeyPressed = [this](palo2d::EventKeyboard::KeyCode key, palo2d::Event* event) { onKeyPressed(key, event); };
    listener->onKeyReleased = [this](palo2d::EventKeyboard::KeyCode key, palo2d::Event* event) { onKeyReleased(key, event); };
    mKeyboardListener = registerListener(listener, kListenerPriority);
}

} // namespace palostudio
