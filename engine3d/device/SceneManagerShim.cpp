#include "engine3d/device/SceneManagerShim.h"

namespace irr::scene {
// Exported by libIrrlicht 1.8 with this signature, declared in none of its installed headers.
ISceneManager* createSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs, gui::ICursorControl* cc,
                                  gui::IGUIEnvironment* gui);
} // namespace irr::scene

namespace Zazi::Engine3D {

irr::scene::ISceneManager* CreateStockSceneManager(irr::video::IVideoDriver* driver, irr::io::IFileSystem* fileSystem,
                                                   irr::gui::ICursorControl* cursorControl,
                                                   irr::gui::IGUIEnvironment* guiEnvironment) {
    if (!driver || !fileSystem) return nullptr;
    return irr::scene::createSceneManager(driver, fileSystem, cursorControl, guiEnvironment);
}

} // namespace Zazi::Engine3D
