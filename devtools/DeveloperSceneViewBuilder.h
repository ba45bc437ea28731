#pragma once
// The game scene's views of a developer build: the game's own, and in the developer slot the
// in-game debug overlay over the engine's frenzy.
#include "gameplay/GameSceneViewControllerBuilder.h"

namespace Zazi::RivoriApp {

class DeveloperSceneViewBuilder : public GameSceneViewControllerBuilder {
public:
    using GameSceneViewControllerBuilder::GameSceneViewControllerBuilder;
    CoBaseView* CreateDebugGame() override;
};

} // namespace Zazi::RivoriApp
