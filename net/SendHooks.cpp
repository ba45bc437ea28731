/*
 * Keeps a fixed table of callback and data pairs and offers outgoing data to them. Add and Remove
 * change the table and its count, while Call walks the slots; none of them locks.
 */
#include "net/SendHooks.h"

namespace Zazi::Net {

int32_t SendHooks::Add(NetSendHook callback, void* data) {
    if (callback == nullptr) return -1;
    for (Slot& slot : mSlots) {
        if (slot.mCallback == nullptr) {
            slot = Slot{callback, data};
            // Counted after the slot is written, so a thread that sees the new count through
            // IsEmpty also sees the slot.
            mUsed.fetch_add(1, std::memory_order_release);
            return 0;
        }
    }
    return -1;
}

int32_t SendHooks::Remove(NetSendHook callback, void* data) {
    for (Slot& slot : mSlots) {
        // The null test keeps Remove(nullptr, nullptr) from matching an empty slot and lowering
        // the count.
        if (slot.mCallback == callback && slot.mData == data && callback != nullptr) {
            slot = Slot{};
            mUsed.fetch_sub(1, std::memory_order_release);
            return 0;
        }
    }
    return -1;
}

int32_t SendHooks::Call(NetSocket* socket, int32_t type, const void* data, int32_t length,
                        const sockaddr* address) const {
    int32_t first = 0;
    for (const Slot& slot : mSlots) {
        if (slot.mCallback == nullptr) continue;
        const int32_t result = slot.mCallback(socket, type, data, length, address, slot.mData);
        // Later hooks still run, but results of 0, -1, 5 return -1.
        if (first == 0) first = result;
    }
    return first;
}

NetSendHook SendHooks::GetCallback(int32_t slot) const {
    return slot >= 0 && slot < kSlots ? mSlots[slot].mCallback : nullptr;
}

void* SendHooks::GetData(int32_t slot) const { return slot >= 0 && slot < kSlots ? mSlots[slot].mData : nullptr; }

} // namespace Zazi::Net
