/*
 * Tests the helper classes around sockets without opening a socket: the map from IPv6 to virtual
 * IPv4 addresses, the packet queue, the host name cache, the rate meter and the send hooks. Times
 * are passed in as millisecond ticks, so expiry, latency and rates are checked exactly and without
 * waiting. Most tests use one class alone; the cache and the address map also run together,
 * because a cached virtual address counts as a holder in the map. Queues and caches are made by
 * Create and given back through Destroy, a map is bracketed by Init and Free.
 */
#include "net/HostCache.h"
#include "net/NetLock.h"
#include "net/PacketQueue.h"
#include "net/RateMeter.h"
#include "net/SendHooks.h"
#include "net/SocketAddrMap.h"

#include "support/NetTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

using namespace Zazi::Net;
using NetTestSupport::Ipv4;

namespace {

sockaddr_in6 SupportIpv6(const char* text, uint16_t port) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    inet_pton(AF_INET6, text, &address.sin6_addr);
    return address;
}

// The result points into the argument, so the address has to be a variable that outlives the use
// of the pointer.
const sockaddr* SupportAddress(const sockaddr_in6& address) { return reinterpret_cast<const sockaddr*>(&address); }

// An address map for one test.
class AddrMapTest : public testing::Test {
protected:
    // Each test gets a new fixture and with it an empty map, which the capacity checks rely on.
    void SetUp() override { mMap.Init(NetCore::CurrentMemGroup()); }
    // TearDown also runs when a failed ASSERT leaves the test body early, so the map is freed on
    // that path as well.
    void TearDown() override { mMap.Free(); }
    SocketAddrMap mMap;
};

} // namespace

TEST_F(AddrMapTest, MappingCountsHoldersAndReleaseFreesTheEntry) {
    const sockaddr_in6 v6 = SupportIpv6("2001:db8::1", 443);
    const uint32_t first = mMap.Map(SupportAddress(v6), sizeof(v6));
    // An ASSERT, since every later check uses this address.
    ASSERT_NE(first, SocketAddrMap::kFailed);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(first >> 24, 0u) << "a virtual address reads 0.x.y.z";
    // Mapping the same address again adds a holder to the existing entry instead of making a
    // second one, so it takes two releases to remove it.
    EXPECT_EQ(mMap.Map(SupportAddress(v6), sizeof(v6)), first);
    EXPECT_EQ(mMap.Holders(first), 2);
    EXPECT_EQ(mMap.Release(SupportAddress(v6), sizeof(v6)), 0);
    EXPECT_EQ(mMap.Release(SupportAddress(v6), sizeof(v6)), 0);
    EXPECT_EQ(mMap.Holders(first), 0);
    // -2 says that the address has no entry. The -1 results below stand for arguments of the wrong
    // kind: an IPv4 address, or a length of 16 that is too short for IPv6.
    EXPECT_EQ(mMap.Release(SupportAddress(v6), sizeof(v6)), -2);

    const sockaddr_in v4 = Ipv4(0x0a000001u, 1);
    EXPECT_EQ(mMap.Release(NetTestSupport::AsAddress(v4), sizeof(v4)), -1);
    EXPECT_EQ(mMap.Release(SupportAddress(v6), 16), -1);
}

TEST_F(AddrMapTest, SpecialFormsAreNotEntries) {
    const sockaddr_in v4 = Ipv4(0x0a000001u, 1);
    const sockaddr_in6 mapped = SupportIpv6("::ffff:10.1.2.3", 0);
    const sockaddr_in6 zero = SupportIpv6("::", 0);
    EXPECT_EQ(mMap.Map(NetTestSupport::AsAddress(v4), sizeof(v4)), 0x0a000001u);
    EXPECT_EQ(mMap.Map(SupportAddress(mapped), sizeof(mapped)), 0x0a010203u);
    EXPECT_EQ(mMap.Map(SupportAddress(zero), sizeof(zero)), 0u);
    // The length is checked even for a mapped address, which would need no entry.
    EXPECT_EQ(mMap.Map(SupportAddress(mapped), 16), SocketAddrMap::kFailed);
    sockaddr_storage other{};
    other.ss_family = AF_UNIX;
    EXPECT_EQ(mMap.Map(reinterpret_cast<sockaddr*>(&other), sizeof(other)), SocketAddrMap::kFailed);
    // The capacity still being 0 proves that none of the calls stored an entry; the table only
    // gets room with the first real one.
    EXPECT_EQ(mMap.Capacity(), 0);
}

