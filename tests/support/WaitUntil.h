#pragma once
// Waits for a condition another thread brings about, for at most a bound of seconds: a test whose
// worker is stuck fails at the bound instead of spending the test command's whole allowance.
#include <chrono>
#include <thread>

namespace TestSupport {

inline constexpr std::chrono::seconds kWaitBound{10};

// True once done() is; false when the bound passes first.
template <typename Condition>
bool WaitUntil(Condition done, std::chrono::steady_clock::duration bound = kWaitBound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace TestSupport
