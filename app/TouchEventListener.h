#pragma once
// The game's own touch routing on the 3D side. It follows one pointer at a time and offers its
// events to receivers on nine priority levels: level 0 first, and within a level the most
// recently added receiver first, until one consumes the event. It is registered with the
// touch-screen module ahead of the base application, which hands every touch to the UI engine
// as well: consuming a touch here never hides it from the UI engine. Main thread only.
#include "app/IPointerReceiver.h"
#include "platform/IPointerListener.h"
#include "platform/ListenerVector.h"
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class TouchEventListener : public Brasq::IPointerListener, public GameFoundation::Singleton<TouchEventListener> {
public:
    static constexpr int32_t kLevelCount = 9;
    // The game-play controllers sit on the last level, behind every button and view.
    static constexpr int32_t kLowestPriority = kLevelCount - 1;

    TouchEventListener();
    ~TouchEventListener() override = default;
    TouchEventListener(const TouchEventListener&) = delete;
    TouchEventListener& operator=(const TouchEventListener&) = delete;

    void OnPointerDown(Brasq::ITouchscreen* source, int32_t pointerId, float x, float y) override;
    void OnPointerMove(Brasq::ITouchscreen* source, int32_t pointerId, float x, float y) override;
    void OnPointerUp(Brasq::ITouchscreen* source, int32_t pointerId, float x, float y) override;
    void OnPointerCancel(Brasq::ITouchscreen* source, int32_t pointerId, float x, float y) override;
    // Hands a down on to the receivers after `from` in delivery order (from itself skipped).
    virtual void PassPointerDown(IPointerReceiver* from, int32_t x, int32_t y);

    // Appends the receiver to the level unless already there. False for a null receiver and
    // for a priority outside 0 to 8, which would index past the levels.
    bool AddReceiver(IPointerReceiver* receiver, int32_t priority);
    // From every level; an unregistered receiver changes nothing.
    void RemoveReceiver(IPointerReceiver* receiver);
    bool IsRegistered(const IPointerReceiver* receiver) const;

    // Enabling also drops the capture, so the next down starts afresh.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return mEnabled; }
    // A pointer went down and no release or cancel has come since.
    bool IsPointerDown() const { return mPointerDown; }

private:
    enum class Event { kDown, kMove, kUp, kCancel };

    // Walks the levels in delivery order; with `from`, nothing is offered until it was met.
    bool Deliver(Event event, int32_t x, int32_t y, IPointerReceiver* from = nullptr);
    void EndPointer(Event event, int32_t pointerId, float x, float y);

    Brasq::ListenerVector<IPointerReceiver> mLevels[kLevelCount];
    int32_t mCapturedPointerId = 0;
    bool mTracking = false;
    bool mPointerDown = false;
    bool mEnabled = true;
};

} // namespace Zazi::RivoriApp