TEST_F(AddrMapTest, TheNinthAddressGrowsTheTable) {
    sockaddr_in6 v6 = SupportIpv6("2001:db8::", 0);
    uint32_t addresses[9];
    for (int i = 0; i < 9; ++i) {
        // Changing the last byte from 1 to 9 gives nine different addresses.
        v6.sin6_addr.s6_addr[15] = static_cast<uint8_t>(i + 1);
        addresses[i] = mMap.Map(SupportAddress(v6), sizeof(v6));
        ASSERT_NE(addresses[i], SocketAddrMap::kFailed);
        // The table starts with 8 places and doubles when the ninth address, index 8, finds it
        // full.
        EXPECT_EQ(mMap.Capacity(), i < 8 ? 8 : 16) << "address " << i;
        for (int j = 0; j < i; ++j) EXPECT_NE(addresses[i], addresses[j]);
    }
    // Callers keep the virtual addresses they were given, so growing must not renumber the entries
    // or lose their holder counts.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(mMap.Holders(addresses[i]), 1) << "entries survive the growth";
}

TEST_F(AddrMapTest, TranslateBetweenTheTwoForms) {
    const sockaddr_in6 v6 = SupportIpv6("2001:db8::7", 0);
    const uint32_t virtualAddress = mMap.Map(SupportAddress(v6), sizeof(v6));

    // Large enough for either form. Translate reports through length which size it wrote: 16 bytes
    // for IPv4, 28 for IPv6.
    sockaddr_storage out{};
    int32_t length = 0;
    // IPv4 to IPv6: a real address becomes ::ffff:, a virtual one its IPv6 address.
    const sockaddr_in real = Ipv4(0x7f000001u, 8080);
    mMap.Translate(reinterpret_cast<sockaddr*>(&out), AF_INET6, NetTestSupport::AsAddress(real), &length);
    EXPECT_EQ(length, 28);
    auto* asV6 = reinterpret_cast<sockaddr_in6*>(&out);
    char text[64];
    EXPECT_STREQ(inet_ntop(AF_INET6, &asV6->sin6_addr, text, sizeof(text)), "::ffff:127.0.0.1");
    EXPECT_EQ(ntohs(asV6->sin6_port), 8080);

    const sockaddr_in virtualForm = Ipv4(virtualAddress, 443);
    mMap.Translate(reinterpret_cast<sockaddr*>(&out), AF_INET6, NetTestSupport::AsAddress(virtualForm), &length);
    EXPECT_EQ(length, 28);
    EXPECT_STREQ(inet_ntop(AF_INET6, &asV6->sin6_addr, text, sizeof(text)), "2001:db8::7");
    EXPECT_EQ(ntohs(asV6->sin6_port), 443);

    // Flipping one low bit gives an address that still has the virtual form but no entry.
    // Translate then copies the input unchanged, so a caller has to look at the length or the
    // family to know which form it received.
    const sockaddr_in unknownVirtual = Ipv4(virtualAddress ^ 0x10u, 443);
    mMap.Translate(reinterpret_cast<sockaddr*>(&out), AF_INET6, NetTestSupport::AsAddress(unknownVirtual), &length);
    EXPECT_EQ(length, 16);
    EXPECT_EQ(std::memcmp(&out, &unknownVirtual, sizeof(unknownVirtual)), 0);

    // IPv6 to IPv4: a mapped address gives its virtual address with the input's port.
    sockaddr_in6 withPort = v6;
    // The entry was made with port 0 and is still found with port 9: the lookup ignores the port,
    // which is carried over from the input.
    withPort.sin6_port = htons(9);
    mMap.Translate(reinterpret_cast<sockaddr*>(&out), AF_INET, SupportAddress(withPort), &length);
    EXPECT_EQ(length, 16);
    EXPECT_EQ(NetAddr::GetAddress(reinterpret_cast<sockaddr*>(&out)), virtualAddress);
    EXPECT_EQ(NetAddr::GetPort(reinterpret_cast<sockaddr*>(&out)), 9);
    const sockaddr_in6 mapped = SupportIpv6("::ffff:192.0.2.1", 53);
    mMap.Translate(reinterpret_cast<sockaddr*>(&out), AF_INET, SupportAddress(mapped), &length);
    EXPECT_EQ(NetAddr::GetAddress(reinterpret_cast<sockaddr*>(&out)), 0xC0000201u);
    EXPECT_EQ(NetAddr::GetPort(reinterpret_cast<sockaddr*>(&out)), 53);
    // An IPv6 address without an entry comes back as it was, with length 28, although IPv4 was
    // asked for.
    const sockaddr_in6 unknown = SupportIpv6("2001:db8::99", 1);
    mMap.Translate(reinterpret_cast<sockaddr*>(&out), AF_INET, SupportAddress(unknown), &length);
    EXPECT_EQ(length, 28);
    EXPECT_EQ(std::memcmp(&out, &unknown, sizeof(unknown)), 0);

    // Update moves the entry: the virtual address now leads to the new IPv6 address.
    const sockaddr_in6 moved = SupportIpv6("2001:db8::8", 0);
    // The old address may be given in its virtual form. The virtual address stays the same, so
    // whoever holds it reaches the new IPv6 address without being told.
    EXPECT_EQ(mMap.Update(NetTestSupport::AsAddress(virtualForm), SupportAddress(moved), sizeof(moved)),
              virtualAddress);
    mMap.Translate(reinterpret_cast<sockaddr*>(&out), AF_INET6, NetTestSupport::AsAddress(virtualForm), &length);
    EXPECT_STREQ(inet_ntop(AF_INET6, &asV6->sin6_addr, text, sizeof(text)), "2001:db8::8");
    const sockaddr_in6 fresh = SupportIpv6("2001:db8::9", 0);
    // When the old address is unknown there is nothing to move, so Update makes a new entry with
    // one holder.
    const uint32_t freshVirtual = mMap.Update(SupportAddress(unknown), SupportAddress(fresh), sizeof(fresh));
    EXPECT_NE(freshVirtual, virtualAddress);
    EXPECT_EQ(mMap.Holders(freshVirtual), 1);
}

