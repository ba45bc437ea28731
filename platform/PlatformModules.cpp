/*
 * Calls the modules' own static Register functions one after another; no answer is checked, so one
 * that declines does not stop those after it.
 */
#include "platform/PlatformModules.h"

#include "platform/Accelerometer.h"
#include "platform/Device.h"
#include "platform/DeviceServices.h"
#include "platform/Keyboard.h"
#include "platform/Notification.h"

namespace Zazi::Brasq {

void RegisterPlatformModules() {
    Accelerometer::Register();
    Device::Register();
    VirtualKeyboardLinux::Register();
    Vibrator::Register();
    WebBrowserLauncher::Register();
    NotificationLinux::Register();
}

} // namespace Zazi::Brasq
