#pragma once
// Measures the traffic of one direction of a socket over the last 16 buckets of 100 ms and,
// for stream sockets with a largest rate, limits what may be sent now.
#include "net/NetCore.h"

#include <cstdint>

namespace Zazi::Net {

class RateMeter {
public:
    static constexpr int32_t kBuckets = 16;
    static constexpr int32_t kBucketMs = 100;
    static constexpr int32_t kSegment = 1460;

    // Counts bytes (a negative count only starts the meter).
    void Update(int32_t bytes, uint32_t now = NetCore::TickMs());
    // How much of length a socket of the type may send now: the whole length unless it is a
    // stream socket with a largest rate, whose budget (largest rate minus estimate) allows
    // the whole length or whole 1460-byte segments of it; 0 when it allows nothing.
    int32_t Check(int32_t socketType, int32_t length, uint32_t now = NetCore::TickMs());

    void SetMaxRate(int32_t bytesPerSecond) { mMaxRate = bytesPerSecond < 0 ? 0 : bytesPerSecond; }
    int32_t GetMaxRate() const { return mMaxRate; }
    int32_t GetRate() const { return mRate; }
    int32_t GetEstimate() const { return mEstimate; }

private:
    struct Bucket {
        uint32_t mStart;
        int64_t mBytes;
        int32_t mPackets;
    };

    int32_t mMaxRate = 0;  // bytes per second; 0 unlimited
    int32_t mRate = 0;
    int32_t mEstimate = 0;
    uint32_t mLastUpdate = 0;
    uint32_t mBucketStart = 0;
    Bucket mBuckets[kBuckets] = {};
    int32_t mCurrent = 0;
};

} // namespace Zazi::Net