TEST(PacketQueue, DropsTheOldestWhenFullAndKeepsItsHighWater) {
    PacketQueue* queue = PacketQueue::Create(4, NetCore::CurrentMemGroup());
    ASSERT_NE(queue, nullptr);
    const sockaddr_in source = Ipv4(0x7f000001u, 5000);
    // The fifth Add into four places still returns 0: dropping the oldest packet is not an error
    // to the sender and shows only in the status.
    for (uint8_t i = 1; i <= 5; ++i) ASSERT_EQ(queue->Add(&i, 1, &source, 100), 0);
    EXPECT_EQ(queue->Status(FourCc("pdrp")), 1);
    EXPECT_EQ(queue->Status(FourCc("pmax")), 4);
    EXPECT_EQ(queue->Status(FourCc("full")), 1);
    EXPECT_EQ(queue->Status(FourCc("size")), 4);
    // -1 marks an unknown status code.
    EXPECT_EQ(queue->Status(FourCc("what")), -1);
    uint8_t taken = 0;
    sockaddr_in from{};
    EXPECT_EQ(queue->Take(&taken, 1, &from, 100), 1);
    EXPECT_EQ(taken, 2) << "the first packet was the one dropped";
    EXPECT_EQ(NetAddr::GetPort(reinterpret_cast<sockaddr*>(&from)), 5000);

    // One byte over the limit is refused whole instead of being cut, and exactly the limit is
    // accepted.
    uint8_t big[PacketQueue::kMaxPacket + 1] = {};
    EXPECT_EQ(queue->Add(big, sizeof(big), &source, 100), -1);
    EXPECT_EQ(queue->Add(big, PacketQueue::kMaxPacket, &source, 100), 0);
    PacketQueue::Destroy(queue);
}

