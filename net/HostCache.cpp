/*
 * Keeps a small fixed table of resolved host names, guarded by the library-wide lock. Add fills a
 * free entry and, for a virtual address, takes a hold on its mapping in the address map; Lookup,
 * Remove and Destroy give that hold back through Clear. Entries age only when Lookup runs, so an
 * expired name still keeps Add from storing it anew until a lookup or a removal clears it.
 */
#include "net/HostCache.h"

#include "net/MurkMem.h"
#include "net/NetAddr.h"
#include "net/NetLock.h"
#include "net/SocketAddrMap.h"

#include <sys/socket.h>

#include <cstring>

namespace Zazi::Net {

HostCache* HostCache::Create(const NetMemGroup& group, SocketAddrMap* map) {
    HostCache* cache = MurkNew<HostCache>(kMemTagSocket, group);
    if (cache == nullptr) return nullptr;
    cache->mGroup = group;
    cache->mMap = map;
    return cache;
}

void HostCache::Destroy(HostCache* cache) {
    if (cache == nullptr) return;
    {
        // Clear reaches into the map, so a map given to Create must still exist here.
        NetLockScope scope(NetLock::Global());
        for (Entry& entry : cache->mEntries) cache->Clear(entry);
    }
    const NetMemGroup group = cache->mGroup;
    MurkDelete(cache, kMemTagSocket, group);
}

// Call it with the global lock held. The hold is released before the fields are wiped, since the
// IPv6 form is found again from mAddress.
void HostCache::Clear(Entry& entry) {
    if (entry.mHoldsMapping && mMap != nullptr) {
        sockaddr_storage virtualForm{};
        sockaddr_storage v6{};
        int32_t length = 0;
        NetAddr::SetIPv4(reinterpret_cast<sockaddr*>(&virtualForm), entry.mAddress, 0);
        mMap->Translate(reinterpret_cast<sockaddr*>(&v6), AF_INET6, reinterpret_cast<sockaddr*>(&virtualForm), &length);
        mMap->Release(reinterpret_cast<sockaddr*>(&v6), length);
    }
    entry.mName[0] = 0;
    entry.mAddress = 0;
    entry.mAdded = 0;
    entry.mHoldsMapping = false;
}

void HostCache::Add(const char* name, uint32_t address, uint32_t now) {
    // A 255-character name just fits with its terminator; one of 256 is refused, which keeps the
    // strcpy below within mName.
    if (name == nullptr || address == 0 || strnlen(name, kNameSize) >= static_cast<size_t>(kNameSize)) return;
    NetLockScope scope(NetLock::Global());
    Entry* free = nullptr;
    for (Entry& entry : mEntries) {
        if (entry.mAddress != 0 && std::strcmp(entry.mName, name) == 0) return;
        if (entry.mAddress == 0 && free == nullptr) free = &entry;
    }
    if (free == nullptr) return;
    std::strcpy(free->mName, name);
    free->mAddress = address;
    free->mAdded = now;
    free->mHoldsMapping = false;
    if (mMap != nullptr && (address >> 24) == 0) {
        // One more holder of the IPv6 address behind the virtual one, for this entry's life.
        sockaddr_storage virtualForm{};
        sockaddr_storage v6{};
        int32_t length = 0;
        NetAddr::SetIPv4(reinterpret_cast<sockaddr*>(&virtualForm), address, 0);
        mMap->Translate(reinterpret_cast<sockaddr*>(&v6), AF_INET6, reinterpret_cast<sockaddr*>(&virtualForm), &length);
        // Recorded only when Map answers this same address, so that Clear releases nothing for an
        // entry without a hold.
        free->mHoldsMapping = v6.ss_family == AF_INET6 && mMap->Map(reinterpret_cast<sockaddr*>(&v6), length) == address;
    }
}

uint32_t HostCache::Lookup(const char* name, uint32_t now) {
    NetLockScope scope(NetLock::Global());
    uint32_t found = 0;
    for (Entry& entry : mEntries) {
        if (entry.mAddress == 0) continue;
        // An age of exactly 30000 ms still counts, 30001 clears. The loop runs on after a match to
        // sweep the remaining entries.
        if (TickDiff(now, entry.mAdded) > kLifetimeMs) {
            Clear(entry);
            continue;
        }
        if (found == 0 && name != nullptr && std::strcmp(entry.mName, name) == 0) found = entry.mAddress;
    }
    return found;
}

void HostCache::Remove(const char* name, uint32_t address) {
    if (name == nullptr && address == 0) return;
    NetLockScope scope(NetLock::Global());
    for (Entry& entry : mEntries) {
        if (entry.mAddress == 0) continue;
        if (name != nullptr && std::strcmp(entry.mName, name) != 0) continue;
        if (address != 0 && entry.mAddress != address) continue;
        Clear(entry);
        return;
    }
}

} // namespace Zazi::Net
