#pragma once
// The game's telemetry events. This holds the events the player record sends; until the
// analytics back end exists they are counted, not sent. It registers itself as the player
// record's telemetry while it exists.
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/StatsLinks.h"
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class RivoriTelemetryCoordinator : public IPlayerTelemetry,
                                   public IStatsTelemetry,
                                   public Zazi::GameFoundation::Singleton<RivoriTelemetryCoordinator> {
public:
    // Event ids.
    static constexpr int32_t kEventCurrencyChange = 3737;
    static constexpr int32_t kEventExperience = 70008;

    RivoriTelemetryCoordinator();
    ~RivoriTelemetryCoordinator() override;
    RivoriTelemetryCoordinator(const RivoriTelemetryCoordinator&) = delete;
    RivoriTelemetryCoordinator& operator=(const RivoriTelemetryCoordinator&) = delete;

    // Sent for positive amounts only.
    void LogCoinsAwarded(int32_t amount, int32_t reason, const kelvstl::string& text) override;
    void LogCurrencyChange(const CurrencyItem* items, int32_t count, int32_t reason) override;
    void LogEvent70008(int32_t amount, int32_t flag, int64_t value) override;
    void LogHelperPurchase(int32_t cost, int32_t premiumPart, int32_t coinPart, int32_t mode, int32_t helperId,
                           const kelvstl::string& text) override;
    void LogLevelReached(int32_t levelIndex) override;
    // Completed "Y" when the remaining text is "0".
    void LogGoalProgress(const kelvstl::string& name, const kelvstl::string& description,
                         const kelvstl::string& remaining) override;
    // "DC%d" of the level.
    void LogDailyChallenge(int32_t cost, int32_t level) override;
    void LogDailyChallengeStart(const DailyChallengeStatus* status) override;

    int32_t GetEventCount() const { return mEventCount; }

private:
    int32_t mEventCount = 0;
};

} // namespace Zazi::RivoriApp
