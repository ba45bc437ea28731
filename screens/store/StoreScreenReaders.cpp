/*
 * Ties the readers of the store screens together in one yes-or-no answer, by asking each screen
 * class in turn whether its own is registered.
 */
#include "screens/store/StoreScreenReaders.h"

#include "screens/store/PaloHelperUnlockPopup.h"
#include "screens/store/PaloLayerStoreBundlePack.h"
#include "screens/store/PaloLayerStoreBundlesView.h"
#include "screens/store/PaloLayerStoreCoinsView.h"
#include "screens/store/PaloLayerStoreLobby.h"
#include "screens/store/PaloLayerSaleBannerWidget.h"
#include "screens/store/PaloLayerStoreSpinsView.h"
#include "screens/store/PaloSceneNeedMoreCoinsAndEnergyPopUp.h"
#include "screens/store/PaloSceneStore.h"
#include "screens/store/PaloSceneStoreBundlePopUp.h"

namespace Zazi::RivoriApp {

bool StoreScreenReadersRegistered() {
    // Naming each class here makes the linker keep its object file, which a static library could
    // otherwise drop together with its registration. The chain stops at the first false, but the
    // references hold either way. A new store screen with a reader needs its own term here.
    return PaloSceneStore::IsReaderRegistered() && PaloLayerStoreLobby::IsReaderRegistered() && PaloLayerStoreCoinsView::IsReaderRegistered() &&
           PaloLayerStoreCoinPackElement::IsReaderRegistered() && PaloLayerStoreSpinsView::IsReaderRegistered() &&
           PaloLayerStoreSpinPackItem::IsReaderRegistered() && PaloLayerStoreBundlePack::IsReaderRegistered() &&
           PaloLayerStoreBundlesView::IsReaderRegistered() && PaloSceneStoreBundlePopUp::IsReaderRegistered() &&
           PaloSceneNeedMoreCoinsAndEnergyPopUp::IsReaderRegistered() && PaloLayerSaleBannerWidget::IsReaderRegistered() &&
           PaloHelperUnlockPopup::IsReaderRegistered();
}

} // namespace Zazi::RivoriApp
