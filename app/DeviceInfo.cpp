#include "app/DeviceInfo.h"

#include <string>

namespace Zazi::RivoriApp::DeviceInfo {

namespace {
uint32_t gWidth = kDefaultDisplayWidth;
uint32_t gHeight = kDefaultDisplayHeight;
std::string& Model() {
    static std::string model = kDefaultDeviceModel;
    return model;
}
} // namespace

void SetDisplaySize(uint32_t width, uint32_t height) {
    gWidth = width;
    gHeight = height;
}

uint32_t GetDisplayWidth() { return gWidth; }
uint32_t GetDisplayHeight() { return gHeight; }

void SetDeviceModel(const char* model) { Model() = model ? model : kDefaultDeviceModel; }

const char* GetDeviceModel() { return Model().c_str(); }

} // namespace Zazi::RivoriApp::DeviceInfo
