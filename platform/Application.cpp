/*
 * Joins the application module to its three message handlers and to the system's life cycle. Init
 * creates the handlers, the listener methods forward to whichever object keeps the list, and
 * Shutdown takes the handlers down in the order they were made. A non-null mLifeCycle marks the
 * module as initialised.
 */
#include "platform/Application.h"

#include "platform/ApplicationHandlers.h"
#include "platform/ISystem.h"
#include "platform/LifeCycle.h"
#include "platform/PlatformObject.h"

namespace Zazi::Brasq {

bool Application::Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) {
    if (mLifeCycle) return true;
    // The base comes first because the creations below use mAllocator, which nothing else here
    // sets.
    ParametrizedModule<IApplication>::Init(system, info, allocator);
    IApplication* self = this;
    mUpdateHandler = CreateObject<UpdateHandler>(mAllocator, "ZaziMCore/Application/mUpdateHandler");
    if (mUpdateHandler) mUpdateHandler->Init(self, system, allocator);
    mMemoryHandler = CreateObject<MemoryHandler>(mAllocator, "ZaziMCore/Application/mMemoryHandler");
    if (mMemoryHandler) mMemoryHandler->Init(self, system, allocator);
    mSystemKeyHandler = CreateObject<SystemKeyHandler>(mAllocator, "ZaziMCore/Application/mSystemKeyHandler");
    if (mSystemKeyHandler) mSystemKeyHandler->Init(self, system, allocator);
    mLifeCycle = system ? system->GetLifeCycle() : nullptr;
    // A handler that could not be created does not stop the others from being built, but it makes
    // the result false.
    return mUpdateHandler && mMemoryHandler && mSystemKeyHandler && mLifeCycle;
}

void Application::Shutdown() {
    if (!mLifeCycle) return;
    // The handler takes itself off the dispatcher before it is destroyed; otherwise the dispatcher
    // would keep a pointer to a dead object.
    if (mUpdateHandler) mUpdateHandler->Shutdown();
    DestroyObject(mAllocator, mUpdateHandler);
    mUpdateHandler = nullptr;
    if (mMemoryHandler) mMemoryHandler->Shutdown();
    DestroyObject(mAllocator, mMemoryHandler);
    mMemoryHandler = nullptr;
    if (mSystemKeyHandler) mSystemKeyHandler->Shutdown();
    DestroyObject(mAllocator, mSystemKeyHandler);
    mSystemKeyHandler = nullptr;
    // The life cycle is borrowed from the system, so only the pointer is dropped.
    mLifeCycle = nullptr;
    ParametrizedModule<IApplication>::Shutdown();
}

// These listeners go straight to the system's life cycle, whereas memory and update listeners sit
// in handlers this module owns and vanish with them at Shutdown.
void Application::AddLifeCycleListener(ILifeCycleListener* listener) {
    if (mLifeCycle) mLifeCycle->AddListener(listener);
}

void Application::RemoveLifeCycleListener(ILifeCycleListener* listener) {
    if (mLifeCycle) mLifeCycle->RemoveListener(listener);
}

void Application::AddMemoryListener(IMemoryListener* listener) {
    if (mMemoryHandler) mMemoryHandler->AddListener(listener);
}

void Application::RemoveMemoryListener(IMemoryListener* listener) {
    if (mMemoryHandler) mMemoryHandler->RemoveListener(listener);
}

void Application::AddUpdateListener(IUpdateListener* listener) {
    if (mUpdateHandler) mUpdateHandler->AddListener(listener);
}

void Application::RemoveUpdateListener(IUpdateListener* listener) {
    if (mUpdateHandler) mUpdateHandler->RemoveListener(listener);
}

uint64_t Application::GetTime() { return mSystem ? mSystem->GetTime() : 0; }

const char* Application::GetApplicationVersion() {
    return mSystem ? mSystem->GetPropertyString("sys.applicationVersion") : "";
}

int32_t Application::GetApplicationVersionCode() {
    // Asking HasProperty first keeps a missing version code, reported as -1, apart from one that
    // is really set to 0.
    if (!mSystem || !mSystem->HasProperty("sys.applicationVersionCode")) return -1;
    return mSystem->GetPropertyInt("sys.applicationVersionCode");
}

} // namespace Zazi::Brasq
