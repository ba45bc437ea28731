/*
 * Seeds the generator's six state words, maps raw draws to floats below one, and keeps the shared
 * instance behind GlobalRandomUint32.
 */
#include "runtime/FastRandom.h"

namespace Zazi::StdC {
namespace {

constexpr uint32_t kDefaultS0 = 0xf22d0e56u;
constexpr uint32_t kDefaultS1 = 0x883126e9u;
constexpr uint32_t kDefaultS2 = 0xc624dd2fu;
constexpr uint32_t kDefaultS3 = 0x0702c49cu;
constexpr uint32_t kDefaultS4 = 0x9e353f7du;
constexpr uint32_t kDefaultW = 0x6fdf3b64u;

constexpr float kTwoToMinus32 = 2.3283064365386963e-10f;  // bit pattern 0x2f800000
constexpr float kBelowOne = 0.99999994f;                   // 1 - 2^-24

FastRandom gGlobalRandom;

} // namespace

FastRandom::FastRandom()
    : mS0(kDefaultS0), mS1(kDefaultS1), mS2(kDefaultS2), mS3(kDefaultS3), mS4(kDefaultS4), mW(kDefaultW) {}

// The unsigned sums wrap; seed 0 gives the default state.
FastRandom::FastRandom(uint32_t seed)
    : mS0(kDefaultS0 + seed),
      mS1(kDefaultS1 + seed),
      mS2(kDefaultS2 + seed),
      mS3(kDefaultS3 + seed),
      mS4(kDefaultS4 + seed),
      mW(kDefaultW + seed) {}

float FastRandom::ToUnitFloat(uint32_t raw) {
    // Near the top, rounding to float reaches 2^32: raw 0xffffffff becomes 4294967296.0 and the
    // product exactly 1.0, which the next line replaces with kBelowOne.
    const float value = static_cast<float>(raw) * kTwoToMinus32;
    return value < 1.0f ? value : kBelowOne;
}

float FastRandom::NextFloat() { return ToUnitFloat(NextUint32()); }

uint32_t GlobalRandomUint32() { return gGlobalRandom.NextUint32(); }

} // namespace Zazi::StdC
