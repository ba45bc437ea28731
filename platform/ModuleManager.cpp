/*
 * Turns registry entries into running modules and counts the references that keep them alive. Both
 * creation calls end in CreateModuleChecked, which shares the module already running for an entry
 * or builds one through its factory; ReleaseModule destroys a module when its last reference goes.
 * They work on one list of raw pointers, whose slots can be null while a release is under way.
 * Init has to run before any creation, because it sets the allocator and system passed to the
 * factories and replaces both module lists.
 */
#include "platform/ModuleManager.h"

#include "platform/ISystem.h"
#include "platform/Module.h"
#include "platform/ModuleRegistry.h"
#include "platform/PlatformObject.h"

#include <atomic>

namespace Zazi::Brasq {

namespace {

// Releases nest when a module releases others from its own shutdown; the running list is
// squeezed only when the outermost release ends.
std::atomic<int32_t> gReleaseNesting{0};

constexpr uint32_t kReservedRunning = 10;

} // namespace

ModuleManager::ModuleManager()
    : mRunningModules(kelvstl::allocator<Module*>(nullptr, "ZaziMCore::ModuleManager")),
      mAutoModules(kelvstl::allocator<IModule*>(nullptr, "ZaziMCore::ModuleManager")) {}

ModuleManager::~ModuleManager() = default;

void ModuleManager::AddAvailabilityListener(IModuleAvailabilityListener* listener) {
    mAvailabilityListeners.Add(listener);
}

void ModuleManager::RemoveAvailabilityListener(IModuleAvailabilityListener* listener) {
    mAvailabilityListeners.Remove(listener);
}

bool ModuleManager::IsModuleRunning(int32_t id, int32_t index) {
    for (Module* module : mRunningModules) {
        // A slot is null while a release is still under way, hence the check before each use.
        if (module && module->GetId() == id && module->GetModuleInfo() && module->GetModuleInfo()->GetIndex() == index)
            return true;
    }
    return false;
}

IModule* ModuleManager::CreateModuleById(int32_t id, int32_t index) {
    IModuleInfo* found = nullptr;
    ModuleRegistry::ForEach([&](ModuleRegistryEntry& entry) {
        if (entry.mInfo.GetId() == id && entry.mInfo.GetIndex() == index) {
            found = &entry.mInfo;
            return false;
        }
        return true;
    });
    return found ? CreateModule(found) : nullptr;
}

IModule* ModuleManager::CreateModule(IModuleInfo* info) {
    // The outcome of Init is dropped here, so a non-null answer may be a module whose Init failed.
    bool initOk = true;
    return CreateModuleChecked(info, initOk);
}

IModule* ModuleManager::CreateModuleChecked(IModuleInfo* info, bool& initOk) {
    initOk = false;
    if (!info) return nullptr;
    bool registered = false;
    // The info must be the very object inside a registry entry; a copy with equal fields is
    // refused.
    ModuleRegistry::ForEach([&](ModuleRegistryEntry& entry) {
        registered = &entry.mInfo == info;
        return !registered;
    });
    if (!registered) return nullptr;

    // One module per registry entry: a second request shares it.
    for (Module* module : mRunningModules) {
        if (module && module->GetSerial() == info->GetSerial()) {
            module->AddRef();
            initOk = true;
            return module->GetInterface();
        }
    }

    // The lookup goes by name, so an entry has to be registered under the name its own info
    // reports. The factory with a parameter wins when both are set.
    ModuleRegistryEntry* entry = ModuleRegistry::Find(info->GetName());
    if (!entry) return nullptr;
    Module* module = entry->mFactoryWithParameter
                         ? entry->mFactoryWithParameter(mAllocator, mSystem, info->GetParameter())
                         : (entry->mFactory ? entry->mFactory(mAllocator, mSystem) : nullptr);
    if (!module) return nullptr;
    module->AddRef();
    // Listed before Init runs, so modules that Init itself creates come later in the list. After a
    // failed Init the module stays listed and is still returned; only initOk tells, and the caller
    // still owes a ReleaseModule.
    mRunningModules.push_back(module);
    initOk = module->Init(mSystem, info, mAllocator);
    return module->GetInterface();
}

void ModuleManager::ReleaseModule(IModule* interface) {
    if (!interface) return;
    gReleaseNesting.fetch_add(1);
    for (Module*& module : mRunningModules) {
        if (!module || module->GetInterface() != interface) continue;
        if (module->Release() < 1) {
            Module* gone = module;
            // The slot is emptied before Shutdown so that a nested release cannot find this module
            // again. From here on only the local pointer is used, because Shutdown may change the
            // list under the reference.
            module = nullptr;
            gone->Shutdown();
            DestroyObject(mAllocator, gone);
        }
        break;
    }
    // If A's shutdown releases B, the counter stands at 2 when B's release ends and nothing moves;
    // A's release then takes it from 1 to 0 and squeezes [null, null, C] to [C].
    if (gReleaseNesting.fetch_sub(1) == 1) {
        size_t kept = 0;
        for (size_t i = 0; i < mRunningModules.size(); ++i) {
            if (mRunningModules[i]) mRunningModules[kept++] = mRunningModules[i];
        }
        mRunningModules.resize(kept);
    }
}

void ModuleManager::GetRegisteredModules(kelvstl::vector<IModuleInfo*>& infos) {
    infos.clear();
    ModuleRegistry::ForEach([&](ModuleRegistryEntry& entry) {
        infos.push_back(&entry.mInfo);
        return true;
    });
}

bool ModuleManager::Init(Allocator::ICoreAllocator* allocator, ISystem* system) {
    mAllocator = allocator;
    mSystem = system;
    mMsgAllocator = system ? system->GetMessageAllocator() : nullptr;
    mMsgDispatcher = system ? system->GetMessageDispatcher() : nullptr;
    mAvailabilityListeners.SetAllocator(allocator);
    mRunningModules = kelvstl::vector<Module*>(kelvstl::allocator<Module*>(allocator, "ZaziMCore::ModuleManager"));
    mAutoModules = kelvstl::vector<IModule*>(kelvstl::allocator<IModule*>(allocator, "ZaziMCore::ModuleManager"));
    mRunningModules.reserve(kReservedRunning);

    // Collected first: a module's initialisation may register further entries.
    kelvstl::vector<IModuleInfo*> automatic(kelvstl::allocator<IModuleInfo*>(allocator, "ZaziMCore::ModuleManager"));
    ModuleRegistry::ForEach([&](ModuleRegistryEntry& entry) {
        if (entry.mAutoCreate == 1) automatic.push_back(&entry.mInfo);
        return true;
    });
    bool allStarted = true;
    for (IModuleInfo* info : automatic) {
        bool initOk = false;
        // An entry that an earlier module's Init already created is shared, so the manager holds a
        // reference of its own beside that module's.
        IModule* module = CreateModuleChecked(info, initOk);
        mAutoModules.push_back(module);
        if (!module || !initOk) allStarted = false;
    }
    return allStarted;
}

void ModuleManager::Shutdown() {
    for (IModule* module : mAutoModules) {
        if (module) ReleaseModule(module);
    }
    mAutoModules.clear();
    mRunningModules.clear();
}

void ModuleManager::ReleaseAllModules() {
    // Listeners hear of every module before the first one is released, while the interfaces still
    // belong to live modules.
    for (size_t i = mRunningModules.size(); i-- > 0;) {
        if (mRunningModules[i]) NotifyModuleUnavailable(mRunningModules[i]->GetInterface());
    }
    // A snapshot: a module's shutdown may release others, which the list then no longer holds.
    kelvstl::vector<IModule*> newestFirst(kelvstl::allocator<IModule*>(mAllocator, "ZaziMCore::ModuleManager"));
    for (size_t i = mRunningModules.size(); i-- > 0;) {
        if (mRunningModules[i]) newestFirst.push_back(mRunningModules[i]->GetInterface());
    }
    // One reference is dropped per module, so a module that was created once and shared once keeps
    // running.
    for (IModule* module : newestFirst) ReleaseModule(module);
}

void ModuleManager::NotifyModuleAvailable(IModule* module) {
    mAvailabilityListeners.Notify([&](IModuleAvailabilityListener* listener) { listener->OnModuleAvailable(this, module); });
}

void ModuleManager::NotifyModuleUnavailable(IModule* module) {
    mAvailabilityListeners.Notify(
        [&](IModuleAvailabilityListener* listener) { listener->OnModuleUnavailable(this, module); });
}

bool ModuleManager::HandleMessage(unsigned int, void*) { return true; }

uint32_t ModuleManager::GetRunningCount() const {
    uint32_t count = 0;
    for (const Module* module : mRunningModules) count += module ? 1 : 0;
    return count;
}

} // namespace Zazi::Brasq
