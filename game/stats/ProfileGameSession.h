#pragma once
// The game session that the player profile hands out. The profile sits below the game and so
// cannot hold the session itself: it is made and set up here and lent to the profile.
namespace Zazi::VududaDezor {
class FervoGameSession;
}

namespace Zazi::RivoriApp {

class ProfileGameSession {
public:
    // Makes the session when the profile has none (no game mode, gravity type 2, one player,
    // no record or playback strategy) and the one-input time limits when absent, and lends the
    // session to the player profile. The profile's session otherwise.
    static VududaDezor::FervoGameSession* Attach();
    // Takes the session made by Attach back from the profile and deletes it.
    static void Detach();
};

} // namespace Zazi::RivoriApp
