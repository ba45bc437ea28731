#pragma once
// Switchable touch, key and accelerometer input for an object: switching an input on registers an
// engine listener whose callbacks reach the handlers below, with the director's event dispatcher;
// switching it off removes the listener. The handlers do nothing until a derived class fills them.
#include "palo/runtime/Event.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {
class Acceleration;
class Event;
class EventListener;
class Touch;
} // namespace palo2d

namespace palostudio {

class InputDelegate {
public:
    // All touches at once; any other mode claims one touch at a time.
    static constexpr int32_t kTouchModeAllAtOnce = 0;
    static constexpr int32_t kTouchModeOneByOne = 1;

    InputDelegate() = default;
    // Removes the listeners and switches the device's accelerometer off.
    virtual ~InputDelegate();
    InputDelegate(const InputDelegate&) = delete;
    InputDelegate& operator=(const InputDelegate&) = delete;

    virtual bool isTouchEnabled() const { return mTouchEnabled; }
    virtual void setTouchEnabled(bool enabled);
    virtual bool isAccelerometerEnabled() const { return mAccelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    virtual bool isKeyboardEnabled() const { return mKeyboardEnabled; }
    virtual void setKeyboardEnabled(bool enabled);
    // A change while touch input is on replaces the listener with one of the new kind.
    virtual void setTouchMode(int32_t mode);
    virtual int32_t getTouchMode() const { return mTouchMode; }
    virtual void setTouchPriority(int32_t priority);
    virtual int32_t getTouchPriority() const { return mTouchPriority; }

    virtual void onAcceleration(palo2d::Acceleration* /*acceleration*/, palo2d::Event* /*event*/) {}
    virtual void onKeyPressed(palo2d::EventKeyboard::KeyCode /*key*/, palo2d::Event* /*event*/) {}
    virtual void onKeyReleased(palo2d::EventKeyboard::KeyCode /*key*/, palo2d::Event* /*event*/) {}
    // Claims the touch.
    virtual bool onTouchBegan(palo2d::Touch* /*touch*/, palo2d::Event* /*event*/) { return true; }
    virtual void onTouchMoved(palo2d::Touch* /*touch*/, palo2d::Event* /*event*/) {}
    virtual void onTouchEnded(palo2d::Touch* /*touch*/, palo2d::Event* /*event*/) {}
    virtual void onTouchCancelled(palo2d::Touch* /*touch*/, palo2d::Event* /*event*/) {}
    virtual void onTouchesBegan(const kelvstl::vector<palo2d::Touch*>& /*touches*/, palo2d::Event* /*event*/) {}
    virtual void onTouchesMoved(const kelvstl::vector<palo2d::Touch*>& /*touches*/, palo2d::Event* /*event*/) {}
    virtual void onTouchesEnded(const kelvstl::vector<palo2d::Touch*>& /*touches*/, palo2d::Event* /*event*/) {}
    virtual void onTouchesCancelled(const kelvstl::vector<palo2d::Touch*>& /*touches*/, palo2d::Event* /*event*/) {}

    // The registered listeners, or null (the tests look at them).
    palo2d::EventListener* getTouchListener() const { return mTouchListener; }
    palo2d::EventListener* getKeyboardListener() const { return mKeyboardListener; }
    palo2d::EventListener* getAccelerometerListener() const { return mAccelerometerListener; }

private:
    // Registers the listener at the priority and keeps it; without a director nothing is kept.
    static palo2d::EventListener* registerListener(palo2d::EventListener* listener, int32_t priority);
    static void dropListener(palo2d::EventListener** listener);

    bool mTouchEnabled = false;
    // Each held with a reference of its own, so that a listener the dispatcher let go of is never
    // reached through a stale pointer.
    palo2d::EventListener* mTouchListener = nullptr;
    bool mAccelerometerEnabled = false;
    palo2d::EventListener* mAccelerometerListener = nullptr;
    bool mKeyboardEnabled = false;
    palo2d::EventListener* mKeyboardListener = nullptr;
    int32_t mTouchPriority = -1;
    int32_t mTouchMode = kTouchModeAllAtOnce;
};

} // namespace palostudio
