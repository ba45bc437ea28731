#pragma once
// The social layer's reports as telemetry events: the social and telemetry libraries sit side by
// side, so the application joins them. Every event passes the telemetry coordinator's one gate.
#include "services/social/SocialTelemetry.h"

namespace Zazi::RivoriApp {

// The reporter the application installs for the social layer (not owned by the caller).
ISocialTelemetry* GetSocialTelemetryOfApplication();

} // namespace Zazi::RivoriApp