TEST(PacketQueue, TakeCopiesWhatFitsAndReturnsTheFullLength) {
    PacketQueue* queue = PacketQueue::Create(2, NetCore::CurrentMemGroup());
    const char text[] = "datagram";
    // The length 8 leaves out the literal's terminator, and a null source address is allowed.
    queue->Add(text, 8, nullptr, 1);
    char small[4] = {};
    // A result above the buffer's size tells the caller that the packet was cut. The packet leaves
    // the queue all the same, so the other four bytes cannot be fetched later.
    EXPECT_EQ(queue->Take(small, sizeof(small), nullptr, 1), 8);
    EXPECT_EQ(std::memcmp(small, "data", 4), 0);
    EXPECT_EQ(queue->Take(small, sizeof(small), nullptr, 1), 0) << "empty";
    PacketQueue::Destroy(queue);
}

TEST(PacketQueue, AnEntryNeverFilledIsGivenBackInsteadOfBlockingTheQueue) {
    PacketQueue* queue = PacketQueue::Create(4, NetCore::CurrentMemGroup());
    const uint8_t first = 1;
    queue->Add(&first, 1, nullptr, 1);
    // Alloc reserves the next place in order; the caller then fills mData and ends with either
    // Commit or Abandon.
    PacketQueueEntry* failed = queue->Alloc();  // a read that then fails
    queue->Abandon(failed);
    PacketQueueEntry* entry = queue->Alloc();
    entry->mData[0] = 2;
    queue->Commit(entry, 1, 1);
    uint8_t taken = 0;
    // Both packets arrive in order, so the abandoned place between them neither blocks Take nor
    // shows up as a packet.
    EXPECT_EQ(queue->Take(&taken, 1, nullptr, 1), 1);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(queue->Take(&taken, 1, nullptr, 1), 1);
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(queue->Count(), 0);

    // An entry still being filled at the head holds the queue back.
    PacketQueueEntry* filling = queue->Alloc();
    // Take returns 0 although a place is in use, because passing over an unfinished entry would
    // break the order.
    EXPECT_EQ(queue->Take(&taken, 1, nullptr, 1), 0);
    // A packet of length 0 is still a packet and is counted.
    queue->Commit(filling, 0, 1);
    EXPECT_EQ(queue->Count(), 1);
    PacketQueue::Destroy(queue);
}

TEST(PacketQueue, SimulatedLatencyAndLoss) {
    PacketQueue* queue = PacketQueue::Create(8, NetCore::CurrentMemGroup());
    // Control answers 0 for a code it knows and -1 for others, as Status does.
    EXPECT_EQ(queue->Control(FourCc("plat"), 100), 0);
    EXPECT_EQ(queue->Control(FourCc("what"), 1), -1);
    const uint8_t byte = 7;
    queue->Add(&byte, 1, nullptr, 1000);
    uint8_t taken = 0;
    sockaddr_in from{};
    // Added at 1000 with a latency of 100, the packet is due at 1100: it is held back at 1050 and
    // delivered at exactly 1100.
    EXPECT_EQ(queue->Take(&taken, 1, &from, 1050), 0) << "younger than the latency";
    EXPECT_EQ(queue->Take(&taken, 1, &from, 1100), 1);
    // Byte 8 is where the unused padding of sockaddr_in begins, after family, port and address, so
    // the stamp leaves those intact. It is written with the top byte first.
    const auto* stamp = reinterpret_cast<const uint8_t*>(&from) + 8;
    EXPECT_EQ((uint32_t{stamp[0]} << 24) | (uint32_t{stamp[1]} << 16) | (uint32_t{stamp[2]} << 8) | stamp[3], 1100u)
        << "the delivery tick is stamped into the address";

    // The latency has to be off again, or a packet added and taken at the same tick would be held
    // back and look lost.
    queue->Control(FourCc("plat"), 0);
    // The loss rate is a percentage with 16 fraction bits, hence the shift.
    queue->Control(FourCc("plos"), 100 << 16);  // 100 %
    queue->Add(&byte, 1, nullptr, 2000);
    EXPECT_EQ(queue->Take(&taken, 1, nullptr, 2000), 0);
    EXPECT_EQ(queue->Count(), 0) << "a lost packet leaves the queue";
    queue->Control(FourCc("plos"), 50 << 16);
    int delivered = 0;
    for (int i = 0; i < 400; ++i) {
        queue->Add(&byte, 1, nullptr, 2000);
        // Take returns the length 1 for a delivered packet and 0 for a lost one, so the sum counts
        // deliveries. Each round empties the queue, so none is dropped for lack of room.
        delivered += queue->Take(&taken, 1, nullptr, 2000);
    }
    // About 200 of 400 should arrive. For independent draws the standard deviation is 10, so these
    // bounds lie ten deviations away and chance will practically never fail the test.
    EXPECT_GT(delivered, 100);
    EXPECT_LT(delivered, 300);
    PacketQueue::Destroy(queue);
}

