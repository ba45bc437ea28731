#pragma once
// The lower layers' reports as telemetry events: the social layer and the game-server sweeper
// reach no telemetry of their own, so the application joins them. Every event passes the
// telemetry coordinator's one gate.
#include "screens/menus/PaloSceneLoading.h"
#include "server/AppEngineCommandSweeper.h"
#include "services/social/SocialTelemetry.h"

namespace Zazi::RivoriApp {

// The reporter the application installs for the social layer (not owned by the caller).
ISocialTelemetry* GetSocialTelemetryOfApplication();
// The game-server posts' ends: event 90000 with the time in flight, the player's id and the
// code, and for a failure event 90000 with the code and "AppEngine Sweeper" too.
NARC::IGameServerPostReport* GetGameServerPostReportOfApplication();
// The loading screen describes the battle it loads (event 2453) from the current battle record,
// which the battle screens above it keep: false without one.
bool ReadBattleToLoad(PaloSceneLoading::BattleToLoad& battle);

} // namespace Zazi::RivoriApp
