/*
 * Holds resources in a map by resource key, with one reference per entry, and hands out further
 * references on request. Put takes or drops an entry, Get and List add a reference for the caller,
 * and Purge drops entries whose count shows the cache as sole holder. These methods work under
 * mMutex; the destructor walks the map without it, so the last user must be gone by then.
 */
#include "data/resources/CacheBasic.h"

#include "data/resources/KeyFilter.h"
#include "data/resources/MutexLock.h"
#include "data/resources/Resource.h"

namespace Zazi::ResourceMan {
namespace {
constexpr const char* kCacheTag = "ResourceMan/CacheBasic";
}

CacheBasic::CacheBasic(Allocator::ICoreAllocator* allocator)
    : mEnabled(false),
      mEntries(kelvstl::allocator<std::pair<const ResourceKey, Resource*>>(allocator, kCacheTag)),
      mFilter(nullptr) {}

CacheBasic::~CacheBasic() {
    if (mEnabled) Shutdown();
    // Entries that others still held survived the purge; their references are the cache's to
    // give back.
    for (auto& [key, resource] : mEntries) resource->Release();
    mEntries.clear();
    delete mFilter;
}

bool CacheBasic::Init() {
    mEnabled = true;
    return true;
}

bool CacheBasic::Shutdown() {
    if (mEnabled) {
        mEnabled = false;
        Purge(nullptr);
    }
    return true;
}

uint32_t CacheBasic::GetCacheType() const { return kCacheType; }

KeyFilter* CacheBasic::GetFilter() const { return mFilter; }

void CacheBasic::SetFilter(KeyFilter* filter) {
    MutexLock lock(mMutex);
    // Setting the filter already held must change nothing: deleting it first would leave mFilter
    // pointing at a destroyed object.
    if (filter == mFilter) return;
    delete mFilter;
    mFilter = filter;
}

bool CacheBasic::Get(const ResourceKey& key, Resource** resource) {
    MutexLock lock(mMutex);
    auto found = mEntries.find(key);
    if (found == mEntries.end()) return false;
    if (resource) {
        // The reference is added while the lock is held, so a Purge on another thread cannot drop
        // the entry between finding it and sharing it.
        found->second->AddRef();
        *resource = found->second;
    }
    return true;
}

bool CacheBasic::Put(Resource* resource, bool add) {
    if (!resource) return false;
    MutexLock lock(mMutex);
    const ResourceKey& key = resource->GetKey();
    auto found = mEntries.find(key);
    if (found == mEntries.end()) {
        if (!add) return true;
        if (mFilter && !mFilter->Accept(key)) return false;
        resource->AddRef();
        mEntries.emplace(key, resource);
        return true;
    }
    if (add) return true;
    // A different object can carry the same key; it must not remove this entry. Unlike Purge, the
    // removal does not ask who else holds the resource.
    if (found->second != resource) return false;
    mEntries.erase(found);
    resource->Release();
    return true;
}

bool CacheBasic::RequestKey(const ResourceKey&, bool) { return false; }

bool CacheBasic::Accepts(Resource* resource) {
    if (!resource) return false;
    MutexLock lock(mMutex);
    return !mFilter || mFilter->Accept(resource->GetKey());
}

uint32_t CacheBasic::List(ResourceList* list, KeyFilter* filter) {
    MutexLock lock(mMutex);
    uint32_t count = 0;
    for (auto& [key, resource] : mEntries) {
        if (filter && !filter->Accept(key)) continue;
        ++count;
        if (list) {
            resource->AddRef();
            list->push_back(resource);
        }
    }
    return count;
}

void CacheBasic::Purge(KeyFilter* filter) {
    MutexLock lock(mMutex);
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        Resource* resource = it->second;
        // A count of 1 is the cache's own reference. At 2 somebody still uses the resource, so it
        // stays for later requests to share.
        if ((!filter || filter->Accept(it->first)) && resource->GetRefCount() == 1) {
            it = mEntries.erase(it);
            resource->Release();
        } else {
            ++it;
        }
    }
}

void CacheBasic::ReservedOperation1() {}
void CacheBasic::ReservedOperation2() {}
void CacheBasic::ReservedOperation3() {}

} // namespace Zazi::ResourceMan
