#pragma once
// Gives the player back what a game cost when that game never reached its end. It follows the
// application's activity in the device settings, so that a game left while the application was
// inactive is not refunded.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

// Stand-in until the store subsystem lands: only the activity flag is built; the refund record and its messages are not.
class InventoryRefundManager : public Zazi::GameFoundation::Singleton<InventoryRefundManager> {
public:
    void Init() {}
    void Shutdown() {}

    // Writes DeviceSettings.AppClosedManually and saves the device settings: true from the
    // moment the application resigns active until it is active again.
    void SetAppClosedManually(bool closed);
};

} // namespace Zazi::RivoriApp
