#pragma once
// The ready-made cache: a hash map from key to resource, one reference per entry. Resources
// stay until they are purged while nobody else holds them, removed with Put(resource, false),
// or the cache goes away.
#include "data/resources/Cache.h"
#include "data/resources/ResourceKey.h"
#include "runtime/Mutex.h"
#include "runtime/kelvstl/containers.h"

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::ResourceMan {

class CacheBasic : public Cache {
public:
    static constexpr uint32_t kCacheType = 0x27738492u;

    // Make it with the zone form of new, e.g. new (0, allocator, "ResourceMan/CacheBasic", 0)
    // CacheBasic(allocator). A null allocator means the default one.
    explicit CacheBasic(Allocator::ICoreAllocator* allocator = nullptr);
    // Drops every entry's reference and destroys the filter.
    ~CacheBasic() override;

    // Enables the cache.
    bool Init() override;
    // Disables the cache and purges it without a filter. A disabled cache still answers Get and
    // Put.
    bool Shutdown() override;
    uint32_t GetCacheType() const override;
    KeyFilter* GetFilter() const override;
    // Destroys the previous filter (unless it is the same one); null accepts every key.
    void SetFilter(KeyFilter* filter) override;
    bool Get(const ResourceKey& key, Resource** resource) override;
    // A new key is taken with add when the filter accepts it; without add a missing key is
    // nothing to do (true). A present key with add stays as it is (true); without add its entry
    // goes only when it holds that very resource.
    bool Put(Resource* resource, bool add) override;
    // Not supported: always false.
    bool RequestKey(const ResourceKey& key, bool flag) override;
    bool Accepts(Resource* resource) override;
    uint32_t List(ResourceList* list, KeyFilter* filter) override;
    // Removes the accepted entries whose resources only the cache holds.
    void Purge(KeyFilter* filter) override;
    void ReservedOperation1() override;
    void ReservedOperation2() override;
    void ReservedOperation3() override;

    bool IsEnabled() const { return mEnabled; }

private:
    bool mEnabled;
    kelvstl::hash_map<ResourceKey, Resource*, ResourceKeyHash> mEntries;
    KeyFilter* mFilter;
    mutable Thread::Mutex mMutex;
};

} // namespace Zazi::ResourceMan
