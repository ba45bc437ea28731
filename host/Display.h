/*
 * Splits a display into stored state with default answers and a set of hooks that the platform
 * class overrides. Raw messages enter through HandleMessage, go to the hooks and end in ApplySize
 * or Notify; reads come through getters, which a platform may override to answer live instead of
 * from the members. The calls go in order: Init, a view from the platform class, a graphics
 * context, Shutdown.
 */
#pragma once
// The display module without the platform: listeners, views, the size and orientation last
// reported, the graphics context it creates by type and owns, and the messages it sends. A
// platform class binds it to a window and renderer through the hooks.
#include "platform/IDisplay.h"
#include "platform/ListenerVector.h"
#include "runtime/IHandler.h"

#include <cstdint>
#include <vector>

namespace Zazi::Graphics {
class IGraphicsContext;
}

namespace Zazi::Brasq {

// Registered with the dispatcher by address, so the object must stay alive and in place from Init
// to Shutdown.
class Display : public ParametrizedModule<IDisplay>, public Messaging::IHandler {
public:
    Display();
    ~Display() override;

    // IDisplay
    void AddDisplayListener(IDisplayListener* listener) override { mDisplayListeners.Add(listener); }
    void RemoveDisplayListener(IDisplayListener* listener) override { mDisplayListeners.Remove(listener); }
    void AddContextListener(IDisplayContextListener* listener) override { mContextListeners.Add(listener); }
    void RemoveContextListener(IDisplayContextListener* listener) override { mContextListeners.Remove(listener); }
    void AddConnectionListener(IDisplayConnectionListener* listener) override { mConnectionListeners.Add(listener); }
    void RemoveConnectionListener(IDisplayConnectionListener* listener) override {
        mConnectionListeners.Remove(listener);
    }
    IView* GetMainView() override { return mMainView; }
    void AddView(IView* view) override;
    void RemoveView(IView* view) override;
    void BringViewToFront(IView*) override {}
    int32_t ReservedDisplayQueryA() override { return 0; }
    void ReservedDisplayHookA() override {}
    int32_t ReservedDisplayQueryB() override { return 0; }
    void ReservedDisplayHookB() override {}
    int32_t GetViewType() override { return mViewType; }
    bool CreateGraphicsContext(int32_t type, Allocator::ICoreAllocator* allocator) override;
    int32_t GetGraphicsContextType() override { return mContextType; }
    void DestroyGraphicsContext() override;
    void* QueryGraphicsInterface(const char* name) override;
    void ReservedDisplayHookC() override {}
    int32_t ReservedDisplayQueryC() override { return 0; }
    int32_t ReservedDisplayQueryD() override { return 0; }
    // Goes through the virtual pixel getter, so a platform class that overrides GetPixelWidth
    // changes both answers.
    uint32_t GetWidth() override { return GetPixelWidth(); }
    uint32_t GetHeight() override { return GetPixelHeight(); }
    uint32_t GetPixelWidth() override { return mWidth; }
    uint32_t GetPixelHeight() override { return mHeight; }
    bool ReservedDisplayPairQuery(int32_t* first, int32_t* second) override;
    int32_t ReservedDisplayQueryE() override { return 0; }
    bool MatchesModeFlag(int32_t value) override { return value == static_cast<int32_t>(mModeFlag); }
    bool GetModeFlag() override { return mModeFlag; }
    int32_t ReservedDisplayQueryF() override { return 0; }
    // True when the mask has no bit outside the allowed ones: 4 & 15 is 4 and passes, 16 & 15 is 0
    // and fails.
    bool IsOrientationAllowed(int32_t mask) override { return mask == (mask & GetAllowedOrientations()); }
    int32_t GetAllowedOrientations() override { return 15; }
    int32_t GetOrientation() override { return mOrientation; }
    bool SetOrientation(int32_t mask) override;
    bool SetOrientationAnimation(bool, float) override { return false; }
    // Answering true hands rotation to the platform: SetOrientation then refuses, and
    // GetOrientation has to be overridden to report the platform's value.
    bool IsOrientationNative() override { return false; }
    int32_t ReservedDisplayQueryG() override { return 0; }
    void SetSupportedOrientations(int32_t) override {}
    int32_t GetSupportedOrientations() override { return 0xFFFF; }
    int32_t ReservedDisplayQueryH() override { return 0; }
    void ReservedDisplayHookD() override {}
    void BeginRender() override {}
    void StopRender() override {}
    void EndRender() override {}
    int32_t GetConnectionValue() override { return mConnectionValue; }
    bool HasNativeView() override { return true; }

    // Platform hooks.
    virtual void UpdateSize();
    // SetOrientation calls this before it stores the new mOrientation, so an implementation that
    // reads the member sees the old one.
    virtual void SetNativeOrientation(int32_t nativeOrientation) = 0;
    virtual int32_t OrientationToNative(int32_t orientation) = 0;
    virtual int32_t NativeToOrientation(int32_t nativeOrientation) = 0;
    // UpdateSize asks for the native size during Init, so there must be an answer, such as 0,
    // before a view exists.
    virtual uint32_t GetNativePixelWidth() = 0;
    virtual uint32_t GetNativePixelHeight() = 0;
    virtual void OnSizeMessage(uint32_t width, uint32_t height);
    virtual void OnOrientationMessage(int32_t nativeOrientation);
    virtual void OnConnected();
    virtual void OnDisconnected();
    virtual int32_t ReservedPlatformQuery() { return 0; }

    bool Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;
    bool HandleMessage(unsigned int id, void* data) override;

    int32_t GetIndex();
    float GetRotationDuration() const { return mRotationDuration; }
    bool GetAnimateRotations() const { return mAnimateRotations; }
    const std::vector<IView*>& GetViews() const { return mViews; }

protected:
    // Notify has two switches over these values, one for messages and one for listeners; a new
    // value needs a case in both.
    enum class Event { kSize, kOrientation, kContextLost, kContextRestored, kConnected, kDisconnected };

    // Stores a new size and announces it; nothing when it is the size held.
    void ApplySize(uint32_t width, uint32_t height);
    void Notify(Event event);

    ListenerVector<IDisplayListener> mDisplayListeners;
    ListenerVector<IDisplayContextListener> mContextListeners;
    ListenerVector<IDisplayConnectionListener> mConnectionListeners;
    // 0 means no view. The platform class sets it, and CreateGraphicsContext checks it.
    int32_t mViewType = 0;
    int32_t mContextType = 0;
    Graphics::IGraphicsContext* mContext = nullptr;
    // The address to give back to mAllocator; mContext is a base-class pointer and need not equal
    // it.
    void* mContextBlock = nullptr;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    // Starts outside the four orientation bits, so the first SetOrientation(1) made by UpdateSize
    // counts as a change and is announced.
    int32_t mOrientation = 0;
    int32_t mConnectionValue = 0;
    bool mAnimateRotations = false;
    float mRotationDuration = 0.3f;
    bool mModeFlag = true;
    // Borrowed pointers; the main view is kept out of the list.
    std::vector<IView*> mViews;
    IView* mMainView = nullptr;
};

} // namespace Zazi::Brasq
