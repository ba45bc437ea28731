#pragma once
// The lowest layer of the network library: start and stop of its idle thread, the clock,
// a small pseudo-random source, the memory group passed with every allocation, four-character
// codes and the packed result codes.
#include <cstdint>

namespace Zazi::Net {

// A four-character code as the library's selectors and memory tags use it: the first
// character in the top byte, so FourCc("stat") is 0x73746174.
constexpr uint32_t FourCc(const char (&code)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

// The group every allocation of the library is made in, with its user data.
struct NetMemGroup {
    int32_t mId = 0;
    void* mUserData = nullptr;
};

// Bit 31 failure, bit 29 always set, bits 16 to 26 the facility, bits 0 to 15 the code.
constexpr uint32_t MakeResultCode(uint32_t facility, uint32_t code, bool failure) {
    return ((facility << 16) & 0x7ff0000u) | (code & 0xffffu) | 0x20000000u | (failure ? 0x80000000u : 0u);
}

class NetCore {
public:
    // A negative priority runs the library without threads of its own; any other value is
    // not used. Sets up the idle list and, with threads, starts the idle thread and returns
    // once it runs.
    static void Start(int32_t threadPriority);
    // Stops the idle thread and waits until it has left.
    static void Stop();
    static bool IsSingleThreaded();

    // Wall-clock milliseconds, truncated to 32 bits: compare ticks only by their signed
    // 32-bit difference, since the value wraps.
    static uint32_t TickMs();
    // Wall-clock microseconds.
    static uint64_t TimeUs();
    // In [0, n); 0 for n = 0 without moving the seed. Not for secrets. The generator's own
    // values stay below kRandomRange, so a wider n never sees its top.
    static uint32_t Random(uint32_t n);
    static constexpr uint32_t kRandomRange = 2796203;
    // The top of the memory-group stack: nothing pushes another group, so it is always the
    // bottom entry 'dflt' with no user data.
    static NetMemGroup CurrentMemGroup();
};

// Signed difference of two ticks, correct across the 32-bit wrap.
inline int32_t TickDiff(uint32_t later, uint32_t earlier) { return static_cast<int32_t>(later - earlier); }

} // namespace Zazi::Net