TEST(PacketQueue, ResizeKeepsPacketsInOrder) {
    PacketQueue* queue = PacketQueue::Create(4, NetCore::CurrentMemGroup());
    for (uint8_t i = 1; i <= 3; ++i) queue->Add(&i, 1, nullptr, 1);
    // Asking for the current size hands back the same queue.
    EXPECT_EQ(PacketQueue::Resize(queue, 4), queue);
    // The caller must go on with the returned pointer, as resizing can replace the queue. Of
    // packets 1, 2 and 3 the two places keep the newest, 2 and 3.
    queue = PacketQueue::Resize(queue, 2);
    EXPECT_EQ(queue->Status(FourCc("size")), 2);
    uint8_t taken = 0;
    EXPECT_EQ(queue->Take(&taken, 1, nullptr, 1), 1);
    EXPECT_EQ(taken, 2) << "the oldest did not fit";
    // A size above the limit is lowered to kMaxCapacity, not refused.
    queue = PacketQueue::Resize(queue, 5000);
    EXPECT_EQ(queue->Status(FourCc("size")), PacketQueue::kMaxCapacity);
    EXPECT_EQ(queue->Take(&taken, 1, nullptr, 1), 1);
    EXPECT_EQ(taken, 3);
    PacketQueue::Destroy(queue);
}

TEST(HostCache, EntriesExpireAfterThirtySeconds) {
    // A cache can work without an address map; these entries are plain IPv4 addresses.
    HostCache* cache = HostCache::Create(NetCore::CurrentMemGroup(), nullptr);
    ASSERT_NE(cache, nullptr);
    cache->Add("old.test", 0x0a000001u, 1000);
    cache->Add("new.test", 0x0a000002u, 20000);
    cache->Add("old.test", 0x0a000009u, 1000);  // cached already: kept as it was
    // An entry lives up to and including an age of 30000 ms: added at 1000, it is still found at
    // 31000 and gone at 31001. A lookup that finds nothing returns 0.
    EXPECT_EQ(cache->Lookup("old.test", 31000), 0x0a000001u);
    EXPECT_EQ(cache->Lookup("old.test", 31001), 0u) << "30001 ms old";
    EXPECT_EQ(cache->Lookup("new.test", 31001), 0x0a000002u);
    cache->Add("old.test", 0x0a000003u, 31001);
    EXPECT_EQ(cache->Lookup("old.test", 31001), 0x0a000003u) << "the expired entry was cleared";
    // A null name, or an address of 0, leaves that key out of the comparison, so this removes by
    // address alone.
    cache->Remove(nullptr, 0x0a000002u);
    EXPECT_EQ(cache->Lookup("new.test", 31001), 0u);
    cache->Remove("old.test", 0x0a000099u);
    EXPECT_EQ(cache->Lookup("old.test", 31001), 0x0a000003u) << "every given key must match";
    HostCache::Destroy(cache);
}

TEST(HostCache, SixteenEntriesAndNamesThatDoNotFit) {
    HostCache* cache = HostCache::Create(NetCore::CurrentMemGroup(), nullptr);
    char name[16];
    // Seventeen names for sixteen places: a full cache drops the new entry and keeps the old ones.
    // The addresses start at 0x0a000001, so host15 gets 0x0a000010.
    for (int i = 0; i < 17; ++i) {
        std::snprintf(name, sizeof(name), "host%d", i);
        cache->Add(name, 0x0a000000u + static_cast<uint32_t>(i) + 1, 1);
    }
    EXPECT_EQ(cache->Lookup("host15", 1), 0x0a000010u);
    EXPECT_EQ(cache->Lookup("host16", 1), 0u) << "dropped: all 16 were taken";
    const std::string longName(300, 'a');
    // Frees a place first; otherwise the long name would be dropped because the cache is full, and
    // its length would not be tested.
    cache->Remove("host0", 0);
    cache->Add(longName.c_str(), 0x0a0000ffu, 1);
    // Looks for the name that cutting to 255 characters would have left behind, which would give
    // one host's address to another.
    EXPECT_EQ(cache->Lookup(longName.substr(0, 255).c_str(), 1), 0u) << "never cut to another name";
    HostCache::Destroy(cache);
}

