#pragma once
// The listeners of the UI engine's events. A listener is made autoreleased, given its callbacks
// and handed to the event dispatcher, which retains it while it is registered and files it under
// its listener id: the touch kinds under ids of their own, custom listeners under the event's
// name. A listener with a fixed priority other than 0 is ordered by that priority; one with 0
// is ordered by the place of its node in the running scene.
#include "palo/runtime/Event.h"
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>
#include <functional>

namespace palo2d {

class Node;
class Touch;

class EventListener : public Ref {
public:
    enum class Type : int {
        UNKNOWN = 0,
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_AT_ONCE = 2,
        KEYBOARD = 3,
        ACCELERATION = 5,
        CUSTOM = 8,
    };
    using ListenerID = kelvstl::string;

    // Whether the listener may be registered: the base asks for an event callback.
    virtual bool checkAvailable();
    // A new autoreleased listener of the same kind with the same callbacks, or null.
    virtual EventListener* clone() = 0;

    void setEnabled(bool enabled) {
        mIsEnabled = enabled;
        updateListening();
    }
    bool isEnabled() const { return mIsEnabled; }
    void setPaused(bool paused) {
        mPaused = paused;
        updateListening();
    }
    bool isPaused() const { return mPaused; }
    void setRegistered(bool registered) {
        mIsRegistered = registered;
        updateListening();
    }
    bool isRegistered() const { return mIsRegistered; }
    // Registered, not paused and enabled: what a delivery asks of every listener it passes, kept
    // by the three setters so that it is one read.
    bool isListening() const { return mIsListening; }
    Type getType() const { return mType; }
    const ListenerID& getListenerID() const { return mListenerID; }
    void setFixedPriority(int fixedPriority) { mFixedPriority = fixedPriority; }
    int getFixedPriority() const { return mFixedPriority; }
    // Forgets where the previous node kept its camera mask.
    void setAssociatedNode(Node* node) {
        mNode = node;
        mNodeCameraMask = nullptr;
    }
    Node* getAssociatedNode() const { return mNode; }
    // Where the associated node keeps its camera mask, or null where the dispatcher must ask
    // the scene graph: touch deliveries read it at each listener, without a call.
    void setAssociatedNodeCameraMask(const uint16_t* cameraMask) { mNodeCameraMask = cameraMask; }
    const uint16_t* getAssociatedNodeCameraMask() const { return mNodeCameraMask; }
    // What the dispatcher calls for every event that is not a touch.
    const std::function<void(Event*)>& getOnEvent() const { return mOnEvent; }

protected:
    EventListener() = default;
    // Stores the three and leaves the listener unregistered, paused and enabled.
    bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

private:
    void updateListening() { mIsListening = mIsRegistered && !mPaused && mIsEnabled; }

    // What a delivery reads of every listener it passes, together in the object's first cache
    // line.
    bool mIsRegistered = false;
    bool mPaused = true;
    bool mIsEnabled = true;
    bool mIsListening = false;
    Node* mNode = nullptr;
    const uint16_t* mNodeCameraMask = nullptr;
    std::function<void(Event*)> mOnEvent;
    Type mType = Type::UNKNOWN;
    ListenerID mListenerID;
    int mFixedPriority = 0;
};

// The id of the listeners an event goes to: the custom event's name, a fixed id per type, and
// the empty id for touches (they go to both touch ids) and unknown types. A reference to the
// event's own name or to a constant: every delivery asks, and a copy would allocate.
const EventListener::ListenerID& getListenerIdOfEvent(const Event& event);

// Called once per touch; a touch it claims on "began" comes back to it until it ends.
class EventListenerTouchOneByOne : public EventListener {
public:
    static const ListenerID LISTENER_ID;

    static EventListenerTouchOneByOne* create();

    // Answers whether the listener claims the touch.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing listener keeps the touches it claims from the listeners after it.
    void setSwallowTouches(bool needSwallow) { mNeedSwallow = needSwallow; }
    bool isSwallowTouches() const { return mNeedSwallow; }
    // Not retained: the producer owns its touches.
    const kelvstl::vector<Touch*>& getClaimedTouches() const { return mClaimedTouches; }

    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() = default;
    bool init();

    kelvstl::vector<Touch*> mClaimedTouches;
    bool mNeedSwallow = false;
};

// Called once per event with the touches no one-by-one listener swallowed.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const ListenerID LISTENER_ID;
    using TouchesCallback = std::function<void(const kelvstl::vector<Touch*>&, Event*)>;

    static EventListenerTouchAllAtOnce* create();

    TouchesCallback onTouchesBegan;
    TouchesCallback onTouchesMoved;
    TouchesCallback onTouchesEnded;
    TouchesCallback onTouchesCancelled;

    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;

private:
    EventListenerTouchAllAtOnce() = default;
    bool init();
};

class EventListenerKeyboard : public EventListener {
public:
    static const ListenerID LISTENER_ID;
    using KeyCallback = std::function<void(EventKeyboard::KeyCode, Event*)>;

    static EventListenerKeyboard* create();

    KeyCallback onKeyPressed;
    KeyCallback onKeyReleased;

    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

private:
    EventListenerKeyboard() = default;
    bool init();
};

class EventListenerAcceleration : public EventListener {
public:
    static const ListenerID LISTENER_ID;
    using AccelerationCallback = std::function<void(Acceleration*, Event*)>;

    static EventListenerAcceleration* create(const AccelerationCallback& callback);

    // Refused without its callback, which the event callback would otherwise call empty.
    bool checkAvailable() override;
    EventListenerAcceleration* clone() override;

private:
    EventListenerAcceleration() = default;
    bool init(const AccelerationCallback& callback);

    AccelerationCallback onAccelerationEvent;
};

class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    static EventListenerCustom* create(const ListenerID& eventName, const Callback& callback);

    bool checkAvailable() override;
    EventListenerCustom* clone() override;

private:
    EventListenerCustom() = default;
    bool init(const ListenerID& listenerId, const Callback& callback);

    Callback mOnCustomEvent;
};

} // namespace palo2d
