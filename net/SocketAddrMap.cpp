/*
 * Stands in small 24-bit numbers for IPv6 addresses by way of a growing array of counted entries.
 * Map finds or creates an entry and adds a holder, Release takes one away, and Update changes the
 * address behind a number without touching its holders. Translate only reads the table, so an
 * address has to be mapped before its number can be turned back. A zero virtual address marks a
 * free entry throughout, and growth moves the array, so entry pointers must not be kept across
 * Map.
 */
#include "net/SocketAddrMap.h"

#include "net/MurkMem.h"
#include "net/NetAddr.h"

#include <sys/socket.h>

#include <cstring>

namespace Zazi::Net {
namespace {

// Keeps the counter within 24 bits, which leaves the top byte of each virtual address zero.
constexpr uint32_t kVirtualMask = 0xffffffu;

bool AddrMapIsAllZero(const sockaddr_in6* address) {
    static constexpr uint8_t kZero[16] = {};
    return std::memcmp(address->sin6_addr.s6_addr, kZero, sizeof(kZero)) == 0;
}

uint32_t AddrMapEmbedded(const sockaddr_in6* address) {
    const uint8_t* b = address->sin6_addr.s6_addr;
    return (static_cast<uint32_t>(b[12]) << 24) | (static_cast<uint32_t>(b[13]) << 16) |
           (static_cast<uint32_t>(b[14]) << 8) | b[15];
}

// 0 is excluded because it marks free entries and is also what Map returns for the all-zero
// address.
inline bool AddrMapIsVirtual(uint32_t address) { return address != 0 && (address >> 24) == 0; }

} // namespace

void SocketAddrMap::Init(const NetMemGroup& group) {
    mGroup = group;
    mEntries = nullptr;
    mCapacity = 0;
    mNextVirtual = NetCore::TickMs() & kVirtualMask;
}

// Drops the entries whatever their holders. The counter is left running, so numbers given out
// before are not handed out again at once.
void SocketAddrMap::Free() {
    MurkMemFree(mEntries, kMemTagSocket, mGroup.mId, mGroup.mUserData);
    mEntries = nullptr;
    mCapacity = 0;
}

// Compares the 16 address bytes alone, so the same host on two ports shares one entry. The
// mVirtual test keeps cleared entries from matching.
SocketAddrMap::Entry* SocketAddrMap::FindByAddress(const sockaddr_in6* address) const {
    for (int32_t i = 0; i < mCapacity; ++i) {
        if (mEntries[i].mVirtual != 0 &&
            std::memcmp(&mEntries[i].mAddress.sin6_addr, &address->sin6_addr, sizeof(in6_addr)) == 0) {
            return &mEntries[i];
        }
    }
    return nullptr;
}

SocketAddrMap::Entry* SocketAddrMap::FindByVirtual(uint32_t virtualAddress) const {
    if (!AddrMapIsVirtual(virtualAddress)) return nullptr;
    for (int32_t i = 0; i < mCapacity; ++i) {
        if (mEntries[i].mVirtual == virtualAddress) return &mEntries[i];
    }
    return nullptr;
}

uint32_t SocketAddrMap::NextVirtual() {
    // 0 marks a free entry, and after a wrap an old address may still be held.
    for (;;) {
        const uint32_t candidate = mNextVirtual;
        mNextVirtual = (mNextVirtual + 1) & kVirtualMask;
        // Ends as long as a number is unused. After 0xffffff the counter gives 0, which is passed
        // over, and then 1.
        if (candidate != 0 && FindByVirtual(candidate) == nullptr) return candidate;
    }
}

uint32_t SocketAddrMap::Map(const sockaddr* address, int32_t length) {
    if (address == nullptr) return kFailed;
    if (address->sa_family == AF_INET && length >= static_cast<int32_t>(sizeof(sockaddr_in))) {
        return NetAddr::GetAddress(address);
    }
    if (address->sa_family != AF_INET6 || length < static_cast<int32_t>(sizeof(sockaddr_in6))) return kFailed;
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    // IPv4-mapped and all-zero addresses leave before the table is touched, so Map takes no holder
    // for them.
    if (NetAddr::IsV4Mapped(address)) return AddrMapEmbedded(v6);
    if (AddrMapIsAllZero(v6)) return 0;
    if (Entry* known = FindByAddress(v6)) {
        ++known->mHolders;
        return known->mVirtual;
    }
    Entry* free = nullptr;
    for (int32_t i = 0; i < mCapacity && free == nullptr; ++i) {
        if (mEntries[i].mVirtual == 0) free = &mEntries[i];
    }
    // The table grows by 8 entries. Zeroing makes the new ones free, and the first of them sits at
    // the old capacity. On allocation failure the old table is still in place and unchanged.
    if (free == nullptr) {
        const int32_t capacity = mCapacity + kGrowStep;
        auto* grown = static_cast<Entry*>(
            MurkMemAlloc(sizeof(Entry) * static_cast<size_t>(capacity), kMemTagSocket, mGroup.mId, mGroup.mUserData));
        if (grown == nullptr) return kFailed;
        std::memset(grown, 0, sizeof(Entry) * static_cast<size_t>(capacity));
        if (mEntries != nullptr) std::memcpy(grown, mEntries, sizeof(Entry) * static_cast<size_t>(mCapacity));
        MurkMemFree(mEntries, kMemTagSocket, mGroup.mId, mGroup.mUserData);
        free = grown + mCapacity;
        mEntries = grown;
        mCapacity = capacity;
    }
    free->mHolders = 1;
    // The entry still counts as free while NextVirtual searches the table; storing the number is
    // what puts it in use.
    free->mVirtual = NextVirtual();
    free->mAddress = *v6;
    return free->mVirtual;
}

uint32_t SocketAddrMap::Update(const sockaddr* oldAddress, const sockaddr* newAddress, int32_t length) {
    if (newAddress == nullptr || newAddress->sa_family != AF_INET6 ||
        length < static_cast<int32_t>(sizeof(sockaddr_in6))) {
        return kFailed;
    }
    Entry* entry = nullptr;
    if (oldAddress != nullptr && oldAddress->sa_family == AF_INET6) {
        entry = FindByAddress(reinterpret_cast<const sockaddr_in6*>(oldAddress));
    } else if (oldAddress != nullptr) {
        entry = FindByVirtual(NetAddr::GetAddress(oldAddress));
    }
    // A match keeps its number and holders, so existing users of the number reach the new address.
    // Without a match, Map adds a holder that needs its own Release.
    if (entry == nullptr) return Map(newAddress, length);
    entry->mAddress = *reinterpret_cast<const sockaddr_in6*>(newAddress);
    return entry->mVirtual;
}

int32_t SocketAddrMap::Release(const sockaddr* address, int32_t length) {
    if (address == nullptr || address->sa_family != AF_INET6 || length < static_cast<int32_t>(sizeof(sockaddr_in6))) {
        return -1;
    }
    Entry* entry = FindByAddress(reinterpret_cast<const sockaddr_in6*>(address));
    if (entry == nullptr) return -2;
    if (--entry->mHolders <= 0) {
        // Clearing the whole entry also sets mVirtual to 0, which frees it for the next Map. The
        // array itself never shrinks here.
        std::memset(entry, 0, sizeof(*entry));
    }
    return 0;
}

void SocketAddrMap::Translate(sockaddr* output, int32_t wantedFamily, const sockaddr* input, int32_t* length) const {
    const bool inputV6 = input->sa_family == AF_INET6;
    const bool wantV6 = wantedFamily == AF_INET6;
    if (inputV6 == wantV6) {
        const size_t size = inputV6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        // memmove, because output and input may be the same buffer.
        std::memmove(output, input, size);
        *length = static_cast<int32_t>(size);
        return;
    }
    if (inputV6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(input);
        // Read before SetIPv4 writes to output, which may overlap the input.
        const uint16_t port = ntohs(v6->sin6_port);
        // The table comes first: Update can store a ::ffff: address in an entry, and its virtual
        // address then wins over the embedded one.
        if (const Entry* entry = FindByAddress(v6)) {
            NetAddr::SetIPv4(output, entry->mVirtual, port);
        } else if (NetAddr::IsV4Mapped(input)) {
            NetAddr::SetIPv4(output, AddrMapEmbedded(v6), port);
        } else {
            std::memmove(output, input, sizeof(sockaddr_in6));
            *length = static_cast<int32_t>(sizeof(sockaddr_in6));
            return;
        }
        *length = static_cast<int32_t>(sizeof(sockaddr_in));
        return;
    }
    const uint32_t address = NetAddr::GetAddress(input);
    const uint16_t port = NetAddr::GetPort(input);
    // Built in a local and copied out last, so an output that overlaps the input does no harm.
    sockaddr_in6 v6{};
    if (AddrMapIsVirtual(address)) {
        const Entry* entry = FindByVirtual(address);
        if (entry == nullptr) {
            std::memmove(output, input, sizeof(sockaddr_in));
            *length = static_cast<int32_t>(sizeof(sockaddr_in));
            return;
        }
        // Brings the stored scope and flow fields too; the stored port is replaced below by the
        // input's.
        v6 = entry->mAddress;
    } else {
        v6.sin6_family = AF_INET6;
        v6.sin6_addr.s6_addr[10] = 0xff;
        v6.sin6_addr.s6_addr[11] = 0xff;
        v6.sin6_addr.s6_addr[12] = static_cast<uint8_t>(address >> 24);
        v6.sin6_addr.s6_addr[13] = static_cast<uint8_t>(address >> 16);
        v6.sin6_addr.s6_addr[14] = static_cast<uint8_t>(address >> 8);
        v6.sin6_addr.s6_addr[15] = static_cast<uint8_t>(address);
    }
    v6.sin6_port = htons(port);
    std::memcpy(output, &v6, sizeof(v6));
    *length = static_cast<int32_t>(sizeof(sockaddr_in6));
}

int32_t SocketAddrMap::Holders(uint32_t virtualAddress) const {
    const Entry* entry = FindByVirtual(virtualAddress);
    return entry != nullptr ? entry->mHolders : 0;
}

} // namespace Zazi::Net