TEST(HostCache, AVirtualAddressIsHeldWhileCachedAndLetGoAfter) {
    SocketAddrMap map;
    map.Init(NetCore::CurrentMemGroup());
    const sockaddr_in6 v6 = SupportIpv6("2001:db8::42", 0);
    const uint32_t virtualAddress = map.Map(SupportAddress(v6), sizeof(v6));  // the lookup's hold
    // The cache keeps using the map, so the map is set up before it and freed after it.
    HostCache* cache = HostCache::Create(NetCore::CurrentMemGroup(), &map);
    // Add takes a hold of its own, so the lookup can release its hold without ending the entry.
    cache->Add("six.test", virtualAddress, 1000);
    EXPECT_EQ(map.Holders(virtualAddress), 2);
    EXPECT_EQ(map.Release(SupportAddress(v6), sizeof(v6)), 0);  // the lookup is done with it
    EXPECT_EQ(map.Holders(virtualAddress), 1) << "the cache entry keeps the address alive";
    // At 32000 the entry is 31000 ms old. The lookup that notices this also releases the hold, so
    // no separate clean-up call is needed.
    EXPECT_EQ(cache->Lookup("six.test", 32000), 0u);
    EXPECT_EQ(map.Holders(virtualAddress), 0) << "expiry lets the address go";
    EXPECT_EQ(map.Release(SupportAddress(v6), sizeof(v6)), -2);
    HostCache::Destroy(cache);
    map.Free();
}

TEST(RateMeter, StreamBudgetInWholeSegments) {
    // Started at tick 1000, an empty update at 1000 (one packet, then a new bucket), 2000
    // bytes at 2000: two packets over 1000 ms give an allowance of (1000 / 2) * 2 = 1000 ms,
    // so the estimate is 2000 * 1000 / (1000 + 1000) = 1000 bytes a second.
    RateMeter meter;
    meter.SetMaxRate(3000);
    // A byte count of -1 starts the meter at this tick and does not count as a packet.
    meter.Update(-1, 1000);
    EXPECT_EQ(meter.GetEstimate(), 3000) << "a new meter starts at its largest rate";
    meter.Update(0, 1000);
    meter.Update(2000, 2000);
    EXPECT_EQ(meter.GetEstimate(), 1000);
    // The plain rate is 2000 bytes over 1000 ms, without the allowance per packet that halves the
    // estimate.
    EXPECT_EQ(meter.GetRate(), 2000);
    // The budget is the limit less the estimate, 3000 - 1000 = 2000, and 2000 / 1460 gives one
    // whole segment.
    EXPECT_EQ(meter.Check(SOCK_STREAM, 4000, 2000), 1460) << "a budget of 2000 allows one whole segment";
    EXPECT_EQ(meter.Check(SOCK_STREAM, 2000, 2000), 2000) << "a budget that covers the length allows it all";

    const struct {
        int32_t mMaxRate;
        int32_t mEstimateBytes;  // sent over the last second
        int32_t mLength;
        int32_t mType;
        int32_t mExpected;
    } kCases[] = {
        {0, 100000, 4000, SOCK_STREAM, 4000},    // unlimited
        {3000, 100000, 4000, SOCK_DGRAM, 4000},  // only streams are limited
    };
    for (const auto& c : kCases) {
        RateMeter limited;
        limited.SetMaxRate(c.mMaxRate);
        limited.Update(c.mEstimateBytes, 1000);
        EXPECT_EQ(limited.Check(c.mType, c.mLength, 1001), c.mExpected);
    }
}

