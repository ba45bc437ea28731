#pragma once
// The stock scene manager over a driver of ours. The library exports its factory without
// declaring it in a public header; this is the one place that declares it, so the stock
// loaders, mesh cache and scene nodes draw through our driver. A test draws one mesh node over
// a recording driver, so a package whose factory changed fails loudly.
namespace irr {
namespace video {
class IVideoDriver;
}
namespace io {
class IFileSystem;
}
namespace gui {
class ICursorControl;
class IGUIEnvironment;
}
namespace scene {
class ISceneManager;
}
} // namespace irr

namespace Zazi::Engine3D {

// A new scene manager (one reference) over the driver and file system; cursor control and GUI
// environment may be null.
irr::scene::ISceneManager* CreateStockSceneManager(irr::video::IVideoDriver* driver, irr::io::IFileSystem* fileSystem,
                                                   irr::gui::ICursorControl* cursorControl,
                                                   irr::gui::IGUIEnvironment* guiEnvironment);

} // namespace Zazi::Engine3D
