#pragma once
// The received datagrams of one socket, oldest first, in entries made once with the queue.
// It can also simulate loss and latency. Guarded by its socket's lock.
#include "net/NetCore.h"

#include <netinet/in.h>

#include <cstdint>

namespace Zazi::Net {

struct PacketQueueEntry {
    int32_t mLength;       // -1 while the entry is being filled
    sockaddr_in mAddress;  // the source, in the IPv4 form
    uint32_t mTick;        // arrival
    uint8_t mData[1264];
};

class PacketQueue {
public:
    static constexpr int32_t kMaxPacket = 1264;
    static constexpr int32_t kMaxCapacity = 1024;

    // A queue of capacity entries (clamped to 1 to 1024), or null.
    static PacketQueue* Create(int32_t capacity, const NetMemGroup& group);
    static void Destroy(PacketQueue* queue);
    // The same queue for the same capacity; otherwise a new one holding the old one's packets
    // in order (the oldest dropped when they do not fit), the old one freed. On allocation
    // failure the old queue is returned unchanged.
    static PacketQueue* Resize(PacketQueue* queue, int32_t capacity);

    // -1 above 1264 bytes. A full queue drops its oldest packet and counts the drop.
    int32_t Add(const void* data, int32_t length, const sockaddr_in* address, uint32_t now = NetCore::TickMs());
    // The entry a packet about to be read goes into (length -1 until Commit); a full queue
    // drops its oldest packet without counting it.
    PacketQueueEntry* Alloc();
    void Commit(PacketQueueEntry* entry, int32_t length, uint32_t now = NetCore::TickMs());
    // Gives back the entry of the last Alloc when no packet came to fill it, so that the queue
    // never waits on an entry that stays empty.
    void Abandon(PacketQueueEntry* entry);
    // Takes the oldest packet: copies at most size bytes and the 16-byte source address, and
    // returns the packet's full length; 0 when there is none yet, when the simulated latency
    // holds it back, or when the simulated loss discards it.
    int32_t Take(void* buffer, int32_t size, sockaddr_in* address, uint32_t now = NetCore::TickMs());

    // 'plos' loss (a percentage in 16.16 fixed point), 'plat' latency, 'pdev' latency
    // deviation (ms); -1 for other selectors.
    int32_t Control(uint32_t selector, int32_t value);
    // 'full', 'pdrp' drops, 'pmax' high-water mark, 'size' capacity; -1 for others.
    int32_t Status(uint32_t selector) const;

    int32_t Count() const { return mCount; }
    bool IsFull() const { return mCount == mCapacity; }

private:
    PacketQueue() = default;
    PacketQueueEntry* Entries() { return reinterpret_cast<PacketQueueEntry*>(this + 1); }
    PacketQueueEntry& EntryAt(int32_t index) { return Entries()[index % mCapacity]; }
    void DropOldest();

    NetMemGroup mGroup;
    int32_t mCount = 0;
    int32_t mCapacity = 0;
    int32_t mHead = 0;
    int32_t mLatency = 0;
    int32_t mDeviation = 0;
    int32_t mLoss = 0;
    uint32_t mCreated = 0;
    int32_t mLatencyOffset = 0;
    int32_t mDrops = 0;
    int32_t mHighWater = 0;
};

} // namespace Zazi::Net
