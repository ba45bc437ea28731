#pragma once
// Keeps loaded resources so that later requests for their keys share them. The manager asks
// its caches in priority order.
#include "data/resources/Resource.h"
#include "runtime/RefCounted.h"
#include "runtime/ZoneObject.h"

#include <cstdint>

namespace Zazi::ResourceMan {

class KeyFilter;

class Cache : public COM::RefCounted, public Allocator::ZoneObject {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual uint32_t GetCacheType() const = 0;
    virtual KeyFilter* GetFilter() const = 0;
    // The cache owns the filter it is given.
    virtual void SetFilter(KeyFilter* filter) = 0;
    // True when the key is cached; the resource is then given out with one added reference
    // (when an out pointer is given).
    virtual bool Get(const ResourceKey& key, Resource** resource) = 0;
    // With add, keeps the resource; without, drops it.
    virtual bool Put(Resource* resource, bool add) = 0;
    // A request about a key that derived caches may act on ahead of a load.
    virtual bool RequestKey(const ResourceKey& key, bool flag) = 0;
    virtual bool Accepts(Resource* resource) = 0;
    // Counts the cached resources whose keys the filter accepts (all without a filter); with a
    // list, appends each with one reference.
    virtual uint32_t List(ResourceList* list, KeyFilter* filter) = 0;
    // Drops the resources the filter accepts that nobody else holds.
    virtual void Purge(KeyFilter* filter) = 0;
    // Reserved for derived caches; nothing here calls them.
    virtual void ReservedOperation1() = 0;
    virtual void ReservedOperation2() = 0;
    virtual void ReservedOperation3() = 0;
};

} // namespace Zazi::ResourceMan
