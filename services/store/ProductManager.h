#pragma once
// The store's products of the current catalogue: one product manager, replaced as a whole when a
// catalogue brings products (its products go with it). Shop items cache the product they sell;
// the catalogue's generation tells them when such a cache points into a replaced manager.
// Main thread only.
#include "runtime/Singleton.h"
#include "sdk/store/StoreProduct.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class BaseProductManager;
class ZCoinProduct;

class ProductManager : public GameFoundation::Singleton<ProductManager> {
public:
    ~ProductManager();
    ProductManager(const ProductManager&) = delete;
    ProductManager& operator=(const ProductManager&) = delete;

    // Destroys the current manager (and its products) and keeps this one; a new generation.
    void SetProductManager(BaseProductManager* manager);
    BaseProductManager* GetProductManager() const { return mManager; }
    // The money product of that index in the current manager; null without one.
    ZCoinProduct* GetProduct(int productIndex) const;
    // Changes each time the current manager is replaced.
    uint32_t GetCatalogueGeneration() const { return mGeneration; }

    // A fresh manager of the store's products, in list order (null entries skipped), becomes the
    // current one when it holds at least one product; false, keeping the current products, for a
    // list that brings none.
    bool InstallCatalogue(const IPSP::StoreProductList* products);
    // An empty manager, before any catalogue.
    void InstallEmpty();

private:
    friend class GameFoundation::Singleton<ProductManager>;
    ProductManager() = default;

    BaseProductManager* mManager = nullptr;
    uint32_t mGeneration = 0;
};

} // namespace Zazi::RivoriApp
