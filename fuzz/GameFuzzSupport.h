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

namespace FuzzSupport {

// Loads the coefficient containers and the helper definitions from the package, once.
void LoadGameDataOnce();
// Plays at most frames frames of the session's game with a seeded dropping player, resumed from
// the group when one is given.
void PlayShortGame(Zazi::VududaDezor::FervoGameSession& session, int64_t frames,
                   Zazi::SGSystem::SGFieldGroup* resumeFrom = nullptr);

} // namespace FuzzSupport
