#pragma once
// Callbacks that the idle thread runs every 50 ms (or the socket layer on request, when the
// library runs without threads): the socket clean-up and the CA fetch.
#include <cstdint>

namespace Zazi::Net {

using NetIdleCallback = void (*)(void* data);

class NetIdle {
public:
    static constexpr int32_t kCapacity = 32;

    // Empties the list and names the locks.
    static void Init();
    // Appends the pair and returns the new count; 0 for a null callback; -1 when all 32
    // places are taken (the list is never written past its end).
    static int32_t Add(NetIdleCallback callback, void* data);
    // Clears the first entry with both values; the next pass compacts the list.
    static void Remove(NetIdleCallback callback, void* data);
    // One pass over the callbacks, skipped when another pass holds the list.
    static void Run();
    // Returns once a pass that was running on another thread has ended: an owner that removed
    // its callback may then free the callback's data.
    static void Sync();
    static int32_t Count();
};

} // namespace Zazi::Net
