#pragma once
// Creates the views of the game scene for the game-play state and ties each to the engine part
// it shows. A short-lived value: the state builds one per game, calls its factories in the
// scene's order and keeps every view in its sub-view slots.
#include <cstdint>

namespace Zazi::VududaDezor {
class FervoEngine;
class FervoFrenzy;
}

namespace Zazi::RivoriApp {

class CoBaseView;
class MatrixViewManager;

class GameSceneViewControllerBuilder {
public:
    GameSceneViewControllerBuilder(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
        : mEngine(engine), mManager(manager) {}
    virtual ~GameSceneViewControllerBuilder() = default;

    virtual CoBaseView* CreateBlackBackground();
    virtual CoBaseView* CreateBanner();
    virtual CoBaseView* CreateMultiplier();
    virtual CoBaseView* CreateCamera();
    virtual CoBaseView* CreateGhostChoices();
    virtual CoBaseView* CreateCountdown();
    virtual CoBaseView* CreateHold(int32_t index);
    virtual CoBaseView* CreateInterface();
    // The matrix view, observing the engine's matrix; swipe play shows the ghost.
    virtual CoBaseView* CreateFervoAnimatedMatrix(bool swipe);
    // The developer overlay belongs to the developer tools, whose builder makes it in a
    // developer build: none here.
    virtual CoBaseView* CreateDebugGame() { return nullptr; }
    virtual CoBaseView* CreateQueue();
    virtual CoBaseView* CreateRecycleButton(int32_t holdSlots);
    virtual CoBaseView* CreateScore();
    virtual CoBaseView* CreateCoins();
    virtual CoBaseView* CreateFrenzy();
    virtual CoBaseView* CreateFervoTimer();
    virtual CoBaseView* CreateTimerIntro();
    virtual CoBaseView* CreatePlaybackControls();

    // Every view of the scene, in the scene's order, into slots 0-19 of the array (which holds
    // at least 20 entries); the second hold view only with two hold slots.
    void BuildInto(CoBaseView** slots, bool swipe, int32_t holdSlots);

protected:
    // The engine's active frenzy, which several views observe; null without an engine.
    VududaDezor::FervoFrenzy* Frenzy() const;

private:

    VududaDezor::FervoEngine* mEngine;
    MatrixViewManager* mManager;
};

} // namespace Zazi::RivoriApp
