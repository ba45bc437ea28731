#pragma once
// Code that may take over a socket's outgoing data: every registered hook sees each send of a
// socket with hooks on, and the first that answers above 0 has taken it.
#include <atomic>
#include <cstdint>

struct sockaddr;

namespace Zazi::Net {

class NetSocket;

// (socket, socket type, data, length, destination or null, hook data): 0 to pass, above 0 when
// the hook took the data, below 0 for an error to report.
using NetSendHook = int32_t (*)(NetSocket* socket, int32_t type, const void* data, int32_t length,
                                const sockaddr* address, void* hookData);

class SendHooks {
public:
    static constexpr int32_t kSlots = 8;

    // The first empty slot; -1 when all 8 are taken.
    int32_t Add(NetSendHook callback, void* data);
    // -1 when the pair is not registered.
    int32_t Remove(NetSendHook callback, void* data);
    // Calls every hook in slot order; the first non-zero result, else 0.
    int32_t Call(NetSocket* socket, int32_t type, const void* data, int32_t length, const sockaddr* address) const;

    NetSendHook GetCallback(int32_t slot) const;
    void* GetData(int32_t slot) const;
    bool IsEmpty() const { return mUsed.load(std::memory_order_acquire) == 0; }

private:
    struct Slot {
        NetSendHook mCallback = nullptr;
        void* mData = nullptr;
    };
    Slot mSlots[kSlots];
    // Lets a send skip the hooks (and their lock) while none is registered.
    std::atomic<int32_t> mUsed{0};
};

} // namespace Zazi::Net
