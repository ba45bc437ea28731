#pragma once
// The display size and device model as the base application reads them from the display and
// device modules at start. Until it publishes them, the game window's default holds: a
// 640 x 1136 portrait display.
#include <cstdint>

namespace Zazi::RivoriApp::DeviceInfo {

constexpr uint32_t kDefaultDisplayWidth = 640;
constexpr uint32_t kDefaultDisplayHeight = 1136;
constexpr const char* kDefaultDeviceModel = "Linux";

// Width and height follow the current orientation: in portrait the width is the short side.
void SetDisplaySize(uint32_t width, uint32_t height);
uint32_t GetDisplayWidth();
uint32_t GetDisplayHeight();

// The device's model identifier as configured for the platform; null restores the default.
void SetDeviceModel(const char* model);
const char* GetDeviceModel();

// The device's preferred language code ("pt", "en", ...). Until one is set, the language of
// the first of LC_ALL, LC_MESSAGES and LANG that is set, read as the platform reads it; null
// goes back to that.
void SetDeviceLanguage(const char* language);
const char* GetDeviceLanguage();

} // namespace Zazi::RivoriApp::DeviceInfo
