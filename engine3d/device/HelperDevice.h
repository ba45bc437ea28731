#pragma once
// The stock null driver and the stock file system, each made alone by the library's own
// factories, kept for what the stock library makes and our layer does not: images and their
// loaders and writers, the mesh manipulator, attributes and XML readers. They are made on
// first use and live to the end of the process.
//
// No stock device is made for them: a device would also build a GUI environment with its
// built-in font and a scene manager with every mesh loader, none of which the game uses,
// and bring that much more of the library's code into memory. Without a device the library's
// process-wide logger stays unset, so the library's own messages are dropped, as they were at
// the level "none" the device was made with; and its clock is never ticked, as it was not
// before either, so the stock scene manager's animation time is the same.
#include <IRandomizer.h>

namespace irr {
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
    // Null only when the stock library cannot make them.
    static irr::video::IVideoDriver* GetDriver();
    static irr::io::IFileSystem* GetFileSystem();
};

// The library's one process-wide generator, which the stock scene nodes (particle emitters,
// random animators) draw from as well, so a seed set through it is the one they see. Made with
// the stock reset, as the stock default randomizer is.
class StockRandomizer : public irr::IRandomizer {
public:
    StockRandomizer() { reset(); }
    void reset(irr::s32 value = 0x0f0f0f0f) override;
    irr::s32 rand() const override;
    irr::f32 frand() const override;
    irr::s32 randMax() const override;
};

} // namespace Zazi::Engine3D
