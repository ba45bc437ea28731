#pragma once
// Builds resources of the types it names from records, reads records into existing resources
// and writes resources back. Every operation that receives a record closes it before it
// returns, whatever the outcome; the caller still releases its own reference.
#include "runtime/RefCounted.h"

#include <cstdint>

namespace Zazi::ResourceMan {

class Record;
class Resource;
struct ResourceKey;

// Told when an asynchronous load has finished (or at once when there was nothing to wait for).
using LoadCallback = void (*)(uint32_t job, Resource* resource, void* context);

class Factory : public COM::RefCounted {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual uint32_t GetFactoryType() const = 0;
    // The new resource is given out with one reference. The parameter is the caller's and
    // passes through unchanged.
    virtual bool CreateResource(Record* record, Resource** resource, intptr_t parameter, uint32_t type) = 0;
    // Nothing here loads in the background: the default closes the record and declines.
    virtual bool CreateResourceAsync(uint32_t* job, int32_t priority, Record* record, Resource** resource,
                                     LoadCallback callback, void* context, intptr_t parameter, uint32_t type,
                                     const ResourceKey* aliasKey);
    virtual bool ReadResource(Record* record, Resource* resource, intptr_t parameter, uint32_t type) = 0;
    virtual bool WriteResource(Resource* resource, Record* record, intptr_t parameter, uint32_t type) = 0;
    // With a null array: how many types the factory handles. Otherwise stores up to capacity
    // of them and returns how many it stored.
    virtual uint32_t GetTypeList(uint32_t* types, uint32_t capacity) = 0;
    // Whether the factory handles that subtype of the type; no by default.
    virtual bool Supports(uint32_t type, uint32_t subtype);
};

} // namespace Zazi::ResourceMan
