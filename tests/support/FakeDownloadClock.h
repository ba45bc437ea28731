#pragma once
// The downloads' clock, moved by the test: a download's deadlines are checked on its own thread
// each time libcurl reports progress (at least once a second, and on every arrival), against this
// clock while the scope lives. The reads are counted, so that a test can wait for the worker to
// have looked at a time it set, rather than for a stretch of wall time.
#include "server/DLCController.h"
#include "support/WaitUntil.h"

#include <atomic>
#include <cstdint>

namespace TestSupport {

class FakeDownloadClock {
public:
    FakeDownloadClock() {
        Now().store(0);
        Zazi::RivoriApp::DLCController::SetClock(&Read);
    }
    ~FakeDownloadClock() { Zazi::RivoriApp::DLCController::SetClock(nullptr); }
    FakeDownloadClock(const FakeDownloadClock&) = delete;
    FakeDownloadClock& operator=(const FakeDownloadClock&) = delete;

    void Set(int64_t ms) { Now().store(ms); }
    int64_t Get() const { return Now().load(); }
    // True once the download's thread has read the clock this many more times.
    bool WaitForReads(int64_t count) const {
        const int64_t target = Reads().load() + count;
        return WaitUntil([&] { return Reads().load() >= target; });
    }

private:
    static std::atomic<int64_t>& Now() {
        static std::atomic<int64_t> now{0};
        return now;
    }
    static std::atomic<int64_t>& Reads() {
        static std::atomic<int64_t> reads{0};
        return reads;
    }
    static int64_t Read() {
        Reads().fetch_add(1);
        return Now().load();
    }
};

} // namespace TestSupport
