#pragma once
// One stock device with the stock null driver, kept for what the stock library makes and our
// layer does not: images and their loaders and writers, the mesh manipulator, attributes and
// XML readers, the OS operator. It is made on first use on the X11 device type, which with the
// null driver opens no window (the console device would write terminal escapes to stdout),
// and lives to the end of the process.
namespace irr {
class IrrlichtDevice;
namespace video {
class IVideoDriver;
}
namespace io {
class IFileSystem;
}
} // namespace irr

namespace Zazi::Engine3D {

class HelperDevice {
public:
    // Null only when the stock library cannot make a device at all.
    static irr::IrrlichtDevice* Get();
    static irr::video::IVideoDriver* GetDriver();
    static irr::io::IFileSystem* GetFileSystem();
};

} // namespace Zazi::Engine3D
