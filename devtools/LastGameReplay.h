#pragma once
// The device's own last game, kept under "DeviceSettings.LastGameRecord" at the end of every game
// that is not itself a replay, prepared in the game session and started in the game scene. The
// record is read as any watched record is: checked member by member before the session changes.
#include <cstdint>

namespace Zazi::VududaDezor {
class FervoGameSession;
}

namespace Zazi::RivoriApp {

enum class LastGameReplay : uint8_t {
    kNoRecord,  // no record, or one of size below 1: the session is untouched
    kRefused,   // a damaged record or one naming a helper this version lacks: the watch-error popup
    kStarted,   // the session is prepared and the game scene asked for (916)
};

constexpr unsigned int kMsgReplayShowGameScene = 916;
// The string id of the title the replay button takes when there is nothing to replay ("No Last").
constexpr const char* kNoLastGameTitle = "STRID_DEV_CHEATMENU_NOLAST";

// With replayMode 1 the replay runs in game mode 2 (a replay, which leaves the record alone);
// any other value gives mode 0, a game that writes its own record at the end.
LastGameReplay ReplayLastGame(VududaDezor::FervoGameSession& session, int32_t replayMode);

} // namespace Zazi::RivoriApp
