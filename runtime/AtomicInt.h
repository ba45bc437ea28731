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

using AtomicInt32 = AtomicInt<int32_t>;
using AtomicUInt32 = AtomicInt<uint32_t>;
using AtomicUInt64 = AtomicInt<uint64_t>;

inline void MemoryBarrier() noexcept { std::atomic_thread_fence(std::memory_order_seq_cst); }

} // namespace Zazi::Thread
