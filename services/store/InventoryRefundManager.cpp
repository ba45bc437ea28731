#include "services/store/InventoryRefundManager.h"

#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp {

void InventoryRefundManager::SetAppClosedManually(bool closed) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->SetBool(u"DeviceSettings.AppClosedManually", closed);
    store->SaveContainer(u"DeviceSettings");
}

} // namespace Zazi::RivoriApp
