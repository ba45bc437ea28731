#include "runtime/AtomicInt.h"

namespace Zazi::Thread {

namespace {

uint64_t AtomicAdd64(volatile uint64_t* value, uint64_t amount) {
    return __atomic_add_fetch(value, amount, __ATOMIC_SEQ_CST);
}

uint64_t AtomicRead64(volatile uint64_t* value) { return __atomic_add_fetch(value, 0, __ATOMIC_SEQ_CST); }

uint64_t AtomicExchange64(volatile uint64_t* value, uint64_t newValue) {
    uint64_t old = __atomic_load_n(value, __ATOMIC_RELAXED);
    // A failed exchange refreshes old with the value it met, so the loop needs no body.
    while (!__atomic_compare_exchange_n(value, &old, newValue, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
    }
    return old;
}

} // namespace

// Constant-initialised, so they are ready before any static constructor runs.
AtomicAdd64Function gAtomicAdd64 = &AtomicAdd64;
AtomicRead64Function gAtomicRead64 = &AtomicRead64;
AtomicExchange64Function gAtomicExchange64 = &AtomicExchange64;

} // namespace Zazi::Thread
