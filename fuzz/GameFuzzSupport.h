#pragma once
// For the targets that play: the shipped game data loaded once per process, and a short
// headless game on a session.
#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}
namespace Zazi::VududaDezor {
class FervoGameSession;
}
namespace Zazi::RivoriApp {
class NetworkUserProfile;
}

namespace FuzzSupport {

// A scratch home and message server, an empty device-settings container, the shipped helper
// definitions read by the helper manager and the manager as the player record's catalogue;
// DropShippedHelpers takes the store, the manager and the catalogue down again.
void UseShippedHelpers();
void DropShippedHelpers();
// Loads the coefficient containers and the helper definitions from the package, once.
void LoadGameDataOnce();
// Plays at most frames frames of the session's game with a seeded dropping player, resumed from
// the group when one is given.
void PlayShortGame(Zazi::VududaDezor::FervoGameSession& session, int64_t frames,
                   Zazi::SGSystem::SGFieldGroup* resumeFrom = nullptr);
// The uses of every helper the player holds, summed: what a grant may only raise.
int64_t HeldHelperUses(Zazi::RivoriApp::NetworkUserProfile& player);

} // namespace FuzzSupport
