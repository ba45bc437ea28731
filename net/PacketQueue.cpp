/*
 * Keeps packets in a ring of fixed capacity that shares one memory block with its header, and can
 * delay or lose them on the way out. Add copies a packet in, while Alloc reserves the newest slot
 * for the caller to fill and then Commit or Abandon. Take removes from the oldest end, applying
 * the latency, deviation and loss set through Control. When the ring is full the oldest packet
 * gives way to the new one.
 */
#include "net/PacketQueue.h"

#include "net/MurkMem.h"

#include <cstring>
#include <new>

namespace Zazi::Net {
namespace {

int32_t PacketQueueClamp(int32_t capacity) {
    return capacity < 1 ? 1 : (capacity > PacketQueue::kMaxCapacity ? PacketQueue::kMaxCapacity : capacity);
}

// Delays are kept where their sums and the drawn offsets cannot overflow.
int32_t PacketQueueDelay(int32_t value) { return value < 0 ? 0 : (value > 0x3fffffff ? 0x3fffffff : value); }

} // namespace

PacketQueue* PacketQueue::Create(int32_t capacity, const NetMemGroup& group) {
    capacity = PacketQueueClamp(capacity);
    // The entries follow the header in the same block, so one allocation and one free cover both.
    const size_t size = sizeof(PacketQueue) + sizeof(PacketQueueEntry) * static_cast<size_t>(capacity);
    void* block = MurkMemAlloc(size, kMemTagSocket, group.mId, group.mUserData);
    if (block == nullptr) return nullptr;
    auto* queue = new (block) PacketQueue();
    // Kept because the block must be freed with the same group it was allocated from.
    queue->mGroup = group;
    queue->mCapacity = capacity;
    queue->mCreated = NetCore::TickMs();
    std::memset(queue->Entries(), 0, sizeof(PacketQueueEntry) * static_cast<size_t>(capacity));
    return queue;
}

void PacketQueue::Destroy(PacketQueue* queue) {
    if (queue == nullptr) return;
    // Copied first, as the queue's fields may not be read once its destructor has run.
    const NetMemGroup group = queue->mGroup;
    queue->~PacketQueue();
    MurkMemFree(queue, kMemTagSocket, group.mId, group.mUserData);
}

// Callers must go on with the returned pointer: a change of capacity destroys the old queue and
// every entry pointer into it. If memory runs out, the old queue comes back unchanged.
PacketQueue* PacketQueue::Resize(PacketQueue* queue, int32_t capacity) {
    capacity = PacketQueueClamp(capacity);
    if (queue->mCapacity == capacity) return queue;
    PacketQueue* resized = Create(capacity, queue->mGroup);
    if (resized == nullptr) return queue;
    resized->mLatency = queue->mLatency;
    resized->mDeviation = queue->mDeviation;
    resized->mLoss = queue->mLoss;
    resized->mLatencyOffset = queue->mLatencyOffset;
    resized->mDrops = queue->mDrops;
    resized->mHighWater = queue->mHighWater;
    for (int32_t i = 0; i < queue->mCount; ++i) {
        const PacketQueueEntry& from = queue->EntryAt(queue->mHead + i);
        // Copying runs from oldest to newest, so a smaller ring keeps the newest: five entries
        // into three places leave the last three and add 2 to mDrops.
        if (resized->IsFull()) {
            resized->DropOldest();
            ++resized->mDrops;
        }
        std::memcpy(&resized->EntryAt(resized->mHead + resized->mCount), &from, sizeof(from));
        ++resized->mCount;
    }
    if (resized->mCount > resized->mHighWater) resized->mHighWater = resized->mCount;
    Destroy(queue);
    return resized;
}

// Needs at least one entry. It leaves mDrops alone because Take also uses it to remove a delivered
// packet.
void PacketQueue::DropOldest() {
    mHead = (mHead + 1) % mCapacity;
    --mCount;
}

int32_t PacketQueue::Add(const void* data, int32_t length, const sockaddr_in* address, uint32_t now) {
    // Only a bad length fails; a full ring still accepts the packet and returns 0.
    if (length < 0 || length > kMaxPacket) return -1;
    if (IsFull()) {
        DropOldest();
        ++mDrops;
    }
    PacketQueueEntry& entry = EntryAt(mHead + mCount);
    ++mCount;
    if (mCount > mHighWater) mHighWater = mCount;
    if (length > 0) std::memcpy(entry.mData, data, static_cast<size_t>(length));
    if (address != nullptr) {
        entry.mAddress = *address;
    } else {
        std::memset(&entry.mAddress, 0, sizeof(entry.mAddress));
    }
    entry.mTick = now;
    entry.mLength = length;
    return 0;
}

PacketQueueEntry* PacketQueue::Alloc() {
    if (IsFull()) DropOldest();
    PacketQueueEntry& entry = EntryAt(mHead + mCount);
    ++mCount;
    if (mCount > mHighWater) mHighWater = mCount;
    // A negative length marks the slot as reserved: once it is the oldest, Take returns 0 until
    // Commit sets a length, and the packets behind it wait.
    entry.mLength = -1;
    return &entry;
}

void PacketQueue::Commit(PacketQueueEntry* entry, int32_t length, uint32_t now) {
    entry->mTick = now;
    entry->mLength = length;
}

void PacketQueue::Abandon(PacketQueueEntry* entry) {
    // Only the newest slot can be handed back, since the ring shrinks here at its end; any other
    // call is ignored. The empty test comes first because mHead + mCount - 1 would otherwise lie
    // before the head.
    if (mCount == 0 || entry != &EntryAt(mHead + mCount - 1)) return;
    --mCount;
}

// Returns 0 when the ring is empty, or the head is reserved, not yet due or lost, and also for a
// packet of length 0.
int32_t PacketQueue::Take(void* buffer, int32_t size, sockaddr_in* address, uint32_t now) {
    if (mCount == 0) return 0;
    PacketQueueEntry& head = EntryAt(mHead);
    if (head.mLength < 0) return 0;
    if (mLatency > 0 || mDeviation > 0) {
        if (TickDiff(now, head.mTick) < mLatency + mLatencyOffset) return 0;
        // Bytes 8 to 11 of a sockaddr_in follow family, port and address, so the delivery tick,
        // high byte first, leaves those intact.
        auto* stamp = reinterpret_cast<uint8_t*>(&head.mAddress) + 8;
        stamp[0] = static_cast<uint8_t>(now >> 24);
        stamp[1] = static_cast<uint8_t>(now >> 16);
        stamp[2] = static_cast<uint8_t>(now >> 8);
        stamp[3] = static_cast<uint8_t>(now);
        // Draws the offset for the next packet: with latency 100 and deviation 20 it lies from -20
        // to 19, so that packet is due after 80 to 119 ms.
        mLatencyOffset = static_cast<int32_t>(NetCore::Random(2u * static_cast<uint32_t>(mDeviation))) - mDeviation;
    }
    const int32_t length = head.mLength;
    if (buffer != nullptr && size > 0) {
        // A small buffer gets the start of the packet, but the full length is still returned.
        std::memcpy(buffer, head.mData, static_cast<size_t>(length < size ? length : size));
    }
    if (address != nullptr) *address = head.mAddress;
    DropOldest();
    if (mLoss > 0) {
        // The loss is a percentage in 16.16 fixed point: the draw spreads the generator's whole
        // range over 0 to 100 %, since asking it for a number below 6553600 directly would never
        // give one above 2796202 (every loss from 42.7 % on would lose every packet).
        const uint64_t draw = static_cast<uint64_t>(NetCore::Random(NetCore::kRandomRange)) * 6553600u /
                              NetCore::kRandomRange;
        // The packet has already left the ring. A loss of 10 % is 655360, and 6553600 is above
        // every draw, so it loses all packets.
        if (draw < static_cast<uint64_t>(mLoss)) return 0;
    }
    return length;
}

int32_t PacketQueue::Control(uint32_t selector, int32_t value) {
    switch (selector) {
    case FourCc("plos"): mLoss = value; return 0;
    // The limit of 0x3fffffff keeps latency plus offset, and twice the deviation, below 2^31.
    case FourCc("plat"): mLatency = PacketQueueDelay(value); return 0;
    case FourCc("pdev"): mDeviation = PacketQueueDelay(value); return 0;
    default: return -1;
    }
}

int32_t PacketQueue::Status(uint32_t selector) const {
    switch (selector) {
    case FourCc("full"): return mCount == mCapacity ? 1 : 0;
    case FourCc("pdrp"): return mDrops;
    case FourCc("pmax"): return mHighWater;
    case FourCc("size"): return mCapacity;
    default: return -1;
    }
}

} // namespace Zazi::Net
