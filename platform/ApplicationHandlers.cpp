/*
 * Turns three platform messages into application behaviour: a frame tick into updates, a memory
 * warning into low-memory calls, and the system key into a quit. Each handler adds itself to the
 * system's dispatcher in Init and removes itself in Shutdown, and in between the dispatcher drives
 * HandleMessage. The application pointer each one holds is handed to listeners or asked about the
 * key.
 */
#include "platform/ApplicationHandlers.h"

#include "platform/Application.h"
#include "platform/ISystem.h"
#include "platform/LifeCycle.h"
#include "platform/PlatformMessages.h"
#include "runtime/MessageServer.h"

namespace Zazi::Brasq {

namespace {

Messaging::Server* ServerOf(ISystem* system) { return system ? system->GetMessageDispatcher() : nullptr; }

// Without a life cycle the state reads as created, so frame ticks still pass the background test
// while the system key fails the active test.
int32_t LifeCycleState(ISystem* system) {
    ILifeCycle* lifeCycle = system ? system->GetLifeCycle() : nullptr;
    return lifeCycle ? lifeCycle->GetState() : ILifeCycle::kStateCreated;
}

} // namespace

bool UpdateHandler::Init(IApplication* application, ISystem* system, Allocator::ICoreAllocator* allocator) {
    mApplication = application;
    mSystem = system;
    mAllocator = allocator;
    mListeners.SetAllocator(allocator);
    // Without a dispatcher the handler is simply not registered, and Init still returns true.
    if (Messaging::Server* server = ServerOf(system)) server->AddHandler(this, MessageId::kFrameTick, false, 0);
    return true;
}

void UpdateHandler::Shutdown() {
    // Removal finds the dispatcher through mSystem, so it must come before the pointers are
    // cleared. A second Shutdown then finds no server and removes nothing.
    if (Messaging::Server* server = ServerOf(mSystem))
        server->RemoveHandler(this, MessageId::kFrameTick, Messaging::Server::kAnyPriority);
    mApplication = nullptr;
    mSystem = nullptr;
    mAllocator = nullptr;
}

bool UpdateHandler::HandleMessage(unsigned int id, void*) {
    if (id != MessageId::kFrameTick || LifeCycleState(mSystem) == ILifeCycle::kStateBackground) return true;
    // The message goes out even when no listener is registered, and its receivers are addressed
    // before the listeners' turn.
    if (Messaging::Server* server = ServerOf(mSystem)) server->MessageSend(MessageId::kUpdate, nullptr, nullptr);
    // The lambda captures this local by value, so the listeners get the pointer as it was when the
    // notification began.
    IApplication* application = mApplication;
    mListeners.Notify([application](IUpdateListener* listener) { listener->OnUpdate(application); });
    return true;
}

bool MemoryHandler::Init(IApplication* application, ISystem* system, Allocator::ICoreAllocator* allocator) {
    mApplication = application;
    mSystem = system;
    mAllocator = allocator;
    mListeners.SetAllocator(allocator);
    if (Messaging::Server* server = ServerOf(system)) server->AddHandler(this, MessageId::kMemoryWarning, false, 0);
    return true;
}

void MemoryHandler::Shutdown() {
    if (Messaging::Server* server = ServerOf(mSystem))
        server->RemoveHandler(this, MessageId::kMemoryWarning, Messaging::Server::kAnyPriority);
    mApplication = nullptr;
    mSystem = nullptr;
    mAllocator = nullptr;
}

bool MemoryHandler::HandleMessage(unsigned int id, void*) {
    if (id != MessageId::kMemoryWarning) return true;
    // This goes out before the listeners are called, so a receiver must not take it to mean that
    // they have already released memory.
    if (Messaging::Server* server = ServerOf(mSystem))
        server->MessageSend(MessageId::kMemoryWarningHandled, nullptr, nullptr);
    IApplication* application = mApplication;
    mListeners.Notify([application](IMemoryListener* listener) { listener->OnLowMemory(application); });
    return true;
}

bool SystemKeyHandler::Init(IApplication* application, ISystem* system, Allocator::ICoreAllocator* allocator) {
    mApplication = application;
    mSystem = system;
    mAllocator = allocator;
    if (Messaging::Server* server = ServerOf(system)) server->AddHandler(this, MessageId::kSystemKey, false, 0);
    return true;
}

void SystemKeyHandler::Shutdown() {
    if (Messaging::Server* server = ServerOf(mSystem))
        server->RemoveHandler(this, MessageId::kSystemKey, Messaging::Server::kAnyPriority);
    mApplication = nullptr;
    mSystem = nullptr;
    mAllocator = nullptr;
}

// The key counts only in the active state; in any other state it is swallowed without effect. The
// application is asked on each press, so its HandlesSystemKey answer may change at run time.
bool SystemKeyHandler::HandleMessage(unsigned int id, void*) {
    if (id != MessageId::kSystemKey || LifeCycleState(mSystem) != ILifeCycle::kStateActive) return true;
    if (mApplication && !mApplication->HandlesSystemKey() && mSystem) mSystem->Quit(0);
    return true;
}

} // namespace Zazi::Brasq
