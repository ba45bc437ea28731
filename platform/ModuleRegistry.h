#pragma once
// The process-wide registry of module factories, by name in byte order.
#include "platform/Module.h"

#include <cstdint>

namespace Zazi::Brasq {

// A factory answers the new module's primary base, or null when the module cannot exist here.
using ModuleFactory = Module* (*)(Allocator::ICoreAllocator* allocator, ISystem* system);
using ModuleFactoryWithParameter = Module* (*)(Allocator::ICoreAllocator* allocator, ISystem* system,
                                               int32_t parameter);

struct ModuleRegistryEntry {
    ModuleFactory mFactory = nullptr;
    ModuleFactoryWithParameter mFactoryWithParameter = nullptr;
    int32_t mAutoCreate = 0;  // 1: created when the module manager starts
    ModuleInfo mInfo;
};

namespace ModuleRegistry {

// Creates the registry unless it exists.
void Create(Allocator::ICoreAllocator* allocator);
// Destroys every entry and the registry; nothing when there is none.
void Destroy();
bool Exists();
// Stores a copy under the name unless the name is present (the first entry stays). False
// when nothing was stored.
bool Register(const char* name, const ModuleRegistryEntry& entry);
ModuleRegistryEntry* Find(const char* name);
// Calls visit(name, entry) for every entry in name order until it answers false.
template <typename Visit>
void ForEach(Visit&& visit);

// The entries in name order, for ForEach.
uint32_t GetCount();
ModuleRegistryEntry* GetEntryAt(uint32_t position);

template <typename Visit>
void ForEach(Visit&& visit) {
    const uint32_t count = GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        if (!visit(*GetEntryAt(i))) return;
    }
}

} // namespace ModuleRegistry

} // namespace Zazi::Brasq
