#pragma once
// Host names resolved in the last 30 seconds. An entry with a virtual IPv4 address holds that
// address in the address map while it lives, so that a caller connecting soon after its
// lookup still finds the IPv6 address behind it; clearing the entry lets the address go.
#include "net/NetCore.h"

#include <cstdint>

namespace Zazi::Net {

class SocketAddrMap;

class HostCache {
public:
    static constexpr int32_t kEntries = 16;
    static constexpr int32_t kNameSize = 256;
    static constexpr int32_t kLifetimeMs = 30000;

    // A cache whose virtual addresses are held in map (may be null), or null.
    static HostCache* Create(const NetMemGroup& group, SocketAddrMap* map);
    static void Destroy(HostCache* cache);

    // Nothing when the name is cached already (or is too long to keep); otherwise the first
    // free entry, and nothing when all 16 are taken.
    void Add(const char* name, uint32_t address, uint32_t now = NetCore::TickMs());
    // The address of the name, 0 when absent; clears every entry older than 30 s on the way.
    uint32_t Lookup(const char* name, uint32_t now = NetCore::TickMs());
    // Clears the first entry that matches every key given (a name, an address other than 0).
    void Remove(const char* name, uint32_t address);

    HostCache() = default;

private:
    struct Entry {
        char mName[kNameSize];
        uint32_t mAddress;  // 0: free
        uint32_t mAdded;
        bool mHoldsMapping;
    };

    void Clear(Entry& entry);

    NetMemGroup mGroup;
    SocketAddrMap* mMap = nullptr;
    Entry mEntries[kEntries] = {};
};

} // namespace Zazi::Net
