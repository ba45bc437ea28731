#include "engine3d/device/HelperDevice.h"

#include <irrlicht.h>

namespace Zazi::Engine3D {

irr::IrrlichtDevice* HelperDevice::Get() {
    static irr::IrrlichtDevice* device = [] {
        irr::SIrrlichtCreationParameters parameters;
        parameters.DeviceType = irr::EIDT_X11;
        parameters.DriverType = irr::video::EDT_NULL;
        parameters.LoggingLevel = irr::ELL_NONE;
        parameters.WindowSize = irr::core::dimension2du(1, 1);
        return irr::createDeviceEx(parameters);
    }();
    return device;
}

irr::video::IVideoDriver* HelperDevice::GetDriver() {
    irr::IrrlichtDevice* device = Get();
    return device ? device->getVideoDriver() : nullptr;
}

irr::io::IFileSystem* HelperDevice::GetFileSystem() {
    irr::IrrlichtDevice* device = Get();
    return device ? device->getFileSystem() : nullptr;
}

} // namespace Zazi::Engine3D