TEST(RateMeter, AllowsWholeSegmentsOfTheBudgetOrNothing) {
    // A meter whose estimate is 1000 bytes a second under a limit of 3000: 2000 bytes of
    // budget allow one 1460-byte segment of a 4000-byte buffer and all of a 1500-byte one.
    RateMeter meter;
    meter.SetMaxRate(3000);
    meter.Update(-1, 1000);
    // Ten packets of 100 bytes 100 ms apart: 1000 bytes in about a second.
    uint32_t tick = 1000;
    for (int i = 0; i < 10; ++i) {
        tick += 100;
        meter.Update(100, tick);
    }
    // The estimate includes an allowance per packet, so it is read from the meter instead of being
    // written as a number here.
    const int32_t estimate = meter.GetEstimate();
    ASSERT_GT(estimate, 0);
    // Guarantees a budget of more than one segment; with less, the check below would compare 0
    // with 0.
    ASSERT_LT(estimate, 3000 - 1460);
    // The integer division drops the part of a segment that does not fit: an estimate of 1000
    // would give 2000 / 1460 * 1460 = 1460.
    EXPECT_EQ(meter.Check(SOCK_STREAM, 4000, tick), (3000 - estimate) / 1460 * 1460);
    // Whole segments matter only when the budget is short; a smaller buffer that fits goes out
    // complete.
    EXPECT_EQ(meter.Check(SOCK_STREAM, 1000, tick), 1000);

    RateMeter spent;
    spent.SetMaxRate(3000);
    spent.Update(-1, 1000);
    // 100000 bytes within 100 ms are far above the limit, so no budget is left and the answer is
    // 0, not a negative number.
    spent.Update(100000, 1100);
    EXPECT_EQ(spent.Check(SOCK_STREAM, 4000, 1100), 0);
}

namespace {

// Counts its calls through the data pointer and returns 0, which leaves the decision to the other
// hooks.
int32_t SupportHookPass(NetSocket*, int32_t, const void*, int32_t, const sockaddr*, void* data) {
    ++*static_cast<int*>(data);
    return 0;
}

// Returns the length, a nonzero answer that becomes the result of the whole call.
int32_t SupportHookTake(NetSocket*, int32_t, const void*, int32_t length, const sockaddr*, void* data) {
    ++*static_cast<int*>(data);
    return length;
}

} // namespace

TEST(SendHooks, EveryHookIsCalledAndTheFirstAnswerCounts) {
    SendHooks hooks;
    EXPECT_TRUE(hooks.IsEmpty());
    int passed = 0;
    int taken = 0;
    EXPECT_EQ(hooks.Add(SupportHookPass, &passed), 0);
    EXPECT_EQ(hooks.Add(SupportHookTake, &taken), 0);
    EXPECT_FALSE(hooks.IsEmpty());
    // The hooks here never read the data, so the length 5 is just a number to recognise in the
    // result. The 0 of the first hook does not count as an answer.
    EXPECT_EQ(hooks.Call(nullptr, SOCK_DGRAM, "x", 5, nullptr), 5);
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(taken, 1);
    // Hooks are numbered in the order they were added, and an index without a hook gives null.
    EXPECT_EQ(hooks.GetCallback(1), &SupportHookTake);
    EXPECT_EQ(hooks.GetData(1), &taken);
    EXPECT_EQ(hooks.GetCallback(9), nullptr);
    // One function may be added several times with different data, as the loop below does, so the
    // function alone does not identify a hook.
    EXPECT_EQ(hooks.Remove(SupportHookTake, &passed), -1) << "the pair must match";
    EXPECT_EQ(hooks.Remove(SupportHookTake, &taken), 0);
    EXPECT_EQ(hooks.Call(nullptr, SOCK_DGRAM, "x", 5, nullptr), 0);
    int spare[SendHooks::kSlots];
    // Starts at 1 because the first hook still holds a place. The loop can fill all the others
    // only if the removed hook's place is used again, and the next Add then finds none.
    for (int i = 1; i < SendHooks::kSlots; ++i) EXPECT_EQ(hooks.Add(SupportHookPass, &spare[i]), 0);
    EXPECT_EQ(hooks.Add(SupportHookPass, &spare[0]), -1);
}
