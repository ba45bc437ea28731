#include "runtime/kelvstl/prime_rehash_policy.h"

#include <gtest/gtest.h>

using kelvstl::kPrimeCount;
using kelvstl::kPrimeNumbers;
using kelvstl::prime_rehash_policy;

namespace {

bool IsPrime(uint32_t n) {
    if (n < 2) return false;
    for (uint64_t d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

} // namespace

TEST(RehashPolicy, PrimeTableIsAscendingPrimesWithSentinel) {
    EXPECT_EQ(kPrimeNumbers[0], 2u);
    EXPECT_EQ(kPrimeNumbers[kPrimeCount - 1], 4294967291u);
    EXPECT_EQ(kPrimeNumbers[kPrimeCount], 4294967291u);
    for (uint32_t i = 0; i < kPrimeCount; ++i) {
        EXPECT_TRUE(IsPrime(kPrimeNumbers[i])) << kPrimeNumbers[i];
        if (i > 0) {
            EXPECT_LT(kPrimeNumbers[i - 1], kPrimeNumbers[i]) << i;
        }
    }
}

TEST(RehashPolicy, PrimeLookups) {
    struct Case {
        uint32_t n, notAbove, notBelow;
    };
    const Case cases[] = {
        {0, 2, 2},     {2, 2, 2},   {14, 13, 17},
        {100, 97, 103}, // the table holds no 101
        {103, 103, 103}, {4294967291u, 4294967291u, 4294967291u},
        {0xFFFFFFFFu, 4294967291u, 4294967291u}, // past the last prime: the sentinel
    };
    for (const Case& c : cases) {
        prime_rehash_policy policy;
        EXPECT_EQ(policy.PrimeNotAbove(c.n), c.notAbove) << c.n;
        EXPECT_EQ(policy.PrimeNotBelow(c.n), c.notBelow) << c.n;
        EXPECT_EQ(policy.mNextResize, c.notBelow) << c.n; // ceil(1.0 x prime)
    }
}

TEST(RehashPolicy, ThresholdFollowsLoadFactor) {
    prime_rehash_policy half(0.5f);
    EXPECT_EQ(half.BucketCountForElements(10), 23u); // 20 buckets needed
    EXPECT_EQ(half.mNextResize, 12u);                // ceil(0.5 x 23)

    prime_rehash_policy dense(3.0f);
    EXPECT_EQ(dense.BucketCountForElements(10), 5u); // ceil(10 / 3) = 4 -> 5
    EXPECT_EQ(dense.mNextResize, 15u);
    // A load above 1 on the largest prime overflows 32 bits; the threshold saturates.
    dense.PrimeNotBelow(4294967291u);
    EXPECT_EQ(dense.mNextResize, 0xFFFFFFFFu);
}

TEST(RehashPolicy, CheckGrowth) {
    prime_rehash_policy policy;
    // An empty table shares one bucket; the first insert asks for real buckets.
    EXPECT_EQ(policy.CheckGrowth(1, 0, 1), std::make_pair(true, 2u));
    EXPECT_EQ(policy.mNextResize, 2u);
    EXPECT_EQ(policy.CheckGrowth(2, 1, 1), std::make_pair(false, 0u));

    policy.PrimeNotBelow(7);
    EXPECT_EQ(policy.CheckGrowth(7, 7, 0), std::make_pair(false, 0u));
    // Growth doubles the 7 buckets and takes the next prime.
    EXPECT_EQ(policy.CheckGrowth(7, 7, 1), std::make_pair(true, 17u));
    EXPECT_EQ(policy.mNextResize, 17u);
    // A bulk insert needing more than doubling goes straight to the minimum.
    EXPECT_EQ(policy.CheckGrowth(17, 17, 100), std::make_pair(true, 131u));
}

TEST(RehashPolicy, CheckGrowthWithStaleThresholdOnlyRaisesIt) {
    // A table that already has enough buckets (e.g. after a reserve) needs no rehash; only the
    // threshold catches up.
    prime_rehash_policy policy;
    EXPECT_EQ(policy.CheckGrowth(53, 10, 5), std::make_pair(false, 0u));
    EXPECT_EQ(policy.mNextResize, 53u);
}
