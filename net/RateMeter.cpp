/*
 * Keeps a sliding measure of traffic in a ring of buckets and derives from it how much a stream
 * socket may send. Update adds to the current bucket, recomputes both rates over the buckets in
 * use and then moves the ring on; Check only reads the resulting estimate. Time passes for the
 * meter only inside Update.
 */
#include "net/RateMeter.h"

#include <sys/socket.h>

namespace Zazi::Net {

void RateMeter::Update(int32_t bytes, uint32_t now) {
    // Zero marks an unstarted meter and an empty bucket, so a clock reading of 0 counts as 1.
    const uint32_t tick = now != 0 ? now : 1;
    if (mLastUpdate == 0) {
        mLastUpdate = tick - 2;
        mBucketStart = tick - kBucketMs;
        mRate = mMaxRate;
        mEstimate = mMaxRate;
    }
    if (bytes < 0) return;

    Bucket& current = mBuckets[mCurrent];
    current.mBytes += bytes;
    if (TickDiff(tick, mLastUpdate) > 1) ++current.mPackets;
    if (current.mStart == 0) current.mStart = tick;
    mLastUpdate = tick;

    int64_t totalBytes = 0;
    int64_t totalPackets = 0;
    uint32_t oldest = tick;
    for (const Bucket& bucket : mBuckets) {
        if (bucket.mStart == 0) continue;
        totalBytes += bucket.mBytes;
        totalPackets += bucket.mPackets;
        if (TickDiff(bucket.mStart, oldest) < 0) oldest = bucket.mStart;
    }
    const int64_t elapsed = TickDiff(tick, oldest);
    if (elapsed > 0) {
        // Twice the average packet gap: 3000 bytes in 10 packets over 100 ms give a rate of 30000
        // and an estimate of 3000000 / 120 = 25000.
        const int64_t allowance = totalPackets > 0 ? (elapsed / totalPackets) * 2 : 0;
        mRate = static_cast<int32_t>(totalBytes * 1000 / elapsed);
        mEstimate = static_cast<int32_t>(totalBytes * 1000 / (elapsed + allowance));
    }

    if (TickDiff(tick, mBucketStart) >= kBucketMs) {
        mCurrent = (mCurrent + 1) % kBuckets;
        mBuckets[mCurrent] = Bucket{};
        mBucketStart = tick;
    }
}

int32_t RateMeter::Check(int32_t socketType, int32_t length, uint32_t now) {
    if (socketType != SOCK_STREAM || mMaxRate == 0) return length;
    const int32_t budget = mMaxRate - mEstimate;
    int32_t allowed = 0;
    if (budget > 0) allowed = budget >= length ? length : budget / kSegment * kSegment;
    // A blocked sender reports no traffic, so this call lets the estimate fall as time passes.
    if (allowed == 0) Update(0, now);
    return allowed;
}

} // namespace Zazi::Net
