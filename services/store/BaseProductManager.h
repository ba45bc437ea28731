#pragma once
// The owners of the store's products: a plain list, and the money list that keeps its products
// in ascending order of price after every add (equal prices keep no defined order). Products are
// owned here and destroyed with their manager; the shop items that cache one ask the product
// manager whether the catalogue has changed since (ProductManager::GetCatalogueGeneration).
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp {

class RivoriProduct;
class MoneyProduct;

class BaseProductManager {
public:
    using ProductList = std::vector<RivoriProduct*, kelvstl::allocator<RivoriProduct*>>;

    BaseProductManager() = default;
    virtual ~BaseProductManager();
    BaseProductManager(const BaseProductManager&) = delete;
    BaseProductManager& operator=(const BaseProductManager&) = delete;

    // Takes ownership and appends; null is ignored.
    virtual void AddProduct(RivoriProduct* product);

    int GetCount() const { return static_cast<int>(mProducts.size()); }
    bool HasProduct(int id) const { return FindProduct(id) != nullptr; }
    // The first product, in list order, with that id.
    RivoriProduct* FindProduct(int id) const;
    const ProductList& GetProducts() const { return mProducts; }

protected:
    ProductList mProducts;
};

class MoneyProductManager : public BaseProductManager {
public:
    // Reads a store's price text as a number; the application installs its reader. Without one
    // every price reads 0 and the list keeps no order.
    using PriceReader = double (*)(const char* text);
    static void SetPriceReader(PriceReader reader);

    // The base add, then the whole list sorted by price.
    void AddProduct(RivoriProduct* product) override;

    bool HasProductIndex(int index) const { return FindProductByIndex(index) != nullptr; }
    // The first money product, in list order, with that product index.
    MoneyProduct* FindProductByIndex(int index) const;
};

// The manager the game creates.
class ZCoinsProductManager final : public MoneyProductManager {};

} // namespace Zazi::RivoriApp
