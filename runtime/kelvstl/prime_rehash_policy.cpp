/*
 * Picks hash table bucket counts by binary search in an ascending prime table and keeps
 * mNextResize, the element count up to which CheckGrowth answers without any division. On
 * insertion CheckGrowth turns the wanted element count into a minimum bucket count, applies the
 * growth factor, and goes through PrimeNotBelowTarget to PrimeNotBelow, which also moves the
 * threshold. Load factor arithmetic is done in double and passes one clamp on its way back to 32
 * bits. Nothing is rehashed here: the functions only return the count to use.
 */
#include "runtime/kelvstl/prime_rehash_policy.h"

#include <algorithm>
#include <cmath>

namespace kelvstl {

// Both searches are binary, so an entry out of order would give wrong bucket counts without any
// visible failure.
const uint32_t kPrimeNumbers[kPrimeCount + 1] = {
    2u, 3u, 5u, 7u, 11u, 13u, 17u, 19u,
    23u, 29u, 31u, 37u, 41u, 43u, 47u, 53u,
    59u, 61u, 67u, 71u, 73u, 79u, 83u, 89u,
    97u, 103u, 109u, 113u, 131u, 139u, 151u, 163u,
    173u, 191u, 199u, 223u, 241u, 257u, 281u, 293u,
    317u, 353u, 379u, 409u, 443u, 479u, 509u, 557u,
    601u, 647u, 701u, 757u, 811u, 883u, 953u, 1021u,
    1109u, 1193u, 1291u, 1381u, 1499u, 1627u, 1753u, 1889u,
    2039u, 2207u, 2381u, 2557u, 2767u, 2971u, 3229u, 3469u,
    3761u, 4057u, 4373u, 4729u, 5101u, 5507u, 5939u, 6397u,
    6917u, 7459u, 8059u, 8699u, 9391u, 10133u, 10939u, 11801u,
    12739u, 13729u, 14831u, 16007u, 17257u, 18637u, 20123u, 21713u,
    23431u, 25261u, 27299u, 29453u, 31793u, 34313u, 37021u, 39953u,
    43117u, 46523u, 50231u, 54193u, 58481u, 63131u, 68113u, 73529u,
    79357u, 85643u, 92419u, 99733u, 107647u, 116167u, 125371u, 135301u,
    146011u, 157579u, 170057u, 183527u, 198047u, 213751u, 230663u, 248909u,
    268661u, 289937u, 312899u, 337681u, 364423u, 393287u, 424433u, 458047u,
    494327u, 533459u, 575723u, 621317u, 670517u, 723623u, 780931u, 842771u,
    909529u, 981527u, 1059293u, 1143167u, 1233721u, 1331431u, 1436867u, 1550669u,
    1673461u, 1806011u, 1949023u, 2103389u, 2269973u, 2449729u, 2643757u, 2853131u,
    3079093u, 3322931u, 3586109u, 3870077u, 4176617u, 4507387u, 4864319u, 5249591u,
    5665349u, 6114019u, 6598223u, 7120783u, 7684711u, 8293321u, 8950091u, 9658927u,
    10423879u, 11249417u, 12140309u, 13101797u, 14139407u, 15259187u, 16467653u, 17771839u,
    19179271u, 20698219u, 22337443u, 24106471u, 26015611u, 28075963u, 30299459u, 32699059u,
    35288677u, 38083411u, 41099503u, 44354423u, 47867123u, 51658001u, 55749131u, 60164243u,
    64929017u, 70071149u, 75620507u, 81609337u, 88072513u, 95047517u, 102574897u, 110698447u,
    119465329u, 128926529u, 139137017u, 150156131u, 162047891u, 174881479u, 188731421u, 203678221u,
    219808747u, 237216737u, 256003403u, 276277877u, 298158023u, 321770987u, 347253961u, 374755177u,
    404434337u, 436463981u, 471030233u, 508333993u, 548592097u, 592038487u, 638925649u, 689526067u,
    744133853u, 803066401u, 866666113u, 935302777u, 1009375151u, 1089313769u, 1175583193u, 1268684849u,
    1369159793u, 1477591961u, 1594611479u, 1720898603u, 1857187103u, 2004269167u, 2162999513u, 2334300707u,
    2519168339u, 2718676739u, 2933985407u, 3166345723u, 3417108073u, 3687729833u, 3979783781u, 4294967291u,
    4294967291u // sentinel: lookups past the end land here
};

namespace {

constexpr const uint32_t* kPrimesBegin = kPrimeNumbers;
// Points at the sentinel: the searches leave it out, yet dereferencing this position is still
// valid.
constexpr const uint32_t* kPrimesEnd = kPrimeNumbers + kPrimeCount;

// Float products can exceed the 32-bit range for the largest primes or for odd load factors.
uint32_t ClampToUInt32(double value) {
    if (!(value > 0.0)) return 0; // also catches NaN from a zero or broken load factor
    // Converting a double outside the target's range is undefined behaviour. Infinity, from a
    // positive count divided by a zero load factor, also ends here.
    if (value >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}

} // namespace

uint32_t prime_rehash_policy::PrimeNotAbove(uint32_t n) const {
    // upper_bound finds the first prime greater than n, so the entry before it is the answer: 12
    // finds 13 and returns 11, while 13 finds 17 and returns 13.
    const uint32_t* p = std::upper_bound(kPrimesBegin, kPrimesEnd, n);
    return p == kPrimesBegin ? kPrimeNumbers[0] : *(p - 1);
}

uint32_t prime_rehash_policy::PrimeNotBelow(uint32_t n) {
    // An exact prime is kept: 13 returns 13, and 12 returns 13 too. Above 4294967291 the search
    // runs off the end and the result is that last prime.
    const uint32_t* p = std::lower_bound(kPrimesBegin, kPrimesEnd, n);
    const uint32_t prime = *p; // past the end reads the sentinel
    SetNextResize(prime);
    return prime;
}

uint32_t prime_rehash_policy::PrimeNotBelowTarget(double n) {
    return PrimeNotBelow(ClampToUInt32(std::ceil(n)));
}

uint32_t prime_rehash_policy::BucketCountForElements(uint32_t elementCount) {
    // With a maximum load of 0.75, 100 elements need 133.3 buckets, rounded up to 134, and the
    // next prime is 139.
    return PrimeNotBelowTarget(static_cast<double>(elementCount) / mMaxLoadFactor);
}

std::pair<bool, uint32_t> prime_rehash_policy::CheckGrowth(uint32_t bucketCount, uint32_t elementCount,
                                                           uint32_t elementsToInsert) {
    // The sum is taken in 64 bits so that two large 32-bit counts cannot wrap round to a small one
    // and hide the need to grow.
    const uint64_t wanted = static_cast<uint64_t>(elementCount) + elementsToInsert;
    if (wanted <= mNextResize) return {false, 0};

    const double minBuckets = static_cast<double>(wanted) / mMaxLoadFactor;
    const uint32_t current = bucketCount == 1 ? 0 : bucketCount;
    if (minBuckets > current) {
        // Growing by at least the factor keeps rehashes rare during single insertions. With load 1
        // and factor 2, a 14th element in 13 buckets needs 14, but the target is 26 and the prime
        // 29.
        const double target = std::max(minBuckets, static_cast<double>(current) * mGrowthFactor);
        return {true, PrimeNotBelowTarget(target)};
    }
    // The buckets suffice although the threshold was passed, as happens when mMaxLoadFactor was
    // raised after the threshold was set. Recomputing it lets later insertions take the early
    // return again.
    SetNextResize(current);
    return {false, 0};
}

void prime_rehash_policy::SetNextResize(uint32_t bucketCount) {
    // Rounding up lets the load exceed the maximum by less than one element: 139 buckets at 0.75
    // give 104.25, so the threshold is 105.
    mNextResize = ClampToUInt32(std::ceil(static_cast<double>(mMaxLoadFactor) * bucketCount));
}

} // namespace kelvstl
