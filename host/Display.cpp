/*
 * Takes the raw display messages that carry this display's index, passes them through overridable
 * hooks into the stored size and orientation, and announces changes first as a message on the
 * dispatcher, then to the listeners. Init registers for the raw messages and takes a first
 * measurement; Shutdown undoes both the registration and whatever view and context were made. A
 * context needs a view type set by the platform class, and there is one context at a time.
 * Orientations are held as bits (1, 2, 4, 8) and converted to the platform's numbers at the hooks.
 */
#include "host/Display.h"

#include "graphics/OpenGLES20.h"
#include "graphics/OpenGLES20Managed.h"
#include "platform/DeviceServices.h"
#include "platform/ISystem.h"
#include "platform/PlatformMessages.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"

#include <algorithm>
#include <new>

namespace Zazi::Brasq {

namespace {

const uint32_t kHandledIds[] = {DisplayId::kRawSize,      DisplayId::kRawOrientation, DisplayId::kRawContextLost,
                                DisplayId::kRawContextRestored, DisplayId::kRawConnected, DisplayId::kRawDisconnected};

} // namespace

Display::Display() = default;

Display::~Display() = default;

// Answers 0 until the module info is set, so a display asked too early looks like the first one.
int32_t Display::GetIndex() { return mModuleInfo ? mModuleInfo->GetIndex() : 0; }

// UpdateSize comes last because it can already send messages and notify listeners. It is virtual,
// so a platform class must have its window bound before it calls this.
bool Display::Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) {
    const bool ok = Module::Init(system, info, allocator);
    mDisplayListeners.SetAllocator(allocator);
    mContextListeners.SetAllocator(allocator);
    mConnectionListeners.SetAllocator(allocator);
    if (mMsgDispatcher) {
        for (uint32_t id : kHandledIds) mMsgDispatcher->AddHandler(this, id, false, 0);
    }
    UpdateSize();
    return ok;
}

