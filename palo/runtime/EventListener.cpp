/*
 * Builds the listener kinds, ties each one's typed callbacks to the single event callback held by
 * the base, and maps an event to the id its listeners are filed under. Each creation runs
 * allocation, then the kind's own init, which passes its type and id to the base init, then
 * autorelease. Touch kinds leave the base callback empty, while the other kinds install a lambda
 * that casts the event and forwards it. Clones go through creation again, so a copy starts
 * unregistered, paused and enabled whatever the state of its source.
 */
#include "palo/runtime/EventListener.h"

#include <new>

namespace palo2d {

namespace {

// Allocation and initialisation of every listener kind: autoreleased, or null with nothing
// kept when either fails.
template <typename T>
T* AutoreleasedListener(T* listener, bool initialised) {
    // Callers evaluate "listener && listener->init()" before this call, so a failed allocation
    // arrives as null with false and init never runs on it.
    if (!listener) return nullptr;
    if (!initialised) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

} // namespace

// Namespace-scope strings may be constructed after another source file's static initialisers have
// run, so create no listener from such an initialiser: it would copy its id from here too early.
const EventListener::ListenerID EventListenerTouchOneByOne::LISTENER_ID = "__cc_touch_one_by_one";
const EventListener::ListenerID EventListenerTouchAllAtOnce::LISTENER_ID = "__cc_touch_all_at_once";
const EventListener::ListenerID EventListenerKeyboard::LISTENER_ID = "__cc_keyboard";
const EventListener::ListenerID EventListenerAcceleration::LISTENER_ID = "__cc_acceleration";

// For a custom event the reference is to the event's own name, so it must not be kept longer than
// the event.
const EventListener::ListenerID& getListenerIdOfEvent(const Event& event) {
    static const EventListener::ListenerID kMouse = "__cc_mouse";
    static const EventListener::ListenerID kFocus = "__cc_focus_event";
    static const EventListener::ListenerID kController = "__cc_controller";
    static const EventListener::ListenerID kNone;
    switch (event.getType()) {
    case Event::Type::KEYBOARD: return EventListenerKeyboard::LISTENER_ID;
    case Event::Type::ACCELERATION: return EventListenerAcceleration::LISTENER_ID;
    case Event::Type::MOUSE: return kMouse;
    case Event::Type::FOCUS: return kFocus;
    case Event::Type::GAME_CONTROLLER: return kController;
    case Event::Type::CUSTOM: return static_cast<const EventCustom&>(event).getEventName();
    // Listed without a default label, so that a compiler which checks switches can point out a
    // newly added type. A value outside the enumeration also ends at the empty id.
    case Event::Type::TOUCH: break;
    }
    return kNone;
}

bool EventListener::init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback) {
    mOnEvent = callback;
    mType = type;
    mListenerID = listenerID;
    mIsRegistered = false;
    mPaused = true;
    mIsEnabled = true;
    // Must follow the three flags, from which it derives the listening state. Here unregistered,
    // paused and enabled give false; setRegistered(true) alone still gives false, and only
    // setPaused(false) as well makes it true.
    updateListening();
    return true;
}

bool EventListener::checkAvailable() { return static_cast<bool>(mOnEvent); }

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new (std::nothrow) EventListenerTouchOneByOne();
    return AutoreleasedListener(listener, listener && listener->init());
}

bool EventListenerTouchOneByOne::init() { return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr); }

// The base check would refuse this kind, whose event callback is null. The began callback is
// required because a touch has to be claimed there before the others can hear of it.
bool EventListenerTouchOneByOne::checkAvailable() { return static_cast<bool>(onTouchBegan); }

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    EventListenerTouchOneByOne* copy = create();
    if (!copy) return nullptr;
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    // Copies the pointers only: both listeners then list the same touches, and neither retains
    // them.
    copy->mClaimedTouches = mClaimedTouches;
    copy->mNeedSwallow = mNeedSwallow;
    return copy;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* listener = new (std::nothrow) EventListenerTouchAllAtOnce();
    return AutoreleasedListener(listener, listener && listener->init());
}

bool EventListenerTouchAllAtOnce::init() { return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr); }

bool EventListenerTouchAllAtOnce::checkAvailable() {
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() {
    EventListenerTouchAllAtOnce* copy = create();
    if (!copy) return nullptr;
    copy->onTouchesBegan = onTouchesBegan;
    copy->onTouchesMoved = onTouchesMoved;
    copy->onTouchesEnded = onTouchesEnded;
    copy->onTouchesCancelled = onTouchesCancelled;
    return copy;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new (std::nothrow) EventListenerKeyboard();
    return AutoreleasedListener(listener, listener && listener->init());
}

bool EventListenerKeyboard::init() {
    // The callbacks are read when an event comes, so they may be assigned after creation.
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, [this](Event* event) {
        const auto* key = static_cast<EventKeyboard*>(event);
        if (key->isPressed()) {
            // Kept inside the pressed branch, so a press without a press callback is dropped
            // rather than handed to the release callback.
            if (onKeyPressed) onKeyPressed(key->getKeyCode(), event);
        } else if (onKeyReleased) {
            onKeyReleased(key->getKeyCode(), event);
        }
    });
}

bool EventListenerKeyboard::checkAvailable() { return onKeyPressed || onKeyReleased; }

// The base callback is not copied: its lambda captured the source's pointer and would go on
// calling the source. Creation gives the copy a lambda bound to itself.
EventListenerKeyboard* EventListenerKeyboard::clone() {
    EventListenerKeyboard* copy = create();
    if (!copy) return nullptr;
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

EventListenerAcceleration* EventListenerAcceleration::create(const AccelerationCallback& callback) {
    auto* listener = new (std::nothrow) EventListenerAcceleration();
    return AutoreleasedListener(listener, listener && listener->init(callback));
}

bool EventListenerAcceleration::init(const AccelerationCallback& callback) {
    onAccelerationEvent = callback;
    return EventListener::init(Type::ACCELERATION, LISTENER_ID, [this](Event* event) {
        auto* sample = static_cast<EventAcceleration*>(event);
        // Called without a test: the callback is private and set only in init, so what
        // checkAvailable found at registration still holds here.
        onAccelerationEvent(sample->getAcceleration(), event);
    });
}

bool EventListenerAcceleration::checkAvailable() { return static_cast<bool>(onAccelerationEvent); }

EventListenerAcceleration* EventListenerAcceleration::clone() { return create(onAccelerationEvent); }

EventListenerCustom* EventListenerCustom::create(const ListenerID& eventName, const Callback& callback) {
    auto* listener = new (std::nothrow) EventListenerCustom();
    return AutoreleasedListener(listener, listener && listener->init(eventName, callback));
}

bool EventListenerCustom::init(const ListenerID& listenerId, const Callback& callback) {
    mOnCustomEvent = callback;
    return EventListener::init(Type::CUSTOM, listenerId, [this](Event* event) {
        if (mOnCustomEvent) mOnCustomEvent(static_cast<EventCustom*>(event));
    });
}

// After init the base callback holds the lambda even when the user's callback is empty, so the
// second test is the one that decides.
bool EventListenerCustom::checkAvailable() { return EventListener::checkAvailable() && mOnCustomEvent; }

EventListenerCustom* EventListenerCustom::clone() { return create(getListenerID(), mOnCustomEvent); }

} // namespace palo2d
