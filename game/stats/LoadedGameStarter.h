#pragma once
// Another player's recorded game, fetched into LoadedGameData.gameData, prepared in a game
// session (loaded-game mode) and started. The record comes from outside: it is checked member
// by member, and every helper it names must be known, before the session is touched.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::VududaDezor {
class FervoGameSession;
}

namespace Zazi::RivoriApp {

class LoadedGameStarter {
public:
    // String ids of the popup shown for a record that cannot be watched.
    static constexpr const char* kErrorTitle = "STRID_CORE_DLC_SERVERERROR_TITLE";
    static constexpr const char* kErrorText = "STRID_CORE_GENERIC_WATCHERROR";

    // The user profile's session; false when it has none of the game's kind.
    static bool Start();
    // True when the game was prepared and NetworkUserProfile::kMessageStartLoadedGame sent. A
    // missing record or one of size 0 does nothing; a record that is not sound or names an
    // unknown helper shows the watch-error popup and leaves the session as it was.
    static bool Start(VududaDezor::FervoGameSession& session);
    // The same for a record's JSON text: prepared in the game mode, then startMessage sent.
    static bool StartRecord(VududaDezor::FervoGameSession& session, const kelvstl::string& text, int32_t gameMode,
                            uint32_t startMessage);
};

} // namespace Zazi::RivoriApp
