/*
 * Holds the display size, model and language in process-wide variables that setters replace and
 * getters read.
 */
#include "app/DeviceInfo.h"

#include "platform/Device.h"
#include "platform/Properties.h"

#include <string>

namespace Zazi::RivoriApp::DeviceInfo {

namespace {
uint32_t gWidth = kDefaultDisplayWidth;
uint32_t gHeight = kDefaultDisplayHeight;
// Built on first use, so a call during static initialisation finds a constructed string.
std::string& Model() {
    static std::string model = kDefaultDeviceModel;
    return model;
}
bool gLanguageSet = false;
std::string& Language() {
    static std::string language;
    return language;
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

void SetDeviceLanguage(const char* language) {
    // The flag is kept apart from the text, so an empty language still counts as set.
    gLanguageSet = language != nullptr;
    Language() = language ? language : "";
}

const char* GetDeviceLanguage() {
    if (!gLanguageSet) {
        // Read again each time: the environment is the platform's configuration here.
        Brasq::Properties properties;
        Brasq::FillDeviceProperties(&properties);
        Language() = properties.GetStringOrEmpty("sys.language");
    }
    // The pointer refers to the shared string; a later set or re-read may invalidate it.
    return Language().c_str();
}

} // namespace Zazi::RivoriApp::DeviceInfo
