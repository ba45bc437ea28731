/*
 * Turns raw touch messages into pointers with ids of their own and tells message handlers and
 * listeners about them. TouchScreen receives the raw messages and hands them to its TouchSurface,
 * which rotates the position, starts, moves or ends a pointer, and reports it through
 * NotifyPointer. The surface keeps two maps in step: mTouches leads from a touch key to a pointer
 * id, and mPointers from the id to the key and last position. Pointers are reported only while the
 * surface is enabled, which follows the life cycle. A change of size or orientation cancels the
 * pointers held.
 */
#include "platform/TouchScreen.h"

#include "platform/IDisplay.h"
#include "platform/ISystem.h"
#include "platform/LifeCycle.h"
#include "platform/ModuleManager.h"
#include "platform/ModuleRegistry.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformObject.h"
#include "runtime/MessageServer.h"

#include <cmath>

namespace Zazi::Brasq {

namespace {

// Init adds a handler for each of these and Shutdown removes the same ones, so both read one
// table. The surface does likewise with its own table below.
const uint32_t kModuleIds[] = {TouchId::kRawCancel, TouchId::kRawCancelAll, TouchId::kRawDown, TouchId::kRawMove,
                               TouchId::kRawUp,     DisplayId::kOrientationChanged, DisplayId::kSizeChanged};
const uint32_t kSurfaceIds[] = {MessageId::kLifeCyclePaused, MessageId::kLifeCycleActive};

uint32_t IdOf(TouchSurface::Kind kind) {
    switch (kind) {
    case TouchSurface::Kind::kDown: return TouchId::kPointerDown;
    case TouchSurface::Kind::kMove: return TouchId::kPointerMove;
    case TouchSurface::Kind::kUp: return TouchId::kPointerUp;
    case TouchSurface::Kind::kCancel: break;
    }
    return TouchId::kPointerCancel;
}

// All four edges count as inside, so a point on the border shared by two rectangles is in both.
bool Inside(float x, float y, float left, float top, float right, float bottom) {
    return left <= x && x <= right && top <= y && y <= bottom;
}

// The count defaults to "0" in System, so the platform or the config file has to raise it before a
// touch screen is made.
Module* CreateTouchScreen(Allocator::ICoreAllocator* allocator, ISystem* system) {
    if (!system || system->GetPropertyInt("sys.touchScreenCount") < 1) return nullptr;
    return CreateObject<TouchScreenLinux>(allocator, "ZaziMCore::TouchScreenLinux");
}

} // namespace

void TouchSurface::Init(ITouchscreen* owner, ISystem* system, Allocator::ICoreAllocator* allocator,
                        int32_t sourceModuleId) {
    mOwner = owner;
    mAllocator = allocator;
    mListeners.SetAllocator(allocator);
    mSourceModuleId = sourceModuleId;
    if (system) {
        mMsgAllocator = system->GetMessageAllocator();
        mMsgDispatcher = system->GetMessageDispatcher();
    }
    if (mMsgDispatcher) {
        for (uint32_t id : kSurfaceIds) mMsgDispatcher->AddHandler(this, id, false, 0);
    }
    ILifeCycle* lifeCycle = system ? system->GetLifeCycle() : nullptr;
    // The message that the life cycle became active may have gone out before the handler was
    // added, so the present state is checked as well.
    if (lifeCycle && lifeCycle->GetState() == ILifeCycle::kStateActive) SetEnabled(1);
    // -1 turns the jump test in MovePointer off.
    mJumpThreshold = -1.0f;
}

// The handlers are removed first, so that no life cycle message can enable the surface again after
// it is switched off.
void TouchSurface::Shutdown() {
    if (mMsgDispatcher) {
        for (uint32_t id : kSurfaceIds) mMsgDispatcher->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    SetEnabled(0);
}

bool TouchSurface::HandleMessage(unsigned int id, void*) {
    if (id == MessageId::kLifeCycleActive) SetEnabled(1);
    else if (id == MessageId::kLifeCyclePaused) SetEnabled(0);
    return true;
}

void TouchSurface::SetOrientation(int32_t orientation) {
    if (orientation == mOrientation) return;
    // Pointers end under the old orientation. If they went on, their next position would be
    // rotated differently and look like a jump.
    CancelAllPointers();
    mOrientation = orientation;
}

bool TouchSurface::GetPointerPosition(int32_t pointerId, float* x, float* y) const {
    const auto found = mPointers.find(static_cast<uint32_t>(pointerId));
    if (found == mPointers.end()) return false;
    if (x) *x = found->second.mX;
    if (y) *y = found->second.mY;
    return true;
}

bool TouchSurface::IsPointerDown(int32_t pointerId) const {
    return mPointers.count(static_cast<uint32_t>(pointerId)) != 0;
}

bool TouchSurface::IsPointerInRect(int32_t pointerId, float left, float top, float right, float bottom) const {
    const auto found = mPointers.find(static_cast<uint32_t>(pointerId));
    return found != mPointers.end() && Inside(found->second.mX, found->second.mY, left, top, right, bottom);
}

bool TouchSurface::IsAnyPointerInRect(float left, float top, float right, float bottom) const {
    for (const auto& [id, pointer] : mPointers) {
        if (Inside(pointer.mX, pointer.mY, left, top, right, bottom)) return true;
    }
    return false;
}

// The pointers are cancelled while mEnabled still has its old value, because CancelAllPointers
// reports nothing once the surface is disabled.
void TouchSurface::SetEnabled(int32_t enabled) {
    if (enabled == 0) CancelAllPointers();
    mEnabled = enabled;
}

// Width and height are those of the untransformed surface, and the last pixel is size minus 1. On
// a 100 by 50 surface the point (10, 20) becomes (20, 89) for orientation 2, (89, 29) for 4 and
// (29, 10) for 8. Any other orientation leaves it alone.
void TouchSurface::Transform(float* x, float* y) const {
    const float inX = *x;
    const float inY = *y;
    switch (mOrientation) {
    case 2: *x = inY; *y = mWidth - 1.0f - inX; break;
    case 4: *x = mWidth - 1.0f - inX; *y = mHeight - 1.0f - inY; break;
    case 8: *x = mHeight - 1.0f - inY; *y = inX; break;
    default: break;
    }
}

// Down and move are treated alike; only the key decides. A move with an unknown key, such as a
// finger still resting when the surface is enabled again, starts a pointer, and a second down of a
// known key moves the existing one.
void TouchSurface::HandleRawDownOrMove(uint32_t touchKey, float x, float y) {
    const auto found = mTouches.find(touchKey);
    Transform(&x, &y);
    if (found != mTouches.end()) {
        MovePointer(found->second, x, y);
        return;
    }
    // The id is used up even while disabled, so ids never repeat across a suspension.
    StartPointer(touchKey, ++mLastPointerId, x, y);
}

void TouchSurface::StartPointer(uint32_t touchKey, int32_t pointerId, float x, float y) {
    if (!mEnabled) return;
    // Both maps are filled before anyone is told, so a listener that asks for the new pointer
    // during the call finds it.
    mTouches[touchKey] = pointerId;
    mPointers[static_cast<uint32_t>(pointerId)] = Pointer{touchKey, x, y};
    NotifyPointer(Kind::kDown, pointerId, x, y);
}

void TouchSurface::MovePointer(int32_t pointerId, float x, float y) {
    if (!mEnabled) return;
    const auto found = mPointers.find(static_cast<uint32_t>(pointerId));
    if (found == mPointers.end()) return;
    Pointer& pointer = found->second;
    // A report without movement is dropped, so listeners get a move only when the position
    // changed.
    if (x == pointer.mX && y == pointer.mY) return;
    // The distance is the sum of both axes, not the straight line. With a threshold of 100, going
    // from (10, 10) to (80, 50) gives 70 + 40 = 110: the old id goes up at (10, 10) and a new one
    // goes down at (80, 50).
    if (mJumpThreshold != -1.0f && std::fabs(x - pointer.mX) + std::fabs(y - pointer.mY) > mJumpThreshold) {
        // Too far for one finger between two reports: the old pointer ends where it was and
        // the finger goes on as a new one.
        const Pointer old = pointer;
        ErasePointer(pointerId);
        NotifyPointer(Kind::kUp, pointerId, old.mX, old.mY);
        StartPointer(old.mTouchKey, ++mLastPointerId, x, y);
        return;
    }
    pointer.mX = x;
    pointer.mY = y;
    NotifyPointer(Kind::kMove, pointerId, x, y);
}

// Shared by up and cancel. An unknown key is ignored, and so is the late up of a touch that was
// already cancelled, since cancelling removed its key. The position reported is the one that came
// with this message, without a move to it first.
void TouchSurface::EndPointer(uint32_t touchKey, float x, float y, Kind kind) {
    const auto found = mTouches.find(touchKey);
    if (found == mTouches.end() || found->second == -1) return;
    const int32_t pointerId = found->second;
    Transform(&x, &y);
    if (!mEnabled) return;
    // Erased before the notice, so a listener told of the end no longer finds the pointer down.
    ErasePointer(pointerId);
    NotifyPointer(kind, pointerId, x, y);
}

void TouchSurface::HandleRawUp(uint32_t touchKey, float x, float y) { EndPointer(touchKey, x, y, Kind::kUp); }

void TouchSurface::HandleRawCancel(uint32_t touchKey, float x, float y) {
    EndPointer(touchKey, x, y, Kind::kCancel);
}

void TouchSurface::CancelAllPointers() {
    // Bounded by the pointers held: each pass erases one, or stops when disabled.
    while (!mPointers.empty()) {
        // Fetched anew on each pass: the erase ends the old iterator, and code run by
        // NotifyPointer may change the map. Id and position are copied out for the same reason.
        const auto lowest = mPointers.begin();
        const int32_t pointerId = static_cast<int32_t>(lowest->first);
        const float x = lowest->second.mX;
        const float y = lowest->second.mY;
        if (!mEnabled) break;
        ErasePointer(pointerId);
        NotifyPointer(Kind::kCancel, pointerId, x, y);
    }
}

void TouchSurface::ErasePointer(int32_t pointerId) {
    const auto found = mPointers.find(static_cast<uint32_t>(pointerId));
    if (found == mPointers.end()) return;
    // The touch key is stored in the pointer's entry, so mTouches is cleaned first; erasing from
    // mPointers first would leave nothing to read it from.
    mTouches.erase(found->second.mTouchKey);
    mPointers.erase(found);
}

void TouchSurface::SetSurfaceSize(float width, float height) {
    if (width == mWidth && height == mHeight) return;
    // Must come before the new size is stored, because the positions held were computed by
    // Transform from the old one.
    CancelAllPointers();
    mWidth = width;
    mHeight = height;
}

void TouchSurface::GetSurfaceSize(float* width, float* height) const {
    if (width) *width = mWidth;
    if (height) *height = mHeight;
}

// Handlers of the message server hear of the event before the listeners do. The id passed on is
// the surface's own, not the raw touch key.
void TouchSurface::NotifyPointer(Kind kind, int32_t pointerId, float x, float y) {
    if (mMsgDispatcher) {
        // The message lives on the stack, so it is sent at once and not posted; it is gone when
        // this block ends.
        MessagePointer message(nullptr);
        message.mSourceModuleId = mSourceModuleId;
        message.mX = x;
        message.mY = y;
        message.mPointerId = static_cast<uint32_t>(pointerId);
        mMsgDispatcher->MessageSend(IdOf(kind), &message, nullptr);
    }
    mListeners.Notify([&](IPointerListener* listener) {
        switch (kind) {
        case Kind::kDown: listener->OnPointerDown(mOwner, pointerId, x, y); break;
        case Kind::kMove: listener->OnPointerMove(mOwner, pointerId, x, y); break;
        case Kind::kUp: listener->OnPointerUp(mOwner, pointerId, x, y); break;
        case Kind::kCancel: listener->OnPointerCancel(mOwner, pointerId, x, y); break;
        }
    });
}

bool TouchScreen::Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) {
    const bool ok = Module::Init(system, info, allocator);
    mSurface.Init(this, system, allocator, GetId());
    if (mMsgDispatcher) {
        for (uint32_t id : kModuleIds) mMsgDispatcher->AddHandler(this, id, false, 0);
    }
    // The display is asked for its size only if it already runs. Otherwise the size arrives later
    // with kSizeChanged.
    if (mModuleManager && mModuleManager->IsModuleRunning(DisplayId::kModuleId, 0)) {
        if (IModule* module = mModuleManager->CreateModuleById(DisplayId::kModuleId, 0)) {
            auto* display = static_cast<IDisplay*>(module);
            SetSurfaceSize(display->GetPixelWidth(), display->GetPixelHeight());
            // Gives back the reference taken by CreateModuleById once the size has been read.
            mModuleManager->ReleaseModule(module);
        }
    }
    return ok;
}

void TouchScreen::Shutdown() {
    // The surface goes first, as it cancels its pointers through the dispatcher and names this
    // object as owner to the listeners.
    mSurface.Shutdown();
    if (mMsgDispatcher) {
        for (uint32_t id : kModuleIds) mMsgDispatcher->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    Module::Shutdown();
}

bool TouchScreen::HandleMessage(unsigned int id, void* data) {
    const auto* message = static_cast<const Message*>(data);
    if (IsRawMessageId(id)) {
        // Raw messages count only when they carry the touch module's own id as source; others are
        // passed over without effect.
        if (!message || message->mSourceModuleId != TouchId::kModuleId) return true;
        if (id == TouchId::kRawCancelAll) {
            // A plain message: no position comes with it.
            mSurface.CancelAllPointers();
            return true;
        }
        // This cast holds only after kRawCancelAll has been dealt with, because that message has
        // no pointer data.
        const auto* pointer = static_cast<const MessagePointer*>(message);
        switch (id) {
        case TouchId::kRawDown:
        case TouchId::kRawMove: mSurface.HandleRawDownOrMove(pointer->mPointerId, pointer->mX, pointer->mY); break;
        case TouchId::kRawUp: mSurface.HandleRawUp(pointer->mPointerId, pointer->mX, pointer->mY); break;
        case TouchId::kRawCancel: mSurface.HandleRawCancel(pointer->mPointerId, pointer->mX, pointer->mY); break;
        default: break;
        }
        return true;
    }
    if (id == DisplayId::kSizeChanged && message) {
        const auto* size = static_cast<const MessageCoord2i*>(message);
        SetSurfaceSize(static_cast<uint32_t>(size->mX), static_cast<uint32_t>(size->mY));
    } else if (id == DisplayId::kOrientationChanged) {
        mSurface.CancelAllPointers();
    }
    return true;
}

// Registering creates nothing: it stores the factory, and CreateTouchScreen decides later, from
// the properties at that time, whether there is a touch screen.
bool TouchScreenLinux::Register() {
    ModuleRegistryEntry entry{nullptr, nullptr, 0,
                              ModuleInfo(0, "TouchScreen", "touch screen", TouchId::kModuleId, 0)};
    entry.mFactory = &CreateTouchScreen;
    return ModuleRegistry::Register("TouchScreen", entry);
}

} // namespace Zazi::Brasq
