#pragma once
// Bucket-count policy of our hash tables. Bucket counts always come from a fixed table of
// primes so that a poor hash spreads over the buckets; one policy object lives in each table.
#include <cstdint>
#include <utility>

namespace kelvstl {

// 256 ascending primes from 2 to 4294967291, then 4294967291 again so that a search that
// runs past the end still reads a valid entry.
inline constexpr uint32_t kPrimeCount = 256;
extern const uint32_t kPrimeNumbers[kPrimeCount + 1];

class prime_rehash_policy {
public:
    explicit prime_rehash_policy(float maxLoadFactor = 1.0f, float growthFactor = 2.0f)
        : mMaxLoadFactor(maxLoadFactor), mGrowthFactor(growthFactor), mNextResize(0) {}

    float GetMaxLoadFactor() const { return mMaxLoadFactor; }
    uint32_t GetNextResize() const { return mNextResize; }

    // Largest prime of the table not above n (2 when n is below 2: there is no smaller count).
    uint32_t PrimeNotAbove(uint32_t n) const;
    // Smallest prime of the table not below n; the next resize threshold follows from it.
    uint32_t PrimeNotBelow(uint32_t n);
    // Smallest prime able to hold elementCount at the maximum load; sets the threshold too.
    uint32_t BucketCountForElements(uint32_t elementCount);
    // Whether inserting elementsToInsert more elements needs a rehash, and to how many buckets.
    // A bucket count of 1 is the shared empty bucket array and counts as no buckets. The new
    // count is 0 when no rehash is needed.
    std::pair<bool, uint32_t> CheckGrowth(uint32_t bucketCount, uint32_t elementCount,
                                          uint32_t elementsToInsert);

    float mMaxLoadFactor;
    float mGrowthFactor;
    uint32_t mNextResize; // element count above which the table must grow

private:
    uint32_t PrimeNotBelowTarget(double n);
    void SetNextResize(uint32_t bucketCount);
};

} // namespace kelvstl
