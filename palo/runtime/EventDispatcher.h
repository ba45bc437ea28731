#pragma once
// Hands events to their listeners: touches to the one listener that the scene graph installs,
// custom events by name to the listeners registered for that name.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <functional>

namespace palo2d {

class EventTouch;

// A named notification with an opaque pointer chosen by its sender.
class EventCustom {
public:
    explicit EventCustom(const kelvstl::string& eventName) : mEventName(eventName) {}

    const kelvstl::string& getEventName() const { return mEventName; }
    void setUserData(void* data) { mUserData = data; }
    void* getUserData() const { return mUserData; }

private:
    void* mUserData = nullptr;
    kelvstl::string mEventName;
};

// Stand-in until the events and listeners are built: only the custom-event listener.
class EventListenerCustom : public Ref {
public:
    using Callback = std::function<void(EventCustom*)>;

    // Autoreleased. A listener without a callback is not available: registering it does nothing.
    static EventListenerCustom* create(const kelvstl::string& eventName, const Callback& callback);

    const kelvstl::string& getListenerID() const { return mListenerID; }
    bool checkAvailable() const { return static_cast<bool>(mOnCustomEvent); }
    bool isRegistered() const { return mRegistered; }
    int getFixedPriority() const { return mFixedPriority; }

private:
    friend class EventDispatcher;
    EventListenerCustom(const kelvstl::string& eventName, const Callback& callback)
        : mListenerID(eventName), mOnCustomEvent(callback) {}

    kelvstl::string mListenerID;
    Callback mOnCustomEvent;
    bool mRegistered = false;
    int mFixedPriority = 0;
};

// Stand-in until the event dispatcher is built: the touch hook and custom events at fixed priorities.
class EventDispatcher {
public:
    using TouchListener = std::function<void(const EventTouch&)>;

    EventDispatcher() = default;
    // Releases every listener it still holds.
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void dispatchEvent(const EventTouch& event) {
        if (mTouchListener) mTouchListener(event);
    }
    void setTouchListener(TouchListener listener) { mTouchListener = std::move(listener); }

    // Retains the listener and files it under its name; listeners of one name are called in
    // ascending priority, those of equal priority in the order they came. A listener that is
    // not available or already registered is ignored.
    void addEventListenerWithFixedPriority(EventListenerCustom* listener, int fixedPriority);
    // Unregisters and releases it; a listener it does not hold (or null) is ignored. A listener
    // removed during a dispatch is not called after its removal.
    void removeEventListener(EventListenerCustom* listener);
    // Calls the listeners of that name at once with a custom event carrying the user data.
    // Listeners added during the dispatch wait for the next one.
    void dispatchCustomEvent(const kelvstl::string& eventName, void* userData = nullptr);

private:
    TouchListener mTouchListener;
    kelvstl::vector<EventListenerCustom*> mCustomListeners;
};

} // namespace palo2d
