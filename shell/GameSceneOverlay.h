#pragma once
// Where the game-play state meets the UI-engine layers over its board. The scene manager's game
// scene ("PaloSceneGame") is the overlay: its pause button, banners, objective, pause menu and
// finisher offer, and the node under which other UI-engine layers of a game hang (game message
// 420 attaches a widget to it; effect layers may also be added to the scene manager's root scene,
// which the director draws over the board every frame). The state shows it when a game's scene
// is activated and hides it when the game is left.
//
// Two steps belong to the road by which a game is entered. Through the scene manager's state
// switch, the switch's end (919) asks for the start; a game the application enters directly
// (the window's first game) has no switch, so the board's readiness (941) asks for it (416).
// Where no scene manager holds the overlay's scene (the game runs without screens), or the
// menus are on screen over the game, its intro
// and its finisher stage have no screen to play on: the single-player intro message (944) ends
// the intro at once (945), and the engine's request for the equipped finisher (1200) is answered
// on the next frame with what the stage's layer sends once its deploy animation ends (1151,
// 1152); a last-chance request is left alone, so the game ends without an offer.
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class GameSceneOverlay : public Messaging::IHandler {
public:
    static constexpr const char* kViewName = "PaloSceneGame";
    static constexpr uint32_t kGameMsgBoardReady = 941;
    static constexpr uint32_t kGameMsgStartGame = 416;
    static constexpr uint32_t kGameMsgSinglePlayerIntro = 944;
    static constexpr uint32_t kGameMsgIntroFinished = 945;
    static constexpr uint32_t kEngineMsgFinisherRequest = 1200;

    GameSceneOverlay() = default;
    ~GameSceneOverlay() override;
    GameSceneOverlay(const GameSceneOverlay&) = delete;
    GameSceneOverlay& operator=(const GameSceneOverlay&) = delete;

    // The game's scene is activated: the overlay is shown over the board (unless a state switch
    // shows it), and the start steps above listen on the game server.
    void Show();
    // The game is left: the overlay is hidden and the steps stop listening.
    void Hide();
    bool HandleMessage(unsigned int id, void* data) override;
    // One frame: without the overlay's scene, deploys the finisher the engine asked for.
    void Update();

    // Whether the scene manager holds the overlay's scene, so that the overlay plays the intros.
    static bool HasOverlayScene();
    bool IsShown() const { return mShown; }

private:
    bool mShown = false;
    bool mShownByUs = false;
    bool mHeadless = false;
    // The finisher to deploy on the next frame, -1 for none.
    int32_t mPendingFinisher = -1;
};

} // namespace Zazi::RivoriApp
