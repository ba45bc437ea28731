#include "engine3d/device/HelperDevice.h"

#include <irrlicht.h>

namespace irr {
// Exported by libIrrlicht 1.8 with these signatures, declared in none of its installed headers;
// a stock device makes its null driver and file system with them.
namespace io {
IFileSystem* createFileSystem();
}
namespace video {
IVideoDriver* createNullDriver(io::IFileSystem* io, const core::dimension2d<u32>& screenSize);
}
} // namespace irr

namespace Zazi::Engine3D {

// The generator's functions, exported by the library and declared in none of its installed
// headers; their class cannot be declared here without defining it again.
void StockRandomReset(irr::s32 value) __asm__("_ZN3irr2os10Randomizer5resetEi");
irr::s32 StockRandom() __asm__("_ZN3irr2os10Randomizer4randEv");
irr::f32 StockRandomFraction() __asm__("_ZN3irr2os10Randomizer5frandEv");
irr::s32 StockRandomMax() __asm__("_ZN3irr2os10Randomizer7randMaxEv");

namespace {

struct StockHelpers {
    irr::io::IFileSystem* Files = nullptr;
    irr::video::IVideoDriver* Driver = nullptr;
};

const StockHelpers& Helpers() {
    static const StockHelpers helpers = [] {
        StockHelpers made;
        made.Files = irr::io::createFileSystem();
        if (made.Files) made.Driver = irr::video::createNullDriver(made.Files, irr::core::dimension2du(1, 1));
        return made;
    }();
    return helpers;
}

} // namespace

irr::video::IVideoDriver* HelperDevice::GetDriver() { return Helpers().Driver; }

irr::io::IFileSystem* HelperDevice::GetFileSystem() { return Helpers().Files; }

void StockRandomizer::reset(irr::s32 value) { StockRandomReset(value); }
irr::s32 StockRandomizer::rand() const { return StockRandom(); }
irr::f32 StockRandomizer::frand() const { return StockRandomFraction(); }
irr::s32 StockRandomizer::randMax() const { return StockRandomMax(); }

} // namespace Zazi::Engine3D
