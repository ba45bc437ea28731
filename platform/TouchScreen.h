#pragma once
// The touch-screen module (id 1000): turns the raw touches the host posts into pointers with
// ids of their own, turned to the orientation the game asked for, and announces each press,
// move, release and cancellation as a processed message and to the pointer listeners.
#include "platform/IPointerListener.h"
#include "platform/ListenerVector.h"
#include "platform/Module.h"
#include "runtime/IHandler.h"

#include <cstdint>
#include <map>

namespace Zazi::Brasq {

namespace TouchId {
constexpr int32_t kModuleId = 1000;
constexpr int32_t kMaxTrackedTouches = 5;
// Raw, posted by the host's GL view with source module id 1000.
constexpr uint32_t kRawCancel = 0xF;
constexpr uint32_t kRawCancelAll = 0x2000F;
constexpr uint32_t kRawMove = 0x4000F;
constexpr uint32_t kRawDown = 0x6000F;
constexpr uint32_t kRawUp = 0x8000F;
// Processed, sent by the module.
constexpr uint32_t kPointerCancel = 0x10F;
constexpr uint32_t kPointerMove = 0x4010F;
constexpr uint32_t kPointerDown = 0x6010F;
constexpr uint32_t kPointerUp = 0x8010F;
} // namespace TouchId

// The touch-screen module's interface: the source that pointer listeners hear about.
class ITouchscreen : public IModule {
public:
    virtual void AddPointerListener(IPointerListener* listener) = 0;
    virtual void RemovePointerListener(IPointerListener* listener) = 0;
    virtual int32_t GetMaxPointerCount() = 0;
    virtual void GetSurfaceSize(float* width, float* height) = 0;
    // False (outputs untouched) when the pointer is not down.
    virtual bool GetPointerPosition(int32_t pointerId, float* x, float* y) = 0;
    virtual bool IsPointerDown(int32_t pointerId) = 0;
    virtual bool IsAnyPointerInRect(float left, float top, float right, float bottom) = 0;
    virtual bool IsPointerInRect(int32_t pointerId, float left, float top, float right, float bottom) = 0;
    virtual uint32_t GetPointerCount() = 0;
    virtual void SetOrientation(int32_t orientation) = 0;
    // -1 switches the jump rule off.
    virtual void SetJumpThreshold(float threshold) = 0;
};

// The pointer bookkeeping of the module.
class TouchSurface : public Messaging::IHandler {
public:
    enum class Kind { kDown, kMove, kUp, kCancel };

    TouchSurface() = default;
    ~TouchSurface() override = default;
    TouchSurface(const TouchSurface&) = delete;
    TouchSurface& operator=(const TouchSurface&) = delete;

    bool HandleMessage(unsigned int id, void* data) override;
    void Init(ITouchscreen* owner, ISystem* system, Allocator::ICoreAllocator* allocator, int32_t sourceModuleId);
    void Shutdown();
    void SetOrientation(int32_t orientation);
    void AddPointerListener(IPointerListener* listener) { mListeners.Add(listener); }
    void RemovePointerListener(IPointerListener* listener) { mListeners.Remove(listener); }
    bool GetPointerPosition(int32_t pointerId, float* x, float* y) const;
    bool IsPointerDown(int32_t pointerId) const;
    bool IsPointerInRect(int32_t pointerId, float left, float top, float right, float bottom) const;
    bool IsAnyPointerInRect(float left, float top, float right, float bottom) const;
    uint32_t GetPointerCount() const { return static_cast<uint32_t>(mPointers.size()); }
    void SetJumpThreshold(float threshold) { mJumpThreshold = threshold; }
    bool IsEnabled() const { return mEnabled != 0; }
    // Disabling cancels every pointer first.
    void SetEnabled(int32_t enabled);
    void HandleRawCancel(uint32_t touchKey, float x, float y);
    void CancelAllPointers();
    void HandleRawDownOrMove(uint32_t touchKey, float x, float y);
    void HandleRawUp(uint32_t touchKey, float x, float y);
    // A new size cancels every pointer, then is kept.
    void SetSurfaceSize(float width, float height);
    void GetSurfaceSize(float* width, float* height) const;

private:
    struct Pointer {
        uint32_t mTouchKey;
        float mX;
        float mY;
    };

    void Transform(float* x, float* y) const;
    void StartPointer(uint32_t touchKey, int32_t pointerId, float x, float y);
    void MovePointer(int32_t pointerId, float x, float y);
    void EndPointer(uint32_t touchKey, float x, float y, Kind kind);
    void ErasePointer(int32_t pointerId);
    void NotifyPointer(Kind kind, int32_t pointerId, float x, float y);

    ListenerVector<IPointerListener> mListeners;
    int32_t mEnabled = 0;
    int32_t mOrientation = 1;
    std::map<uint32_t, int32_t> mTouches;
    std::map<uint32_t, Pointer> mPointers;
    int32_t mLastPointerId = 0;
    float mWidth = -1.0f;
    float mHeight = -1.0f;
    float mJumpThreshold = -1.0f;
    ITouchscreen* mOwner = nullptr;
    Allocator::ICoreAllocator* mAllocator = nullptr;
    Allocator::ICoreAllocator* mMsgAllocator = nullptr;
    Messaging::Server* mMsgDispatcher = nullptr;
    int32_t mSourceModuleId = TouchId::kModuleId;
};

class TouchScreen : public ParametrizedModule<ITouchscreen>, public Messaging::IHandler {
public:
    TouchScreen() = default;
    ~TouchScreen() override = default;

    bool Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;
    bool HandleMessage(unsigned int id, void* data) override;

    void SetOrientation(int32_t orientation) override { mSurface.SetOrientation(orientation); }
    void AddPointerListener(IPointerListener* listener) override { mSurface.AddPointerListener(listener); }
    void RemovePointerListener(IPointerListener* listener) override { mSurface.RemovePointerListener(listener); }
    void GetSurfaceSize(float* width, float* height) override { mSurface.GetSurfaceSize(width, height); }
    bool GetPointerPosition(int32_t pointerId, float* x, float* y) override {
        return mSurface.GetPointerPosition(pointerId, x, y);
    }
    bool IsPointerDown(int32_t pointerId) override { return mSurface.IsPointerDown(pointerId); }
    bool IsPointerInRect(int32_t pointerId, float left, float top, float right, float bottom) override {
        return mSurface.IsPointerInRect(pointerId, left, top, right, bottom);
    }
    bool IsAnyPointerInRect(float left, float top, float right, float bottom) override {
        return mSurface.IsAnyPointerInRect(left, top, right, bottom);
    }
    uint32_t GetPointerCount() override { return mSurface.GetPointerCount(); }
    void SetJumpThreshold(float threshold) override { mSurface.SetJumpThreshold(threshold); }
    void CancelAllPointers() { mSurface.CancelAllPointers(); }
    void SetSurfaceSize(uint32_t width, uint32_t height) {
        mSurface.SetSurfaceSize(static_cast<float>(width), static_cast<float>(height));
    }
    TouchSurface& GetSurface() { return mSurface; }

private:
    TouchSurface mSurface;
};

// The desktop's touch screen: the window tracks at most five touches, as the device did.
class TouchScreenLinux : public TouchScreen {
public:
    int32_t GetMaxPointerCount() override { return TouchId::kMaxTrackedTouches; }

    // Registers "TouchScreen" (created on request); its factory makes nothing while
    // sys.touchScreenCount is below 1.
    static bool Register();
};

} // namespace Zazi::Brasq
