/*
 * Gives factories that load only synchronously their defaults: an asynchronous request fails with
 * job 0 and a null resource, and its callback is not called.
 */
#include "data/resources/Factory.h"

#include "data/resources/Record.h"

namespace Zazi::ResourceMan {

bool Factory::CreateResourceAsync(uint32_t* job, int32_t, Record* record, Resource** resource, LoadCallback,
                                  void*, intptr_t, uint32_t, const ResourceKey*) {
    if (job) *job = 0;
    if (resource) *resource = nullptr;
    if (record) record->RecordClose();
    return false;
}

bool Factory::Supports(uint32_t, uint32_t) { return false; }

} // namespace Zazi::ResourceMan
