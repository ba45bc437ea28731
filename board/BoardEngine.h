#pragma once
// The video driver and scene manager the board kit draws and loads with. By default they are
// the running engine's (the loading manager's device); a program that drives the kit over an
// engine of its own (a tool, a benchmark, a test over a recording driver) hands its pair here
// first. Main thread only.
namespace irr {
namespace video {
class IVideoDriver;
}
namespace scene {
class ISceneManager;
}
} // namespace irr

namespace Zazi::RivoriApp {

irr::video::IVideoDriver* GetBoardVideoDriver();
irr::scene::ISceneManager* GetBoardSceneManager();
// Null for both goes back to the loading manager's engine. Neither is grabbed.
void SetBoardEngine(irr::video::IVideoDriver* driver, irr::scene::ISceneManager* sceneManager);

} // namespace Zazi::RivoriApp
