/*
 * Owns the current product manager and swaps it as a whole when a catalogue is installed, raising
 * a generation count with each swap.
 */
#include "services/store/ProductManager.h"

#include "services/store/BaseProductManager.h"
#include "services/store/RivoriProduct.h"

namespace Zazi::RivoriApp {

ProductManager::~ProductManager() { delete mManager; }

void ProductManager::SetProductManager(BaseProductManager* manager) {
    // Without this test, installing the current manager again would delete it and then keep the
    // dangling pointer.
    if (manager == mManager) return;
    delete mManager;
    mManager = manager;
    ++mGeneration;
}

ZCoinProduct* ProductManager::GetProduct(int productIndex) const {
    // The cast also gives null when no manager is set, so that case needs no test of its own.
    auto* money = dynamic_cast<MoneyProductManager*>(mManager);
    if (!money || !money->HasProductIndex(productIndex)) return nullptr;
    return dynamic_cast<ZCoinProduct*>(money->FindProductByIndex(productIndex));
}

bool ProductManager::InstallCatalogue(const IPSP::StoreProductList* products) {
    auto* manager = new ZCoinsProductManager();
    if (products) {
        for (const IPSP::StoreProduct* storeProduct : *products) {
            if (!storeProduct) continue;
            auto* product = new ZCoinProduct();
            product->FillFromStoreProduct(*storeProduct);
            manager->AddProduct(product);
        }
    }
    // A null list, or one with only null entries, ends here and leaves the current catalogue and
    // generation as they were.
    if (manager->GetCount() < 1) {
        delete manager;
        return false;
    }
    SetProductManager(manager);
    return true;
}

void ProductManager::InstallEmpty() { SetProductManager(new ZCoinsProductManager()); }

} // namespace Zazi::RivoriApp
