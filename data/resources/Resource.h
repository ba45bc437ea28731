#pragma once
// A loaded resource: what a factory builds from a record and what caches keep. Shared by
// reference count; the last Release destroys it with its class's own delete.
#include "data/resources/ResourceKey.h"
#include "runtime/RefCounted.h"

#include <cstdint>
#include <vector>

namespace Zazi::ResourceMan {

class Resource : public COM::IUnknown32 {
public:
    static constexpr uint32_t kIID = 0x02269ED1u;

    Resource() = default;
    explicit Resource(const ResourceKey& key) : mKey(key) {}
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    int32_t AddRef() override;
    int32_t Release() override;
    ~Resource() override;
    // Answers kIID and COM::kIIDUnknown32 with the object itself.
    void* AsInterface(uint32_t id) override;
    virtual int32_t GetRefCount() const;

    const ResourceKey& GetKey() const { return mKey; }
    void SetKey(const ResourceKey& key) { mKey = key; }
    // The load job still filling the resource; 0 when none.
    uint32_t GetPendingJob() const { return mPendingJob.GetValue(); }
    void SetPendingJob(uint32_t job) { mPendingJob.SetValue(job); }

protected:
    Thread::AtomicInt32 mRefCount;
    ResourceKey mKey;
    Thread::AtomicUInt32 mPendingJob;
};

// Lists of resources handed out with one reference each, which the receiver releases.
using ResourceList = std::vector<Resource*, kelvstl::allocator<Resource*>>;

} // namespace Zazi::ResourceMan