// Unregisters first, so that no raw message reaches a display that is half torn down. The context
// goes before the view it was created for, and before Module::Shutdown, since freeing it still
// uses mAllocator.
void Display::Shutdown() {
    if (mMsgDispatcher) {
        for (uint32_t id : kHandledIds) mMsgDispatcher->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    DestroyGraphicsContext();
    DestroyView();
    Module::Shutdown();
}

// A null message counts as not for this display, except for context loss and restoration, where it
// addresses whichever display receives it. The answer is true even when the message was ignored.
bool Display::HandleMessage(unsigned int id, void* data) {
    const auto* message = static_cast<const Message*>(data);
    const bool forThis = message && message->mSourceIndex == GetIndex();
    switch (id) {
    case DisplayId::kRawSize:
        if (forThis) {
            const auto* size = static_cast<const MessageCoord2i*>(message);
            OnSizeMessage(static_cast<uint32_t>(size->mX), static_cast<uint32_t>(size->mY));
        }
        break;
    case DisplayId::kRawOrientation:
        if (forThis) OnOrientationMessage(static_cast<const MessageOrientation*>(message)->mOrientation);
        break;
    case DisplayId::kRawContextLost:
    case DisplayId::kRawContextRestored: {
        const bool lost = id == DisplayId::kRawContextLost;
        if (!message || forThis) Notify(lost ? Event::kContextLost : Event::kContextRestored);
        // A managed context rebuilds its objects whichever display the message named: the
        // GL objects are shared by every context of the process.
        if (mContextType == GraphicsType::kOpenGLES2Managed && mContext) {
            auto* managed = static_cast<Graphics::OpenGLES20Managed*>(mContext);
            if (lost) managed->OnContextLost();
            else managed->OnContextRestored();
        }
        break;
    }
    case DisplayId::kRawConnected:
        if (forThis) OnConnected();
        break;
    case DisplayId::kRawDisconnected:
        if (forThis) OnDisconnected();
        break;
    default: break;
    }
    return true;
}

void Display::UpdateSize() {
    SetOrientation(1);
    ApplySize(GetNativePixelWidth(), GetNativePixelHeight());
}

void Display::OnSizeMessage(uint32_t width, uint32_t height) { ApplySize(width, height); }

// When the raw message is the echo of a SetOrientation that has already stored the value, nothing
// differs and no second announcement is made.
void Display::OnOrientationMessage(int32_t nativeOrientation) {
    const int32_t orientation = NativeToOrientation(nativeOrientation);
    if (orientation == mOrientation) return;
    mOrientation = orientation;
    Notify(Event::kOrientation);
}

void Display::OnConnected() { Notify(Event::kConnected); }

void Display::OnDisconnected() { Notify(Event::kDisconnected); }

// The members change before Notify, which reads the size from them. A repeated size stops here:
// 640 by 1136 reported twice is announced once.
void Display::ApplySize(uint32_t width, uint32_t height) {
    if (width == mWidth && height == mHeight) return;
    mWidth = width;
    mHeight = height;
    Notify(Event::kSize);
}

// Refused when the platform turns the interface itself or the mask is not allowed. The native side
// is told even if the orientation stays the same, while the announcement needs a change; true
// therefore means accepted, not changed.
bool Display::SetOrientation(int32_t mask) {
    if (IsOrientationNative() || !IsOrientationAllowed(mask)) return false;
    SetNativeOrientation(OrientationToNative(mask));
    if (mask != mOrientation) {
        mOrientation = mask;
        Notify(Event::kOrientation);
    }
    return true;
}

// The view is borrowed, not owned. Duplicates are not checked: a view added twice is listed twice,
// and RemoveView takes out both entries.
void Display::AddView(IView* view) {
    if (!view || view == mMainView) return;
    mViews.push_back(view);
    view->SetDisplay(this);
}

void Display::RemoveView(IView* view) {
    if (!view || view == mMainView) return;
    std::erase(mViews, view);
    view->SetDisplay(nullptr);
}

// The allocator argument is for the context's own use; the block holding the context comes from
// mAllocator, because DestroyGraphicsContext frees it there. An existing context is not replaced:
// the call fails until that one is destroyed.
bool Display::CreateGraphicsContext(int32_t type, Allocator::ICoreAllocator* allocator) {
    if (!allocator) allocator = mAllocator;
    if (mContext || !mAllocator) return false;
    if (type != GraphicsType::kOpenGLES2 && type != GraphicsType::kOpenGLES2Managed) return false;
    if (mViewType != GraphicsType::kOpenGLES2 && mViewType != GraphicsType::kOpenGLES2Managed &&
        mViewType != GraphicsType::kOpenGLES3)
        return false;
    if (type == GraphicsType::kOpenGLES2) {
        void* block = mAllocator->Alloc(sizeof(Graphics::OpenGLES20), "ZaziMCore::Display::mContext", 1, 8, 0);
        if (!block) return false;
        mContext = new (block) Graphics::OpenGLES20(allocator, 0);
        mContextBlock = block;
    } else {
        void* block = mAllocator->Alloc(sizeof(Graphics::OpenGLES20Managed), "ZaziMCore::Display::mContext", 1, 8, 0);
        if (!block) return false;
        mContext = new (block) Graphics::OpenGLES20Managed(allocator, 0);
        mContextBlock = block;
    }
    mContextType = type;
    return true;
}

void Display::DestroyGraphicsContext() {
    if (!mContext) return;
    // Placement new built the object, so its destructor is called by hand before the block is
    // freed. The block must outlive this call.
    mContext->~IGraphicsContext();
    mAllocator->Free(mContextBlock);
    mContext = nullptr;
    mContextBlock = nullptr;
    mContextType = 0;
}

void* Display::QueryGraphicsInterface(const char* name) { return mContext ? mContext->QueryInterface(name) : nullptr; }

bool Display::ReservedDisplayPairQuery(int32_t* first, int32_t* second) {
    if (first) *first = 0;
    if (second) *second = 0;
    return false;
}

// Dispatcher handlers hear of an event before the listeners do. The messages live on this stack
// frame, so a handler must not keep a pointer to one. Listeners get the members as they stand when
// called, so they see a newer size if a handler changed it meanwhile.
void Display::Notify(Event event) {
    if (mMsgDispatcher) {
        const int32_t index = GetIndex();
        switch (event) {
        case Event::kSize:
        case Event::kConnected:
        case Event::kDisconnected: {
            MessageCoord2i message(nullptr);
            message.mSourceModuleId = GetId();
            message.mSourceIndex = index;
            message.mX = static_cast<int32_t>(mWidth);
            message.mY = static_cast<int32_t>(mHeight);
            const uint32_t id = event == Event::kSize        ? DisplayId::kSizeChanged
                                : event == Event::kConnected ? DisplayId::kConnected
                                                             : DisplayId::kDisconnected;
            mMsgDispatcher->MessageSend(id, &message, nullptr);
            break;
        }
        case Event::kOrientation: {
            MessageOrientation message(nullptr);
            message.mSourceModuleId = GetId();
            message.mSourceIndex = index;
            message.mOrientation = mOrientation;
            mMsgDispatcher->MessageSend(DisplayId::kOrientationChanged, &message, nullptr);
            break;
        }
        case Event::kContextLost:
        case Event::kContextRestored: {
            Message message(nullptr);
            message.mSourceModuleId = GetId();
            message.mSourceIndex = index;
            mMsgDispatcher->MessageSend(
                event == Event::kContextLost ? DisplayId::kContextLost : DisplayId::kContextRestored, &message, nullptr);
            break;
        }
        }
    }
    IDisplay* self = this;
    switch (event) {
    case Event::kSize:
        mDisplayListeners.Notify([&](IDisplayListener* l) { l->OnDisplaySizeChanged(self, mWidth, mHeight); });
        break;
    case Event::kOrientation:
        mDisplayListeners.Notify([&](IDisplayListener* l) { l->OnDisplayOrientationChanged(self, mOrientation); });
        break;
    case Event::kContextLost:
        mContextListeners.Notify([&](IDisplayContextListener* l) { l->OnDisplayContextLost(self); });
        break;
    case Event::kContextRestored:
        mContextListeners.Notify([&](IDisplayContextListener* l) { l->OnDisplayContextRestored(self); });
        break;
    case Event::kConnected:
        mConnectionListeners.Notify([&](IDisplayConnectionListener* l) { l->OnDisplayConnected(self, mConnectionValue); });
        break;
    case Event::kDisconnected:
        mConnectionListeners.Notify(
            [&](IDisplayConnectionListener* l) { l->OnDisplayDisconnected(self, mConnectionValue); });
        break;
    }
}

} // namespace Zazi::Brasq
