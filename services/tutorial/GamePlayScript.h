#pragma once
// The tutorial that runs inside a game: made by the game-play state for every game over the
// views it steers (the timer, the first hold, the recycle button and the score), handed the
// game's engine and started when the game is activated, and deleted with the game.
namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {
class CoBaseView;
class GstGamePlayState;
} // namespace Zazi::RivoriApp

namespace Zazi::RivoriApp::Scripting::GamePlay {

// Stand-in until the in-game tutorial script lands: it keeps the state, the views and the engine it
// is given and runs no tutorial. Of what the script does it keeps one lasting effect: once the
// tutorial's welcome is done (unlock 1022), a game opens the menus to the player (unlock 1024), so
// that finished games pass their results screens.
class GamePlayScript {
public:
    GamePlayScript(GstGamePlayState* gamePlayState, CoBaseView* timerView, CoBaseView* holdView,
                   CoBaseView* cycleButtonView, CoBaseView* scoreView)
        : mGamePlayState(gamePlayState), mTimerView(timerView), mHoldView(holdView),
          mCycleButtonView(cycleButtonView), mScoreView(scoreView) {}
    GamePlayScript(const GamePlayScript&) = delete;
    GamePlayScript& operator=(const GamePlayScript&) = delete;

    // Set by the game-play state just before Start.
    void SetEngine(VududaDezor::FervoEngine* engine) { mEngine = engine; }
    void Start();
    // The end of the player's very first game, which the tutorial takes over; false: there is no
    // tutorial to take it, and the game ends as any other.
    bool FinishFirstGame() { return false; }

    GstGamePlayState* GetGamePlayState() const { return mGamePlayState; }
    VududaDezor::FervoEngine* GetEngine() const { return mEngine; }
    CoBaseView* GetTimerView() const { return mTimerView; }
    CoBaseView* GetHoldView() const { return mHoldView; }
    CoBaseView* GetCycleButtonView() const { return mCycleButtonView; }
    CoBaseView* GetScoreView() const { return mScoreView; }

private:
    GstGamePlayState* mGamePlayState;
    VududaDezor::FervoEngine* mEngine = nullptr;
    CoBaseView* mTimerView;
    CoBaseView* mHoldView;
    CoBaseView* mCycleButtonView;
    CoBaseView* mScoreView;
};

} // namespace Zazi::RivoriApp::Scripting::GamePlay
