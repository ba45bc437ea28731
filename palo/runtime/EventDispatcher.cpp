#include "palo/runtime/EventDispatcher.h"

#include <algorithm>
#include <new>

namespace palo2d {

EventListenerCustom* EventListenerCustom::create(const kelvstl::string& eventName, const Callback& callback) {
    auto* listener = new (std::nothrow) EventListenerCustom(eventName, callback);
    if (listener) listener->autorelease();
    return listener;
}

EventDispatcher::~EventDispatcher() {
    // Taken over first: a listener's destructor may not reach back into the list.
    kelvstl::vector<EventListenerCustom*> listeners;
    listeners.swap(mCustomListeners);
    for (EventListenerCustom* listener : listeners) {
        listener->mRegistered = false;
        listener->release();
    }
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListenerCustom* listener, int fixedPriority) {
    if (!listener || !listener->checkAvailable() || listener->mRegistered) return;
    listener->retain();
    listener->mRegistered = true;
    listener->mFixedPriority = fixedPriority;
    // After every listener of the same or a lower priority.
    const auto place = std::upper_bound(mCustomListeners.begin(), mCustomListeners.end(), fixedPriority,
                                        [](int priority, const EventListenerCustom* other) {
                                            return priority < other->mFixedPriority;
                                        });
    mCustomListeners.insert(place, listener);
}

void EventDispatcher::removeEventListener(EventListenerCustom* listener) {
    const auto found = std::find(mCustomListeners.begin(), mCustomListeners.end(), listener);
    if (found == mCustomListeners.end()) return;
    mCustomListeners.erase(found);
    listener->mRegistered = false;
    listener->release();
}

void EventDispatcher::dispatchCustomEvent(const kelvstl::string& eventName, void* userData) {
    EventCustom event(eventName);
    event.setUserData(userData);
    // The callbacks may add and remove listeners: work on a retained copy of today's list.
    kelvstl::vector<EventListenerCustom*> listeners;
    for (EventListenerCustom* listener : mCustomListeners) {
        if (listener->mListenerID != eventName) continue;
        listener->retain();
        listeners.push_back(listener);
    }
    for (EventListenerCustom* listener : listeners) {
        if (listener->mRegistered) listener->mOnCustomEvent(&event);
    }
    for (EventListenerCustom* listener : listeners) listener->release();
}

} // namespace palo2d
