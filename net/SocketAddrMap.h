#pragma once
// Lets callers keep 32-bit IPv4 addresses while the platform hands out IPv6 ones: every IPv6
// address in use gets a virtual IPv4 address 0.x.y.z (a zero top byte) for as long as it has
// holders. Used under the library-wide lock.
#include "net/NetCore.h"

#include <netinet/in.h>

#include <cstdint>

struct sockaddr;

namespace Zazi::Net {

class SocketAddrMap {
public:
    static constexpr uint32_t kFailed = 0xffffffffu;
    static constexpr int32_t kGrowStep = 8;

    // Empty, with the first virtual address taken from the clock.
    void Init(const NetMemGroup& group);
    void Free();

    // The 32-bit form of an address: an IPv4 address its own value, a ::ffff: address the one
    // it embeds, the all-zero IPv6 address 0, any other IPv6 address its virtual address (a
    // new one takes one holder, a known one gets one more). kFailed for other families, short
    // lengths and a table that cannot grow.
    uint32_t Map(const sockaddr* address, int32_t length);
    // Moves the entry found by the old address (a virtual IPv4 address or the IPv6 address) to
    // the new IPv6 address and returns its virtual address; without a match maps the new one.
    uint32_t Update(const sockaddr* oldAddress, const sockaddr* newAddress, int32_t length);
    // One holder less; the entry is freed at none. -1 for a short or non-IPv6 address, -2
    // when it is not in the map, else 0.
    int32_t Release(const sockaddr* address, int32_t length);
    // Writes input in the wanted family (AF_INET or AF_INET6; any other counts as AF_INET)
    // into output, which has room for an IPv6 address, and sets length to 16 or 28. IPv6 to
    // IPv4: a mapped address gives its virtual address, a ::ffff: one the embedded address,
    // with the input's port; any other stays as it is. IPv4 to IPv6: a virtual address gives
    // its stored IPv6 address (an unknown one stays as it is), any other ::ffff:a.b.c.d.
    void Translate(sockaddr* output, int32_t wantedFamily, const sockaddr* input, int32_t* length) const;

    // The holders of the entry of a virtual address (0 when there is none).
    int32_t Holders(uint32_t virtualAddress) const;
    int32_t Capacity() const { return mCapacity; }

private:
    struct Entry {
        int32_t mHolders;
        uint32_t mVirtual;  // 0: free
        sockaddr_in6 mAddress;
    };

    Entry* FindByAddress(const sockaddr_in6* address) const;
    Entry* FindByVirtual(uint32_t virtualAddress) const;
    uint32_t NextVirtual();

    NetMemGroup mGroup;
    Entry* mEntries = nullptr;
    int32_t mCapacity = 0;
    uint32_t mNextVirtual = 1;
};

} // namespace Zazi::Net
