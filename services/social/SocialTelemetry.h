#pragma once
// The telemetry the social layer reports. The telemetry coordinator sits beside this library, so
// the application installs the reporter; with none installed the events are not reported.
#include <cstdint>

namespace Zazi::RivoriApp {

class ISocialTelemetry {
public:
    virtual ~ISocialTelemetry() = default;
    // An opened link, as its scheme and path only: its query may carry a claim token.
    virtual void LogEvent10010(const char* schemeAndPath) = 0;
    // The friends one page of the friend list holds, as the page is read.
    virtual void LogEvent2010(int32_t friendCount) = 0;
    virtual void LogProfileAction(int32_t source, int32_t account, int32_t action) = 0;
    virtual void LogEvent80063(const char* kind, const char* detail) = 0;
    // The player's answer to the rating prompt and the game sessions played.
    virtual void LogRateAnswer(int32_t answer, int32_t totalGameSessions) = 0;
    // The social-network manager's reports: a login handled (automatic when the player did not
    // ask for it), a logout, the playing friends copied, a player-started login that failed, and
    // a publication to the wall.
    virtual void LogEvent80026(bool /*automatic*/, const char* /*userId*/) {}
    virtual void LogEvent80061(bool /*automatic*/) {}
    virtual void LogEvent70016(int32_t /*friends*/) {}
    virtual void LogEvent90000(const char* /*detail*/, const char* /*source*/) {}
    virtual void LogEvent80062(const char* /*kind*/, const char* /*detail*/) {}
};

// Null when none is installed; the installed reporter is not owned.
ISocialTelemetry* GetSocialTelemetry();
void SetSocialTelemetry(ISocialTelemetry* telemetry);

} // namespace Zazi::RivoriApp
