#pragma once
// The UI engine's events: short-lived records that the event dispatcher hands to listeners.
// Producers own their events: touch, acceleration and one-off custom events are built on the
// stack for one delivery, while the director keeps its custom events and sends the same object
// every frame. The dispatcher keeps no pointer to an event after its delivery returns.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class Node;
class Touch;

class Event : public Ref {
public:
    // The listener id each type is filed under is EventListener's business (listenerIdOf).
    enum class Type : int {
        TOUCH = 0,
        KEYBOARD = 1,
        ACCELERATION = 2,
        MOUSE = 3,
        FOCUS = 4,
        GAME_CONTROLLER = 5,
        CUSTOM = 6,
    };

    Type getType() const { return mType; }
    // The dispatcher ends the delivery after the listener that stopped it.
    void stopPropagation() { mStopped = true; }
    bool isStopped() const { return mStopped; }
    // The node of the listener being called (not retained); null for fixed-priority listeners.
    Node* getCurrentTarget() const { return mCurrentTarget; }
    void setCurrentTarget(Node* target) { mCurrentTarget = target; }

protected:
    explicit Event(Type type) : mType(type) {}

private:
    Type mType;
    bool mStopped = false;
    Node* mCurrentTarget = nullptr;
};

// One code and the touches it concerns. The event neither retains nor releases its touches:
// they belong to whoever built the event.
class EventTouch : public Event {
public:
    // The most touches the engine and the host keep down at once.
    static constexpr int MAX_TOUCHES = 15;

    enum class EventCode : int { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELLED = 3 };

    EventTouch();

    EventCode getEventCode() const { return mEventCode; }
    void setEventCode(EventCode code) { mEventCode = code; }
    const kelvstl::vector<Touch*>& getTouches() const { return mTouches; }
    void setTouches(const kelvstl::vector<Touch*>& touches) { mTouches = touches; }
    void addTouch(Touch* touch) { mTouches.push_back(touch); }

private:
    EventCode mEventCode = EventCode::BEGAN;
    kelvstl::vector<Touch*> mTouches;
};

// Filed under its name; the user data is the sender's and is never read by the dispatcher.
class EventCustom : public Event {
public:
    explicit EventCustom(const kelvstl::string& eventName) : Event(Type::CUSTOM), mEventName(eventName) {}

    void setUserData(void* data) { mUserData = data; }
    void* getUserData() const { return mUserData; }
    const kelvstl::string& getEventName() const { return mEventName; }

private:
    // The dispatcher's lookup of the name, kept with the event: the director sends the same few
    // events every frame, and hashing their names was most of what an event without listeners
    // cost. Valid while the stamp is the dispatcher's current one (see EventDispatcher).
    friend class EventDispatcher;
    mutable uint64_t mLookupStamp = 0;
    mutable void* mLookupListeners = nullptr;

    void* mUserData = nullptr;
    kelvstl::string mEventName;
};

// One sample of the motion service: x, y, z in its units and the sample's time.
class Acceleration : public Ref {
public:
    Acceleration() = default;
    // A copy of the values with a reference count of its own.
    Acceleration(const Acceleration& other) : Ref(), x(other.x), y(other.y), z(other.z), timestamp(other.timestamp) {}
    Acceleration& operator=(const Acceleration&) = delete;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

// Carries a copy of the sample it was made from, so the producer may reuse its own.
class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& sample);

    Acceleration* getAcceleration() { return &mAcceleration; }

private:
    Acceleration mAcceleration;
};

// Never produced here (no keyboard reaches the UI engine); the keyboard listener reads it.
class EventKeyboard : public Event {
public:
    // Codes as the producer gives them; the engine compares nothing but equality.
    enum class KeyCode : int { KEY_NONE = 0 };

    EventKeyboard(KeyCode keyCode, bool isPressed) : Event(Type::KEYBOARD), mKeyCode(keyCode), mIsPressed(isPressed) {}

    KeyCode getKeyCode() const { return mKeyCode; }
    bool isPressed() const { return mIsPressed; }

private:
    KeyCode mKeyCode;
    bool mIsPressed;
};

// Built by the widgets' focus logic; no listener kind hears it.
class EventFocus : public Event {
public:
    // The widgets are opaque here: the engine's widgets sit far above the runtime.
    EventFocus(void* widgetLoseFocus, void* widgetGetFocus)
        : Event(Type::FOCUS), mWidgetGetFocus(widgetGetFocus), mWidgetLoseFocus(widgetLoseFocus) {}

    void* getWidgetGettingFocus() const { return mWidgetGetFocus; }
    void* getWidgetLosingFocus() const { return mWidgetLoseFocus; }

private:
    void* mWidgetGetFocus;
    void* mWidgetLoseFocus;
};

} // namespace palo2d
