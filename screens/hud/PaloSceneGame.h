#pragma once
// The layer over the board during a game.
//
// Stand-in until the in-game HUD lands: it has no scene file, pause button or banners. It answers
// the game-play state's start announcements at once: when the board is ready (game message 941)
// it asks for the game's start (416), and on the single-player intro message (944) it reports the
// intro finished (945), as the overlay does when it shows no popup.
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class PaloSceneGame : public Messaging::IHandler {
public:
    static constexpr uint32_t kGameMsgBoardReady = 941;
    static constexpr uint32_t kGameMsgStartGame = 416;
    static constexpr uint32_t kGameMsgSinglePlayerIntro = 944;
    static constexpr uint32_t kGameMsgIntroFinished = 945;

    PaloSceneGame() = default;
    ~PaloSceneGame() override;
    PaloSceneGame(const PaloSceneGame&) = delete;
    PaloSceneGame& operator=(const PaloSceneGame&) = delete;

    // The view is shown: subscribes on the game server.
    void OnViewShown();
    // The view is hidden: unsubscribes.
    void OnViewHidden();
    bool HandleMessage(unsigned int id, void* data) override;

private:
    bool mShown = false;
};

} // namespace Zazi::RivoriApp
