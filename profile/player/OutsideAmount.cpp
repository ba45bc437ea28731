#include "profile/player/OutsideAmount.h"

#include "data/json/JsonUtil.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Trace.h"

#include <atomic>
#include <cinttypes>
#include <cmath>

namespace Zazi::RivoriApp::OutsideAmount {

namespace {

// The last moment any source may name: the end of the year 9999. Its milliseconds, and the sum
// of two of them, fit 64 bits many times over.
constexpr int64_t kLastSecond = 253402300799;

std::atomic<int64_t> gOutsideAmountRefusals{0};

const char* OutsideAmountKindName(Kind kind) {
    switch (kind) {
    case Kind::kCoins: return "coins";
    case Kind::kSpins: return "spins";
    case Kind::kEnergy: return "energy";
    case Kind::kHelperUses: return "helper uses";
    case Kind::kTrophies: return "trophies";
    case Kind::kExperience: return "experience";
    case Kind::kGames: return "games";
    case Kind::kMultiplier: return "multiplier";
    case Kind::kSeconds: return "seconds";
    case Kind::kMilliseconds: return "milliseconds";
    case Kind::kPrice: return "price";
    case Kind::kSquareMask: return "square mask";
    }
    return "amount";
}

void RefuseInteger(int64_t value, Kind kind, const char* source) {
    gOutsideAmountRefusals.fetch_add(1, std::memory_order_relaxed);
    ZAZI_TRACE(Trace::kTraceKindTrace, "OutsideAmount", 0, "%s: %" PRId64 " %s refused (allowed 0 to %" PRId64 ")",
               source ? source : "?", value, OutsideAmountKindName(kind), Ceiling(kind));
}

void RefuseFraction(double value, Kind kind, const char* source) {
    gOutsideAmountRefusals.fetch_add(1, std::memory_order_relaxed);
    ZAZI_TRACE(Trace::kTraceKindTrace, "OutsideAmount", 0, "%s: %g %s refused (allowed 0 to %" PRId64 ")",
               source ? source : "?", value, OutsideAmountKindName(kind), Ceiling(kind));
}

} // namespace

int64_t Ceiling(Kind kind) {
    switch (kind) {
    // The wallet's own limit: no single grant can be larger than what a wallet may hold.
    case Kind::kCoins: return NetworkUserProfile::kMaxCoins;
    case Kind::kSpins: return 9999;
    case Kind::kEnergy: return 9999;
    case Kind::kHelperUses: return 9999;
    case Kind::kTrophies: return 99999;
    case Kind::kExperience: return 99999999;
    case Kind::kGames: return 9999;
    case Kind::kMultiplier: return 1000;
    case Kind::kSeconds: return kLastSecond;
    case Kind::kMilliseconds: return kLastSecond * 1000;
    case Kind::kPrice: return 1000000000;
    case Kind::kSquareMask: return INT32_MAX;
    }
    return 0;
}

bool Gain(int64_t value, Kind kind, int32_t& out, const char* source) {
    if (value < 0 || value > Ceiling(kind) || value > INT32_MAX) {
        RefuseInteger(value, kind, source);
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

bool ReadGain(const Json::JsonDomNode* node, Kind kind, int32_t& out, const char* source) {
    int64_t value = 0;
    if (!GameFoundation::JsonUtil::GetInt64(node, value)) return false;
    return Gain(value, kind, out, source);
}

bool ReadSettingGain(const char16_t* key, Kind kind, int32_t& out, const char* source) {
    if (!key) return false;
    return ReadGain(JsonSettingsStore::GetInstance()->FindNode(key, nullptr, true), kind, out, source);
}

bool Times(int64_t gain, int64_t factor, Kind kind, int32_t& out, const char* source) {
    int32_t checkedGain = 0;
    int32_t checkedFactor = 0;
    if (!Gain(gain, kind, checkedGain, source) || !Gain(factor, Kind::kMultiplier, checkedFactor, source)) return false;
    // Both within their ceilings: the product of two 32-bit values cannot leave 64 bits.
    return Gain(static_cast<int64_t>(checkedGain) * checkedFactor, kind, out, source);
}

bool Fraction(double value, Kind kind, double& out, const char* source) {
    if (!std::isfinite(value) || value < 0.0 || value > static_cast<double>(Ceiling(kind))) {
        RefuseFraction(value, kind, source);
        return false;
    }
    out = value;
    return true;
}

bool Time(int64_t value, Kind kind, int64_t& out, const char* source) {
    if (value < 0 || value > Ceiling(kind)) {
        RefuseInteger(value, kind, source);
        return false;
    }
    out = value;
    return true;
}

bool SecondsToMs(int64_t seconds, int64_t& outMs, const char* source) {
    int64_t checked = 0;
    if (!Time(seconds, Kind::kSeconds, checked, source)) return false;
    outMs = checked * 1000;
    return true;
}

int64_t RefusalCount() { return gOutsideAmountRefusals.load(std::memory_order_relaxed); }

} // namespace Zazi::RivoriApp::OutsideAmount
