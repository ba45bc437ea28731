#pragma once
// The display module's interface (module id 400): the screen's size in pixels and its
// orientation, the views placed on it, the view and graphics context it creates by graphics
// type, and the listeners of size, orientation, context and connection changes. The module
// itself lives with the host, which owns the window and GL.
#include "platform/Module.h"

#include <cstdint>

namespace Zazi::Brasq {

class IDisplay;
class IView;

namespace DisplayId {
constexpr int32_t kModuleId = 400;
// Raw messages, posted by the host.
constexpr uint32_t kRawSize = 0x5;
constexpr uint32_t kRawOrientation = 0x20005;
constexpr uint32_t kRawContextLost = 0x40005;
constexpr uint32_t kRawContextRestored = 0x60005;
constexpr uint32_t kRawConnected = 0x80005;
constexpr uint32_t kRawDisconnected = 0xA0005;
// Processed messages, sent by the display.
constexpr uint32_t kSizeChanged = 0x105;
constexpr uint32_t kOrientationChanged = 0x20105;
constexpr uint32_t kContextLost = 0x40105;
constexpr uint32_t kContextRestored = 0x60105;
constexpr uint32_t kConnected = 0x80105;
constexpr uint32_t kDisconnected = 0xA0105;
} // namespace DisplayId

// Graphics types of views and contexts.
namespace GraphicsType {
constexpr int32_t kOpenGLES1 = 5;
constexpr int32_t kOpenGLES2 = 6;
constexpr int32_t kOpenGLES2Managed = 7;
constexpr int32_t kOpenGLES3 = 9;
} // namespace GraphicsType

class IDisplayListener {
public:
    virtual ~IDisplayListener() = default;
    virtual void OnDisplaySizeChanged(IDisplay* display, uint32_t width, uint32_t height) = 0;
    virtual void OnDisplayOrientationChanged(IDisplay* display, int32_t orientation) = 0;
};

class IDisplayContextListener {
public:
    virtual ~IDisplayContextListener() = default;
    virtual void OnDisplayContextLost(IDisplay* display) = 0;
    virtual void OnDisplayContextRestored(IDisplay* display) = 0;
};

class IDisplayConnectionListener {
public:
    virtual ~IDisplayConnectionListener() = default;
    virtual void OnDisplayConnected(IDisplay* display, int32_t connection) = 0;
    virtual void OnDisplayDisconnected(IDisplay* display, int32_t connection) = 0;
};

class IDisplay : public IModule {
public:
    virtual void AddDisplayListener(IDisplayListener* listener) = 0;
    virtual void RemoveDisplayListener(IDisplayListener* listener) = 0;
    virtual void AddContextListener(IDisplayContextListener* listener) = 0;
    virtual void RemoveContextListener(IDisplayContextListener* listener) = 0;
    virtual void AddConnectionListener(IDisplayConnectionListener* listener) = 0;
    virtual void RemoveConnectionListener(IDisplayConnectionListener* listener) = 0;
    virtual IView* GetMainView() = 0;
    virtual void AddView(IView* view) = 0;
    virtual void RemoveView(IView* view) = 0;
    virtual void BringViewToFront(IView* view) = 0;
    virtual bool IsGraphicsTypeSupported(int32_t type) = 0;
    virtual bool CreateView(int32_t type) = 0;
    virtual int32_t ReservedDisplayQueryA() = 0;
    virtual void ReservedDisplayHookA() = 0;
    virtual int32_t ReservedDisplayQueryB() = 0;
    virtual void ReservedDisplayHookB() = 0;
    virtual void DestroyView() = 0;
    virtual int32_t GetViewType() = 0;
    // A null allocator means the display's own.
    virtual bool CreateGraphicsContext(int32_t type, Allocator::ICoreAllocator* allocator) = 0;
    virtual int32_t GetGraphicsContextType() = 0;
    virtual void DestroyGraphicsContext() = 0;
    // Null without a context and for a name the context does not know.
    virtual void* QueryGraphicsInterface(const char* name) = 0;
    virtual void ReservedDisplayHookC() = 0;
    virtual int32_t ReservedDisplayQueryC() = 0;
    virtual int32_t ReservedDisplayQueryD() = 0;
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    virtual uint32_t GetPixelWidth() = 0;
    virtual uint32_t GetPixelHeight() = 0;
    virtual bool ReservedDisplayPairQuery(int32_t* first, int32_t* second) = 0;
    virtual int32_t ReservedDisplayQueryE() = 0;
    virtual bool MatchesModeFlag(int32_t value) = 0;
    virtual bool GetModeFlag() = 0;
    virtual int32_t ReservedDisplayQueryF() = 0;
    virtual bool IsOrientationAllowed(int32_t mask) = 0;
    virtual int32_t GetAllowedOrientations() = 0;
    virtual int32_t GetOrientation() = 0;
    virtual bool SetOrientation(int32_t mask) = 0;
    virtual bool SetOrientationAnimation(bool animate, float seconds) = 0;
    virtual bool IsOrientationNative() = 0;
    virtual int32_t ReservedDisplayQueryG() = 0;
    virtual void SetSupportedOrientations(int32_t mask) = 0;
    virtual int32_t GetSupportedOrientations() = 0;
    virtual int32_t ReservedDisplayQueryH() = 0;
    virtual void ReservedDisplayHookD() = 0;
    virtual void BeginRender() = 0;
    virtual void StopRender() = 0;
    // The frame's present.
    virtual void EndRender() = 0;
    virtual int32_t GetConnectionValue() = 0;
    virtual bool HasNativeView() = 0;
};

} // namespace Zazi::Brasq
