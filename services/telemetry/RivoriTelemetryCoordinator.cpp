#include "services/telemetry/RivoriTelemetryCoordinator.h"

namespace Zazi::RivoriApp {

RivoriTelemetryCoordinator::RivoriTelemetryCoordinator() {
    PlayerRecordLinks::Get().mTelemetry = this;
    StatsLinks::Get().mTelemetry = this;
}

RivoriTelemetryCoordinator::~RivoriTelemetryCoordinator() {
    if (PlayerRecordLinks::Get().mTelemetry == this) PlayerRecordLinks::Get().mTelemetry = nullptr;
    if (StatsLinks::Get().mTelemetry == this) StatsLinks::Get().mTelemetry = nullptr;
}

void RivoriTelemetryCoordinator::LogCoinsAwarded(int32_t amount, int32_t, const kelvstl::string&) {
    if (amount > 0) ++mEventCount;
}

void RivoriTelemetryCoordinator::LogCurrencyChange(const CurrencyItem*, int32_t count, int32_t) {
    if (count > 0) ++mEventCount;
}

void RivoriTelemetryCoordinator::LogEvent70008(int32_t, int32_t, int64_t) { ++mEventCount; }

void RivoriTelemetryCoordinator::LogHelperPurchase(int32_t, int32_t, int32_t, int32_t, int32_t, const kelvstl::string&) {
    ++mEventCount;
}

void RivoriTelemetryCoordinator::LogLevelReached(int32_t) { ++mEventCount; }

void RivoriTelemetryCoordinator::LogGoalProgress(const kelvstl::string&, const kelvstl::string&, const kelvstl::string&) {
    ++mEventCount;
}

void RivoriTelemetryCoordinator::LogDailyChallenge(int32_t, int32_t) { ++mEventCount; }

void RivoriTelemetryCoordinator::LogDailyChallengeStart(const DailyChallengeStatus*) { ++mEventCount; }

} // namespace Zazi::RivoriApp
