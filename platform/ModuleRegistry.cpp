/*
 * Holds one process-wide map from module name to a copied entry, made by Create and gone after
 * Destroy. Outside that span lookups find nothing, Register answers false and the count is 0, so
 * callers need no check of their own. ForEach in the header walks the map through GetCount and
 * GetEntryAt.
 */
#include "platform/ModuleRegistry.h"

#include "platform/PlatformObject.h"
#include "runtime/kelvstl/containers.h"

#include <cstring>
#include <iterator>

namespace Zazi::Brasq::ModuleRegistry {

namespace {

struct ByteOrder {
    bool operator()(const kelvstl::string& a, const kelvstl::string& b) const {
        // Compares bytes, not letters, so "Zoo" sorts before "apple". The same order decides which
        // automatic module is created first.
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    }
};

using Map = kelvstl::map<kelvstl::string, ModuleRegistryEntry, ByteOrder>;

struct Registry {
    explicit Registry(Allocator::ICoreAllocator* allocator)
        : mAllocator(allocator),
          mMap(Map::allocator_type(kelvstl::allocator<char>(allocator, "ZaziMCore::ModuleRegistry::mRegistryMap"))) {}

    Allocator::ICoreAllocator* mAllocator;
    Map mMap;
};

Registry* gRegistry = nullptr;

} // namespace

void Create(Allocator::ICoreAllocator* allocator) {
    if (gRegistry) return;
    if (!allocator) allocator = Allocator::GetDefaultAllocator();
    gRegistry = CreateObject<Registry>(allocator, "ZaziMCore::ModuleRegistry", allocator);
}

void Destroy() {
    if (!gRegistry) return;
    Registry* registry = gRegistry;
    // Cleared first, so Exists already answers false while the entries are being destroyed.
    gRegistry = nullptr;
    DestroyObject(registry->mAllocator, registry);
}

bool Exists() { return gRegistry != nullptr; }

bool Register(const char* name, const ModuleRegistryEntry& entry) {
    if (!gRegistry || !name) return false;
    kelvstl::string key(name, kelvstl::allocator<char>(gRegistry->mAllocator, "ZaziMCore::ModuleRegistry"));
    return gRegistry->mMap.emplace(std::move(key), entry).second;
}

ModuleRegistryEntry* Find(const char* name) {
    if (!gRegistry || !name) return nullptr;
    for (auto& [key, entry] : gRegistry->mMap) {
        if (std::strcmp(key.c_str(), name) == 0) return &entry;
    }
    return nullptr;
}

uint32_t GetCount() { return gRegistry ? static_cast<uint32_t>(gRegistry->mMap.size()) : 0; }

ModuleRegistryEntry* GetEntryAt(uint32_t position) {
    if (!gRegistry || position >= gRegistry->mMap.size()) return nullptr;
    // Steps from the first entry on every call, so ForEach over 4 entries takes 0+1+2+3 = 6 steps.
    return &std::next(gRegistry->mMap.begin(), position)->second;
}

} // namespace Zazi::Brasq::ModuleRegistry
