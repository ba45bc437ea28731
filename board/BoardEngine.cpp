/*
 * Holds an optional driver and scene manager and serves them in place of the loading manager's.
 * Each getter falls back on its own, so setting only one leaves the other coming from the loading
 * manager.
 */
#include "board/BoardEngine.h"

#include "engine3d/IrrlichtLoadingManager.h"

namespace Zazi::RivoriApp {

namespace {
irr::video::IVideoDriver* gDriver = nullptr;
irr::scene::ISceneManager* gSceneManager = nullptr;
} // namespace

irr::video::IVideoDriver* GetBoardVideoDriver() {
    if (gDriver) return gDriver;
    return GameFoundation::IrrlichtLoadingManager::GetVideoDriver();
}

irr::scene::ISceneManager* GetBoardSceneManager() {
    if (gSceneManager) return gSceneManager;
    return GameFoundation::IrrlichtLoadingManager::GetSceneManager();
}

void SetBoardEngine(irr::video::IVideoDriver* driver, irr::scene::ISceneManager* sceneManager) {
    gDriver = driver;
    gSceneManager = sceneManager;
}

} // namespace Zazi::RivoriApp
