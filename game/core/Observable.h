#pragma once
// The observer list that the matrix, the queue, the hold slots, the timer and the managers
// derive from. Observers are told an event number and nothing else.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::RivoriBaseApp {

// The base application's observer interface.
class IObserver {
public:
    virtual ~IObserver() = default;
    virtual void OnNotify(int32_t event) { (void)event; }
};

} // namespace Zazi::RivoriBaseApp

namespace Zazi::RivoriCore {

class Observable : public CoreObject {
public:
    Observable();
    // Frees the list nodes; the observers themselves are not owned.
    virtual ~Observable();
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    // Calls every observer with the event, in the order they were added.
    virtual void Notify(int32_t event);

    // Appends the observer; an observer already listed (or null) is ignored. False when it was
    // not added.
    bool AddObserver(RivoriBaseApp::IObserver* observer);
    // An observer that dies before the object it watches takes itself off the list first.
    bool RemoveObserver(RivoriBaseApp::IObserver* observer);
    bool HasObserver(const RivoriBaseApp::IObserver* observer) const;
    int32_t GetObserverCount() const { return mObserverCount; }

private:
    struct Node {
        Node* mNext;
        Node* mPrevious;
        RivoriBaseApp::IObserver* mObserver;
    };

    Node mHead; // sentinel of the circular list
    int32_t mObserverCount = 0;
};

} // namespace Zazi::RivoriCore
