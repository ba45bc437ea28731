#pragma once
// Words changed only through atomic operations with full barriers.
#include <atomic>
#include <cstdint>

namespace Zazi::Thread {

template <typename T>
class AtomicInt {
public:
    constexpr AtomicInt() noexcept : mValue(0) {}
    constexpr explicit AtomicInt(T value) noexcept : mValue(value) {}
    AtomicInt(const AtomicInt&) = delete;
    AtomicInt& operator=(const AtomicInt&) = delete;

    T GetValue() const noexcept { return mValue.load(std::memory_order_seq_cst); }
    void SetValue(T value) noexcept { mValue.store(value, std::memory_order_seq_cst); }
    // Stores newValue when the current value equals condition; true when it did.
    bool SetValueConditional(T newValue, T condition) noexcept {
        return mValue.compare_exchange_strong(condition, newValue, std::memory_order_seq_cst);
    }
    // Each returns the new value.
    T Increment() noexcept { return mValue.fetch_add(1, std::memory_order_seq_cst) + 1; }
    T Decrement() noexcept { return mValue.fetch_sub(1, std::memory_order_seq_cst) - 1; }
    T Add(T amount) noexcept { return mValue.fetch_add(amount, std::memory_order_seq_cst) + amount; }
    // Returns the old value.
    T Exchange(T value) noexcept { return mValue.exchange(value, std::memory_order_seq_cst); }

private:
    std::atomic<T> mValue;
};

// The 64-bit word goes through replaceable process-wide entries, so a platform whose
// 64-bit atomics need a library call (or a lock) can install its own.
using AtomicAdd64Function = uint64_t (*)(volatile uint64_t* value, uint64_t amount);        // new value
using AtomicRead64Function = uint64_t (*)(volatile uint64_t* value);                         // current value
using AtomicExchange64Function = uint64_t (*)(volatile uint64_t* value, uint64_t newValue); // old value

extern AtomicAdd64Function gAtomicAdd64;
extern AtomicRead64Function gAtomicRead64;
extern AtomicExchange64Function gAtomicExchange64;

template <>
class AtomicInt<uint64_t> {
public:
    constexpr AtomicInt() noexcept : mValue(0) {}
    constexpr explicit AtomicInt(uint64_t value) noexcept : mValue(value) {}
    AtomicInt(const AtomicInt&) = delete;
    AtomicInt& operator=(const AtomicInt&) = delete;

    uint64_t GetValue() const noexcept { return gAtomicRead64(&mValue); }
    void SetValue(uint64_t value) noexcept { gAtomicExchange64(&mValue, value); }
    // Each returns the new value.
    uint64_t Increment() noexcept { return gAtomicAdd64(&mValue, 1); }
    uint64_t Decrement() noexcept { return gAtomicAdd64(&mValue, ~uint64_t{0}); }
    uint64_t Add(uint64_t amount) noexcept { return gAtomicAdd64(&mValue, amount); }
    // Returns the old value.
    uint64_t Exchange(uint64_t value) noexcept { return gAtomicExchange64(&mValue, value); }

private:
    // The read entry is an atomic add of 0, a write: mutable keeps a const word out of
    // read-only memory.
    alignas(8) mutable volatile uint64_t mValue;
};

using AtomicInt32 = AtomicInt<int32_t>;
using AtomicUInt32 = AtomicInt<uint32_t>;
using AtomicUInt64 = AtomicInt<uint64_t>;

inline void MemoryBarrier() noexcept { std::atomic_thread_fence(std::memory_order_seq_cst); }

} // namespace Zazi::Thread
